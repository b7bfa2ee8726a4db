/*
 * Parses and formats times of day as hours plus minutes over a hundred, behind a line edit whose
 * validator keeps typing to two digits, a separator and two more digits.
 */
#include "HourEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

HourEdit::HourEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d{0,2}([:hH.]\d{0,2})?)")), this));
    setMaxLength(5);
    setPlaceholderText(QStringLiteral("hh:mm"));
    // Only user edits update the value; setText from setHour does not emit textEdited, so a loaded
    // value is not echoed back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        value = parse(text);
        emit hourChanged(value);
    });
}

void HourEdit::setHour(const QVariant &hour)
{
    bool number = false;
    const double given = hour.toDouble(&number);
    value = hour.isNull() || !number ? QVariant() : QVariant(given);
    // Text that already reads as the new value is kept, so a typed 14h30 is not rewritten.
    if (parse(text()) != value)
        setText(format(value));
}

QString HourEdit::format(const QVariant &hour)
{
    if (hour.isNull() || !hour.isValid())
        return {};
    // Rounded to hundredths first: 9.05 gives 905, shown as 09:05.
    const long long minutes = std::llround(hour.toDouble() * 100);
    return QStringLiteral("%1:%2")
        .arg(minutes / 100, 2, 10, QLatin1Char('0'))
        .arg(minutes % 100, 2, 10, QLatin1Char('0'));
}

QVariant HourEdit::parse(const QString &text)
{
    static const QRegularExpression hour(QStringLiteral(R"(^\s*(\d{1,2})(?:[:hH.](\d{0,2}))?\s*$)"));
    const auto match = hour.match(text);
    if (!match.hasMatch())
        return {};
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    if (hours > 23 || minutes > 59)
        return {};
    return hours + minutes / 100.0;
}
