#pragma once

#include "RowSource.h"

#include <QDataStream>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <vector>

class Session;

// The rows of a query read as the report asks for them, from a forward-only cursor: the
// layout of the first page waits for no more than its own rows. Each row read is also
// written to a private temporary file, so that a page laid out again, a second pass or a
// second layout over the same rows reads them back from there instead of from the engine.
// Memory holds two blocks of rows whatever the number of rows.
class QueryRows : public RowSource {
public:
    // Runs the query; a failure throws StoreError with the database's message, as does a
    // row the engine fails to give later on.
    QueryRows(Session &session, const QString &sql, const QVariantMap &params = {});
    ~QueryRows() override;

    bool has(int row) const override;
    QVariant value(int row, const QString &field) const override;

    // Rows taken from the engine so far.
    int rowsRead() const { return read; }

    static constexpr int blockSize = 256;

    // The query run with its named values, ready to be read forward. Throws StoreError.
    static QSqlQuery open(Session &session, const QString &sql, const QVariantMap &params);
    // The query's current row, dates as dates.
    static QVariantList current(const QSqlQuery &query, int columns);

private:
    using Block = std::vector<QVariantList>;
    bool fetch() const;
    void flush() const;
    const QVariantList *find(int row) const;
    QString spillFailure() const;

    Session &session;
    mutable QSqlQuery query;
    QHash<QString, int> columns; // by upper-case name
    mutable int read = 0;
    mutable bool ended = false;
    mutable QString failure; // the engine's message when it stopped giving rows
    // The rows not yet written: those of the block being read from the engine.
    mutable Block tail;
    // A written block read back, or the one last written.
    mutable Block held;
    mutable int heldFirst = 0;
    mutable QTemporaryFile spill;
    mutable QDataStream stream;
    mutable std::vector<qint64> blockStarts; // where each written block begins in the file
};
