#include "Dataset.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QTest>

// What survives a crash, and what two workstations on one server see of each other.
class TestWorkstations : public QObject {
    Q_OBJECT

    QString serverDatabase;
    std::unique_ptr<TDataFinance> first, second;

    static QString support(const QString &program)
    {
        return QCoreApplication::applicationDirPath() + "/../support/" + program;
    }

    // Two workstations connected to a new database on the server.
    void connectWorkstations(const QString &folder)
    {
        static int serial = 0;
        serverDatabase = QStringLiteral("localhost:%1/workstations-%2-%3.fdb")
                             .arg(folder)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++serial);
        Schema::createDatabase(ConnectionSettings::forDatabase(serverDatabase));
        first = std::make_unique<TDataFinance>(QStringLiteral("poste1"));
        second = std::make_unique<TDataFinance>(QStringLiteral("poste2"));
        QVERIFY2(first->connect(ConnectionSettings::forDatabase(serverDatabase)), qPrintable(first->lastError()));
        QVERIFY2(second->connect(ConnectionSettings::forDatabase(serverDatabase)), qPrintable(second->lastError()));
    }

private slots:
    void postSurvivesACrash()
    {
        TestDatabase base;
        const QString path = base.settings().databaseName();
        base.module().database().close(); // the embedded engine gives the file to one process
        QProcess process;
        process.start(support("post_and_die"), {path, "77", "Survivant"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        TDataFinance after(QStringLiteral("after"));
        QVERIFY2(after.connect(base.settings()), qPrintable(after.lastError()));
        Dataset &clients = after.datasets()["Iclient"];
        QVERIFY(clients.open());
        QVERIFY(clients.locate({"CLIENT"}, {77}));
        QCOMPARE(clients.value("IDENTITE").toString(), QStringLiteral("Survivant"));
    }

    void sameNumberOnTwoWorkstations()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        if (folder.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        connectWorkstations(folder);
        if (QTest::currentTestFailed())
            return;
        Dataset &mine = first->datasets()["IfactureClient"];
        Dataset &theirs = second->datasets()["IfactureClient"];
        QVERIFY(mine.open());
        QVERIFY(theirs.open());
        QVERIFY(mine.append());
        QVERIFY(theirs.append());
        QCOMPARE(mine.value("NFACTURE").toInt(), 1);
        QCOMPARE(theirs.value("NFACTURE").toInt(), 1);
        mine.setValue("TOTAL", 100);
        theirs.setValue("TOTAL", 200);
        QVERIFY2(mine.post(), qPrintable(mine.lastError()));

        QVERIFY(!theirs.post());
        QVERIFY2(theirs.lastError().startsWith("Le numéro 1 existe déjà dans les factures clients.") &&
                     theirs.lastError().contains("PK_CLIFACTURE"),
                 qPrintable(theirs.lastError()));
        QCOMPARE(theirs.state(), Dataset::State::Insert);
        theirs.setValue("NFACTURE", 2);
        QVERIFY2(theirs.post(), qPrintable(theirs.lastError()));

        // Each sees the other's invoice once it re-reads.
        QVERIFY(mine.refresh());
        QCOMPARE(mine.rowCount(), 2);
        QVERIFY(mine.locate({"NFACTURE"}, {2}));
        QCOMPARE(mine.value("TOTAL").toDouble(), 200.0);
    }

    void cleanup()
    {
        first.reset();
        second.reset();
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
