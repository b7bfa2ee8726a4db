#include "Money.h"

#include "AmountInWords.h"
#include "DisplayMask.h"

#include <QRegularExpression>
#include <cmath>

QString Money::format(double amount, const QLocale &locale)
{
    return DisplayMask::formatNumber(amount, QStringLiteral("# ##0.000"), locale);
}

std::optional<double> Money::parse(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    for (const QChar blank : {QChar(u' '), QChar(0x202F), QChar(0x00A0)})
        t.remove(blank);
    // Whichever separator comes last is the decimal one; a lone comma is a decimal
    // comma whatever the workstation's habits, as clerks type amounts that way.
    const qsizetype comma = t.lastIndexOf(u','), point = t.lastIndexOf(u'.');
    if (comma >= 0 && point >= 0) {
        const QChar group = comma > point ? u'.' : u',';
        t.remove(group);
    } else if (comma >= 0 && t.count(u',') > 1) {
        t.remove(locale.groupSeparator());
    }
    t.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

Money::Typed Money::typed(const QString &text, Sign sign)
{
    QString t = text.trimmed();
    for (const QChar blank : {QChar(0x202F), QChar(0x00A0)})
        t.replace(blank, u' ');
    // Blanks only between groups of three digits, as the amount is shown.
    static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]{1,3}(?: [0-9]{3})+|[0-9]*)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch parts = shape.match(t);
    const QString whole = parts.captured(2), decimals = parts.captured(3);
    if (!parts.hasMatch() || (whole.isEmpty() && decimals.isEmpty()))
        return {.amount = std::nullopt, .refusal = QStringLiteral("'%1' n'est pas un montant valide.").arg(text)};
    if (decimals.size() > 3)
        return {.amount = std::nullopt,
                .refusal = QStringLiteral("'%1' : un montant a au plus trois décimales.").arg(text)};
    if (parts.captured(1) == u"-" && sign == Sign::refused)
        return {.amount = std::nullopt, .refusal = QStringLiteral("'%1' : le montant ne peut être négatif.").arg(text)};
    const double magnitude = (QString(whole).remove(u' ') + u'.' + decimals + u'0').toDouble();
    if (magnitude > AmountInWords::largest)
        return {.amount = std::nullopt,
                .refusal = QStringLiteral("'%1' dépasse le plus grand montant, 999 999 999,999.").arg(text)};
    // Rounded to the millime: the decimals typed are exact, their double is not.
    const double amount = std::round(magnitude * 1000.0) / 1000.0;
    return {.amount = parts.captured(1) == u"-" && amount != 0 ? -amount : amount, .refusal = {}};
}
