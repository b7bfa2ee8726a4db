/*
 * DatasetModel shows a Dataset as a flat table model, one column per declared field. It turns each
 * pair of announce/complete signals from the dataset into Qt's matching begin/end calls. Values
 * are read through Dataset::value, so calculated fields show like stored ones. Edits make the row
 * current, start editing and set the field. follow keeps a view's selection and the dataset's
 * current row in step, both ways.
 */
#include "DatasetModel.h"

#include "Dataset.h"
#include "StoreError.h"

#include <QItemSelectionModel>
#include <QPointer>

DatasetModel::DatasetModel(Dataset &dataset, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), source(dataset), declared(std::move(columns))
{
    connect(&source, &Dataset::aboutToReset, this, [this] {
        // resetting blocks the views' fetches from the moment the dataset announces a reset.
        resetting = true;
        beginResetModel();
    });
    // Views ask for more rows while the reset is being announced; they get them after.
    connect(&source, &Dataset::reset, this, [this] {
        endResetModel();
        resetting = false;
    });
    connect(&source, &Dataset::rowsAboutToBeAdded, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&source, &Dataset::rowsAdded, this, &DatasetModel::endInsertRows);
    connect(&source, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&source, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
    connect(&source, &Dataset::rowChanged, this, [this](int row) {
        // With no declared columns, index(row, -1) would be invalid, so no dataChanged is sent.
        if (row >= 0 && row < rowCount() && !declared.isEmpty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : source.rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(declared.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Only the display and edit roles carry values; other roles return nothing.
    return source.value(index.row(), declared[index.column()].field);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < declared.size())
        return declared[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Cells are editable only while editing is set, and setData checks the same flag.
    if (editing && index.isValid())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!editing || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // Making the row current may post another record being typed; if that post fails, nothing is
    // changed.
    if (!source.setCurrentRow(index.row()) || !source.edit())
        return false;
    try {
        source.setValue(declared[index.column()].field, value);
    } catch (const StoreError &) {
        // setValue throws for an unknown field or a calculated one, and the view sees false.
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // A fetch inside the reset would add rows while Qt's model reset is open.
    return !parent.isValid() && !resetting && source.canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && !resetting)
        source.fetchMore();
}

void DatasetModel::follow(QItemSelectionModel *selection)
{
    // The dataset outlives both the model and the view's selection model, which a view
    // given another model keeps: what the dataset says is heard by the model, and
    // reaches the selection only while it exists.
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this, selection](const QModelIndex &now) {
        // When the dataset refuses the move, because the post of the record being typed failed,
        // the selection is put back on the dataset's row.
        if (now.isValid() && now.row() != source.currentRow() && !source.setCurrentRow(now.row()))
            selection->setCurrentIndex(index(source.currentRow(), now.column()),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    auto show = [this, selection = QPointer(selection)](int row) {
        // The QPointer and the model check drop the update once the selection is gone or serves
        // another model; skipping the row already shown stops the two connections from feeding
        // each other.
        if (!selection || selection->model() != this || row < 0 || row >= rowCount()
            || selection->currentIndex().row() == row)
            return;
        // The column is kept; with no current index, column 0 is used.
        const int column = std::max(selection->currentIndex().column(), 0);
        selection->setCurrentIndex(index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    connect(&source, &Dataset::currentRowChanged, this, show);
    // After a reopen, the row the dataset came back to is shown.
    connect(&source, &Dataset::reset, this, [this, show] { show(source.currentRow()); });
    show(source.currentRow());
}
