#pragma once

#include "ReportCommand.h"
#include "TresorerieSeries.h"

// "Tableau de Trésorerie" on paper: the charts over the figures they draw, a line per
// account and day. The same rows fill the dashboard's table.
namespace TresorerieEtat {

// COMPTE, JOUR, SOLDE, PREVISION, AUTORISATION, ALERTE.
std::unique_ptr<TableRows> chiffres(const std::vector<TresorerieSeries::Courbe> &courbes);
// The charts of every curve in one picture, `colonnes` to a row.
QImage graphiques(const std::vector<TresorerieSeries::Courbe> &courbes, const QSize &size);

PreparedReport build(const std::vector<TresorerieSeries::Courbe> &courbes, const QDate &au);
// At `criteria.au`. Throws StoreError.
PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria);
ReportCommand command();

} // namespace TresorerieEtat
