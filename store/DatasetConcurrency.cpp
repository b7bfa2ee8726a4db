// The dataset's writes among several workstations: a number another workstation took
// meanwhile is taken again, and a row is changed or deleted only while it still holds
// what was read; otherwise the clerk is asked, through the conflict resolver.
#include "Dataset.h"

#include "FieldValues.h"
#include "Session.h"
#include "StoreError.h"
#include "WriteConflicts.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace FieldValues;
using WriteConflicts::Conflict;
using WriteConflicts::Reloaded;

namespace {

bool keyTaken(const QSqlError &error)
{
    // An insert refused for a duplicate key is recognised by the native code, or by the message
    // naming a primary or unique key.
    return error.nativeErrorCode() == QLatin1String("-803")
        || error.databaseText().contains(QLatin1String("PRIMARY or UNIQUE KEY"));
}

// What the clerk typed differs from what was read; letter case counts.
bool typed(const QVariant &now, const QVariant &read)
{
    // A null differs from anything but another null.
    if (now.isNull() || read.isNull())
        return now.isNull() != read.isNull();
    if (now.typeId() == QMetaType::QString || read.typeId() == QMetaType::QString)
        return rightTrimmed(now.toString()) != rightTrimmed(read.toString());
    return !sameValue(now, read);
}

// Attempts count from 0, so up to 51 inserts are tried before the refusal is thrown.
constexpr int attemptsAtNumbering = 50;
} // namespace

void Dataset::setNumbering(const QString &field, const QString &shownAs)
{
    // Upper case, to match the names in fields.
    numberedField = field.toUpper();
    numberedAs = shownAs;
}

void Dataset::insertRow(const QStringList &columns)
{
    // One "?" per column; the values are bound by position, in the order of columns.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(u',');
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(writeTable, columns.join(u','), marks);
    // -1 when no numbering was set, or when the field is not among the query's columns.
    const int numbered = fields.indexOf(numberedField);
    // The first number is kept to tell the clerk of a change afterwards.
    const QVariant first = numbered >= 0 ? buffer[numbered] : QVariant();
    for (int attempt = 0;; ++attempt) {
        QVariantList values;
        // The values are built again on each attempt, since the numbered column may have changed.
        for (const QString &column : columns)
            values << buffer[fields.indexOf(column)];
        QSqlError refused;
        // attempt reports a refusal in refused instead of throwing, so it can be examined here.
        if (db.attempt(sql, values, refused))
            break;
        // Only a number the rule chose is taken again: one the clerk typed is his.
        if (numbered < 0 || !keyTaken(refused) || !sameValue(buffer[numbered], assignedNumber)
            || attempt == attemptsAtNumbering)
            throw StoreError(db.failure(refused, {sql, values}));
        const QVariant highest = db.scalar(QStringLiteral("select max(%1) from %2").arg(numberedField, writeTable));
        // Example: the rule gave 120, another workstation stored 120 and 121, and the maximum is
        // 121, so the next attempt uses 122.
        assignedNumber = std::max(buffer[numbered].toInt(), highest.toInt()) + 1;
        buffer[numbered] = assignedNumber;
    }
    // The message is kept in renumbered for after the commit, and only when the number is shown to
    // the clerk and has changed.
    if (!numberedAs.isEmpty() && numbered >= 0 && !sameValue(first, buffer[numbered]))
        renumbered = QStringLiteral("Le numéro %1 vient d'être pris par un autre poste : %2 sous le numéro %3.")
                         .arg(first.toString(), numberedAs, buffer[numbered].toString());
}

QStringList Dataset::comparedFields(const QStringList &columns) const
{
    QStringList compared;
    for (const QString &column : columns)
        if (!keys.contains(column, Qt::CaseInsensitive) && !WriteConflicts::keptByRules(writeTable, column))
            compared << column;
    return compared;
}

QString Dataset::unchangedSince(const QStringList &compared, const Row &read, QVariantList &values) const
{
    QStringList where;
    for (const QString &key : keys) {
        where << key + QStringLiteral(" = ?");
        // Key values come from the row as read, so a key changed in the buffer still selects the
        // stored row.
        values << read[fields.indexOf(key.toUpper())];
    }
    // Texts are read without their trailing blanks.
    for (const QString &column : compared) {
        const QVariant value = read[fields.indexOf(column)];
        where << (value.typeId() == QMetaType::QString ? QStringLiteral("trim(trailing from %1)").arg(column) : column)
                + QStringLiteral(" is not distinct from ?");
        values << value;
    }
    // The values are appended to any already in the list: updateRow puts its set values first, so
    // the placeholders stay in order.
    return where.join(QStringLiteral(" and "));
}

QVariantList Dataset::overwriting(bool deleting, const QStringList &compared, const Row &read, const Row *typed) const
{
    QStringList where;
    for (const QString &key : keys)
        where << key + QStringLiteral(" = ?");
    // "1" is selected when nothing is compared, only to learn whether the row still exists.
    QSqlQuery query = db.exec(QStringLiteral("select %1 from %2 where %3")
                                  .arg(compared.isEmpty() ? QStringLiteral("1") : compared.join(u','), writeTable,
                                       where.join(QStringLiteral(" and "))),
                              keyValues(read));
    Conflict conflict{deleting ? Conflict::Kind::ChangedBeforeDelete : Conflict::Kind::Changed, writeTable, compared,
                      {}, {}, {}};
    // A row gone under its key is a Deleted conflict, thrown without asking the resolver.
    if (!query.next()) {
        conflict.kind = Conflict::Kind::Deleted;
        throw StoreError(conflict.message());
    }
    // stored, read and typed are aligned by index with compared.
    for (int i = 0; i < compared.size(); ++i) {
        conflict.stored << normalised(query.value(i));
        conflict.read << read[fields.indexOf(compared[i])];
        if (typed)
            conflict.typed << (*typed)[fields.indexOf(compared[i])];
    }
    // With no resolver installed, any conflict is an error.
    if (!WriteConflicts::resolver())
        throw StoreError(conflict.message());
    // Reload throws Reloaded; any other answer overwrites, using what is stored now.
    if (WriteConflicts::resolver()(conflict) == WriteConflicts::Resolution::Reload)
        throw Reloaded(conflict.message());
    return conflict.stored;
}

void Dataset::updateRow(const QStringList &columns)
{
    // Only the columns whose typed value differs from what was read are written; with none, no
    // statement is sent.
    QStringList changed;
    for (const QString &column : columns)
        if (typed(buffer[fields.indexOf(column)], original[fields.indexOf(column)]))
            changed << column;
    if (changed.isEmpty())
        return;
    const QStringList compared = comparedFields(columns);
    for (;;) {
        QStringList sets;
        QVariantList values;
        for (const QString &column : changed) {
            sets << column + QStringLiteral(" = ?");
            values << buffer[fields.indexOf(column)];
        }
        const QString where = unchangedSince(compared, original, values);
        // The update matches only if the compared columns still hold what was read. Zero rows
        // affected means the row was changed or deleted meanwhile.
        if (db.exec(QStringLiteral("update %1 set %2 where %3").arg(writeTable, sets.join(u','), where), values)
                .numRowsAffected()
            > 0)
            return;
        const QVariantList stored = overwriting(false, compared, original, &buffer);
        // The clerk's changes over what is stored now; the rest as the other left it.
        for (int i = 0; i < compared.size(); ++i) {
            const int field = fields.indexOf(compared[i]);
            original[field] = stored[i];
            if (!changed.contains(compared[i]))
                buffer[field] = stored[i];
        }
    }
}

void Dataset::deleteRow(int row)
{
    // The row as read, not the buffer, decides what the delete compares.
    const Row read = rows[size_t(row)];
    QStringList compared = comparedFields(writableFields());
    // On the second pass only the key is compared, so the row is deleted whatever it holds; if it
    // is gone by then, overwriting throws Deleted.
    for (;;) {
        QVariantList values;
        const QString where = unchangedSince(compared, read, values);
        if (db.exec(QStringLiteral("delete from %1 where %2").arg(writeTable, where), values).numRowsAffected() > 0)
            return;
        overwriting(true, compared, read, nullptr);
        compared.clear(); // deleted as it is now
    }
}
