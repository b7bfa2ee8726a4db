/*
 * Builds the "Tableau de Trésorerie" report from the treasury curves and the customers' aged
 * balance. `chiffres` turns every day of every curve into a table row. `graphiques` renders one
 * chart per curve plus the aged-balance chart into a single picture. `build` lays the rows out as
 * a ruled A4 landscape list and puts that picture in an opening band above it. The `build` that
 * takes the database checks the date, computes the curves and totals, then hands them on;
 * `command` wraps that for the report catalogue.
 */
#include "TresorerieEtat.h"

#include "ListReport.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TresorerieCharts.h"

#include <QChart>
#include <memory>

using namespace ListReport;
using TresorerieSeries::Courbe;

namespace {

// The display pattern every amount column is given through `amount`: three decimals.
const QString spaced = QStringLiteral("# ##0.000");
constexpr double chartsHeight = 120; // millimetres, over the first page's list
// 150 dots to the inch over 25.4 mm, about 5.9 dots per millimetre, so the picture is rendered at
// 150 dpi for its printed size.
constexpr double dotsPerMm = 150 / 25.4;

// Wider than the usual amount: the titles are.
Column amount(const QString &title, double x, const QString &name)
{
    // The width set next overrides whatever width `moneyColumn` chose.
    Column column = moneyColumn(title, x, field(name), false, spaced);
    column.width = 40;
    return column;
}

} // namespace

std::unique_ptr<TableRows> TresorerieEtat::chiffres(const std::vector<Courbe> &courbes)
{
    auto rows =
        std::make_unique<TableRows>(QStringList{"COMPTE", "JOUR", "SOLDE", "PREVISION", "AUTORISATION", "ALERTE"});
    // An absent value becomes a null QVariant, so the cell stays blank instead of showing 0.
    // Before `au` a day has no forecast, and after it no book balance.
    const auto orNull = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    // Rows follow the curves' order, account after account and then their sum, each running day by
    // day.
    for (const Courbe &c : courbes)
        for (const TresorerieSeries::Jour &j : c.jours)
            rows->append({TresorerieCharts::titre(c), j.date, orNull(j.solde), orNull(j.prevision), j.autorisation,
                          j.sousAutorisation() ? QStringLiteral("Hors autorisation") : QString()});
    return rows;
}

TresorerieCharts::Totaux TresorerieEtat::balanceAgee(TDataFinance &finance, const QDate &au)
{
    return BalanceAgee::totaux(BalanceAgee::calculer(finance.session(), BalanceAgee::clients(), au));
}

QImage TresorerieEtat::graphiques(const std::vector<Courbe> &courbes, const TresorerieCharts::Totaux &agee,
                                  const QSize &size)
{
    // The charts are owned here and deleted on return, after `image` has drawn them through the
    // plain pointers it is given.
    std::vector<std::unique_ptr<QChart>> owned;
    for (const Courbe &c : courbes)
        owned.emplace_back(TresorerieCharts::courbe(c));
    // The aged balance is the last chart. With three accounts this gives five charts (three
    // curves, the sum, the aged balance), so `colonnes` puts three to a row.
    owned.emplace_back(TresorerieCharts::balanceAgee(agee));
    std::vector<QChart *> charts;
    for (const auto &chart : owned)
        charts.push_back(chart.get());
    return TresorerieCharts::image(charts, size, TresorerieCharts::colonnes(charts.size()));
}

PreparedReport TresorerieEtat::build(const std::vector<Courbe> &courbes, const TresorerieCharts::Totaux &agee,
                                     const QDate &au)
{
    ListLayout list{
        .title = QStringLiteral("Tableau de Trésorerie"),
        .criteria = {text(0, 11, 80, QStringLiteral("Au : ") + shortDate(au))},
        .columns = {textColumn(QStringLiteral("Compte"), 0, 45, field(QStringLiteral("COMPTE"))),
                    dateColumn(QStringLiteral("Date"), 47, field(QStringLiteral("JOUR"))),
                    amount(QStringLiteral("Solde comptable"), 73, QStringLiteral("SOLDE")),
                    amount(QStringLiteral("Prévision"), 115, QStringLiteral("PREVISION")),
                    amount(QStringLiteral("Autorisation"), 157, QStringLiteral("AUTORISATION")),
                    textColumn(QStringLiteral("Alerte"), 199, 78, field(QStringLiteral("ALERTE")))},
        .paper = Paper::a4Landscape(),
        .ruled = true,
    };
    PreparedReport report = prepared(list, chiffres(courbes));
    // The printable width between the side margins, which the picture spans in full.
    const double width = list.paper.width - list.margins.left - list.margins.right;
    // The band is 4 mm taller than the picture, leaving a gap before the list. The picture's pixel
    // size follows the 150 dpi rate: for example, 120 mm × 5.906 = 708.7, rounded to 709 pixels
    // high.
    report.definition.opening = {
        .height = chartsHeight + 4,
        .elements = {{.kind = ReportElement::Picture,
                      .rect = {0, 0, width, chartsHeight},
                      .picture = graphiques(courbes, agee,
                                            QSize(qRound(width * dotsPerMm), qRound(chartsHeight * dotsPerMm)))}}};
    return report;
}

PreparedReport TresorerieEtat::build(TDataFinance &finance, const ReportCriteria &criteria)
{
    // A missing date stops the report before any query runs.
    if (!criteria.au.isValid())
        throw StoreError(QStringLiteral("Aucune date choisie (--au)."));
    return build(TresorerieSeries::calculer(finance, criteria.au), balanceAgee(finance, criteria.au), criteria.au);
}

ReportCommand TresorerieEtat::command()
{
    return {QStringLiteral("Tableau de Trésorerie"), {}, [](TDataFinance &finance, const ReportCriteria &criteria) {
                return build(finance, criteria);
            }};
}
