/*
 * Tests, against a real database, how cheques and bills move from the portfolio into bank
 * deposits, and what that leaves stored. Each test gets a fresh company with its portfolio from
 * init(), and cleanup() drops it. The tests drive the finance module's datasets through the
 * fixture's candidates(), newDeposit() and deposit() helpers. They then check by SQL the piece's
 * state, the deposit lines that refer to it, the deposit's TOTAL and the account statement. Some
 * tests open a second module connection to the same database to check what two workstations see.
 * The last test is skipped unless a server folder is configured.
 */
#include "Clock.h"
#include "Dataset.h"
#include "DepositFixture.h"
#include "DepositPicker.h"
#include "DepositScreens.h"
#include "FirebirdAdmin.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

// A customer's cheque between the portfolio and the bank: always in exactly one of them,
// the deposits' totals following their lines, and what the deposits put on the account's
// statement.
using namespace DepositFixture;

class TestDeposits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // The stored state of payment line lg: "Versé" once a deposit holds it, empty while it is
    // still in the portfolio.
    QString etat(int lg) { return pieceValue(*base, lg); }

private slots:
    void init() { base = companyWithPortfolio(); }
    void cleanup()
    {
        // Dropping the database here makes the next init() start from an untouched portfolio, and
        // setToday({}) keeps one test's date from reaching the next.
        base.reset();
        Clock::setToday({});
    }

    // The cheque 4471 (line 1) through deposits, as a workstation's list showed it once.
    void lifeOfACheque_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("etat");            // of the cheque 4471
        QTest::addColumn<int>("held");                // deposit lines holding it
        QTest::addColumn<double>("total");            // of deposit 1; -1: no such deposit
        QTest::addColumn<QString>("expectedRefusal"); // of the last step

        QTest::newRow("imported") << QStringList{"import 1"} << "Versé" << 1 << 100.0 << "";
        QTest::newRow("two imported") << QStringList{"import 1", "import 2"} << "Versé" << 1 << 350.5 << "";
        QTest::newRow("line deleted") << QStringList{"import 1", "import 2", "delete line 1"} << "" << 0 << 250.5 << "";
        QTest::newRow("deposit deleted") << QStringList{"import 1", "import 2", "delete deposit"} << "" << 0 << -1.0
                                         << "";
        QTest::newRow("imported again") << QStringList{"import 1", "delete line 1", "import 1"} << "Versé" << 1 << 100.0
                                        << "";
        // The second import of the same cheque is refused, and the deposit still holds one line
        // for it.
        QTest::newRow("imported twice") << QStringList{"import 1", "import 1"} << "Versé" << 1 << 100.0
                                        << "Le chèque N° 4471 est déjà versé (versement N° 1)";
        QTest::newRow("amount changed") << QStringList{"import 1", "import 2", "line 2 at 50"} << "Versé" << 1 << 150.0
                                        << "";
    }
    void lifeOfACheque()
    {
        QFETCH(QStringList, steps);
        TDataFinance &finance = base->module();
        const DepositKind &kind = DepositScreens::cheques();
        Dataset &shown = candidates(finance, kind);
        QCOMPARE(shown.rowCount(), 2);
        // The first deposit of the database, which the SQL checks below read as LG = 1.
        QVERIFY(newDeposit(finance, "IVersementCheque", kind, QDate(2026, 3, 12)));
        Dataset &lines = finance.datasets()[kind.lines];
        QString refusal;
        for (const QString &step : steps) {
            const int lg = step.section(' ', -1).toInt();
            if (step.startsWith("import")) {
                // Each import overwrites the refusal, so only the last step's refusal is checked
                // against expectedRefusal.
                refusal = deposit(finance, kind, shown, lg);
            } else if (step.startsWith("delete line")) {
                // Deposit lines are found by LGREGLEMENT, the payment line they carry, not by
                // their own number.
                QVERIFY(lines.locate({"LGREGLEMENT"}, {lg}));
                QVERIFY2(lines.remove(), qPrintable(lines.lastError()));
            } else if (step == "delete deposit") {
                Dataset &deposits = finance.datasets()["IVersementCheque"];
                QVERIFY(deposits.locate({"LG"}, {1}));
                QVERIFY2(deposits.remove(), qPrintable(deposits.lastError()));
            } else {
                QVERIFY(lines.locate({"LGREGLEMENT"}, {step.section(' ', 1, 1).toInt()}));
                QVERIFY(lines.edit());
                lines.setValue("MONTANT", 50.0);
                QVERIFY2(lines.post(), qPrintable(lines.lastError()));
            }
        }
        QFETCH(QString, expectedRefusal);
        // A prefix match, since the refusal may go on after the deposit number.
        QVERIFY2(expectedRefusal.isEmpty() ? refusal.isEmpty() : refusal.startsWith(expectedRefusal),
                 qPrintable(refusal));
        QTEST(etat(1), "etat");
        // Counts the lines of every deposit that hold cheque 1, so a duplicate anywhere would show
        // as 2.
        QTEST(base->value("select count(*) from VERSEMENTCHEQUEDETAIL where LGREGLEMENT = 1").toInt(), "held");
        QFETCH(double, total);
        const QVariant stored = base->value("select TOTAL from VERSEMENTCHEQUE where LG = 1");
        // A total of -1 means the deposit was deleted: no TOTAL row is left, and none of its
        // detail rows either.
        if (total < 0) {
            QVERIFY(!stored.isValid());
            QCOMPARE(base->value("select count(*) from VERSEMENTCHEQUEDETAIL").toInt(), 0);
        } else {
            QCOMPARE_MONEY(stored.toDouble(), total);
        }
        // What the deposit screen shows follows what was stored.
        if (total >= 0)
            QCOMPARE_MONEY(finance.datasets()["IVersementCheque"].value("TOTAL").toDouble(), total);
    }

    // A deposit whose lines the bank statement reconciled stays, as do its cheques.
    void reconciledDepositIsKept()
    {
        TDataFinance &finance = base->module();
        const DepositKind &kind = DepositScreens::cheques();
        Dataset &shown = candidates(finance, kind);
        QVERIFY(newDeposit(finance, "IVersementCheque", kind, QDate(2026, 3, 12)));
        QCOMPARE(deposit(finance, kind, shown, 1), QString());
        QCOMPARE(deposit(finance, kind, shown, 2), QString());
        base->exec("update VERSEMENTCHEQUEDETAIL set DATEVALEUR = ? where LGREGLEMENT = 1", {QDate(2026, 3, 14)});
        Dataset &lines = finance.datasets()[kind.lines];
        QVERIFY(lines.refresh());

        QVERIFY(lines.locate({"LGREGLEMENT"}, {1}));
        // Removing the reconciled line is refused, and the error says it is "pointée".
        QVERIFY(!lines.remove());
        QVERIFY2(lines.lastError().contains("pointée"), qPrintable(lines.lastError()));
        Dataset &deposits = finance.datasets()["IVersementCheque"];
        // The whole deposit is refused too, and the message counts its reconciled lines, here one.
        QVERIFY(!deposits.remove());
        QVERIFY2(deposits.lastError().contains("1 ligne(s) pointée(s)"), qPrintable(deposits.lastError()));
        QCOMPARE(etat(1), QStringLiteral("Versé"));
        QCOMPARE(etat(2), QStringLiteral("Versé"));
        QCOMPARE(base->value("select count(*) from VERSEMENTCHEQUEDETAIL").toInt(), 2);
        // Nor does it leave its lines behind under another number.
        QVERIFY(deposits.edit());
        deposits.setValue("LG", 7);
        QVERIFY(!deposits.post());
        QVERIFY2(deposits.lastError().contains("ne peut pas changer"), qPrintable(deposits.lastError()));
    }

    // A bill goes to the bank with its drawer's bank, amount and due date; without them
    // it stays in the portfolio and the clerk is told which is missing.
    void billWithoutBankStaysInThePortfolio()
    {
        TDataFinance &finance = base->module();
        const DepositKind &kind = DepositScreens::bills();
        Dataset &shown = candidates(finance, kind);
        QVERIFY(newDeposit(finance, "IVersementEffet", kind, QDate(2026, 3, 12)));
        QCOMPARE(deposit(finance, kind, shown, 4),
                 QStringLiteral("La banque tirée de l'effet est obligatoire (colonne « Banque »)."));
        QCOMPARE(etat(4), QString());
        // After the refusal the lines dataset is back in Browse, with no half-inserted line left
        // behind.
        QCOMPARE(finance.datasets()[kind.lines].state(), Dataset::State::Browse);
        QCOMPARE(deposit(finance, kind, shown, 3), QString());
        QCOMPARE(etat(3), QStringLiteral("Versé"));
        QCOMPARE_MONEY(base->value("select TOTAL from VERSEMENTEFFET").toDouble(), 300);
    }

    // Each line of a cheque deposit and of a bill remittance is a movement into the
    // account on the deposit's date.
    void depositsOnTheStatement()
    {
        TDataFinance &finance = base->module();
        Dataset &cheques = candidates(finance, DepositScreens::cheques());
        QVERIFY(newDeposit(finance, "IVersementCheque", DepositScreens::cheques(), QDate(2026, 3, 12)));
        QCOMPARE(deposit(finance, DepositScreens::cheques(), cheques, 2), QString());
        Dataset &bills = candidates(finance, DepositScreens::bills());
        QVERIFY(newDeposit(finance, "IVersementEffet", DepositScreens::bills(), QDate(2026, 3, 15)));
        QCOMPARE(deposit(finance, DepositScreens::bills(), bills, 3), QString());

        QStringList rows;
        // The statement function for account BIAT returns one row per movement, with its type,
        // date, debit, credit and description.
        QSqlQuery q = base->exec("select TYPEE, DATELE, DEBIT, CREDIT, PIECE from RELEVE_COMPTE('BIAT')");
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDate().toString("dd/MM/yyyy"))
                        .arg(q.value(2).toDouble(), 0, 'f', 3)
                        .arg(q.value(3).toDouble(), 0, 'f', 3)
                        .arg(q.value(4).toString().trimmed());
        QCOMPARE(rows, (QStringList{"2|12/03/2026|250.500|0.000|Chèque 4472 Dar d'Or",
                                    "3|15/03/2026|300.000|0.000|Effet E-9 Dar d'Or"}));
    }

    // A database made before the database kept the deposits' totals gets them right when
    // first opened, and kept from then on.
    void olderDatabaseGetsItsTotals()
    {
        // Deposit 1 is created with a zero total while the totals are still kept by the database.
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE, TOTAL) values (1, 'BIAT', ?, 0)",
                   {QDate(2026, 3, 12)});
        // The module's connection is closed before FirebirdAdmin works on the database directly.
        base->module().database().close();
        // Drops the four total triggers, then adds a line of 120 and sets TOTAL to 999, so the
        // stored total no longer matches its lines.
        FirebirdAdmin::execute(base->settings(),
                               {"DROP TRIGGER VERSEMENTCHEQUE_TOTAL", "DROP TRIGGER VERSEMENTEFFET_TOTAL",
                                "DROP TRIGGER VERSEMENTCHEQUEDETAIL_TOTAL", "DROP TRIGGER VERSEMENTEFFETDETAIL_TOTAL",
                                "INSERT INTO VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT) VALUES (1, 1, 120)",
                                "UPDATE VERSEMENTCHEQUE SET TOTAL = 999"});
        // A new connection must bring the total back to 120, and keep it from then on: adding 30.5
        // must give 150.5.
        TDataFinance finance(QStringLiteral("upgraded deposits"));
        QVERIFY2(finance.connect(base->settings()), qPrintable(finance.lastError()));
        Session &session = finance.session();
        QCOMPARE_MONEY(session.scalar("select TOTAL from VERSEMENTCHEQUE").toDouble(), 120);
        session.exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT) values (1, 2, 30.5)");
        QCOMPARE_MONEY(session.scalar("select TOTAL from VERSEMENTCHEQUE").toDouble(), 150.5);
    }

    // Two workstations showing the same cheque: the first to deposit it has it; the
    // second is told, and its deposit stays without it.
    void twoWorkstationsOneCheque()
    {
        // Two workstations need a shared server database rather than the test's own, hence the
        // folder from the environment.
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        if (folder.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        // The process id in the file name keeps concurrent test runs on different databases.
        const QString path =
            QStringLiteral("localhost:%1/deposits-%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        const ConnectionSettings settings = ConnectionSettings::forDatabase(path);
        Schema::createDatabase(settings);
        TDataFinance first(QStringLiteral("poste1")), second(QStringLiteral("poste2"));
        QVERIFY2(first.connect(settings), qPrintable(first.lastError()));
        QVERIFY2(second.connect(settings), qPrintable(second.lastError()));
        // Each portfolio statement is committed through the first connection, so the second
        // connection can read the rows.
        fillPortfolio([&first](const QString &sql, const QVariantList &values) {
            Session::Write write(first.session());
            first.session().exec(sql, values);
            write.commit();
        });
        const DepositKind &kind = DepositScreens::cheques();
        Dataset &mine = candidates(first, kind);
        Dataset &theirs = candidates(second, kind);
        // Before either deposit, the second workstation sees both cheques.
        QCOMPARE(theirs.rowCount(), 2);
        QVERIFY(newDeposit(first, "IVersementCheque", kind, QDate(2026, 3, 12)));
        // Opened after the first, the second workstation's deposit is LG 2, the number checked
        // below.
        QVERIFY(newDeposit(second, "IVersementCheque", kind, QDate(2026, 3, 12)));

        QCOMPARE(deposit(first, kind, mine, 1), QString());
        // The second workstation still lists cheque 1 and tries it after the first has deposited
        // it.
        const QString refusal = deposit(second, kind, theirs, 1);
        QVERIFY2(refusal.startsWith("Le chèque N° 4471 est déjà versé (versement N° 1)"), qPrintable(refusal));
        // The refused import leaves no line in the second deposit and only the first's detail row
        // in the database.
        QCOMPARE(second.datasets()[kind.lines].rowCount(), 0);
        QCOMPARE(second.session().scalar("select count(*) from VERSEMENTCHEQUEDETAIL").toInt(), 1);
        QCOMPARE(second.session().scalar("select ETATPIECE from CLIENTREGDETAIL where LG = 1").toString(),
                 QStringLiteral("Versé"));
        // The second deposit's total stays 0, having never held the cheque.
        QCOMPARE(second.session().scalar("select TOTAL from VERSEMENTCHEQUE where LG = 2").toDouble(), 0.0);
        // The other cheque is still the second workstation's to deposit.
        QCOMPARE(deposit(second, kind, theirs, 2), QString());
    }
};

QTEST_MAIN(TestDeposits)
#include "tst_deposits.moc"
