/*
 * Keeps a pick list's marks in a hash keyed by each row's NREGLEMENT and LG pair rather than by
 * row number, and shows them in the mark column over the rows GridModel reads. Reading, setting
 * and display all go through piece(), so a mark stays with its payment line when the rows are read
 * again or reordered.
 */
#include "PickListModel.h"

#include "Dataset.h"

PickListModel::PickListModel(Dataset &rows, QList<GridColumn> columns, int markColumn, QObject *parent)
    : GridModel(rows, std::move(columns), parent), markColumn(markColumn)
{
}

PickListModel::Piece PickListModel::piece(int row) const
{
    // Two rows with the same NREGLEMENT and LG share one mark.
    return {dataset().value(row, QStringLiteral("NREGLEMENT")).toLongLong(),
            dataset().value(row, QStringLiteral("LG")).toLongLong()};
}

QString PickListModel::mark(int row) const
{
    return marks.value(piece(row));
}

void PickListModel::setMark(int row, const QString &mark)
{
    if (mark.isEmpty())
        marks.remove(piece(row));
    else
        marks.insert(piece(row), mark);
    const QModelIndex cell = index(row, markColumn);
    // Only the mark cell is signalled, so views repaint that one cell without a model reset.
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == markColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return mark(index.row());
    return GridModel::data(index, role);
}

// The mark column has no field to type into: a double-click sets its marks.
Qt::ItemFlags PickListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags result = GridModel::flags(index);
    return index.isValid() && index.column() == markColumn ? result & ~Qt::ItemIsEditable : result;
}
