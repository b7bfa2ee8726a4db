/*
 * Checks the treasury curves of TresorerieSeries on the demonstration company, filled once as of a
 * fixed date and shared by every test. statement and forecast print the account statement and the
 * "Engagements / Comptes" report, split each printed line on '|', and turn them into a balance per
 * day by carrying the last known value over days without a line; the curves are compared with
 * these, summed over accounts for the total curve. Other tests cover the rule for a day beyond its
 * authorisation, the one demo account that goes beyond it, the dashboard table and its copy, the
 * rights needed to open a statement, and the command-line tool drawing the charts to a PNG.
 */
#include "CellsCopy.h"
#include "CompteReleve.h"
#include "DemoCompany.h"
#include "EngagementsComptes.h"
#include "MessageRecorder.h"
#include "ReportTesting.h"
#include "TableauTresorerie.h"
#include "TestDatabase.h"
#include "TresorerieSeries.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using TresorerieSeries::Courbe;

// The treasury dashboard draws what the account statement and "Engagements / Comptes"
// print, on the demonstration company.
class TestTableauTresorerie : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Passed to the demo fill and to every computation, so nothing depends on the clock.
    const QDate today{2026, 12, 13};
    // In curve order: curve i belongs to comptes[i], and the one after the last is all accounts
    // together.
    const QStringList comptes{"AMEN", "BIAT", "STB"};

    static std::optional<double> amount(const QString &printed)
    {
        // "1,234.500" becomes 1234.5; any other text gives nullopt, which forecast uses to skip
        // non-amount cells.
        bool ok = false;
        // Printed in the C locale: a comma between thousands.
        const double value = QString(printed).remove(u',').toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

    // The balance at the end of each day of the period, as the printed statement runs it.
    std::map<QDate, double> statement(const QString &compte, const QDate &du)
    {
        const QStringList lines = ReportTesting::printedLines(
            CompteReleve::releve(base->module(), {.compte = compte, .du = du, .au = today}));
        std::map<QDate, double> byDay;
        double solde = 0;
        for (const QString &line : lines) {
            const QStringList texts = line.split(u'|');
            // The carried balance sits in the cell after its label; without such a line the period
            // starts at 0.
            if (const qsizetype carried = texts.indexOf(QStringLiteral("Report Solde : ")); carried >= 0)
                solde = amount(texts.value(carried + 1)).value_or(0);
            // A line whose first cell is a date and has at least four cells is a movement, its
            // last cell the balance after it; a later line of the same day overwrites, so each day
            // keeps its last balance.
            const QDate day = QDate::fromString(texts.front(), QStringLiteral("dd/MM/yyyy"));
            if (day.isValid() && texts.size() >= 4)
                byDay[day] = *amount(texts.back());
        }
        std::map<QDate, double> running;
        // With movements on the 3rd and 5th only, the 4th takes the 3rd's balance, and days before
        // the first movement take the carried balance.
        for (QDate d = du; d <= today; d = d.addDays(1))
            running[d] = solde = byDay.count(d) ? byDay[d] : solde;
        return running;
    }

    // What is left after each due date of the period, as "Engagements / Comptes" prints it
    // for every account.
    std::map<QDate, double> forecast(const QString &compte)
    {
        // Sixty days from today, for all accounts; only lines whose first cell is this account are
        // kept.
        const QStringList lines = ReportTesting::printedLines(
            EngagementsComptes::build(base->module(), {.du = today, .au = today.addDays(60)}));
        std::map<QDate, double> byDay;
        for (const QString &line : lines) {
            const QStringList texts = line.split(u'|');
            const QDate day = QDate::fromString(texts.value(1), QStringLiteral("dd/MM/yyyy"));
            if (texts.front() != compte || !day.isValid())
                continue;
            // Scanned from the right: the first cell that reads as an amount is what is left.
            for (auto t = texts.rbegin(); t != texts.rend(); ++t)
                if (const auto value = amount(*t)) {
                    byDay[day] = *value;
                    break;
                }
        }
        std::map<QDate, double> running;
        // at() throws unless the report prints a line for this account dated today, which the
        // carrying forward starts from.
        double left = byDay.at(today);
        for (QDate d = today; d <= today.addDays(60); d = d.addDays(1))
            running[d] = left = byDay.count(d) ? byDay[d] : left;
        return running;
    }

private slots:
    void initTestCase()
    {
        base = std::make_unique<TestDatabase>();
        DemoCompany::fill(base->db(), today);
    }
    void cleanupTestCase() { base.reset(); }

    // The past of each curve is its statement's running balance, the future its forecast;
    // all accounts together are the sum of both.
    void curvesFollowTheStatementAndTheForecast_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<int>("curve");
        for (int i = 0; i < comptes.size(); ++i)
            QTest::newRow(qPrintable(comptes[i])) << QStringList{comptes[i]} << i;
        // The last row uses the index after the accounts, the total curve.
        QTest::newRow("all accounts") << comptes << int(comptes.size());
    }
    void curvesFollowTheStatementAndTheForecast()
    {
        QFETCH(QStringList, accounts);
        QFETCH(int, curve);
        const std::vector<Courbe> courbes = TresorerieSeries::calculer(base->module(), today);
        // One curve per account plus one for all accounts.
        QCOMPARE(int(courbes.size()), comptes.size() + 1);
        const Courbe &c = courbes[size_t(curve)];
        // The total curve carries no account.
        QCOMPARE(c.compte, accounts.size() == 1 ? accounts.front() : QString());
        QCOMPARE(c.jours.front().date, today.addDays(-TresorerieSeries::joursPasses));
        QCOMPARE(c.jours.back().date, today.addDays(TresorerieSeries::joursPrevus));

        std::map<QDate, double> past, future;
        for (const QString &compte : accounts) {
            // For a single-account row this sums one account; for the total row, all three day by
            // day.
            for (const auto &[day, solde] : statement(compte, c.jours.front().date))
                past[day] += solde;
            for (const auto &[day, left] : forecast(compte))
                future[day] += left;
        }
        for (const TresorerieSeries::Jour &j : c.jours) {
            // Today is the only day holding both a book balance and a forecast.
            QCOMPARE(j.solde.has_value(), j.date <= today);
            QCOMPARE(j.prevision.has_value(), j.date >= today);
            if (j.solde)
                QCOMPARE_MONEY(*j.solde, past.at(j.date));
            if (j.prevision)
                QCOMPARE_MONEY(*j.prevision, future.at(j.date));
        }
    }

    // A day is beyond its authorisation when its book balance or its forecast is, to the millime.
    void beyondTheAuthorisation_data()
    {
        QTest::addColumn<std::optional<double>>("solde");
        QTest::addColumn<std::optional<double>>("prevision");
        QTest::addColumn<double>("autorisation");
        QTest::addColumn<bool>("beyond");
        const std::optional<double> none;
        // Exactly at the authorisation is still within it: -30000 with 30000 authorised.
        QTest::newRow("at the authorisation") << std::optional(-30000.0) << none << 30000.0 << false;
        QTest::newRow("a millime beyond") << std::optional(-30000.001) << none << 30000.0 << true;
        // With no authorisation, a single millime overdrawn is beyond.
        QTest::newRow("overdrawn without authorisation") << none << std::optional(-0.001) << 0.0 << true;
        QTest::newRow("zero without authorisation") << std::optional(0.0) << std::optional(0.0) << 0.0 << false;
        // One value beyond is enough: -600 forecast against 500 authorised, though the book shows
        // -100.
        QTest::newRow("the forecast beyond, the book within")
            << std::optional(-100.0) << std::optional(-600.0) << 500.0 << true;
    }
    void beyondTheAuthorisation()
    {
        QFETCH(std::optional<double>, solde);
        QFETCH(std::optional<double>, prevision);
        QFETCH(double, autorisation);
        QFETCH(bool, beyond);
        const TresorerieSeries::Jour jour{
            .date = today, .solde = solde, .prevision = prevision, .autorisation = autorisation};
        QCOMPARE(jour.sousAutorisation(), beyond);
    }

    // A newcomer sees one account, within its authorised overdraft today, go beyond it in the
    // coming weeks.
    void demoGoesBeyondAnAuthorisation()
    {
        QStringList beyond;
        for (const Courbe &c : TresorerieSeries::calculer(base->module(), today)) {
            const auto day = std::find_if(c.jours.begin(), c.jours.end(),
                                          [&](const TresorerieSeries::Jour &j) { return j.date == today; });
            // Today must be within, yet some day from today on beyond; the total curve is skipped
            // by its empty account.
            if (!c.compte.isEmpty() && !day->sousAutorisation() &&
                std::any_of(day, c.jours.end(), [](const TresorerieSeries::Jour &j) { return j.sousAutorisation(); }))
                beyond << c.compte;
        }
        // Exactly one account, BIAT, fits.
        QCOMPARE(beyond, QStringList{"BIAT"});
    }

    // The table holds a line per curve and day; Ctrl+C copies the selected cells as lines of tabs.
    void tableCopiesWhatItShows()
    {
        MessageRecorder messages;
        messages.start();
        TableauTresorerie screen(base->module());
        // Building the screen must not show any message.
        messages.stop();
        QCOMPARE(messages.texts, QStringList{});
        QTableView *table = screen.table();
        // Past days, forecast days, and today counted once.
        const int days = TresorerieSeries::joursPasses + TresorerieSeries::joursPrevus + 1;
        // One block of rows per curve, the total included, in the same order as the curves.
        QCOMPARE(table->model()->rowCount(), (comptes.size() + 1) * days);
        // Rows days - 1 and days straddle two curves: the last forecast day of AMEN, then the
        // first past day of BIAT.
        table->selectionModel()->select(
            QItemSelection(table->model()->index(days - 1, 0), table->model()->index(days, 1)),
            QItemSelectionModel::Select);
        QCOMPARE(CellsCopy::text(*table->selectionModel()),
                 QStringLiteral("AMEN\t%1\nBIAT\t%2\n")
                     .arg(today.addDays(TresorerieSeries::joursPrevus).toString("dd/MM/yyyy"),
                          today.addDays(-TresorerieSeries::joursPasses).toString("dd/MM/yyyy")));
    }

    // A click on a curve opens a statement only for a user who may read it from the main window.
    void statementNeedsItsRight_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("right");
        QTest::newRow("an account") << "BIAT"
                                    << "Relevés des comptes";
        // An empty account stands for all accounts, which needs the list of accounts' right.
        QTest::newRow("all accounts") << QString() << "Liste des Comptes";
    }
    void statementNeedsItsRight()
    {
        QFETCH(QString, compte);
        QFETCH(QString, right);
        // Only the dashboard's own right, so both kinds of statement are refused.
        base->module().droits.attribuer({"Tableau de Trésorerie"});
        MessageRecorder messages;
        messages.start();
        TableauTresorerie screen(base->module());
        screen.ouvrirReleve(compte, today);
        messages.stop();
        QCOMPARE(messages.texts, QStringList{QStringLiteral("Vous n'avez pas le droit « %1 ».").arg(right)});
    }

    // Last: the command line needs the database file to itself.
    void commandLineWritesTheCharts()
    {
        const QString database = base->settings().databaseName();
        // Closed so the separate process can open the same file.
        base->module().database().close();
        QTemporaryDir dir;
        const QString png = dir.filePath("tresorerie.png");
        QProcess admin;
        // Path of the tool taken from the FINANCE_ADMIN environment variable.
        admin.start(qEnvironmentVariable("FINANCE_ADMIN"), {"report", "Tableau de Trésorerie", "--db", database, "--au",
                                                            today.toString("dd/MM/yyyy"), "--png", png});
        // Waits up to 60 seconds for the report to be written.
        QVERIFY(admin.waitForFinished(60000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
        const QImage image(png);
        QVERIFY(!image.isNull());
        // The charts fill the top of the first page: something is drawn there besides paper.
        int inked = 0;
        // Every seventh pixel between a tenth and half of the height; more than 500 must be other
        // than white.
        for (int y = image.height() / 10; y < image.height() / 2; y += 7)
            for (int x = 0; x < image.width(); x += 7)
                inked += image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TestTableauTresorerie)
#include "tst_tableautresorerie.moc"
