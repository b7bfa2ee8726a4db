/*
 * Turns values into report text using display masks. A mask holding 0 or # is a number mask, and
 * any other non-empty mask is a date mask. A number mask is parsed into a NumberPattern. The
 * digits are rounded as text to avoid binary error, then assembled with the locale's separator and
 * point between the pattern's prefix and suffix. Number masks can also be turned into a
 * spreadsheet format, and date masks into Qt date formats. format() chooses among these by the
 * QVariant's type.
 */
#include "DisplayMask.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {

struct NumberPattern {
    // Text before the first placeholder and after the last one, written as is.
    QString prefix, suffix;
    bool grouped = false;
    int integerDigits = 0;   // zeros before the point: digits always written
    int decimals = 0;        // places after the point, at most
    int requiredDecimals = 0; // zeros after the point: places always written
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

NumberPattern parse(const QString &mask)
{
    // For "#,##0.00 DA": the prefix is empty, the suffix is " DA" and the body is "#,##0.00". That
    // gives grouping, 1 integer digit, and 2 decimals, both required. A mask with no placeholder
    // keeps the defaults: no decimals, no required digits.
    NumberPattern p;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (isPlaceholder(mask[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return p;
    p.prefix = mask.left(first);
    p.suffix = mask.mid(last + 1);
    const QString body = mask.mid(first, last - first + 1);
    const qsizetype point = body.indexOf(u'.');
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    // A comma or a blank among the digits asks for grouping; which one is the locale's business.
    p.grouped = whole.contains(u',') || whole.contains(u' ');
    p.integerDigits = int(whole.count(u'0'));
    p.decimals = int(fraction.count(u'0') + fraction.count(u'#'));
    p.requiredDecimals = int(fraction.count(u'0'));
    return p;
}

// The digits of |value| rounded half away from zero at `decimals` places, without the point.
// The value is read as written with 15 significant digits first: 1.0005 is stored a hair
// below the half and would otherwise print 1,000.
QByteArray roundedDigits(double magnitude, int decimals)
{
    QByteArray digits;
    if (magnitude != 0) {
        // Exactly 15 significant digits. For 1.0005 with 3 decimals, the exponent is 0 and the
        // digits are "100050000000000". keep is 4; digits[4] is '5', so the truncated "1000" is
        // rounded up to "1001".
        const QByteArray e = QByteArray::number(magnitude, 'e', 14); // d.dddddddddddddde±x
        const int exponent = e.mid(e.indexOf('e') + 1).toInt();
        digits = e.left(1) + e.mid(2, 14);
        // keep counts the digits left of the cut. For 0.006 with 2 decimals, the exponent is −3
        // and keep is 0. The '6' rounds up from empty to "1", which is padded to "001", meaning
        // 0.01. A negative keep means the value is below half a unit of the last place, so it is
        // zero.
        const int keep = exponent + 1 + decimals;
        if (keep < 0) {
            digits.clear();
        } else {
            const bool up = keep < digits.size() && digits[keep] >= '5';
            if (keep <= digits.size())
                digits.truncate(keep);
            else
                digits.append(QByteArray(keep - digits.size(), '0'));
            if (up) {
                qsizetype i = digits.size() - 1;
                while (i >= 0 && digits[i] == '9')
                    digits[i--] = '0';
                // A carry through all nines, as "999" to "000", needs a new leading 1.
                if (i < 0)
                    digits.prepend('1');
                else
                    ++digits[i];
            }
        }
    }
    // Pads so at least one digit stands before the decimals: 0.5 with 2 decimals gives "50" and
    // then "050".
    if (digits.size() < decimals + 1)
        digits.prepend(QByteArray(decimals + 1 - digits.size(), '0'));
    return digits;
}

QString formatWith(double value, const NumberPattern &p, const QLocale &locale)
{
    // Infinity and NaN go to the locale as they are.
    if (!std::isfinite(value))
        return locale.toString(value);
    const QByteArray digits = roundedDigits(std::abs(value), p.decimals);
    QString whole = QString::fromLatin1(digits.left(digits.size() - p.decimals));
    QString fraction = QString::fromLatin1(digits.right(p.decimals));

    // Leading zeros are dropped down to the mask's integer digits; with "#.##", 0.5 leaves no
    // integer part.
    while (whole.size() > p.integerDigits && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Trailing zeros are dropped down to the required places, so "0.0#" writes 2.5 as 2.5 and 2.55
    // as 2.55.
    while (fraction.size() > p.requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Separators are inserted every three digits from the right. With an English locale, 1234567.5
    // and "#,##0.00" give "1,234,567.50".
    if (p.grouped)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());

    QString text = whole;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    // No "-0,000": a negative amount that rounds to nothing is nothing.
    if (value < 0 && digits.count('0') != digits.size())
        text.prepend(locale.negativeSign());
    return p.prefix + text + p.suffix;
}

bool isDateMask(const QString &mask)
{
    return !mask.isEmpty() && !DisplayMask::isNumberMask(mask);
}

// dd/mm/yyyy hh:nn is written dd/MM/yyyy hh:mm for Qt.
QString qtDateFormat(const QString &mask)
{
    QString format = mask;
    // Every m, including one in literal text, becomes M, and every n becomes m.
    for (QChar &c : format)
        if (c == u'm')
            c = u'M';
        else if (c == u'n')
            c = u'm';
    return format;
}

QString formatDate(const QDateTime &moment, const QString &mask, const QLocale &locale)
{
    // A mask goes through the locale, so month and day names are localized.
    if (!mask.isEmpty())
        return locale.toString(moment, qtDateFormat(mask));
    // Date columns come back as timestamps at midnight: those are dates.
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(QStringLiteral("dd/MM/yyyy"));
    return moment.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

} // namespace

bool DisplayMask::isNumberMask(const QString &mask)
{
    return mask.contains(u'0') || mask.contains(u'#');
}

int DisplayMask::decimals(const QString &mask)
{
    return parse(mask).decimals;
}

// Only grouping and decimals carry over; the prefix, suffix and required integer digits are
// dropped. "#,##0.0#" gives "#,##0.0#", and "0.##" gives "0.##".
QString DisplayMask::spreadsheetFormat(const QString &mask)
{
    const NumberPattern p = parse(mask);
    QString format = p.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (p.decimals > 0)
        format += u'.' + QString(p.requiredDecimals, u'0') + QString(p.decimals - p.requiredDecimals, u'#');
    return format;
}

QString DisplayMask::formatNumber(double value, const QString &mask, const QLocale &locale)
{
    return formatWith(value, parse(mask), locale);
}

QString DisplayMask::format(const QVariant &value, const QString &mask, const QLocale &locale)
{
    // Invalid or null values print as nothing.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date is treated as midnight, so without a date mask it prints as a date alone.
        return formatDate(QDateTime(value.toDate(), QTime(0, 0)), isDateMask(mask) ? mask : QString(), locale);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime(), isDateMask(mask) ? mask : QString(), locale);
    case QMetaType::QString: {
        bool isNumber = false;
        const double number = value.toString().toDouble(&isNumber);
        return isNumber && isNumberMask(mask) ? formatNumber(number, mask, locale) : value.toString();
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    default:
        break;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return value.toString();
    // A date mask given for a number is ignored and the number prints plainly.
    if (isNumberMask(mask))
        return formatNumber(number, mask, locale);
    // Integer types print exactly, never through a double.
    const bool integral = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                          || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong
                          || value.typeId() == QMetaType::Short;
    if (integral)
        return QString::number(value.toLongLong());
    // A copy, so the caller's locale keeps its options; floating values print at their shortest
    // exact form without grouping.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(number, 'g', QLocale::FloatingPointShortest);
}
