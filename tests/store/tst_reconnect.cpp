#include "Dataset.h"
#include "Relay.h"
#include "Schema.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTest>

// A workstation whose connection is lost under it: it says so plainly, keeps what it
// showed and what was typed, and comes back to its rows when it reconnects, without
// storing anything twice.
class TestReconnect : public QObject {
    Q_OBJECT

    std::unique_ptr<Relay> relay;
    std::unique_ptr<TDataFinance> workstation;
    QString serverPath;

    // The workstation signed in through the relay to the test's server database, which
    // holds three customers.
    void connectThroughRelay()
    {
        server("delete from CLIENT");
        server("delete from FOURNIS");
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            server(
                "insert into CLIENT (CLIENT, IDENTITE) values ((select coalesce(max(CLIENT), 0) + 1 from CLIENT), ?)",
                {QString::fromLatin1(name)});
        static int serial = 0;
        relay = std::make_unique<Relay>();
        workstation = std::make_unique<TDataFinance>(QStringLiteral("poste%1").arg(++serial));
        QVERIFY2(workstation->connect(ConnectionSettings::forDatabase(relay->through(serverPath))),
                 qPrintable(workstation->lastError()));
        workstation->matricule = QStringLiteral("01");
        workstation->signedIn = true;
    }

    // A statement run straight on the server, as another workstation would.
    QVariant server(const QString &sql, const QVariantList &values = {})
    {
        TDataFinance other(QStringLiteral("autre"));
        if (!other.connect(ConnectionSettings::forDatabase("localhost:" + serverPath)))
            qFatal("%s", qPrintable(other.lastError()));
        return other.session().scalar(sql, values);
    }

    int customersNamed(const QString &name)
    {
        return server("select count(*) from CLIENT where IDENTITE = ?", {name}).toInt();
    }

    Dataset &clients() { return workstation->datasets()["Iclient"]; }

private slots:
    // One database on the server for every case: creating one takes long.
    void initTestCase()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        if (folder.isEmpty())
            return;
        serverPath = QStringLiteral("%1/reconnect-%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        Schema::createDatabase(ConnectionSettings::forDatabase("localhost:" + serverPath));
    }

    void cleanup()
    {
        workstation.reset();
        relay.reset();
    }

    void listsComeBackWithTheirRows()
    {
        if (serverPath.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        connectThroughRelay();
        if (QTest::currentTestFailed())
            return;
        int losses = 0;
        workstation->session().onLoss = [&] { ++losses; };
        QVERIFY(clients().open());
        QVERIFY(clients().locate({"IDENTITE"}, {"Beta"}));
        Dataset &suppliers = workstation->datasets()["Ifournisseur"];

        relay->cut();
        QVERIFY(!clients().refresh());
        QVERIFY(workstation->session().isLost());
        QVERIFY2(ConnectionFailure::isLostMessage(clients().lastError()), qPrintable(clients().lastError()));
        QVERIFY2(clients().lastError().contains("serveur"), qPrintable(clients().lastError()));
        QVERIFY(losses > 0);
        // What was shown stays, marked as not current; a list never read says so.
        QCOMPARE(clients().rowCount(), 3);
        QVERIFY(clients().isStale());
        QCOMPARE(clients().value("IDENTITE").toString(), QStringLiteral("Beta"));
        QVERIFY(!suppliers.open());
        QVERIFY(suppliers.isStale());
        QVERIFY(suppliers.inUse());

        QVERIFY(!workstation->reconnect());
        QVERIFY2(workstation->lastError().contains("La reconnexion a échoué"), qPrintable(workstation->lastError()));
        QVERIFY(workstation->session().isLost());

        server("insert into FOURNIS (FOURNIS, IDENTITE) values (1, 'Sotudis')");
        relay->mend();
        QVERIFY2(workstation->reconnect(), qPrintable(workstation->lastError()));
        QVERIFY(!workstation->session().isLost());
        QCOMPARE(workstation->matricule, QStringLiteral("01"));
        QVERIFY(workstation->signedIn);
        QCOMPARE(clients().rowCount(), 3);
        QVERIFY(!clients().isStale());
        QCOMPARE(clients().value("IDENTITE").toString(), QStringLiteral("Beta"));
        QCOMPARE(suppliers.rowCount(), 1);
        QVERIFY(!suppliers.isStale());
        // A dataset closed before the cut stays closed.
        QVERIFY(!workstation->datasets()["Icompte"].isOpen());
    }

    // A record being typed when the connection goes is kept as typed, and stored once
    // after reconnecting; one that another workstation deleted meanwhile is said lost.
    void recordInProgressIsPostedOnce_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("storedUnseen"); // the commit reached the server, its answer did not
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::newRow("changed") << false << false << false;
        QTest::newRow("new") << true << false << false;
        QTest::newRow("new, stored before the answer was lost") << true << true << false;
        QTest::newRow("changed, deleted by another workstation") << false << false << true;
    }

    void recordInProgressIsPostedOnce()
    {
        QFETCH(bool, adding);
        QFETCH(bool, storedUnseen);
        QFETCH(bool, deletedMeanwhile);
        if (serverPath.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        connectThroughRelay();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clients().open());
        QVERIFY(clients().locate({"IDENTITE"}, {"Gamma"}));
        QVERIFY(adding ? clients().append() : clients().edit());
        if (adding)
            clients().setValue("CLIENT", 4);
        const int number = clients().value("CLIENT").toInt();
        clients().setValue("IDENTITE", "Delta");
        clients().setValue("ADRESSE", "Sfax");

        relay->cut();
        QVERIFY(!clients().post());
        QVERIFY2(clients().lastError().contains("n'a pas été enregistrée"), qPrintable(clients().lastError()));
        QCOMPARE(clients().state(), adding ? Dataset::State::Insert : Dataset::State::Edit);
        QCOMPARE(clients().value("IDENTITE").toString(), QStringLiteral("Delta"));
        if (storedUnseen)
            server("insert into CLIENT (CLIENT, IDENTITE, ADRESSE, REPORT, REGLEMENT, REGSOLDEINITIAL, DELAIPAIEMENT) "
                   "values (?, 'Delta', 'Sfax', 0, 0, 0, 0)",
                   {number});
        QCOMPARE(customersNamed("Delta"), storedUnseen ? 1 : 0);
        if (deletedMeanwhile)
            server("delete from CLIENT where IDENTITE = 'Gamma'");

        relay->mend();
        QVERIFY2(workstation->reconnect(), qPrintable(workstation->lastError()));
        if (deletedMeanwhile) {
            QCOMPARE(workstation->reconnectionNotes(),
                     QStringList{"L'enregistrement que vous modifiiez a été supprimé par un autre poste pendant la "
                                 "coupure : vos modifications n'ont pas été enregistrées."});
            QCOMPARE(clients().state(), Dataset::State::Browse);
            QCOMPARE(server("select count(*) from CLIENT").toInt(), 2);
            return;
        }
        QVERIFY(workstation->reconnectionNotes().isEmpty());
        QCOMPARE(clients().state(), storedUnseen ? Dataset::State::Browse
                                    : adding     ? Dataset::State::Insert
                                                 : Dataset::State::Edit);
        QCOMPARE(clients().value("IDENTITE").toString(), QStringLiteral("Delta"));
        QCOMPARE(clients().value("ADRESSE").toString(), QStringLiteral("Sfax"));
        QCOMPARE(clients().value("CLIENT").toInt(), number);
        QVERIFY2(clients().post(), qPrintable(clients().lastError()));
        QCOMPARE(customersNamed("Delta"), 1);
        QCOMPARE(server("select count(*) from CLIENT").toInt(), adding ? 4 : 3);
    }

    // The commit returned, then the connection went: the clerk is told it was stored,
    // and posting again stores nothing more.
    void committedPostIsNotRepeated()
    {
        if (serverPath.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        connectThroughRelay();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clients().open());
        clients().addRule(Dataset::Event::AfterPost, [this](Dataset &dataset) {
            relay->cut();
            dataset.session().scalar("select count(*) from CLIENT");
        });
        QVERIFY(clients().append());
        clients().setValue("CLIENT", 4);
        clients().setValue("IDENTITE", "Delta");
        QVERIFY(!clients().post());
        QVERIFY2(clients().lastError().contains("a bien été enregistrée"), qPrintable(clients().lastError()));
        QCOMPARE(clients().state(), Dataset::State::Browse);

        relay->mend();
        QVERIFY2(workstation->reconnect(), qPrintable(workstation->lastError()));
        QVERIFY(clients().post());
        QCOMPARE(customersNamed("Delta"), 1);
        QVERIFY(clients().locate({"IDENTITE"}, {"Delta"}));
    }

    // The commercial-management database's connection re-pointed while open, then lost
    // and opened again by the company settings: its lists read again.
    void commercialDatabaseComesBack()
    {
        if (serverPath.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        connectThroughRelay();
        if (QTest::currentTestFailed())
            return;
        Relay network;
        TdataGestion gestion;
        workstation->gestion = &gestion;
        // The commercial program's account on that server, as the configuration file gives it.
        workstation->compteGestion = ConnectionSettings::forDatabase(QString());
        // The company settings hold a short path: the server database under another name.
        const QString shortPath = QStringLiteral("/tmp/gestion-%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(shortPath);
        QVERIFY(QFile::link(serverPath, shortPath));
        server("update SOCIETE set INTEGRATION = 'O', CHEMINBASE = ?", {network.through(shortPath)});
        server("insert into FOURNIS (FOURNIS, IDENTITE) values (1, 'Sotudis')");
        // Opened at start-up, then re-pointed each time the settings are stored.
        QString error;
        QVERIFY2(workstation->ouvrirGestion(&error), qPrintable(error));
        QVERIFY2(workstation->ouvrirGestion(&error), qPrintable(error));
        Dataset &suppliers = workstation->datasets()["IfournisseurGestion"];
        QVERIFY2(suppliers.open(), qPrintable(suppliers.lastError()));

        network.cut();
        QVERIFY(!suppliers.refresh());
        QVERIFY2(ConnectionFailure::isLostMessage(suppliers.lastError()), qPrintable(suppliers.lastError()));
        QVERIFY(!workstation->session().isLost());

        network.mend();
        QVERIFY2(workstation->ouvrirGestion(&error), qPrintable(error));
        QVERIFY2(suppliers.refresh(), qPrintable(suppliers.lastError()));
        QCOMPARE(suppliers.value("IDENTITE").toString().trimmed(), QStringLiteral("Sotudis"));
        workstation->gestion = nullptr;
        QFile::remove(shortPath);
    }

    // On the embedded engine: the attachment is dropped under the workstation; it says
    // the base is no longer reachable, keeps its rows, and reconnects.
    void embeddedAttachmentDropped()
    {
        TestDatabase base;
        Dataset &list = base.module().datasets()["Iclient"];
        base.exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Alpha')");
        QVERIFY(list.open());
        TDataFinance administrator(QStringLiteral("administrateur"));
        QVERIFY(administrator.connect(base.settings()));
        administrator.session().exec("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION");

        QVERIFY(!list.refresh());
        QVERIFY2(list.lastError().contains("n'est plus accessible"), qPrintable(list.lastError()));
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(list.isStale());
        QVERIFY_THROWS_EXCEPTION(StoreError, base.module().session().exec("select 1 from RDB$DATABASE"));

        administrator.session().exec("insert into CLIENT (CLIENT, IDENTITE) values (2, 'Beta')");
        QVERIFY2(base.module().reconnect(), qPrintable(base.module().lastError()));
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.value("IDENTITE").toString(), QStringLiteral("Alpha"));
        QVERIFY(!list.isStale());
    }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
