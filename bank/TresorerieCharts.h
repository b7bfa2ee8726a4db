#pragma once

#include "BalanceAgee.h"
#include "TresorerieSeries.h"

#include <QImage>
#include <QSize>
#include <vector>

class QChart;

// The dashboard's charts: one curve per account and one for all of them, and the customers'
// aged balance, drawn the same way on screen, on paper and in a picture.
namespace TresorerieCharts {

// "BIAT", or "Tous les comptes" for the sum.
QString titre(const TresorerieSeries::Courbe &courbe);

// The book balance then the forecast, the authorised overdraft as a line and the days
// beyond it shaded. The caller owns the chart.
QChart *courbe(const TresorerieSeries::Courbe &courbe);

// What the customers owe at the date by age, a bar per column, the amounts written on them.
using Totaux = std::array<double, BalanceAgee::NombreColonnes>;
QChart *balanceAgee(const Totaux &totaux);

// The day a point of a curve stands for.
QDate jourDe(double x);

// How many charts go side by side: three to a row past four.
int colonnes(size_t charts);

// The charts side by side, `colonnes` to a row, on white; the charts stay the caller's.
QImage image(const std::vector<QChart *> &charts, const QSize &size, int colonnes);

} // namespace TresorerieCharts
