/*
 * Dataset runs one parametrised query through its Session and keeps the rows read so far in
 * memory. An empty Row marks a row not read yet, and rowAt fills it on demand. There is one
 * current row, and one edit buffer that rowAt returns in place of the row being inserted or
 * edited. Every change to the rows is bracketed by an announcing signal and a completing one
 * (aboutToReset/reset, rowsAboutToBeAdded/rowsAdded, rowAboutToBeRemoved/rowRemoved), so item
 * models can follow it. reopen builds the new query before it drops anything, and setState,
 * setStale and setError are the only places that change those three pieces of state.
 */
#include "Dataset.h"

#include "FieldValues.h"
#include "Session.h"
#include "SqlScript.h"
#include "StoreError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

using namespace FieldValues;

Dataset::Dataset(QString name, Session &session, QObject *parent) : QObject(parent), db(session)
{
    // The name is kept only as the QObject name, which name() returns.
    setObjectName(name);
}

Dataset::~Dataset()
{
    // Only the cursor needs finishing here; the rows are plain values and go with the vector.
    closeCursor();
}

void Dataset::setSql(const QString &sql)
{
    text = sql;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // The name is stored in lower case, so setParam("Client") and the ":client" placeholder bound
    // in reopen meet on the same key.
    paramValues[name.toLower()] = value;
}

QVariant Dataset::param(const QString &name) const
{
    const auto it = paramValues.find(name.toLower());
    return it == paramValues.end() ? QVariant() : it->second;
}

QVariantMap Dataset::params() const
{
    return QVariantMap(paramValues);
}

void Dataset::setTable(const QString &table, const QStringList &keyFields)
{
    writeTable = table;
    keys = keyFields;
    // tableColumns caches the columns of the write table, so a new table has to clear it for them
    // to be read again.
    tableColumns.clear();
}

void Dataset::addRule(Event event, Rule rule)
{
    rules[event].push_back(std::move(rule));
}

void Dataset::addCalculated(const QString &field, std::function<QVariant(const Dataset &, int)> formula)
{
    // Names are kept in upper case to match fields. When the dataset is already open, the name is
    // appended after the query columns, so value() sends any column at or past queryFieldCount to
    // its formula.
    derived[field.toUpper()] = std::move(formula);
    if (isOpen() && !fields.contains(field.toUpper()))
        fields << field.toUpper();
}

void Dataset::addLookup(const QString &field, const QString &keyField, Dataset &source, const QString &sourceKey,
                        const QString &sourceResult)
{
    // source is captured by reference and must outlive this dataset. find on it may fetch more of
    // its rows but leaves its current row alone, and a key it does not find gives a null value.
    addCalculated(field, [keyField, &source, sourceKey, sourceResult](const Dataset &self, int row) {
        const int found = source.find({sourceKey}, {self.value(row, keyField)});
        return found < 0 ? QVariant() : source.value(found, sourceResult);
    });
}

bool Dataset::open()
{
    return reopen(false);
}

bool Dataset::refresh()
{
    return reopen(true);
}

void Dataset::close()
{
    // holds is counted by DatasetUse; while any screen holds the dataset, close does nothing and
    // only shut empties it.
    if (holds == 0)
        shut();
}

void Dataset::shut()
{
    // wanted goes false here and only here, so inUse() reports a dataset that is truly closed.
    wanted = false;
    setStale(false);
    emit aboutToReset();
    closeCursor();
    rows.clear();
    sparse = false;
    current = editRow = -1;
    buffer.clear();
    setState(State::Inactive);
    emit reset();
}

void Dataset::closeCursor()
{
    if (cursor) {
        cursor->finish();
        cursor.reset();
    }
}

bool Dataset::reopen(bool keepRow)
{
    // A record being typed is discarded, not posted, when the list is read again.
    if (currentState == State::Insert || currentState == State::Edit)
        cancel();
    wanted = true;
    QVariantList keyOfRow;
    const int rowBefore = current;
    // The key is taken before the rows are cleared, so refresh can look for the same record in the
    // new rows.
    if (keepRow && current >= 0 && !keys.isEmpty())
        keyOfRow = keyValues(rows[current]);

    // The rows shown stay until the new ones can be read.
    auto query = std::make_unique<QSqlQuery>(db.database());
    query->setForwardOnly(true);
    db.count();
    // While the session is lost, the query is not even prepared.
    bool ok = !db.isLost() && query->prepare(text);
    if (ok) {
        // Each placeholder found in the text is bound from the stored parameters, and one never
        // set is bound to a null QVariant.
        for (const QString &name : sqlPlaceholders(text))
            query->bindValue(u':' + name, param(name));
        ok = query->exec();
    }
    if (!ok) {
        setError(db.isLost() ? db.noteLoss(Session::Moment::Reading) : db.failure(query->lastError()));
        // Lost connection: the rows already shown stay, the state stays, and only the staleness
        // mark tells that they are not current.
        if (db.isLost()) {
            closeCursor();
            setStale(true);
            return false;
        }
        // Any other failure empties the list and makes it Inactive, but wanted stays true.
        emit aboutToReset();
        closeCursor();
        rows.clear();
        current = -1;
        setState(State::Inactive);
        emit reset();
        return false;
    }

    emit aboutToReset();
    // With resetting set, addRows emits no row signals, because the reset already covers the first
    // block.
    resetting = true;
    closeCursor();
    rows.clear();
    sparse = false;
    current = -1;
    endReached = false;
    const QSqlRecord record = query->record();
    fields.clear();
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i).toUpper();
    // queryFieldCount marks where the stored columns end. Calculated names follow in the sorted
    // order of the derived map.
    queryFieldCount = int(fields.size());
    for (const auto &[name, formula] : derived)
        fields << name;
    cursor = std::move(query);
    error.clear();

    // Only the first block is read now; the rest comes as views or navigation ask for it.
    fetchMore(firstBlock);
    int row = rows.empty() ? -1 : 0;
    // Example: if the old key is now at row 300, find reads down to it. If the key is gone, find
    // returns -1 and max keeps row 0, or -1 on an empty list.
    if (keepRow && !keyOfRow.isEmpty())
        row = std::max(find(keys, keyOfRow), row);
    else if (keepRow && rowBefore > 0) {
        while (rowBefore >= rowCount() && canFetchMore())
            fetchMore();
        row = std::min(rowBefore, rowCount() - 1);
    }
    current = row;
    setState(State::Browse);
    resetting = false;
    emit reset();
    emit currentRowChanged(current);
    // readFromCursor may have set an error while reading the first block. The dataset is then in
    // Browse but returns false and stays stale.
    if (error.isEmpty())
        setStale(false);
    return error.isEmpty();
}

Dataset::Row Dataset::readRow(const QSqlQuery &query) const
{
    // Only the query's columns are stored; calculated fields are computed each time they are asked
    // for.
    Row row(queryFieldCount);
    for (int i = 0; i < queryFieldCount; ++i)
        row[i] = normalised(query.value(i));
    return row;
}

void Dataset::fetchMore(int count)
{
    std::vector<Row> fetched;
    readFromCursor(fetched, count);
    addRows(std::move(fetched));
}

void Dataset::readFromCursor(std::vector<Row> &into, int count)
{
    // Reading stops after count rows, or as soon as the cursor has been closed.
    while (cursor && count-- > 0) {
        if (!cursor->next()) {
            // A failed read is no end of the rows: those read so far stay, marked.
            if (cursor->lastError().isValid()) {
                setError(db.failure(cursor->lastError()));
                setStale(db.isLost());
            }
            // The end of the rows also closes the cursor, which is what makes canFetchMore() turn
            // false.
            closeCursor();
            break;
        }
        into.push_back(readRow(*cursor));
    }
}

void Dataset::addRows(std::vector<Row> &&added)
{
    if (added.empty())
        return;
    const int first = rowCount();
    // Rows read during a reopen are announced by its reset, not one block at a time.
    if (!resetting)
        emit rowsAboutToBeAdded(first, first + int(added.size()) - 1);
    std::move(added.begin(), added.end(), std::back_inserter(rows));
    if (!resetting)
        emit rowsAdded(first, rowCount() - 1);
}

void Dataset::fetchAll()
{
    // Blocks of 4096 are read until the cursor closes, at the end of the rows or on a failed read.
    while (canFetchMore())
        fetchMore(4096);
}

bool Dataset::isEmpty()
{
    // One row is enough to tell whether the list is empty, without reading a whole block.
    if (rows.empty())
        fetchMore(1);
    return rows.empty();
}

bool Dataset::setCurrentRow(int row)
{
    if (row == current)
        return true;
    // Leaving a record being typed posts it first; if the post fails, the current row stays where
    // it was.
    if ((currentState == State::Insert || currentState == State::Edit) && !post())
        return false;
    // Rows are fetched until the target exists or none remain; a negative row fetches nothing and
    // is refused below.
    while (row >= rowCount() && canFetchMore())
        fetchMore();
    if (row < 0 || row >= rowCount())
        return false;
    // A row skipped over by a seek is read here, before it becomes current.
    rowAt(row);
    current = row;
    // endReached is set only by next at the end, and any successful move clears it.
    endReached = false;
    emit currentRowChanged(current);
    return true;
}

bool Dataset::first()
{
    return setCurrentRow(0);
}

bool Dataset::next()
{
    // At the last row read, the next block is fetched before the end is declared.
    if (current + 1 >= rowCount())
        fetchMore();
    if (current + 1 >= rowCount()) {
        endReached = true;
        return false;
    }
    return setCurrentRow(current + 1);
}

bool Dataset::prior()
{
    return current > 0 && setCurrentRow(current - 1);
}

bool Dataset::last()
{
    // skipToEnd is tried first, so as not to read every row; if the list does not allow it, every
    // row is read.
    if (canFetchMore() && !skipToEnd())
        fetchAll();
    return setCurrentRow(rowCount() - 1);
}

int Dataset::find(const QStringList &names, const QVariantList &values)
{
    QList<int> columns;
    for (const QString &name : names) {
        // An unknown field name makes the search fail at once, with nothing read.
        const int column = int(fields.indexOf(name.toUpper()));
        if (column < 0)
            return -1;
        columns << column;
    }
    auto matches = [&](int row) {
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            // Stored columns go through rowAt, which reads any unread row; calculated ones go
            // through value.
            const QVariant v = column < queryFieldCount ? rowAt(row)[column] : value(row, fields[column]);
            if (!sameValue(v, values.value(i)))
                return false;
        }
        return true;
    };
    // The first pass checks only the rows already read, and sends no query.
    for (int row = 0; row < rowCount(); ++row)
        if (isRead(row) && matches(row))
            return row;
    // With no cursor and no gaps left, the rows held are all there are.
    if (!canFetchMore() && !sparse)
        return -1;
    // Asked of the database when the list allows it, rather than read row by row.
    if (const int sought = seek(names, values); sought != notSeekable)
        return sought;
    // Read on, and through the rows passed over by an earlier seek.
    for (int row = sparse ? 0 : rowCount();; ++row) {
        if (row >= rowCount()) {
            if (!canFetchMore())
                return -1;
            // A block that brings nothing means the end was reached without a match.
            fetchMore(4096);
            if (row >= rowCount())
                return -1;
        }
        if (matches(row))
            return row;
    }
}

bool Dataset::locate(const QStringList &names, const QVariantList &values)
{
    const int row = find(names, values);
    return row >= 0 && setCurrentRow(row);
}

bool Dataset::hasField(const QString &field) const
{
    return fields.contains(field.toUpper());
}

const Dataset::Row &Dataset::rowAt(int row) const
{
    // The record being typed is seen from its buffer, so every screen shows the values typed
    // before they are posted.
    if (row == editRow && (currentState == State::Insert || currentState == State::Edit))
        return buffer;
    // readAround fills unread rows from a const method, which is why rows is mutable.
    if (!isRead(row))
        readAround(row);
    return rows[size_t(row)];
}

QVariant Dataset::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int column = int(fields.indexOf(field.toUpper()));
    if (column < 0)
        return {};
    // A calculated field is evaluated on every call, with no caching.
    if (column >= queryFieldCount)
        return derived.at(fields[column])(*this, row);
    return rowAt(row)[column];
}

QVariant Dataset::oldValue(const QString &field) const
{
    const int column = int(fields.indexOf(field.toUpper()));
    // original is empty before any edit and all nulls for an appended record, so both give a null
    // value.
    return column >= 0 && column < original.size() ? original[column] : QVariant();
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (currentState != State::Insert && currentState != State::Edit)
        throw StoreError(QStringLiteral("Aucune fiche n'est en saisie : « %1 » ne peut pas être changé.").arg(field));
    const int column = int(fields.indexOf(field.toUpper()));
    // Calculated fields lie past queryFieldCount and cannot be set.
    if (column < 0 || column >= queryFieldCount)
        throw StoreError(QStringLiteral("Champ « %1 » introuvable.").arg(field));
    buffer[column] = withoutMidnight(value);
    // rowChanged lets views redraw the edited row at once.
    emit rowChanged(editRow);
}

bool Dataset::append()
{
    if (!isOpen()) {
        refuseUnopened();
        return false;
    }
    if ((currentState == State::Insert || currentState == State::Edit) && !post())
        return false;
    buffer = Row(queryFieldCount);
    original = buffer;
    // The new record goes after the rows read so far, even while more remain unread.
    editRow = rowCount();
    emit rowsAboutToBeAdded(editRow, editRow);
    rows.push_back(buffer);
    emit rowsAdded(editRow, editRow);
    const int before = current;
    current = editRow;
    setState(State::Insert);
    emit currentRowChanged(current);
    try {
        // AfterInsert rules fill in defaults, and the number the rule gave is kept so that
        // insertRow can tell it apart from one the clerk typed.
        runRules(Event::AfterInsert);
        if (hasField(numberedField))
            assignedNumber = buffer[fields.indexOf(numberedField)];
    } catch (const StoreError &e) {
        // A refusing rule removes the placeholder row and puts back the current row from before.
        cancel();
        current = before;
        setError(e.message());
        return false;
    }
    return true;
}

bool Dataset::edit()
{
    if (currentState == State::Insert || currentState == State::Edit)
        return true;
    if (!isOpen()) {
        refuseUnopened();
        return false;
    }
    // Editing an empty list becomes an append.
    if (isEmpty())
        return append();
    // original keeps the values as read, and its key values later select the row to update.
    buffer = rows[size_t(current)];
    original = buffer;
    editRow = current;
    setState(State::Edit);
    return true;
}

void Dataset::cancel()
{
    if (currentState == State::Insert) {
        const int row = editRow;
        editRow = -1;
        emit rowAboutToBeRemoved(row);
        rows.erase(rows.begin() + row);
        setState(State::Browse);
        emit rowRemoved(row);
        // Example: a record appended as row 5 after rows 0–4 is removed, and current becomes 4. On
        // a list left empty, current becomes -1.
        current = std::min(row, rowCount() - 1);
        emit currentRowChanged(current);
    } else if (currentState == State::Edit) {
        const int row = editRow;
        editRow = -1;
        // Leaving Edit is enough to drop the buffer, since rowAt then returns the stored row
        // again.
        setState(State::Browse);
        emit rowChanged(row);
    }
}

void Dataset::runRules(Event event)
{
    const auto it = rules.find(event);
    if (it == rules.end())
        return;
    // Rules run in the order they were added, and a throw stops those after it and reaches the
    // caller.
    for (const Rule &rule : it->second)
        rule(*this);
}

void Dataset::setState(State state)
{
    // stateChanged is emitted only for a real change.
    if (state == currentState)
        return;
    currentState = state;
    emit stateChanged(state);
}

void Dataset::refuseUnopened()
{
    // Rows left unread by a lost connection: the notice that offers to reconnect comes back.
    setError(db.isLost() ? db.noteLoss(Session::Moment::Reading)
                         : QStringLiteral("La liste n'est pas ouverte : fermez cet écran et ouvrez-le à nouveau."));
}

void Dataset::setError(const QString &message)
{
    error = message;
}

void Dataset::setStale(bool value)
{
    if (stale == value)
        return;
    stale = value;
    emit staleChanged(stale);
}
