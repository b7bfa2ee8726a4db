/*
 * Serves query rows by number from a forward-only cursor, fetching from the engine only as far as
 * the highest row asked for. Rows gather in tail; each full block of blockSize rows, and the last
 * partial one, is written to a temporary file as a count followed by its rows. Its offset is
 * recorded in blockStarts, and the block moves to held. A row already read is then taken from
 * tail, from held, or by reading its whole block back into held. An engine error is kept in
 * failure and thrown again by every later fetch.
 */
#include "QueryRows.h"

#include "Session.h"
#include "StoreError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>

QSqlQuery QueryRows::open(Session &session, const QString &sql, const QVariantMap &params)
{
    session.checkConnected();
    QSqlQuery query(session.database());
    // Forward-only reading lets the driver avoid keeping the rows it has passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(session.failure(query.lastError()));
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (!query.exec())
        throw StoreError(session.failure(query.lastError()));
    return query;
}

QVariantList QueryRows::current(const QSqlQuery &query, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        QVariant v = query.value(i);
        // A date column comes as a moment at midnight: it prints as a date.
        if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() == QTime(0, 0))
            v = v.toDateTime().date();
        row << v;
    }
    return row;
}

QueryRows::QueryRows(Session &session, const QString &sql, const QVariantMap &params)
    : session(session), query(open(session, sql, params))
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns.insert(record.fieldName(i).toUpper(), i);
    if (!spill.open())
        throw StoreError(spillFailure());
    stream.setDevice(&spill);
}

QString QueryRows::spillFailure() const
{
    return QStringLiteral("Impossible d'écrire le fichier temporaire %1").arg(spill.fileName());
}

QueryRows::~QueryRows() = default;

bool QueryRows::fetch() const
{
    // A read cut short is no shorter report, however often it is read again.
    if (!failure.isEmpty())
        throw StoreError(failure);
    if (ended)
        return false;
    // At the end the cursor is released and the partial last block is written, so find can read
    // every row from the file.
    if (!query.next()) {
        ended = true;
        const QSqlError error = query.lastError();
        query.finish();
        flush();
        if (error.isValid()) {
            failure = session.failure(error);
            throw StoreError(failure);
        }
        return false;
    }
    tail.push_back(current(query, int(columns.size())));
    ++read;
    if (int(tail.size()) == blockSize)
        flush();
    return true;
}

void QueryRows::flush() const
{
    if (tail.empty())
        return;
    // find may have moved the file position to read a block back, so writing always resumes at the
    // end.
    spill.seek(spill.size());
    blockStarts.push_back(spill.pos());
    stream << qint32(tail.size());
    for (const QVariantList &row : tail)
        stream << row;
    // A full disk would otherwise give blank rows to the pages laid out again.
    if (stream.status() != QDataStream::Ok)
        throw StoreError(spillFailure());
    // The block just written stays at hand: the next page may start with its last row.
    heldFirst = read - int(tail.size());
    held = std::move(tail);
    tail.clear();
}

bool QueryRows::has(int row) const
{
    // Asking for row 300 with 256 read fetches until 301 rows are read or the query ends. A
    // negative row fetches nothing and answers false.
    while (row >= read && fetch()) {
    }
    return row >= 0 && row < read;
}

const QVariantList *QueryRows::find(int row) const
{
    if (!has(row))
        return nullptr;
    // With 300 read and 44 in tail, tailFirst is 256 and rows 256..299 come straight from memory.
    const int tailFirst = read - int(tail.size());
    if (row >= tailFirst)
        return &tail[size_t(row - tailFirst)];
    if (row < heldFirst || row >= heldFirst + int(held.size())) {
        // Each block except the last holds exactly blockSize rows, so row 300 lies in block 1,
        // which starts at row 256.
        const size_t block = size_t(row / blockSize);
        spill.seek(blockStarts[block]);
        qint32 size = 0;
        stream >> size;
        held.assign(size_t(size), {});
        for (QVariantList &r : held)
            stream >> r;
        if (stream.status() != QDataStream::Ok)
            throw StoreError(spillFailure());
        heldFirst = int(block) * blockSize;
    }
    return &held[size_t(row - heldFirst)];
}

QVariant QueryRows::value(int row, const QString &field) const
{
    const QVariantList *values = find(row);
    if (!values)
        return {};
    const auto column = columns.constFind(field.toUpper());
    // An unknown field gives a null QVariant rather than an error.
    return column == columns.cend() ? QVariant() : values->value(*column);
}
