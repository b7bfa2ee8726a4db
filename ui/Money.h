#pragma once

#include <QLocale>
#include <QString>

// Amounts in dinars with three decimals, as the workstation writes numbers.
namespace Money {

// "# ##0.000": thousands grouped and three decimals with the locale's separators.
QString format(double amount, const QLocale &locale = QLocale());
// Reads a typed amount with either separator; nothing when it is not a number.
std::optional<double> parse(const QString &text, const QLocale &locale = QLocale());

} // namespace Money
