/*
 * Tests the supplier reports by building each command from `SupplierReports::commands` over a
 * fixed fixture with today pinned to 31/03/2026. Each report is laid out in US English and
 * flattened into the texts of its printed lines, which the tests compare with figures worked out
 * by hand. A last data-driven test runs the program named by the `FINANCE_ADMIN` environment
 * variable with the same criteria as arguments and checks that it writes a PDF.
 */
#include "Clock.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "SupplierReports.h"
#include "TestDatabase.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes amounts print with comma grouping and a decimal point, e.g. "-1,100.000", whatever the
// machine's locale is.
const QLocale english(QLocale::English, QLocale::UnitedStates);

QDate day(int month, int d)
{
    return QDate(2026, month, d);
}

// Every printed line of the report's pages, its texts left to right.
QList<QStringList> printedLines(const PreparedReport &report)
{
    QList<QStringList> all;
    // Lines of every page are joined into one list, so checks do not depend on where pages break.
    for (const PrintedPage &page : ReportLayout::layOut(report.definition, *report.rows, english).pages) {
        for (const auto &line : ReportExport::lines(page)) {
            QStringList texts;
            for (const PrintedText *text : line)
                texts << text->text;
            all << texts;
        }
    }
    return all;
}

} // namespace

// The supplier reports over a small fixture whose every figure is worked out below.
// Supplier 1 owes nothing and is owed 1 000,000 from before 2026; 2's debits equal its
// credits; 3 has no movement; 4 has one invoice of nothing.
class TestSupplierReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // Finds a command by its caption; `qFatal` stops the run when none matches.
    QList<QStringList> print(const QString &caption, const ReportCriteria &criteria)
    {
        for (const ReportCommand &c : SupplierReports::commands())
            if (c.caption == caption)
                return printedLines(c.build(base->module(), criteria));
        qFatal("no report %s", qPrintable(caption));
    }

private slots:
    void init()
    {
        // Today is 31/03/2026, the date the unpaid reports print as "Situation du".
        Clock::setToday(day(3, 31));
        base = std::make_unique<TestDatabase>();
        // Supplier 1 carries 1 000 dated 31/12/2025; the others carry nothing.
        const QVariantList suppliers[] = {
            {1, "Sotrapil", 1000.0, QDate(2025, 12, 31)},
            {2, "Equilibre", 0.0, QVariant()},
            {3, "Sans Mouvement", 0.0, QVariant()},
            {4, "Facture Nulle", 0.0, QVariant()},
        };
        for (const QVariantList &s : suppliers)
            base->exec("insert into FOURNIS (FOURNIS, IDENTITE, REPORT, DATEREPORT, REGLEMENT, REGSOLDEINITIAL) "
                       "values (?, ?, ?, ?, 0, 0)",
                       s);
        // Invoice 2 has no reference, and invoice 4 totals 0.
        const QVariantList invoices[] = {
            {1, 1, day(1, 10), 1200.0, "FA-1"},
            {2, 1, day(2, 5), 800.0, QVariant()},
            {3, 2, day(1, 15), 500.0, "FE-3"},
            {4, 4, day(1, 3), 0.0, "FN-4"},
        };
        for (const QVariantList &i : invoices)
            base->exec("insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REFERENCE, REGLE) "
                       "values (?, ?, ?, ?, ?, 0)",
                       i);
        base->exec("insert into FRSAVOIR (NUMERO, FOURNIS, DATELE, TOTAL) values (1, 1, ?, 100)", {day(2, 10)});
        // 10: a bill given before February, due after it; 11: a cheque given before
        // February, due inside it; 12: a cheque given inside February, due after it, and
        // cash; 13: supplier 2's cash; 14: unpaid items, one regularised.
        const QVariantList payments[] = {
            {10, day(1, 5), 1}, {11, day(1, 20), 1}, {12, day(2, 20), 1}, {13, day(1, 20), 2}, {14, day(3, 5), 1},
        };
        // `IDENTITE` is copied from the supplier; the supplier code is appended to fill the
        // subquery's placeholder.
        for (const QVariantList &p : payments)
            base->exec("insert into FRSREG (NREGLEMENT, DATELE, FOURNIS, IDENTITE) values (?, ?, ?, "
                       "(select IDENTITE from FOURNIS where FOURNIS = ?))",
                       p + QVariantList{p[2]});
        const QVariant none;
        // Fields: payment, `LG`, `PIECE`, `NUMEROPIECE`, `NATURE`, `MONTANT`, `ECHEANCE`,
        // `DATEREGIMPAYE`.
        const QVariantList lines[] = {
            {10, 1, "Effet EF-1", "EF-1", "Effet", 400.0, day(5, 1), none},
            {11, 2, "Chèque 4501", "4501", "Chèque", 700.0, day(2, 15), none},
            {12, 3, "Chèque 4502", "4502", "Chèque", 300.0, day(4, 10), none},
            {12, 4, "Espèces", none, "Espèce", 200.0, none, none},
            {13, 5, "Espèces", none, "Espèce", 500.0, none, none},
            {14, 6, "Chèque 4499 impayé", "4499", "Impayé", 150.0, none, none},
            {14, 7, "Effet EF-0 impayé", "EF-0", "Impayé", 50.0, none, day(3, 8)},
        };
        for (const QVariantList &l : lines)
            base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, PIECE, NUMEROPIECE, NATURE, MONTANT, ECHEANCE, "
                       "DATEREGIMPAYE, REMISE) values (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                       l);
    }
    void cleanup()
    {
        base.reset();
        Clock::setToday({});
    }

    void commandsAreTheMenusReports()
    {
        QStringList captions;
        for (const ReportCommand &c : SupplierReports::commands())
            captions << c.caption;
        QCOMPARE(captions,
                 (QStringList{"Relevé Fournisseur", "Soldes Fournisseurs", "Impayés Fournisseurs",
                              "Impayés/Fournisseur", "Engagements Fournisseurs", "Engagements d'un Fournisseur",
                              "Balance Agée Fournisseurs"}));
    }

    // February: owed 1 100,000 at its start (2 200 invoiced and carried, 1 100 given),
    // with 1 100,000 of instruments not yet due; 300,000 given in it falls due after it.
    void statement()
    {
        // Before 01/02: 1 000 carried + 1 200 invoiced, against 400 + 700 given, so the opening
        // balance is −1 100. Both instruments are still due at 01/02 (01/05 and 15/02), giving
        // échéances of 1 100.
        const auto lines = print("Relevé Fournisseur", {.fournisseur = 1, .du = day(2, 1), .au = day(2, 28)});
        QVERIFY(lines.contains(QStringList({"Relevé de compte Fournisseur"})));
        QVERIFY(lines.contains(QStringList({"Du : 01/02/2026", "Au : 28/02/2026", "Solde : ", "-1,100.000"})));
        QVERIFY(lines.contains(QStringList({"Fournisseur:", "1", "Echéances : ", "1,100.000"})));
        QVERIFY(lines.contains(QStringList({"Sotrapil"})));
        QVERIFY(lines.contains(QStringList({"Date", "Libelle mouvement", "N°Pièce", "Débit", "Crédit", "Echéance"})));
        // No running balance on any line.
        QVERIFY(lines.contains(QStringList({"05/02/2026", "Facture N°: 2", "800.000"})));
        QVERIFY(lines.contains(QStringList({"10/02/2026", "Avoir N°: 1", "100.000"})));
        QVERIFY(lines.contains(QStringList({"20/02/2026", "Espèces", "200.000"})));
        QVERIFY(lines.contains(QStringList({"20/02/2026", "Chèque 4502", "4502", "300.000", "10/04/2026"})));
        // Totals, the échéances of the start and of the end, and the closing balance.
        QVERIFY(lines.contains(QStringList({"600.000", "800.000", "1,400.000"})));
        // −1 100 − 800 + 600 = −1 300.
        QVERIFY(lines.contains(QStringList({"Solde : ", "-1,300.000"})));
    }

    void balances_data()
    {
        QTest::addColumn<bool>("soldeNul");
        QTest::addColumn<QList<QStringList>>("rows");
        // At 28/02, supplier 1 is debited 100 + 400 + 700 + 300 + 200 = 1 700 and credited 1 000 +
        // 1 200 + 800 = 3 000. The 400 bill and 300 cheque are still due after that date, 700;
        // payment 14 of March is not counted.
        const QList<QStringList> listed{{"1", "Sotrapil", "1,700.000", "3,000.000", "-1,300.000", "700.000"},
                                        {"2", "Equilibre", "500.000", "500.000", "0.000", "0.000"}};
        QTest::newRow("without Solde Nul") << false << listed;
        // Supplier 4's zero invoice shows only with `soldeNul`.
        QTest::newRow("with Solde Nul") << true
                                        << (listed + QList<QStringList>{
                                                         {"4", "Facture Nulle", "0.000", "0.000", "0.000", "0.000"}});
    }
    void balances()
    {
        QFETCH(bool, soldeNul);
        QFETCH(QList<QStringList>, rows);
        const auto lines = print("Soldes Fournisseurs", {.du = day(2, 28), .soldeNul = soldeNul});
        QVERIFY(lines.contains(QStringList({"Etat des soldes Fournisseurs"})));
        QVERIFY(lines.contains(QStringList({"Situation au : 28/02/2026"})));
        // The listed rows must follow one another in this order.
        const qsizetype first = lines.indexOf(rows.first());
        QVERIFY(first > 0);
        QCOMPARE(lines.mid(first, rows.size()), rows);
        QVERIFY(lines.contains(QStringList({"Totaux", "2,200.000", "3,500.000", "-1,300.000", "700.000"})));
        // Supplier 3 has no movement and is never listed.
        QVERIFY(!lines.contains(QStringList({"3", "Sans Mouvement", "0.000", "0.000", "0.000", "0.000"})));
    }

    // Both bounds are in; cash and bills due later never are.
    void dueDates_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");
        // Both bounds are included: the 4501 cheque due 15/02 and the 4502 cheque due 10/04. The
        // bill due 01/05 is outside, and cash has no due date.
        QTest::newRow("all suppliers") << "Engagements Fournisseurs"
                                       << QStringList{"15/02/2026", "Sotrapil", "Chèque 4501", "700.000"}
                                       << QStringList{"10/04/2026", "Sotrapil", "Chèque 4502", "300.000"};
        QTest::newRow("one supplier") << "Engagements d'un Fournisseur"
                                      << QStringList{"15/02/2026", "Chèque 4501", "700.000"}
                                      << QStringList{"10/04/2026", "Chèque 4502", "300.000"};
    }
    void dueDates()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        const auto lines = print(caption, {.fournisseur = 1, .du = day(2, 15), .au = day(4, 10)});
        const qsizetype at = lines.indexOf(first);
        QVERIFY(at > 0);
        // The two instruments print on consecutive lines.
        QCOMPARE(lines.value(at + 1), last);
        // 700 + 300 = 1 000.
        QVERIFY(lines.contains(QStringList({"Total", "1,000.000"})));
        QVERIFY(lines.contains(QStringList({"Du: 15/02/2026", "Au: 10/04/2026"})));
    }

    void unpaidItems()
    {
        const auto all = print("Impayés Fournisseurs", {});
        QVERIFY(all.contains(QStringList({"Etat des Impayés Fournisseurs"})));
        QVERIFY(all.contains(QStringList({"Situation du: 31/03/2026"})));
        // Both unpaid lines come from payment 14 of 05/03. EF-0 has a regularisation date, so it
        // counts as regularised (50) and 4499 does not (150).
        QVERIFY(all.contains(QStringList({"05/03/2026", "1", "Sotrapil", "Chèque 4499 impayé", "150.000"})));
        QVERIFY(
            all.contains(QStringList({"05/03/2026", "1", "Sotrapil", "Effet EF-0 impayé", "50.000", "08/03/2026"})));
        QVERIFY(all.contains(QStringList({"Total Impayés Non Régularisés:", "150.000"})));
        QVERIFY(all.contains(QStringList({"Total Impayés Régularisés:", "50.000"})));
        const auto one = print("Impayés/Fournisseur", {.fournisseur = 2});
        QVERIFY(one.contains(QStringList({"Etat des Impayés Fournisseur"})));
        QVERIFY(one.contains(QStringList({"Fournisseur:", "2", "Equilibre"})));
        // Supplier 2 has no unpaid line.
        QVERIFY(one.contains(QStringList({"Total Impayés Non Régularisés:", "0.000"})));
    }

    // The same reports headless, as "finance-admin report" prints them.
    void commandLine_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("criteria");
        const QStringList one{"--fournisseur", "1", "--du", "01/02/2026", "--au", "28/02/2026"};
        QTest::newRow("statement") << "Relevé Fournisseur" << one;
        QTest::newRow("balances") << "Soldes Fournisseurs" << QStringList{"--du", "28/02/2026", "--solde-nul"};
        QTest::newRow("unpaid items") << "Impayés Fournisseurs" << QStringList{};
        QTest::newRow("unpaid items of one") << "Impayés/Fournisseur" << QStringList{"--fournisseur", "1"};
        // Drops "--fournisseur 1" for the all-supplier report.
        QTest::newRow("commitments") << "Engagements Fournisseurs" << one.mid(2);
        QTest::newRow("commitments of one") << "Engagements d'un Fournisseur" << one;
        QTest::newRow("aged balance") << "Balance Agée Fournisseurs" << QStringList{"--au", "28/02/2026"};
        // Keeps "--fournisseur 1" and "--au 28/02/2026" only.
        QTest::newRow("aged balance of one") << "Balance Agée Fournisseurs" << one.mid(0, 2) + one.mid(4);
    }
    void commandLine()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, criteria);
        const QString database = base->settings().databaseName();
        base->module().database().close(); // the embedded engine gives the file to one process
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QProcess admin;
        // The program path comes from `FINANCE_ADMIN`; the arguments are the report caption, the
        // database file, the criteria and the PDF target.
        admin.start(qEnvironmentVariable("FINANCE_ADMIN"),
                    QStringList{"report", caption, "--db", database} + criteria + QStringList{"--pdf", pdf});
        // Waits at most 60 seconds for the run to end.
        QVERIFY(admin.waitForFinished(60000));
        // On failure, the program's standard error is shown.
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
        // A file of more than 1 000 bytes is taken as a written report.
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
};

QTEST_MAIN(TestSupplierReports)
#include "tst_supplierreports.moc"
