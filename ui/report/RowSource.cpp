/*
 * Two row sources for reports: one over a shared dataset, one over rows held in memory.
 */
#include "RowSource.h"

#include "Dataset.h"

bool DatasetRows::has(int row) const
{
    if (!data.isOpen() || row < 0)
        return false;
    // Fetches every row first, so the count covers the whole result.
    data.fetchAll();
    return row < data.rowCount();
}

QVariant DatasetRows::value(int row, const QString &field) const
{
    return data.value(row, field);
}

TableRows::TableRows(QStringList fields, std::vector<QVariantList> rows) : table(std::move(rows))
{
    for (const QString &field : fields)
        names.append(field.toUpper());
}

QVariant TableRows::value(int row, const QString &field) const
{
    const qsizetype column = names.indexOf(field.toUpper());
    // An unknown field, a row out of range or a row shorter than the names gives a null QVariant.
    if (row < 0 || row >= rowCount() || column < 0 || column >= table[size_t(row)].size())
        return {};
    return table[size_t(row)][column];
}
