/*
 * Tests the store across processes and workstations. One test has a helper program post a client
 * to an embedded test database and crash, then checks the row from a new connection. The others
 * need a server folder in FINANCE_SERVER_DIR: connectWorkstations creates a new database there and
 * connects two TDataFinance objects, `first` and `second`, to it. Datasets opened on each stand
 * for two clerks on the same records. WriteConflicts' teller and resolver are set within a test to
 * capture what a clerk would be told or would answer, and cleared at its end.
 */
#include "Dataset.h"
#include "Schema.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "WriteConflicts.h"

#include <QProcess>
#include <QTest>

// What survives a crash, and what two workstations on one server see of each other.
class TestWorkstations : public QObject {
    Q_OBJECT

    QString serverDatabase;
    // Two workstation sessions on the same server database, made by connectWorkstations and
    // released in cleanup.
    std::unique_ptr<TDataFinance> first, second;

    static QString support(const QString &program)
    {
        // Helper programs are looked for in a support folder beside the test's own folder.
        return QCoreApplication::applicationDirPath() + "/../support/" + program;
    }

    // Two workstations connected to a new database on the server.
    void connectWorkstations(const QString &folder)
    {
        // Counts calls within this run so each test gets its own database; the process id keeps
        // concurrent runs apart.
        static int serial = 0;
        serverDatabase = QStringLiteral("localhost:%1/workstations-%2-%3.fdb")
                             .arg(folder)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++serial);
        // The database must exist before either workstation connects.
        Schema::createDatabase(ConnectionSettings::forDatabase(serverDatabase));
        first = std::make_unique<TDataFinance>(QStringLiteral("poste1"));
        second = std::make_unique<TDataFinance>(QStringLiteral("poste2"));
        // QVERIFY here only leaves this helper; onServer reads QTest::currentTestFailed to learn
        // of it.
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
        // The helper gets the database path, client number 77 and a name, and is expected to end
        // by crashing.
        process.start(support("post_and_die"), {path, "77", "Survivant"});
        QVERIFY(process.waitForFinished(60000));
        // CrashExit confirms the helper died instead of ending normally, so the check below is of
        // what the engine kept.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        // A new session, opened only after the other process is gone.
        TDataFinance after(QStringLiteral("after"));
        QVERIFY2(after.connect(base.settings()), qPrintable(after.lastError()));
        Dataset &clients = after.datasets()["Iclient"];
        QVERIFY(clients.open());
        // The row posted before the crash is there, with its name.
        QVERIFY(clients.locate({"CLIENT"}, {77}));
        QCOMPARE(clients.value("IDENTITE").toString(), QStringLiteral("Survivant"));
    }

    // A statement of the first workstation; fails the test with the database's text.
    void seed(const char *sql)
    {
        try {
            // Runs on the first workstation's session, straight to the database.
            first->session().exec(sql);
        } catch (const StoreError &error) {
            // QFAIL leaves only seed; the message carries the statement and the store's own text.
            QFAIL(qPrintable(QString(sql) + " : " + error.message()));
        }
    }

    bool onServer()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        // Unset or empty means no server, and the caller skips.
        if (folder.isEmpty())
            return false;
        connectWorkstations(folder);
        // connectWorkstations' QVERIFYs only mark the test failed; this result lets the caller
        // stop there.
        return !QTest::currentTestFailed();
    }

    // A number the rules chose and another workstation took meanwhile is taken again:
    // told when the clerk sees it, silently for a line; a number typed is never changed.
    void aNumberTakenMeanwhileIsTakenAgain()
    {
        if (!onServer())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        QStringList told;
        // The teller collects each message meant for the clerk into a list on this test's stack.
        WriteConflicts::setTeller([&told](const QString &text) { told << text; });
        Dataset &mine = first->datasets()["IfactureClient"];
        Dataset &theirs = second->datasets()["IfactureClient"];
        QVERIFY(mine.open());
        QVERIFY(theirs.open());
        // Both append before either posts, so both are offered the same next number; theirs shows
        // 1.
        QVERIFY(mine.append());
        QVERIFY(theirs.append());
        QCOMPARE(theirs.value("NFACTURE").toInt(), 1);
        mine.setValue("TOTAL", 100);
        theirs.setValue("TOTAL", 200);
        QVERIFY2(mine.post(), qPrintable(mine.lastError()));
        // Posting theirs finds number 1 taken by mine; the rules choose 2, and the clerk is told
        // once, with both numbers.
        QVERIFY2(theirs.post(), qPrintable(theirs.lastError()));
        QCOMPARE(theirs.value("NFACTURE").toInt(), 2);
        QCOMPARE(told, QStringList{"Le numéro 1 vient d'être pris par un autre poste : la facture est enregistrée "
                                   "sous le numéro 2."});
        // After a refresh, mine sees the other workstation's row under 2 with its total of 200.
        QVERIFY(mine.refresh());
        QVERIFY(mine.locate({"NFACTURE"}, {2}));
        QCOMPARE(mine.value("TOTAL").toDouble(), 200.0);

        QVERIFY(theirs.append());
        // A number typed by the clerk is not replaced: the post fails, the record stays in Insert
        // with 1, and cancel discards it.
        theirs.setValue("NFACTURE", 1);
        QVERIFY(!theirs.post());
        QVERIFY2(theirs.lastError().startsWith("Le numéro 1 existe déjà dans les factures clients."),
                 qPrintable(theirs.lastError()));
        QCOMPARE(theirs.state(), Dataset::State::Insert);
        QCOMPARE(theirs.value("NFACTURE").toInt(), 1);
        theirs.cancel();

        // Seeds a client and settlement 17 so both workstations can add lines to it.
        seed("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Sotudis')");
        seed("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (17, 1, 'today')");
        told.clear();
        Dataset &myLines = first->datasets()["ICLIENTREGDETAIL"];
        Dataset &theirLines = second->datasets()["ICLIENTREGDETAIL"];
        // Both line datasets are opened on settlement 17 and appended before any post, so each
        // proposes the same LG.
        for (Dataset *lines : {&myLines, &theirLines}) {
            lines->setParam("reglement", 17);
            QVERIFY(lines->open());
            QVERIFY(lines->append());
            lines->setValue("NREGLEMENT", 17);
        }
        QCOMPARE(myLines.value("LG"), theirLines.value("LG"));
        QVERIFY2(myLines.post(), qPrintable(myLines.lastError()));
        QVERIFY2(theirLines.post(), qPrintable(theirLines.lastError()));
        // The second post takes the next line number silently: LG is one more and nothing is told.
        QCOMPARE(theirLines.value("LG").toInt(), myLines.value("LG").toInt() + 1);
        QCOMPARE(told, QStringList());
        // Clears the teller, which captures the local list.
        WriteConflicts::setTeller({});
    }

    // Two clerks on one record: the second save, made over a row the first changed since
    // it was read, asks; reloading takes the first's values, overwriting keeps both
    // clerks' changes; a delete over a changed row asks too, and a deleted row is said so.
    void noChangeLostWithoutAWord()
    {
        if (!onServer())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        // One row for each dataset in `records`, with the rows it refers to, seeded from the first
        // workstation.
        for (const char *sql :
             {"insert into CLIENT (CLIENT, IDENTITE) values (1, 'Sotudis')",
              "insert into FOURNIS (FOURNIS, IDENTITE) values (1, 'Fournil')",
              "insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) values (1, 1, 'today', 100, 0)",
              "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (1, 1, 'today')",
              "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT) values (1, 1, 'Espèce', 10)",
              "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE) values ('BIAT', 'BIAT')",
              "insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE, TOTAL) values (1, 'BIAT', 'today', 0)",
              "insert into EMISSION_CHEQUE (LG, CODE_COMPTE, MONTANT, DATE_EMISSION, LIBELLE_OPERATION) "
              "values (1, 'BIAT', 50, 'today', 'Loyer')",
              "insert into UTILISATEUR (MATRICULE, IDENTITE) values ('AB', 'Ali')"})
            seed(sql);

        // Each entry names a dataset, the key locating its seeded row, the field each clerk
        // changes, and whether the row may be deleted.
        const struct {
            const char *dataset;
            QStringList key;
            QVariantList value;
            const char *firstField;
            const char *secondField;
            bool deletable = true;
        } records[] = {
            // Those that refer to others first, so that each can be deleted in turn.
            {"ICLIENTREGDETAIL", {"NREGLEMENT", "LG"}, {1, 1}, "PIECE", "BANQUE"},
            {"Iregclient", {"NREGLEMENT"}, {1}, "ADRESSE", "NOMREPRESENTANT"},
            {"IfactureClient", {"NFACTURE"}, {1}, "REFERENCE", "IDENTITE"},
            {"Iclient", {"CLIENT"}, {1}, "TELEPHONE", "TELEFAX"},
            {"Ifournisseur", {"FOURNIS"}, {1}, "TELEPHONE", "TELFAX"},
            {"IVersementCheque", {"LG"}, {1}, "BORDOREAU", "BANQUE"},
            {"IEmissionCheque", {"LG"}, {1}, "LIBELLE_OPERATION", "BANQUE"},
            {"Icompte", {"CODE_COMPTE"}, {"BIAT"}, "AGENCE", "NUMERO_COMPTE"},
            // The last holder of the users' right is kept whatever happens.
            {"IUTILISATEUR", {"MATRICULE"}, {"AB"}, "IDENTITE", "IDENTITE", false},
        };
        int asked = 0;
        // Installs a resolver that gives `resolution` and counts how often it is asked.
        auto answer = [&asked](WriteConflicts::Resolution resolution) {
            WriteConflicts::setResolver([&asked, resolution](const WriteConflicts::Conflict &) {
                ++asked;
                return resolution;
            });
        };
        for (const auto &r : records) {
            const QString label = r.dataset;
            Dataset &a = first->datasets()[r.dataset];
            Dataset &b = second->datasets()[r.dataset];
            // Both clerks read the row before either saves; reglement selects settlement 1 for the
            // line dataset.
            for (Dataset *d : {&a, &b}) {
                d->setParam("reglement", 1);
                QVERIFY2(d->open() && d->locate(r.key, r.value), qPrintable(label));
            }
            // Edit, set one field and post; the comma runs setValue before post, and the result is
            // false if edit or post fails.
            auto save = [&r](Dataset &d, const char *field, const QString &value) {
                return d.edit() && (d.setValue(field, value), d.post());
            };
            QVERIFY2(save(a, r.firstField, "Premier"), qPrintable(label + a.lastError()));

            answer(WriteConflicts::Resolution::Reload);
            asked = 0;
            // b's copy is stale since a's save: the resolver is asked once, Reload refuses the
            // save, and b returns to Browse holding a's value.
            QVERIFY2(!save(b, r.secondField, "Second"), qPrintable(label));
            QCOMPARE(asked, 1);
            QVERIFY2(b.lastError().contains("par un autre poste"), qPrintable(b.lastError()));
            QCOMPARE(b.state(), Dataset::State::Browse);
            QCOMPARE(b.value(r.firstField).toString(), QStringLiteral("Premier"));

            // a changes the row again, so b is stale again for the Overwrite case.
            QVERIFY2(save(a, r.firstField, "Premier2"), qPrintable(label + a.lastError()));
            answer(WriteConflicts::Resolution::Overwrite);
            // Overwrite saves b's field over the newer row without undoing a's change.
            QVERIFY2(save(b, r.secondField, "Second2"), qPrintable(label + b.lastError()));
            QVERIFY(a.refreshRow());
            QCOMPARE(a.value(r.secondField).toString(), QStringLiteral("Second2"));
            // For IUTILISATEUR both fields are IDENTITE, so b's value has replaced a's and only
            // one check applies.
            if (QByteArray(r.firstField) != r.secondField)
                QCOMPARE(a.value(r.firstField).toString(), QStringLiteral("Premier2"));

            if (!r.deletable)
                continue;
            // b saves a third value, leaving a stale for the delete.
            QVERIFY(save(b, r.firstField, "Premier3"));
            answer(WriteConflicts::Resolution::Reload);
            // A delete over a changed row asks as well: Reload refuses it and shows a the new
            // value.
            QVERIFY2(!a.remove(), qPrintable(label));
            QVERIFY2(a.lastError().contains("par un autre poste"), qPrintable(a.lastError()));
            QCOMPARE(a.value(r.firstField).toString(), QStringLiteral("Premier3"));
            answer(WriteConflicts::Resolution::Overwrite);
            // With Overwrite the delete goes through; b's next save finds the row gone and says
            // so.
            QVERIFY2(a.remove(), qPrintable(label + a.lastError()));
            QVERIFY2(!save(b, r.secondField, "Tard"), qPrintable(label));
            QVERIFY2(b.lastError().contains("supprimé"), qPrintable(b.lastError()));
        }
        // Clears the resolver, which captures this test's `asked`.
        WriteConflicts::setResolver({});
    }

    void cleanup()
    {
        // Closes both workstations after each test function.
        first.reset();
        second.reset();
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
