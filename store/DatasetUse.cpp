/*
 * Keeps a count of screen holds on a shared Dataset and closes its rows when the last hold is
 * destroyed. remember() snapshots the query text, parameters, session write count, current row
 * index and current row key. catchUp() compares that snapshot with the dataset as it is now, then
 * reopens, refreshes or only moves back to the row. rememberAll and catchUpAll apply these to
 * every hold found among a screen's descendants. Until remember() has run, catchUp() has no
 * snapshot and returns true without touching the dataset.
 */
#include "DatasetUse.h"

#include "Dataset.h"
#include "Session.h"

DatasetUse::DatasetUse(Dataset &dataset, QObject *screen) : QObject(screen), rows(dataset)
{
    // The count lives on the dataset and is shared by every hold on it, so holds from different
    // screens add up.
    ++rows.holds;
}

DatasetUse::~DatasetUse()
{
    // Only the hold that brings the count to zero closes the rows; the others leave them open for
    // the screens still using them.
    if (--rows.holds == 0)
        rows.close();
}

void DatasetUse::remember()
{
    if (!rows.isOpen()) {
        // A closed dataset leaves nothing to restore, so a later catchUp() returns true and leaves
        // the rows as they are.
        shown.reset();
        return;
    }
    Shown now{.sql = rows.sql(),
              .params = rows.params(),
              .writes = rows.session().writes(),
              .key = {},
              .row = rows.currentRow()};
    // With no current row (-1) the key stays empty, and backToRow() then has nothing to return to.
    if (now.row >= 0)
        for (const QString &field : rows.keyFields())
            now.key << rows.value(field);
    shown = std::move(now);
}

bool DatasetUse::catchUp()
{
    const bool typing = rows.state() == Dataset::State::Insert || rows.state() == Dataset::State::Edit;
    // A lost connection is met by the reconnection, which reads every dataset again.
    if (!shown || typing || rows.session().isLost())
        return true;
    // Parameters another screen added are not the screen's own: only those it set count.
    bool requeried = rows.sql() != shown->sql;
    // Stops at the first remembered parameter whose value now differs; parameters set now but
    // absent from the snapshot are not compared.
    for (auto it = shown->params.cbegin(); it != shown->params.cend() && !requeried; ++it)
        requeried = rows.param(it.key()) != it.value();
    bool ok = true;
    // A different query or parameter means the rows hold another screen's query, so they are
    // reopened with this screen's, which also reads any writes.
    if (requeried) {
        rows.setSql(shown->sql);
        for (auto it = shown->params.cbegin(); it != shown->params.cend(); ++it)
            rows.setParam(it.key(), it.value());
        ok = rows.open();
    } else if (!rows.isOpen() || rows.session().writes() != shown->writes) {
        ok = rows.refresh();
    }
    if (ok)
        backToRow();
    return ok;
}

// Another screen may have moved the current row of the same rows.
void DatasetUse::backToRow()
{
    if (!shown->key.isEmpty()) {
        QVariantList key;
        for (const QString &field : rows.keyFields())
            key << rows.value(field);
        // The row is located only when its key differs, so a screen that left the same row current
        // is not moved.
        if (key != shown->key)
            rows.locate(rows.keyFields(), shown->key);
    } else if (shown->row >= 0 && rows.keyFields().isEmpty()) {
        rows.setCurrentRow(shown->row);
    }
}

void DatasetUse::rememberAll(QObject *screen)
{
    for (DatasetUse *use : screen->findChildren<DatasetUse *>())
        use->remember();
}

QStringList DatasetUse::catchUpAll(QObject *screen)
{
    QStringList errors;
    for (DatasetUse *use : screen->findChildren<DatasetUse *>())
        if (!use->catchUp() && !errors.contains(use->dataset().lastError()))
            errors << use->dataset().lastError();
    return errors;
}
