#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Amounts in dinars with three decimals, as the workstation writes numbers.
namespace Money {

// "# ##0.000": thousands grouped and three decimals with the locale's separators.
QString format(double amount, const QLocale &locale = QLocale());
// Reads a typed amount with either separator; nothing when it is not a number.
std::optional<double> parse(const QString &text, const QLocale &locale = QLocale());

enum class Sign { allowed, refused };

// An amount as a clerk types it into a field, or why it is refused.
struct Typed {
    std::optional<double> amount;
    QString refusal; // in French, for the clerk
};
// Digits, thousands blanks, one decimal separator (comma or point) and at most three
// decimals, a sign where the field takes one, no larger than the amount in words writes.
Typed typed(const QString &text, Sign sign = Sign::allowed);

} // namespace Money
