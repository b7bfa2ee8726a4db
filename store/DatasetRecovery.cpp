// A dataset across a lost connection: its rows kept while the connection is down, read
// again once it is back, with the record being typed restored.
#include "Dataset.h"

#include "FieldValues.h"

using namespace FieldValues;

void Dataset::suspend()
{
    closeCursor();
    if (wanted)
        setStale(true);
}

bool Dataset::resume()
{
    if (!wanted)
        return true;
    const State was = currentState;
    const Row typed = buffer, before = original;
    if (!reopen(true))
        return false;
    if (was == State::Edit) {
        const int row = find(keys, keyValues(before));
        if (row >= 0 && setCurrentRow(row))
            restoreRecord(was, typed, before);
        else if (row < 0)
            setError(QStringLiteral("L'enregistrement que vous modifiiez a été supprimé par un autre poste pendant la "
                                    "coupure : vos modifications n'ont pas été enregistrées."));
    } else if (was == State::Insert) {
        const int row = storedRowOf(typed);
        if (row >= 0)
            setCurrentRow(row);
        else
            restoreRecord(was, typed, before);
    }
    return error.isEmpty();
}

void Dataset::restoreRecord(State state, const Row &typed, const Row &before)
{
    if (state == State::Insert) {
        editRow = rowCount();
        emit rowsAboutToBeAdded(editRow, editRow);
        rows.push_back(before);
        emit rowsAdded(editRow, editRow);
    } else {
        editRow = current;
    }
    buffer = typed;
    original = before;
    current = editRow;
    setState(state);
    emit rowChanged(editRow);
    emit currentRowChanged(current);
}

int Dataset::storedRowOf(const Row &typed)
{
    if (keys.isEmpty())
        return -1;
    const int row = find(keys, keyValues(typed));
    if (row < 0)
        return -1;
    // Values left empty may have been completed as the record was posted.
    for (int i = 0; i < queryFieldCount; ++i)
        if (!typed[i].isNull() && !sameValue(rows[size_t(row)][i], typed[i]))
            return -1;
    return row;
}
