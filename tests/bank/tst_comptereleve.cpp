#include "BankReports.h"
#include "CompteReleve.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTesting.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

// The account statement's carried balance, running balance and summary, and the
// balances of the accounts, on a small account with deposits and charges.
class TestCompteReleve : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    int lg = 0;

    // A deposit raises the account, a bank charge lowers it.
    void depot(const QString &compte, const QDate &date, double montant, const QString &libelle)
    {
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT,"
                   " NUMERO_BORDEREAU) values (?, ?, ?, ?, ?, ?)",
                   {++lg, compte, libelle, montant, date, QString::number(lg)});
    }
    void frais(const QString &compte, const QDate &date, double montant, const QString &libelle)
    {
        base->exec("insert into IMPUTATION_FRAIS (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_IMPUTATION)"
                   " values (?, ?, ?, ?, ?)",
                   {++lg, compte, libelle, montant, date});
    }

    static QStringList printed(const PreparedReport &report) { return ReportTesting::printedLines(report); }

    static PreparedReport releve(TestDatabase &db, const QDate &du, const QDate &au)
    {
        return CompteReleve::releve(db.module(), {.compte = "BIAT", .du = du, .au = au});
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        lg = 0;
        base->exec(
            "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 201')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('UIB', 'UIB', '12 001')");
        depot("BIAT", QDate(2026, 2, 20), 130, "Report initial");
        frais("BIAT", QDate(2026, 2, 28), 30, "Frais février");
        depot("BIAT", QDate(2026, 3, 1), 50, "Versement mars");   // on the start date
        frais("BIAT", QDate(2026, 3, 31), 20, "Frais mars");      // on the end date
        depot("BIAT", QDate(2026, 4, 1), 999, "Versement avril"); // after the period
        depot("STB", QDate(2026, 3, 5), 40, "Versement STB");
        // UIB has no movement: it is not in the balances.
    }
    void cleanup() { base.reset(); }

    void statementCarriesAndRunsTheBalance()
    {
        const QStringList lines = printed(releve(*base, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QVERIFY2(lines.contains("Compte:|BIAT|08 006"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("Du : 01/03/2026|Au : 31/03/2026|Report Solde : |100.000"));
        QVERIFY(lines.contains("01/03/2026|Versement mars|3|50.000|0.000|150.000"));
        QVERIFY(lines.contains("31/03/2026|Frais mars|0.000|20.000|130.000"));
        QVERIFY(lines.contains("50.000|20.000|130.000"));
        QVERIFY(!lines.join('\n').contains("avril"));
        // Printing again from the preview starts the running balance afresh.
        const PreparedReport report = releve(*base, QDate(2026, 3, 1), QDate(2026, 3, 31));
        ReportLayout::layOut(report.definition, *report.rows, QLocale::c());
        QCOMPARE(printed(report), lines);
    }

    // Only what the bank confirmed, on its value date: a value date its screen gave the
    // operation (the March fee's own date) confirms nothing.
    void valueDatedStatementKeepsReconciledMovements()
    {
        base->exec("update VERSEMENT set DATE_VALEUR = ?, DATEPOINTAGE = ? where LG = 1",
                   {QDate(2026, 2, 25), QDate(2026, 3, 2)});
        base->exec("update VERSEMENT set DATE_VALEUR = ?, DATEPOINTAGE = ? where LG = 3",
                   {QDate(2026, 3, 3), QDate(2026, 3, 4)});
        base->exec("update IMPUTATION_FRAIS set DATE_VALEUR = DATE_IMPUTATION");
        const QStringList lines = printed(
            CompteReleve::releve(base->module(), {.compte = "BIAT", .du = QDate(2026, 3, 1), .au = QDate(2026, 3, 31)},
                                 CompteReleve::Dates::valeur));
        QVERIFY2(lines.contains("Du : 01/03/2026|Au : 31/03/2026|Report Solde : |130.000"),
                 qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("03/03/2026|Versement mars|3|50.000|0.000|180.000"));
        QVERIFY(!lines.join('\n').contains("Frais mars"));
        QVERIFY(lines.contains("50.000|0.000|180.000"));
    }

    // A deposited cheque or bill returned unpaid leaves the account on its notice date, as a
    // line of its own, already valued: the book balance follows the bank's.
    void returnedInstrumentsLeaveOnTheirNotice()
    {
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (1, 'BIAT', ?)", {QDate(2026, 3, 5)});
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, NOMTIREUR, NUMEROCHEQUE, MONTANT, DATEPREAVIS)"
                   " values (1, 1, 'Sotudis', '4471', 70, ?)",
                   {QDate(2026, 3, 20)});
        base->exec("insert into VERSEMENTEFFET (LG, CODECOMPTE, DATEJOURNE) values (1, 'BIAT', ?)", {QDate(2026, 3, 6)});
        base->exec("insert into VERSEMENTEFFETDETAIL (LGVERSEMENT, LG, NOMTIREUR, NUMEROEFFET, MONTANT, BANQUETIRE,"
                   " DATERETOUR) values (1, 1, 'Dar d''Or', 'LC 12', 40, 'BNA', ?)",
                   {QDate(2026, 4, 2)});
        const QStringList march = printed(releve(*base, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QVERIFY2(march.contains("05/03/2026|Chèque 4471 Sotudis|4471|70.000|0.000|220.000"), qPrintable(march.join('\n')));
        QVERIFY(march.contains("06/03/2026|Effet LC 12 Dar d'Or|LC 12|40.000|0.000|260.000"));
        QVERIFY(march.contains("20/03/2026|Impayé chèque 4471 Sotudis|4471|0.000|70.000|190.000"));
        QVERIFY(march.contains("31/03/2026|Frais mars|0.000|20.000|170.000"));
        const QStringList april = printed(releve(*base, QDate(2026, 4, 1), QDate(2026, 4, 30)));
        QVERIFY(april.contains("02/04/2026|Impayé effet LC 12 Dar d'Or|LC 12|0.000|40.000|1,129.000"));
        QCOMPARE(base->value("select DATEVALEUR from RELEVE_COMPTE('BIAT') where TYPEE = 9").toDate(),
                 QDate(2026, 3, 20));
    }

    // The operations of a day come in one order, by kind then number, in the statement, the
    // statement after validation and the reconciliation: their running balances agree.
    void oneOrderForADay_data()
    {
        QTest::addColumn<int>("dates");
        QTest::addColumn<QStringList>("balances"); // running, after each line of the day
        QTest::newRow("relevé") << int(CompteReleve::Dates::operation)
                                << QStringList{"210.000", "910.000", "610.000", "-90.000"};
        QTest::newRow("après validation") << int(CompteReleve::Dates::valeur)
                                          << QStringList{"60.000", "760.000", "460.000", "-240.000"};
    }
    void oneOrderForADay()
    {
        QFETCH(int, dates);
        QFETCH(QStringList, balances);
        const QDate day(2026, 3, 10);
        // Typed in another order than the kinds': a withdrawal, the deposit of a cheque
        // returned the same day, a cash deposit; all confirmed by the bank.
        base->exec("insert into RETRET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET, DATE_VALEUR,"
                   " DATEPOINTAGE) values (1, 'BIAT', 'Retrait', 300, ?, ?, ?)",
                   {day, day, day});
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (1, 'BIAT', ?)", {day});
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, NOMTIREUR, NUMEROCHEQUE, MONTANT, DATEVALEUR,"
                   " DATEPREAVIS, DATEPOINTAGE) values (1, 1, 'Sotudis', '4471', 700, ?, ?, ?)",
                   {day, day, day});
        depot("BIAT", day, 60, "Espèces");
        base->exec("update VERSEMENT set DATE_VALEUR = ?, DATEPOINTAGE = ? where LG = ?", {day, day, lg});
        const QStringList lines = printed(CompteReleve::releve(
            base->module(), {.compte = "BIAT", .du = day, .au = day}, CompteReleve::Dates(dates)));
        QStringList labels, running;
        for (const QString &line : lines.filter(QRegularExpression("^10/03/2026\\|"))) {
            labels << line.section('|', 1, 1);
            running << line.section('|', -1);
        }
        QCOMPARE(labels, (QStringList{"Espèces", "Chèque 4471 Sotudis", "Retrait", "Impayé chèque 4471 Sotudis"}));
        QCOMPARE(running, balances);
        // The reconciliation screen's order, from the same procedure.
        QSqlQuery kinds = base->exec("select TYPEE from RELEVE_COMPTE('BIAT') where DATELE = ?", {day});
        QList<int> order;
        while (kinds.next())
            order << kinds.value(0).toInt();
        QCOMPARE(order, (QList<int>{1, 2, 7, 9}));
    }

    void emptyPeriods_data()
    {
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QString>("carried");
        QTest::newRow("before any movement") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << "Report Solde : ";
        QTest::newRow("after the movements") << QDate(2026, 5, 1) << QDate(2026, 5, 31) << "Report Solde : |1,129.000";
        QTest::newRow("du after au") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << "Report Solde : |150.000";
    }
    void emptyPeriods()
    {
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QString, carried);
        const PreparedReport report = releve(*base, du, au);
        QVERIFY(!report.rows->has(0));
        const QStringList lines = printed(report);
        QVERIFY2(lines.filter("Report Solde").value(0).endsWith(carried), qPrintable(lines.join('\n')));
        QCOMPARE(lines.contains("Période vide : la date Du est après la date Au."), du > au);
        // Zero sums and no closing balance.
        QVERIFY2(lines.contains("0.000|0.000"), qPrintable(lines.join('\n')));
    }

    void balancesListAccountsWithMovements()
    {
        const PreparedReport report = CompteReleve::soldes(base->module(), {.du = QDate(2026, 3, 31)});
        const QStringList lines = printed(report);
        QVERIFY2(lines.contains("BIAT|08 006|180.000|50.000|130.000"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("STB|10 201|40.000|0.000|40.000"));
        QVERIFY(lines.contains("Totaux|220.000|50.000|170.000"));
        QVERIFY(!lines.join('\n').contains("UIB"));
        // The same builds answer the command line.
        QStringList captions;
        for (const ReportCommand &command : BankReports::commands())
            captions << command.caption;
        QVERIFY(captions.contains("Relevés des comptes") && captions.contains("Soldes des Comptes"));
    }
};

QTEST_MAIN(TestCompteReleve)
#include "tst_comptereleve.moc"
