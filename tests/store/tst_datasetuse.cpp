#include "Dataset.h"
#include "DatasetUse.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

// Screens holding a shared dataset: it stays open while one of them shows it, and each
// finds its own query, parameters and row again when it comes back to the front.
class TestDatasetUse : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<Dataset> clients;
    const QString byReport = QStringLiteral("select * from CLIENT where REPORT >= :minimum order by client");

    // What another screen writes through its own dataset, in one write of the session.
    void renameElsewhere(int code, const QString &name)
    {
        Dataset other("autre", base->module().session());
        other.setSql("select * from CLIENT where CLIENT = :code");
        other.setTable("CLIENT", {"CLIENT"});
        other.setParam("code", code);
        QVERIFY(other.open());
        QVERIFY(other.edit());
        other.setValue("IDENTITE", name);
        QVERIFY2(other.post(), qPrintable(other.lastError()));
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (1, 'Dar d''Or', 0)");
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (2, 'Sotudis', 50)");
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (3, 'Médina Import', 200)");
        clients = std::make_unique<Dataset>("Iclient", base->module().session());
        clients->setSql(byReport);
        clients->setParam("minimum", 0);
        clients->setTable("CLIENT", {"CLIENT"});
    }
    void cleanup()
    {
        clients.reset();
        base.reset();
    }

    void rowsCloseWithTheLastHold()
    {
        auto list = std::make_unique<QObject>();
        new DatasetUse(*clients, list.get());
        QVERIFY(clients->open());
        auto payment = std::make_unique<DatasetUse>(*clients, nullptr);

        // A screen closing, or re-reading with its own parameter, leaves rows to the other.
        clients->close();
        QVERIFY(clients->isOpen());
        clients->close();
        clients->setParam("minimum", 100);
        QVERIFY(clients->open());
        QCOMPARE(clients->rowCount(), 1);

        payment.reset();
        QVERIFY(clients->isOpen());
        list.reset();
        QVERIFY(!clients->isOpen());
    }

    // Another screen moved the row, or read the rows with its own query or parameters.
    void comingBackShowsWhatTheScreenShowed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("row");
        QTest::newRow("other row") << byReport << 0 << 0;
        QTest::newRow("other parameter") << byReport << 100 << 0;
        QTest::newRow("other query") << "select * from CLIENT where REPORT < :minimum order by client desc" << 100 << 1;
    }
    void comingBackShowsWhatTheScreenShowed()
    {
        QFETCH(QString, sql);
        QFETCH(int, minimum);
        QFETCH(int, row);
        DatasetUse list(*clients, nullptr);
        QVERIFY(clients->open());
        QVERIFY(clients->locate({"CLIENT"}, {2}));
        list.remember();

        clients->setSql(sql);
        clients->setParam("minimum", minimum);
        QVERIFY(clients->open());
        QVERIFY(clients->setCurrentRow(row));
        QVERIFY(clients->value("CLIENT").toInt() != 2);

        QVERIFY2(list.catchUp(), qPrintable(clients->lastError()));
        QCOMPARE(clients->sql(), byReport);
        QCOMPARE(clients->param("minimum").toInt(), 0);
        clients->fetchAll();
        QCOMPARE(clients->rowCount(), 3);
        QCOMPARE(clients->value("CLIENT").toInt(), 2);
    }

    // Rows are read again only when something was written since the screen left.
    void comingBackReadsWhatWasWrittenMeanwhile()
    {
        DatasetUse list(*clients, nullptr);
        QVERIFY(clients->open());
        QVERIFY(clients->locate({"CLIENT"}, {2}));
        list.remember();
        QSignalSpy resets(clients.get(), &Dataset::reset);
        QVERIFY(list.catchUp());
        QCOMPARE(resets.count(), 0);

        renameElsewhere(2, "Sotudis Sarl");
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Sotudis"));
        QVERIFY(list.catchUp());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Sotudis Sarl"));
        QCOMPARE(clients->value("CLIENT").toInt(), 2);
    }

    // A record being typed, in an editor the screen left open, is not thrown away.
    void recordBeingTypedIsKept()
    {
        DatasetUse list(*clients, nullptr);
        QVERIFY(clients->open());
        list.remember();
        QVERIFY(clients->locate({"CLIENT"}, {3}));
        QVERIFY(clients->edit());
        clients->setValue("IDENTITE", "En cours");
        renameElsewhere(1, "Dar d'Or Sarl");

        QVERIFY(list.catchUp());
        QCOMPARE(clients->state(), Dataset::State::Edit);
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("En cours"));
        QVERIFY(clients->post());
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 3").toString().trimmed(),
                 QStringLiteral("En cours"));
    }
};

QTEST_MAIN(TestDatasetUse)
#include "tst_datasetuse.moc"
