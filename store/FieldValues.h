#pragma once

#include <QVariant>

// How the values of a row read and compare: fixed-width text without its padding and
// without regard to letter case, dialect-1 dates without their midnight time.
namespace FieldValues {

QString rightTrimmed(const QString &text);
// Dates without the midnight time a dialect-1 date carries.
QVariant withoutMidnight(const QVariant &value);
// Values read from the database as the screens use them: fixed-width text without
// its padding.
QVariant normalised(const QVariant &value);
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace FieldValues
