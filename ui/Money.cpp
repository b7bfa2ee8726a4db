#include "Money.h"

#include "DisplayMask.h"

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
