#pragma once

#include "ReportCommand.h"
#include "TresorerieCharts.h"
#include "TresorerieSeries.h"

// "Tableau de Trésorerie" on paper: the charts over the figures of the curves, a line per
// account and day. The same rows fill the dashboard's table; the aged balance writes its
// figures on its bars.
namespace TresorerieEtat {

// COMPTE, JOUR, SOLDE, PREVISION, AUTORISATION, ALERTE.
std::unique_ptr<TableRows> chiffres(const std::vector<TresorerieSeries::Courbe> &courbes);
// The customers' aged balance at the date, totalled per column. Throws StoreError.
TresorerieCharts::Totaux balanceAgee(TDataFinance &finance, const QDate &au);
// Every chart in one picture.
QImage graphiques(const std::vector<TresorerieSeries::Courbe> &courbes, const TresorerieCharts::Totaux &agee,
                  const QSize &size);

PreparedReport build(const std::vector<TresorerieSeries::Courbe> &courbes, const TresorerieCharts::Totaux &agee,
                     const QDate &au);
// At `criteria.au`. Throws StoreError.
PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria);
ReportCommand command();

} // namespace TresorerieEtat
