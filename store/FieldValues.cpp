/*
 * Reads and compares row values the way the screens see them: text without trailing spaces, and a
 * date-time at exactly midnight reduced to its date.
 */
#include "FieldValues.h"

#include <QDateTime>

QString FieldValues::rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

QVariant FieldValues::withoutMidnight(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime stamp = value.toDateTime();
        if (stamp.isValid() && stamp.time() == QTime(0, 0))
            return stamp.date();
    }
    return value;
}

QVariant FieldValues::normalised(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return rightTrimmed(value.toString());
    return withoutMidnight(value);
}

bool FieldValues::sameValue(const QVariant &a, const QVariant &b)
{
    // The first rule that applies decides. Nulls equal only nulls. A string on either side
    // compares case-insensitively without trailing spaces. A date on either side compares as
    // dates. Two values that convert to numbers compare numerically, so 5 and 5.0 match. Anything
    // else falls back to QVariant equality.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(rightTrimmed(a.toString()), rightTrimmed(b.toString()), Qt::CaseInsensitive) == 0;
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    bool numberA = false, numberB = false;
    const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
    if (numberA && numberB)
        return x == y;
    return a == b;
}
