#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// How a printed value is written. Number masks ("#,##0.000", "# ##0.000",
// "#,###,##0.000", "0.00") say how many decimals and whether thousands are grouped;
// the separators are always the locale's, as on the workstation. Date masks use
// d, m, y ("dd/mm/yyyy"), with n for minutes. Amounts round half away from zero.
namespace DisplayMask {

QString format(const QVariant &value, const QString &mask, const QLocale &locale = QLocale());
QString formatNumber(double value, const QString &mask, const QLocale &locale = QLocale());

bool isNumberMask(const QString &mask);
// Decimals a number mask shows at most.
int decimals(const QString &mask);
// The same number mask for a spreadsheet, which applies its own separators.
QString spreadsheetFormat(const QString &mask);

} // namespace DisplayMask
