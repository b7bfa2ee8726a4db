/*
 * Tests the customer report commands end to end. Each test gets a fresh TestDatabase from init,
 * holding four customers, five invoices, one credit note and six payments with their lines, and
 * Clock's today is pinned to 31/03/2026. A test builds a report through the ReportCommand whose
 * caption it names, lays it out with ReportLayout in US English, and reads the printed page back
 * as text. sheetOf splits a page into header, rows and summary so each part can be compared alone,
 * and after() picks the text printed beside a label. cleanup drops the database and clears the
 * clock, so no test sees another's data.
 */
#include "Clock.h"
#include "CustomerReports.h"
#include "Dataset.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Lines = QList<QStringList>;
// Registering these types lets QTest::addColumn and QFETCH carry ReportCriteria and
// std::optional<int> through the data rows.
Q_DECLARE_METATYPE(ReportCriteria)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// A fixed locale makes amounts print with comma thousands separators, as in 1,450.000, on any
// machine, so the expected strings hold.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Every test date falls in 2026, so day(2, 5) is 5 February 2026.
QDate day(int month, int d)
{
    return QDate(2026, month, d);
}

// Matches the caption exactly against CustomerReports::commands(); a mistyped caption aborts the
// whole run through qFatal instead of failing one test.
const ReportCommand &command(const QString &caption)
{
    for (const ReportCommand &c : CustomerReports::commands())
        if (c.caption == caption)
            return c;
    // qFatal does not return, so the function needs no return after the loop.
    qFatal("no report command %s", qPrintable(caption));
}

// Lays out the prepared rows, held by pointer in the report, with the report's own definition.
PrintedReport printed(const PreparedReport &report)
{
    return ReportLayout::layOut(report.definition, *report.rows, english);
}

// A printed page as a reader sees it: the lines down to the column titles, the rows,
// and the summary from its first bold total down to the page foot.
struct Sheet {
    // Each part holds one QStringList per printed line, its texts in the order ReportExport::lines
    // gives them.
    Lines header, rows, summary;
};

// Lines go to header until one whose first text equals firstTitle; that title line stays in
// header. Later lines go to rows until the first line with any bold text, and from then on every
// line goes to summary. For a statement, "Date" ends the header, and the bold totals line
// "1,500.500 1,370.250" opens the summary.
Sheet sheetOf(const PrintedPage &page, const QString &firstTitle)
{
    Sheet sheet;
    Lines *part = &sheet.header;
    for (const auto &line : ReportExport::lines(page)) {
        QStringList texts;
        // A line counts as bold when any one of its texts is bold.
        bool bold = false;
        for (const PrintedText *text : line) {
            texts << text->text;
            bold = bold || text->font.bold;
        }
        // Page-number lines are dropped wherever they appear, so they never end up in rows or
        // summary.
        if (texts.size() == 1 && texts.first().startsWith(QStringLiteral("Page ")))
            continue;
        // Checked before appending so the first bold line itself lands in summary; bold lines are
        // not checked while still in header.
        if (part == &sheet.rows && bold)
            part = &sheet.summary;
        part->append(texts);
        // Checked after appending so the column titles stay last in header, which tests read with
        // header.last().
        if (part == &sheet.header && texts.first() == firstTitle)
            part = &sheet.rows;
    }
    return sheet;
}

// For reports expected to fit one page; a second page aborts the run rather than letting later
// pages go unchecked.
Sheet sheetOf(const PreparedReport &report, const QString &firstTitle)
{
    const PrintedReport pages = printed(report);
    if (pages.pages.size() != 1)
        qFatal("expected one page, got %d", int(pages.pages.size()));
    return sheetOf(pages.pages.front(), firstTitle);
}

// What is printed right after `label` on its line, on the first line holding it.
QString after(const Lines &lines, const QString &label)
{
    // Only the first line containing the label as a whole text counts; a label that ends its line
    // yields an empty string through value().
    for (const QStringList &line : lines) {
        const qsizetype at = line.indexOf(label);
        if (at >= 0)
            return line.value(at + 1);
    }
    // A missing label gives "<no label>" instead of an empty string, so a failed QCOMPARE shows
    // which label was absent; dueDates expects "<no Client:>" for the all-customer list.
    return QStringLiteral("<no %1>").arg(label);
}

} // namespace

// The customer reports over a small fixture whose every figure is worked out below.
class TestCustomerReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // Every report is built against the database module of the current test's TestDatabase.
    PreparedReport build(const QString &caption, const ReportCriteria &criteria)
    {
        return command(caption).build(base->module(), criteria);
    }

private slots:
    // Runs before each test function. Today is set first, and the headers show it: "Situation du:
    // 31/03/2026" and "Le: 31/03/2026" print this date, not the criteria's.
    void init()
    {
        Clock::setToday(day(3, 31));
        base = std::make_unique<TestDatabase>();
        // 1 has an opening balance of 500.000 dated 31/12/2025; 2's movements cancel out;
        // 3 paid its only invoice with a bill still in the portfolio; 4 has no movement.
        const QVariantList customers[] = {
            {1, "C-001", "Dar d'Or", "Rue de Marseille, Tunis", 500.0, QDate(2025, 12, 31)},
            {2, "C-002", "Sotudis", "Sfax", 0.0, QVariant()},
            {3, "C-003", "Dar Zitouna", "Sousse", 0.0, QVariant()},
            {4, "C-004", "Sans Mouvement", "Bizerte", 0.0, QVariant()},
        };
        // Each row binds to the six placeholders in order, so the fifth and sixth values fill
        // REPORT and DATEREPORT; REGLEMENT and REGSOLDEINITIAL are 0 for every customer.
        for (const QVariantList &c : customers)
            base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, ADRESSE, REPORT, DATEREPORT, REGLEMENT, "
                       "REGSOLDEINITIAL) values (?, ?, ?, ?, ?, ?, 0, 0)", c);
        // Invoice 2 has no reference; 3 is settled 0.0005 short, 5 only 0.000005 short.
        const QVariantList invoices[] = {
            {1, 1, day(1, 10), 1200.0, "Dar d'Or", 1200.0, "FA-0001"},
            {2, 1, day(2, 5), 800.5, "Dar d'Or", 500.0, QVariant()},
            {3, 1, day(2, 20), 300.0, "Dar d'Or", 299.9995, "FA-0003"},
            {4, 2, day(1, 5), 250.3, "Sotudis", 250.3, "FA-0004"},
            {5, 3, day(2, 2), 600.0, "Dar Zitouna", 599.999995, "FA-0005"},
        };
        // Values bind as number, customer, date, TOTAL, name, REGLE, reference. Invoice 2 leaves
        // 800.500 - 500.000 = 300.500 open. With no reference the statement prints "Fact.N°: 2";
        // otherwise it prints the reference, as in "Fact.N°: FA-0003".
        for (const QVariantList &i : invoices)
            base->exec("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, IDENTITE, REGLE, REFERENCE) "
                       "values (?, ?, ?, ?, ?, ?, ?)", i);
        // Customer 1's credit note of 100.250 on 10/02 appears in the statement as "Av. N°: 1" in
        // the credit column.
        base->exec("insert into CLIAVOIR (NAVOIR, DATELE, CLIENT, TOTAL, REFERENCECOM) values (1, ?, 1, 100.25, 'AV-01')",
                   {day(2, 10)});
        const QVariantList payments[] = {
            {1, day(1, 20), 1, "Dar d'Or"}, {2, day(2, 12), 1, "Dar d'Or"}, {3, day(2, 25), 1, "Dar d'Or"},
            {4, day(1, 28), 1, "Dar d'Or"}, {5, day(1, 15), 2, "Sotudis"},  {6, day(2, 3), 3, "Dar Zitouna"},
        };
        // Payment headers; the detail lines below attach to them through NREGLEMENT.
        for (const QVariantList &p : payments)
            base->exec("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, ADRESSE) values (?, ?, ?, ?, 'Tunis')", p);
        // Payment 1: a cheque received before February, due inside it, deposited.
        // Payment 2: cash with a 20.000 discount and a cheque due in April, still held.
        // Payments 3 and 4: unpaid items, the later one not regularised yet.
        // Payment 5: 250.100 + 0.200 against 250.300, whose float sum is not exactly 0.
        const QVariant none;
        // Values bind as NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, DTVIREMENT,
        // ETATPIECE, DATEREGIMPAYE. LG runs 1 to 8 across all payments, so LG 3 is CH-200, which
        // the cheque deposit in statementEcheancesFollowTheCheque refers to.
        const QVariantList lines[] = {
            {1, 1, "CH-100", "Chèque", 400.0, 0.0, day(2, 15), none, "Versé", none},
            {2, 2, "Espèces", "Espèce", 500.0, 20.0, none, none, none, none},
            {2, 3, "CH-200", "Chèque", 750.0, 0.0, day(4, 15), none, none, none},
            {3, 4, "CH-100", "Impayé", 400.0, 0.0, none, none, none, none},
            {4, 5, "EF-050", "Impayé", 150.0, 0.0, none, none, none, day(2, 3)},
            {5, 6, "Espèces", "Espèce", 250.1, 0.0, none, none, none, none},
            {5, 7, "VIR-7", "Virement", 0.2, 0.0, none, day(1, 15), none, none},
            {6, 8, "EF-300", "Effet", 600.0, 0.0, day(3, 31), none, none, none},
        };
        for (const QVariantList &l : lines)
            base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, "
                       "DTVIREMENT, ETATPIECE, DATEREGIMPAYE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", l);
    }
    // Runs after each test function, whatever its outcome, so the next init starts from an empty
    // database and an unset clock.
    void cleanup()
    {
        base.reset();
        Clock::setToday({});
    }

    // Both the captions and their order are checked.
    void commandsAreTheMenusReports()
    {
        QStringList captions;
        for (const ReportCommand &c : CustomerReports::commands())
            captions << c.caption;
        // The list order is the order in which everyReportWritesPdf numbers its files etat1.pdf to
        // etat12.pdf.
        QCOMPARE(captions, (QStringList{"Relevé Client", "Soldes Clients", "Echéances Clients", "Echéances d'un Client",
                                        "Etat des Impayés", "Etat des Impayés/Client", "Factures Non Règlées",
                                        "Balance Agée Clients", "Etat des Effets à l'Escompte", "Etat des Effets à l'Escompte/Client",
                                        "Etat des Effets à l'Encaissement", "Etat des Effets à l'Encaissement/Client"}));
    }

    // Widgets in "shown" must be visible and those in "hidden" absent or invisible; "accept"
    // decides whether the dialog is accepted or rejected.
    void promptsAskTheirCriteria_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("accept");

        // The object names the two kinds of criteria dialog carry; each row expects one of them.
        const QString period = QStringLiteral("FrmSelDateDuAu"), customer = QStringLiteral("TFrmclientSelect");
        QTest::newRow("statement") << "Relevé Client" << customer << QStringList{"Du", "Au"} << QStringList{} << true;
        QTest::newRow("balances") << "Soldes Clients" << period << QStringList{"AsDateDu", "SoldeNul"}
                                  << QStringList{"AsDateAu"} << true;
        QTest::newRow("due dates") << "Echéances Clients" << period << QStringList{"AsDateDu", "AsDateAu"}
                                   << QStringList{"SoldeNul"} << true;
        QTest::newRow("due dates of one") << "Echéances d'un Client" << customer << QStringList{"Du", "Au"}
                                          << QStringList{} << true;
        QTest::newRow("unpaid items") << "Etat des Impayés" << period << QStringList{"AsDateDu", "AsDateAu"}
                                      << QStringList{"SoldeNul"} << true;
        QTest::newRow("unpaid items of one, whatever their date")
            << "Etat des Impayés/Client" << customer << QStringList{} << QStringList{"Du", "Au"} << true;
        QTest::newRow("aged balance, one date") << "Balance Agée Clients" << period << QStringList{"AsDateDu"}
                                                << QStringList{"AsDateAu", "SoldeNul"} << true;
        QTest::newRow("period cancelled") << "Etat des Impayés" << period << QStringList{} << QStringList{} << false;
        QTest::newRow("customer cancelled") << "Relevé Client" << customer << QStringList{} << QStringList{} << false;
    }
    // The modal's name and the visibility of each listed widget are recorded in shown-then-hidden
    // order, so the expected list is built in the same order.
    void promptsAskTheirCriteria()
    {
        QFETCH(QString, caption);
        QFETCH(QString, dialog);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(bool, accept);

        QStringList visibility;
        // The callback runs on the dialog that prompt() opens, before prompt() returns, and closes
        // it itself, so the test never waits on user input.
        WidgetTesting::onNextModal([&](QWidget *modal) {
            visibility << modal->objectName();
            for (const QString &name : shown + hidden) {
                auto *widget = modal->findChild<QWidget *>(name);
                visibility << QStringLiteral("%1 %2").arg(name, widget && widget->isVisible() ? "shown" : "hidden");
            }
            // Solde Nul is ticked whenever it is visible, so criteria->soldeNul must be true
            // exactly when the row lists it as shown.
            if (auto *tick = modal->findChild<QWidget *>("SoldeNul"); tick && tick->isVisible())
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(5, tick->height() / 2));
            // The third customer, so that the pick is not merely the first row.
            base->module().datasets()["Iclient"].locate({"CLIENT"}, {3});
            // Accepting makes prompt() return criteria; rejecting makes it return nothing.
            auto *dialog = static_cast<QDialog *>(modal);
            accept ? dialog->accept() : dialog->reject();
        });
        // No parent widget is passed; the modal opens on its own.
        const std::optional<ReportCriteria> criteria = command(caption).prompt(base->module(), nullptr);

        QStringList expected{dialog};
        for (const QString &name : shown)
            expected << name + " shown";
        for (const QString &name : hidden)
            expected << name + " hidden";
        QCOMPARE(visibility, expected);
        QCOMPARE(criteria.has_value(), accept);
        if (!criteria)
            return;
        // A customer dialog yields customer 3, the row located in Iclient; a period dialog leaves
        // the client empty.
        QCOMPARE(criteria->client, dialog == "TFrmclientSelect" ? std::optional(3) : std::nullopt);
        // The date is never edited in the callback, so the start defaults to Clock's today.
        if (shown.contains("AsDateDu"))
            QCOMPARE(criteria->du, day(3, 31));
        QCOMPARE(criteria->soldeNul, shown.contains("SoldeNul"));
    }

    // This command has no prompt function; its report is built from empty criteria, as in
    // unpaidInvoicesStopAtATenthOfAMillime.
    void unpaidInvoicesHaveNoPrompt()
    {
        QVERIFY(!command("Factures Non Règlées").prompt);
    }

    void statementCarriesItsBalance_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<QStringList>("header"); // opening balance, instruments due at the start
        QTest::addColumn<Lines>("rows");
        QTest::addColumn<Lines>("summary");

        // Before February: 500.000 + 1,200.000 - 400.000 (CH-100) + 150.000 (EF-050) = 1,450.000.
        // CH-100 was received on 20/01 and falls due on 15/02: due at the start, not after the end.
        QTest::newRow("opening balance and a cheque due inside the period")
            << 1 << QStringList{"C-001", "Dar d'Or", "1,450.000", "400.000"}
            << Lines{{"05/02/2026", "Fact.N°: 2", "800.500", "2,250.500"},
                     {"10/02/2026", "Av. N°: 1", "100.250", "2,150.250"},
                     {"12/02/2026", "Règ.N°:2  Espèces", "500.000", "1,650.250"},
                     {"12/02/2026", "Règ.N°:2  CH-200", "750.000", "900.250", "15/04/2026"},
                     {"12/02/2026", "Règ.N°:2  Remise Espèces", "20.000", "880.250"},
                     {"20/02/2026", "Fact.N°: FA-0003", "300.000", "1,180.250"},
                     {"25/02/2026", "Règ.N°:3  CH-100", "400.000", "1,580.250"}}
            // 800.500 + 300.000 + 400.000 and 100.250 + 500.000 + 750.000 + 20.000;
            // 1,450.000 + 1,500.500 - 1,370.250; only CH-200 falls due after 28/02.
            << Lines{{"1,500.500", "1,370.250"}, {"Solde : ", "1,580.250"}, {"Echéances : ", "750.000"}};
        // Customer 3 has nothing before 01/02. EF-300 credits 600.000 and brings the running
        // balance to 0.000, but it falls due on 31/03, after 28/02, so the closing échéances are
        // 600.000.
        QTest::newRow("no movement before the period")
            << 3 << QStringList{"C-003", "Dar Zitouna", "0.000", "0.000"}
            << Lines{{"02/02/2026", "Fact.N°: FA-0005", "600.000", "600.000"},
                     {"03/02/2026", "Règ.N°:6  EF-300", "600.000", "0.000", "31/03/2026"}}
            << Lines{{"600.000", "600.000"}, {"Solde : ", "0.000"}, {"Echéances : ", "600.000"}};
    }
    // Every row uses February 2026 as its period.
    void statementCarriesItsBalance()
    {
        QFETCH(int, client);
        QFETCH(QStringList, header);
        QFETCH(Lines, rows);
        QFETCH(Lines, summary);

        const PreparedReport report = build("Relevé Client", {.client = client, .du = day(2, 1), .au = day(2, 28)});
        // The page is A4 portrait: 210 by 297.
        QCOMPARE(report.definition.paper.width, 210.0);
        QCOMPARE(report.definition.paper.height, 297.0);
        // Printed twice from one layout, as from the preview: the running balance starts again.
        ReportLayout layout(report.definition, *report.rows, english);
        const PrintedReport first = layout.run();
        // The first run's pages are kept in `first` before run() is called again on the same
        // layout; the second run must give the same rows, which fails if the running balance
        // carries over.
        const Sheet again = sheetOf(layout.run().pages.front(), "Date");
        const Sheet sheet = sheetOf(first.pages.front(), "Date");

        QCOMPARE(sheet.header.first(), QStringList{"Relevé de compte Client"});
        // The start and end dates are separate texts on one header line.
        QCOMPARE(after(sheet.header, "Du : 01/02/2026"), QStringLiteral("Au : 28/02/2026"));
        QCOMPARE(after(sheet.header, "Client :"), header[0]);
        // The customer's name is printed right after its code on the same line.
        QCOMPARE(after(sheet.header, header[0]), header[1]);
        QCOMPARE(after(sheet.header, "Solde : "), header[2]);
        QCOMPARE(after(sheet.header, "Echéances : "), header[3]);
        QCOMPARE(sheet.header.last(),
                 (QStringList{"Date", "Libelle mouvement", "Débit", "Crédit", "Solde", "Echéance"}));
        QCOMPARE(sheet.rows, rows);
        QCOMPARE(again.rows, rows);
        QCOMPARE(sheet.summary, summary);
    }

    // 1's opening balance of 500.000 is dated 31/12/2025: a statement whose period holds
    // that date carries it, as it is never a line.
    void openingBalanceInsideThePeriodIsCarried()
    {
        // December 2025 contains DATEREPORT 31/12/2025, and no movement falls inside it, so the
        // balance shows only in the header and summary.
        const Sheet sheet =
            sheetOf(build("Relevé Client", {.client = 1, .du = QDate(2025, 12, 1), .au = QDate(2025, 12, 31)}), "Date");
        QCOMPARE(after(sheet.header, "Solde : "), QStringLiteral("500.000"));
        QCOMPARE(sheet.rows, Lines{});
        QCOMPARE(after(sheet.summary, "Solde : "), QStringLiteral("500.000"));
    }

    void statementEcheancesFollowTheCheque_data()
    {
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // CH-200 (750.000, due 15/04) deposited on 01/04 and credited on 08/04.
        QTest::newRow("in the portfolio") << day(3, 1) << day(3, 31) << "750.000"
                                          << "750.000";
        QTest::newRow("at the bank") << day(3, 1) << day(4, 3) << "750.000"
                                     << "750.000";
        QTest::newRow("paid before its due date") << day(3, 1) << day(4, 9) << "750.000"
                                                  << "0.000";
        QTest::newRow("paid before the period") << day(4, 9) << day(4, 30) << "0.000"
                                                << "0.000";
    }

    // The statement's échéances count a cheque while it stands unpaid at each end of the period.
    void statementEcheancesFollowTheCheque()
    {
        // A deposit dated 01/04 of LG 3 (CH-200, 750.000), credited on 08/04. An end of 03/04
        // still counts it; an end of 09/04 counts 0.000; a period starting 09/04 counts 0.000 at
        // both ends.
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QString, start);
        QFETCH(QString, end);
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (1, 'BQ1', ?)", {day(4, 1)});
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT, DATEVALEUR) "
                   "values (1, 1, 750, 3, ?)",
                   {day(4, 8)});
        const Sheet sheet = sheetOf(build("Relevé Client", {.client = 1, .du = du, .au = au}), "Date");
        QCOMPARE(after(sheet.header, "Echéances : "), start);
        QCOMPARE(after(sheet.summary, "Echéances : "), end);
        // The due-date list from the same start to its due month lists it while unsettled at the start.
        const Sheet due =
            sheetOf(build("Echéances d'un Client", {.client = 1, .du = du, .au = day(4, 30)}), "Echéance");
        // CH-200 is listed exactly when the statement's opening échéances are not 0.000.
        QCOMPARE(due.rows.contains(QStringList{"15/04/2026", "CH-200", "750.000"}), start != "0.000");
    }

    // Columns are code, name, debit, credit, balance and unmatured amount. Dar d'Or's debit is 500
    // + 1,200 + 800.500 + 300 + 400 + 150 = 3,350.500; its credit is 400 + 100.250 + 500 + 750 +
    // 20 = 1,770.250.
    void balances_data()
    {
        QTest::addColumn<bool>("soldeNul");
        QTest::addColumn<Lines>("rows");

        // At 28/02: 1 owes 1,580.250 and holds CH-200 (due 15/04); 3 owes nothing but EF-300
        // (due 31/03) is still held; 2 owes float dust, which is 0, and holds nothing.
        const QStringList darDor{"C-001", "Dar d'Or", "3,350.500", "1,770.250", "1,580.250", "750.000"};
        const QStringList sotudis{"C-002", "Sotudis", "250.300", "250.300", "0.000", "0.000"};
        const QStringList zitouna{"C-003", "Dar Zitouna", "600.000", "600.000", "0.000", "600.000"};
        // Without Solde Nul, Sotudis is dropped while Dar Zitouna, also at 0.000, stays listed.
        // The two totals rows differ only by Sotudis's 250.300 in debit and credit: 3,950.500
        // against 4,200.800.
        QTest::newRow("without Solde Nul") << false
                                           << Lines{darDor, zitouna, {"3,950.500", "2,370.250", "1,580.250", "1,350.000"}};
        QTest::newRow("with Solde Nul")
            << true << Lines{darDor, sotudis, zitouna, {"4,200.800", "2,620.550", "1,580.250", "1,350.000"}};
    }
    void balances()
    {
        QFETCH(bool, soldeNul);
        QFETCH(Lines, rows);

        // The fixture does leave dust: the filter has to round it away.
        QVERIFY(base->value("select sum(DEBIT - CREDIT) from SITUATION_CLIENT where CLIENT = 2").toDouble() != 0);
        // Start and end are both 28/02; the prompt would hide the end date for this report.
        const Sheet sheet = sheetOf(build("Soldes Clients", {.du = day(2, 28), .au = day(2, 28), .soldeNul = soldeNul}),
                                    "Code");
        QCOMPARE(sheet.header.first(), QStringList{"Etat des soldes Clients"});
        QCOMPARE(sheet.header[1], QStringList{"Situation au : 28/02/2026"});
        QCOMPARE(sheet.header.last(), (QStringList{"Code", "Nom /Raison Sociale", "Debit", "Credit", "Solde", "N. Echu"}));
        // Rows and summary are compared as one list, the totals line last, as it carries no label.
        QCOMPARE(sheet.rows + sheet.summary, rows);
    }

    // Each customer's aged columns end on its balance as "Soldes Clients" prints it.
    void agedBalanceEndsOnTheBalances()
    {
        // Solde Nul is set so every customer is listed, matching the aged balance's one line per
        // customer.
        const Sheet soldes = sheetOf(build("Soldes Clients", {.du = day(3, 31), .soldeNul = true}), "Code");
        const Sheet aged = sheetOf(build("Balance Agée Clients", {.du = day(3, 31), .au = day(3, 31)}), "Code");
        QCOMPARE(aged.header.first(), QStringList{"Balance Agée Clients"});
        QCOMPARE(aged.header[1], QStringList{"Situation au : 31/03/2026"});
        QCOMPARE(aged.header.last(), (QStringList{"Code", "Nom /Raison Sociale", "Non échu", "1 à 30 j", "31 à 60 j",
                                                  "61 à 90 j", "> 90 j", "Non imputé", "Total"}));
        // Each report is reduced to "code amount" pairs, the aged total in its last column against
        // the balance in the fifth, so both the figures and the customer order must match.
        QStringList agedTotals, balances;
        for (const QStringList &row : aged.rows)
            agedTotals << row.first() + " " + row.last();
        for (const QStringList &row : soldes.rows)
            balances << row.first() + " " + row[4];
        // Sotudis and Dar Zitouna are listed at 0: their payments are allocated to no invoice.
        QCOMPARE(agedTotals, balances);
        // The aged grand total must equal the third figure of the balances' totals line, its total
        // balance.
        QCOMPARE(aged.summary.first().last(), soldes.summary.first()[2]);
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<std::optional<int>>("client");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<Lines>("rows");
        QTest::addColumn<QString>("total");

        // An empty client means every customer is listed.
        const std::optional<int> all;
        // From 01/02 to 31/03: CH-100 (400.000) and EF-300 (600.000) make 1,000.000; CH-200 falls
        // due on 15/04, outside the range.
        QTest::newRow("February and March")
            << "Echéances Clients" << all << day(3, 31)
            << Lines{{"15/02/2026", "Dar d'Or", "CH-100", "400.000"}, {"31/03/2026", "Dar Zitouna", "EF-300", "600.000"}}
            << "1,000.000";
        QTest::newRow("up to April")
            << "Echéances Clients" << all << day(4, 30)
            << Lines{{"15/02/2026", "Dar d'Or", "CH-100", "400.000"},
                     {"31/03/2026", "Dar Zitouna", "EF-300", "600.000"},
                     {"15/04/2026", "Dar d'Or", "CH-200", "750.000"}}
            << "1,750.000";
        // For customer 1 alone the name column is dropped: CH-100 400.000 + CH-200 750.000 =
        // 1,150.000.
        QTest::newRow("one customer") << "Echéances d'un Client" << std::optional(1) << day(4, 30)
                                      << Lines{{"15/02/2026", "CH-100", "400.000"}, {"15/04/2026", "CH-200", "750.000"}}
                                      << "1,150.000";
    }
    void dueDates()
    {
        QFETCH(QString, caption);
        QFETCH(std::optional<int>, client);
        QFETCH(QDate, au);
        QFETCH(Lines, rows);
        QFETCH(QString, total);

        // The period always starts on 01/02; only its end varies.
        const Sheet sheet = sheetOf(build(caption, {.client = client, .du = day(2, 1), .au = au}), "Echéance");
        QCOMPARE(after(sheet.header, "Du: 01/02/2026"), "Au: " + au.toString("dd/MM/yyyy"));
        QCOMPARE(sheet.header[1], QStringList{"Situation du: 31/03/2026"});
        // Only the one-customer list prints a Client label.
        QCOMPARE(after(sheet.header, "Client:"), client ? QStringLiteral("1") : QStringLiteral("<no Client:>"));
        QCOMPARE(sheet.rows, rows);
        QCOMPARE(sheet.summary, (Lines{{"Total", total}}));
    }

    void unpaidItems_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<std::optional<int>>("client");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<Lines>("rows");
        QTest::addColumn<QStringList>("totals"); // not regularised, regularised

        // From 01/02 to 28/02 only payment 3's CH-100 of 25/02 falls inside; EF-050, dated 28/01,
        // does not.
        QTest::newRow("February: CH-100 not regularised")
            << "Etat des Impayés" << std::optional<int>() << day(2, 1) << day(2, 28)
            << Lines{{"25/02/2026", "1", "Dar d'Or", "CH-100", "400.000"}} << QStringList{"400.000", "0.000"};
        // EF-050's DATEREGIMPAYE, 03/02, is printed at the end of its row, and its 150.000 is
        // counted as regularised.
        QTest::newRow("January too: EF-050 regularised on 03/02")
            << "Etat des Impayés" << std::optional<int>() << day(1, 1) << day(2, 28)
            << Lines{{"28/01/2026", "1", "Dar d'Or", "EF-050", "150.000", "03/02/2026"},
                     {"25/02/2026", "1", "Dar d'Or", "CH-100", "400.000"}}
            << QStringList{"400.000", "150.000"};
        // Counted as it stood at the end of the period; its later regularisation is shown.
        QTest::newRow("January alone: EF-050 not yet regularised")
            << "Etat des Impayés" << std::optional<int>() << day(1, 1) << day(1, 31)
            << Lines{{"28/01/2026", "1", "Dar d'Or", "EF-050", "150.000", "03/02/2026"}}
            << QStringList{"150.000", "0.000"};
        // The per-customer report takes no period, so EF-050 of 28/01 is listed although the start
        // is 20/02.
        QTest::newRow("one customer, whatever the date")
            << "Etat des Impayés/Client" << std::optional(1) << day(2, 20) << day(2, 28)
            << Lines{{"28/01/2026", "EF-050", "150.000", "03/02/2026"}, {"25/02/2026", "CH-100", "400.000"}}
            << QStringList{"400.000", "150.000"};
    }
    void unpaidItems()
    {
        QFETCH(QString, caption);
        QFETCH(std::optional<int>, client);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(Lines, rows);
        QFETCH(QStringList, totals);

        // The per-customer rows drop the number and name columns shown in the all-customer rows.
        const Sheet sheet = sheetOf(build(caption, {.client = client, .du = du, .au = au}), "Date Cons.");
        QCOMPARE(sheet.rows, rows);
        QCOMPARE(sheet.summary, (Lines{{"Total Impayés Non Régularisés:", totals[0]},
                                      {"Total Impayés Régularisés:", totals[1]}}));
    }

    // Invoices 1 and 4 are fully settled and never listed.
    void unpaidInvoicesStopAtATenthOfAMillime()
    {
        const PreparedReport report = build("Factures Non Règlées", {});
        const PrintedReport pages = printed(report);
        const Sheet sheet = sheetOf(pages.pages.front(), "N°Facture");
        QCOMPARE(sheet.header.first(), QStringList{"Factures non Règlées Clients"});
        QCOMPARE(sheet.header[1], QStringList{"Le: 31/03/2026"});
        // Invoice 3 is 0.0005 short and listed; invoice 5, 0.000005 short, is not.
        QStringList numbers;
        for (const QStringList &row : sheet.rows)
            numbers << row.first();
        QCOMPARE(numbers, (QStringList{"2", "3"}));
        // Invoice 2: 800.500 billed, 500.000 settled, 300.500 open.
        QCOMPARE(sheet.rows.first(), (QStringList{"2", "05/02/2026", "1", "Dar d'Or", "800.500", "500.000", "300.500"}));
        // Totals: 800.500 + 300.000, 500.000 + 299.9995, 300.500 + 0.0005.
        QCOMPARE(sheet.summary.first().first(), QStringLiteral("Totaux"));
        // The printed texts round to three decimals, so the raw values of the bold amounts are
        // read instead; exactly three are expected, one total per amount column.
        QList<double> sums;
        for (const PrintedText &text : pages.pages.front().texts)
            if (text.font.bold && text.value.typeId() == QMetaType::Double)
                sums << text.value.toDouble();
        QCOMPARE(int(sums.size()), 3);
        QVERIFY(qAbs(sums[0] - 1100.5) < 1e-9);
        QVERIFY(qAbs(sums[1] - 799.9995) < 1e-9);
        QVERIFY(qAbs(sums[2] - 300.5005) < 1e-9);
    }

    void emptyPeriodGivesZeroTotals_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<ReportCriteria>("criteria");

        // A start after the end; the balances and the unpaid items of one customer have no
        // period, so they are asked before any movement and for a customer without one.
        const ReportCriteria reversed{.client = 2, .du = day(3, 10), .au = day(3, 1)};
        QTest::newRow("statement") << "Relevé Client" << "Date" << reversed;
        // The balances are asked at 2020-01-01, before any movement.
        QTest::newRow("balances") << "Soldes Clients" << "Code" << ReportCriteria{.du = QDate(2020, 1, 1)};
        // The aged balance is given only an end date in 2020, before any movement.
        QTest::newRow("aged balance") << "Balance Agée Clients" << "Code" << ReportCriteria{.au = QDate(2020, 1, 1)};
        QTest::newRow("due dates") << "Echéances Clients" << "Echéance" << reversed;
        QTest::newRow("due dates of one") << "Echéances d'un Client" << "Echéance" << reversed;
        QTest::newRow("unpaid items") << "Etat des Impayés" << "Date Cons." << reversed;
        QTest::newRow("unpaid items of one") << "Etat des Impayés/Client" << "Date Cons." << reversed;
    }
    // The page must hold no rows, and every text carrying a double value must read 0.000; at least
    // one such amount must be present, or the check would pass on an empty page.
    void emptyPeriodGivesZeroTotals()
    {
        QFETCH(QString, caption);
        QFETCH(QString, firstTitle);
        QFETCH(ReportCriteria, criteria);

        const PrintedReport pages = printed(build(caption, criteria));
        QCOMPARE(int(pages.pages.size()), 1);
        QCOMPARE(sheetOf(pages.pages.front(), firstTitle).rows, Lines{});
        int amounts = 0;
        for (const PrintedText &text : pages.pages.front().texts)
            if (text.value.typeId() == QMetaType::Double) {
                ++amounts;
                QCOMPARE(text.text, QStringLiteral("0.000"));
            }
        QVERIFY(amounts > 0);
    }

    // The voucher is built directly from a payment number, without a report command.
    void paymentVoucher()
    {
        // Payment 2: 500.000 cash less a 20.000 discount, and CH-200 due on 15/04.
        const Sheet sheet = sheetOf(CustomerReports::paymentVoucher(base->module(), 2), "Piece");
        QCOMPARE(sheet.header.first(), QStringList{"Reglement N° : 2"});
        QCOMPARE(after(sheet.header, "Date :"), QStringLiteral("12/02/2026"));
        QCOMPARE(after(sheet.header, "Client:"), QStringLiteral("1"));
        QCOMPARE(after(sheet.header, "1"), QStringLiteral("Dar d'Or"));
        QCOMPARE(sheet.header.last(),
                 (QStringList{"Piece", "Nature", "Montant", "Remise", "Compte", "Echeance", "Dt Virement"}));
        QCOMPARE(sheet.rows, (Lines{{"Espèces", "Espèce", "500.000", "20.000"},
                                    {"CH-200", "Chèque", "750.000", "0.000", "15/04/2026"}}));
        // Total Reglement is 500.000 + 750.000 = 1,250.000, with the 20.000 discount totalled on
        // its own line.
        QCOMPARE(sheet.summary, (Lines{{"Total Reglement", "1,250.000"}, {"Total Remise", "20.000"}}));
    }

    // Every command gets the same criteria, customer 1 over February, including those whose
    // prompts ask for no customer or period.
    void everyReportWritesPdf()
    {
        QTemporaryDir dir;
        int number = 0;
        for (const ReportCommand &c : CustomerReports::commands()) {
            // Files are numbered etat1.pdf onward inside a temporary directory removed when the
            // test ends.
            const QString path = dir.filePath(QStringLiteral("etat%1.pdf").arg(++number));
            ReportCommands::writePdf(c, base->module(), {.client = 1, .du = day(2, 1), .au = day(2, 28)}, path);
            QFile pdf(path);
            QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(c.caption));
            // The file must start with the PDF header "%PDF-"; the caption in the failure message
            // names the report.
            QVERIFY2(pdf.read(5) == "%PDF-", qPrintable(c.caption));
        }
    }

    // A statement asked without a customer must throw StoreError rather than print.
    void statementWithoutCustomerFails()
    {
        QVERIFY_THROWS_EXCEPTION(StoreError, build("Relevé Client", {.du = day(2, 1), .au = day(2, 28)}));
    }
};

// Generates main, which runs each private slot with init before it and cleanup after it; the moc
// include supplies the Q_OBJECT code for a class declared in this file.
QTEST_MAIN(TestCustomerReports)
#include "tst_customerreports.moc"
