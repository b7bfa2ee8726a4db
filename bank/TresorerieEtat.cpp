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

const QString spaced = QStringLiteral("# ##0.000");
constexpr double chartsHeight = 120; // millimetres, over the first page's list
constexpr double dotsPerMm = 150 / 25.4;

int colonnesPour(size_t charts)
{
    return charts <= 2 ? int(charts) : charts <= 4 ? 2 : 3;
}

} // namespace

std::unique_ptr<TableRows> TresorerieEtat::chiffres(const std::vector<Courbe> &courbes)
{
    auto rows =
        std::make_unique<TableRows>(QStringList{"COMPTE", "JOUR", "SOLDE", "PREVISION", "AUTORISATION", "ALERTE"});
    const auto amount = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
    for (const Courbe &c : courbes)
        for (const TresorerieSeries::Jour &j : c.jours)
            rows->append({TresorerieCharts::titre(c), j.date, amount(j.solde), amount(j.prevision), j.autorisation,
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
    std::vector<std::unique_ptr<QChart>> owned;
    for (const Courbe &c : courbes)
        owned.emplace_back(TresorerieCharts::courbe(c));
    owned.emplace_back(TresorerieCharts::balanceAgee(agee));
    std::vector<QChart *> charts;
    for (const auto &chart : owned)
        charts.push_back(chart.get());
    return TresorerieCharts::image(charts, size, colonnesPour(charts.size()));
}

PreparedReport TresorerieEtat::build(const std::vector<Courbe> &courbes, const TresorerieCharts::Totaux &agee,
                                     const QDate &au)
{
    ListLayout list{
        .title = QStringLiteral("Tableau de Trésorerie"),
        .criteria = {text(0, 11, 80, QStringLiteral("Au : ") + shortDate(au))},
        .columns = {textColumn(QStringLiteral("Compte"), 0, 40, field(QStringLiteral("COMPTE"))),
                    dateColumn(QStringLiteral("Date"), 42, field(QStringLiteral("JOUR"))),
                    moneyColumn(QStringLiteral("Solde comptable"), 66, field(QStringLiteral("SOLDE")), false, spaced),
                    moneyColumn(QStringLiteral("Prévision"), 96, field(QStringLiteral("PREVISION")), false, spaced),
                    moneyColumn(QStringLiteral("Autorisation"), 126, field(QStringLiteral("AUTORISATION")), false,
                                spaced),
                    textColumn(QStringLiteral("Alerte"), 156, 40, field(QStringLiteral("ALERTE")))},
        .paper = Paper::a4Landscape(),
        .ruled = true,
    };
    PreparedReport report = prepared(list, chiffres(courbes));
    const double width = list.paper.width - list.margins.left - list.margins.right;
    report.definition.opening = {
        .height = chartsHeight + 4,
        .elements = {{.kind = ReportElement::Picture,
                      .rect = {0, 0, width, chartsHeight},
                      .picture = graphiques(courbes, agee, QSize(qRound(width * dotsPerMm),
                                                           qRound(chartsHeight * dotsPerMm)))}}};
    return report;
}

PreparedReport TresorerieEtat::build(TDataFinance &finance, const ReportCriteria &criteria)
{
    if (!criteria.au.isValid())
        throw StoreError(QStringLiteral("Aucune date choisie (--au)."));
    return build(TresorerieSeries::calculer(finance, criteria.au), balanceAgee(finance, criteria.au), criteria.au);
}

ReportCommand TresorerieEtat::command()
{
    return {QStringLiteral("Tableau de Trésorerie"), {},
            [](TDataFinance &finance, const ReportCriteria &criteria) { return build(finance, criteria); }};
}
