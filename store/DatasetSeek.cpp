// The dataset's positioning by keyed queries: locating a row or keeping it across a
// refresh asks the database for the row and its position instead of reading every row
// before it.
#include "Dataset.h"

#include "KeyedSeek.h"
#include "Session.h"
#include "SqlScript.h"
#include "StoreError.h"

#include <QSqlError>

#include <algorithm>

QSqlQuery Dataset::run(const QString &sql, const QVariantMap &added) const
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    db.count();
    if (!query.prepare(sql))
        throw StoreError(db.failure(query.lastError()));
    for (const QString &name : sqlPlaceholders(sql))
        query.bindValue(u':' + name, added.contains(name) ? added.value(name) : param(name));
    if (!query.exec())
        throw StoreError(db.failure(query.lastError()));
    return query;
}

int Dataset::seek(const QStringList &names, const QVariantList &values)
{
    const KeyedSeek keyed(text, keys);
    if (!keyed.usable())
        return notSeekable;
    for (const QString &name : names) {
        const qsizetype column = fields.indexOf(name.toUpper());
        if (column < 0 || column >= queryFieldCount)
            return notSeekable;
    }
    try {
        const KeyedSeek::Query match = keyed.firstMatch(names, values);
        if (match.sql.isEmpty())
            return notSeekable;
        QSqlQuery found = run(match.sql, match.params);
        if (!found.next())
            return -1;
        QVariantList orderValues;
        for (int i = 0; i < keyed.orderFields().size(); ++i) {
            if (found.value(i).isNull())
                return notSeekable;
            orderValues << found.value(i);
        }
        const KeyedSeek::Query before = keyed.position(orderValues);
        QSqlQuery counted = run(before.sql, before.params);
        const int position = counted.next() ? counted.value(0).toInt() : -1;
        if (position < 0)
            return -1;
        if (position < rowCount()) {
            rowAt(position);
            return position;
        }
        // The rows from the found one replace the cursor; those between are read later.
        const KeyedSeek::Query rest = keyed.from(orderValues);
        auto following = std::make_unique<QSqlQuery>(run(rest.sql, rest.params));
        closeCursor();
        cursor = std::move(following);
        std::vector<Row> added(size_t(position - rowCount()));
        sparse = true;
        readFromCursor(added, firstBlock);
        const bool reached = int(added.size()) > position - rowCount();
        addRows(std::move(added));
        return reached ? position : -1;
    } catch (const StoreError &e) {
        setError(e.message());
        return notSeekable;
    }
}

bool Dataset::skipToEnd()
{
    const KeyedSeek keyed(text, keys);
    if (!keyed.usable())
        return false;
    try {
        QSqlQuery counted = run(keyed.size());
        const int total = counted.next() ? counted.value(0).toInt() : 0;
        if (total <= rowCount())
            return false;
        // The rows up to the end are known by their number alone; the last ones are read
        // when the list shows them (readAround), and those above as it scrolls up.
        closeCursor();
        sparse = true;
        addRows(std::vector<Row>(size_t(total - rowCount())));
        return true;
    } catch (const StoreError &e) {
        setError(e.message());
        return false;
    }
}

int Dataset::heldRowCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const Row &row) { return !row.isEmpty(); }));
}

bool Dataset::refreshRow()
{
    const KeyedSeek keyed(text, keys);
    if (!keyed.usable() || current < 0 || currentState != State::Browse || isStale() || rows[current].isEmpty())
        return refresh();
    try {
        const KeyedSeek::Query own = keyed.row(keyValues(rows[current]));
        QSqlQuery found = run(own.sql, own.params);
        if (!found.next())
            return refresh();
        rows[current] = readRow(found);
    } catch (const StoreError &e) {
        setError(e.message());
        return false;
    }
    emit rowChanged(current);
    return true;
}

void Dataset::readAround(int row) const
{
    // The block holding the row, by its place in the list; rows already read keep
    // their values (one may be being edited).
    const int first = row - row % firstBlock;
    const int last = std::min(first + firstBlock, rowCount()) - 1;
    try {
        QSqlQuery query = run(KeyedSeek(text, keys).window(first, last));
        for (int r = first; r <= last && query.next(); ++r)
            if (!isRead(r))
                rows[size_t(r)] = readRow(query);
    } catch (const StoreError &) {
        // Left empty below: the list has changed or the connection is lost, and the
        // next refresh reads it again.
    }
    for (int r = first; r <= last; ++r)
        if (!isRead(r))
            rows[size_t(r)] = Row(queryFieldCount);
}
