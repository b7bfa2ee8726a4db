#include "Money.h"

QString Money::format(double amount, const QLocale &locale)
{
    // Rounded first, so that -0.0004 prints as 0.000 and not as a negative zero.
    const double rounded = std::round(amount * 1000.0) / 1000.0;
    return locale.toString(rounded == 0.0 ? 0.0 : rounded, 'f', 3);
}

std::optional<double> Money::parse(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    t.remove(locale.groupSeparator());
    t.remove(u' ');
    t.remove(QChar(0x202F));
    t.remove(QChar(0x00A0));
    t.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
