// The dataset's writes: the record being typed stored on its table, or the current row
// deleted, each in one write of the session with the rules around it.
#include "Dataset.h"

#include "EngineRefusal.h"
#include "FieldValues.h"
#include "Session.h"
#include "StoreError.h"
#include "WriteConflicts.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace FieldValues;

// Throws on the first required field of the edited record that is null or an empty string; a value
// of any other type, such as a zero number, passes.
void Dataset::checkRequired() const
{
    for (const QString &field : requiredFields) {
        const QVariant v = value(editRow, field);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            throw StoreError(EngineRefusal::required(writeTable, field));
    }
}

QStringList Dataset::writableFields() const
{
    if (writeTable.isEmpty())
        throw StoreError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
    // The table's column names are read once from the driver and cached in upper case, so fields
    // match them only when written in upper case.
    if (tableColumns.isEmpty()) {
        const QSqlRecord record = db.database().record(writeTable);
        for (int i = 0; i < record.count(); ++i)
            tableColumns << record.fieldName(i).toUpper();
    }
    QStringList result;
    // Only the first queryFieldCount fields, those the query returns, are checked; any later field
    // is never written to the table.
    for (int i = 0; i < queryFieldCount; ++i)
        if (tableColumns.contains(fields[i]))
            result << fields[i];
    return result;
}

QStringList Dataset::storedColumns() const
{
    if (writeTable.isEmpty())
        return {};
    const QStringList columns = writableFields();
    // Empty unless every query field is a table column, so a row is taken whole or not at all; a
    // dataset without a table also gets an empty list.
    return columns.size() == queryFieldCount ? columns : QStringList();
}

bool Dataset::takeStored(const QVariantList &values)
{
    const QStringList columns = storedColumns();
    // Refused when no row is current, when the current row is not read yet, or when the values do
    // not pair one for one with the columns.
    if (current < 0 || !isRead(current) || columns.size() != values.size())
        return false;
    Row &row = rows[size_t(current)];
    for (int i = 0; i < columns.size(); ++i)
        row[fields.indexOf(columns[i])] = normalised(values[i]);
    emit rowChanged(current);
    return true;
}

QVariantList Dataset::keyValues(const Row &row) const
{
    QVariantList values;
    // Key names are upper-cased to find their field; the order of keys sets the order of the
    // values, which readBack binds against a where clause built from the same list.
    for (const QString &key : keys)
        values << row[fields.indexOf(key.toUpper())];
    return values;
}

void Dataset::writeRow()
{
    const QStringList columns = writableFields();
    // Only the Insert state inserts; every other state reaching here updates.
    if (currentState == State::Insert)
        insertRow(columns);
    else
        updateRow(columns);
}

Dataset::Row Dataset::readBack(Row row) const
{
    // Without a table or a key the row cannot be found again, so the buffer is kept as typed.
    if (writeTable.isEmpty() || keys.isEmpty())
        return row;
    const QStringList columns = writableFields();
    QStringList where;
    for (const QString &key : keys)
        where << key + QStringLiteral(" = ?");
    QSqlQuery query =
        db.exec(QStringLiteral("select %1 from %2 where %3").arg(columns.join(u','), writeTable, where.join(" and ")),
                keyValues(row));
    // When the select finds no row, the row passed in is returned unchanged.
    if (query.next())
        for (int i = 0; i < columns.size(); ++i)
            row[fields.indexOf(columns[i])] = normalised(query.value(i));
    return row;
}

bool Dataset::post()
{
    // Outside Insert and Edit there is nothing to post, which counts as success.
    if (currentState != State::Insert && currentState != State::Edit)
        return true;
    // Emptied at the start of each post; whatever the write leaves in it is handed to
    // WriteConflicts::tell once, after the commit.
    renumbered.clear();
    Row stored;
    try {
        // The rules, the required check, the row and its read-back all share this write; commit is
        // reached only when none of them threw.
        Session::Write write(db);
        runRules(Event::BeforePost);
        checkRequired();
        writeRow();
        runRules(Event::AfterWrite);
        // Read back within the write: what the rules made of the row comes with the
        // commit, without a transaction of its own.
        stored = readBack(buffer);
        write.commit();
    } catch (const WriteConflicts::Reloaded &e) {
        cancel();
        refreshRow();
        setError(e.message());
        return false;
    } catch (const StoreError &e) {
        // A lost connection is reported through the session as unsaved; any other store error
        // keeps its own message.
        setError(db.isLost() ? db.noteLoss(Session::Moment::Unsaved) : e.message());
        return false;
    }
    if (!renumbered.isEmpty())
        WriteConflicts::tell(std::exchange(renumbered, QString()));
    const int row = editRow;
    // The edited row is replaced only after the commit, and the state is Browse before the
    // AfterPost rules run.
    rows[size_t(row)] = std::move(stored);
    editRow = -1;
    setState(State::Browse);
    error.clear();
    // A failure in the AfterPost rules returns false, yet the stored row and the Browse state stay
    // as they are.
    try {
        emit rowChanged(row);
        runRules(Event::AfterPost);
    } catch (const StoreError &e) {
        // Committed: the record is stored, whatever failed after.
        setError(db.isLost() ? db.noteLoss(Session::Moment::Saved) : e.message());
        return false;
    }
    return true;
}

bool Dataset::remove()
{
    // A record not yet inserted has nothing stored, so dropping it is the whole delete.
    if (currentState == State::Insert) {
        cancel();
        return true;
    }
    // Any edit in progress on another row is cancelled before deleting.
    cancel();
    if (!isOpen()) {
        refuseUnopened();
        return false;
    }
    if (isEmpty() || current < 0) {
        setError(QStringLiteral("Aucun enregistrement à supprimer."));
        return false;
    }
    try {
        Session::Write write(db);
        runRules(Event::BeforeDelete);
        // Checked once the BeforeDelete rules have run; the throw skips the commit.
        if (keys.isEmpty())
            throw StoreError(QStringLiteral("%1 ne peut pas être modifié.").arg(name()));
        deleteRow(current);
        runRules(Event::AfterWrite);
        write.commit();
    } catch (const WriteConflicts::Reloaded &e) {
        refreshRow();
        setError(e.message());
        return false;
    } catch (const StoreError &e) {
        setError(db.isLost() ? db.noteLoss(Session::Moment::Unsaved) : e.message());
        return false;
    }
    // The row leaves the local list only after the commit, between the two remove signals.
    const int row = current;
    emit rowAboutToBeRemoved(row);
    rows.erase(rows.begin() + row);
    emit rowRemoved(row);
    // When the last loaded row was removed, one more is fetched to take its place. For example,
    // removing row 4 of five loaded rows leaves four, so one is fetched; current becomes 4 if a
    // row came, else 3.
    if (row >= rowCount())
        fetchMore(1);
    // -1 once the dataset is empty, and then no row is read.
    current = std::min(row, rowCount() - 1);
    if (current >= 0)
        rowAt(current);
    emit currentRowChanged(current);
    error.clear();
    try {
        runRules(Event::AfterDelete);
    } catch (const StoreError &e) {
        setError(db.isLost() ? db.noteLoss(Session::Moment::Saved) : e.message());
        return false;
    }
    return true;
}
