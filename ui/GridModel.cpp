/*
 * Shows a dataset in the screens' grids. GridModel passes each GridColumn's field and title to
 * DatasetModel and answers text, alignment, colours, greying and editability itself from the
 * column's kind and flags. setUpGrid ties a table view to such a model, and fitColumnsToGrid hangs
 * a ColumnFitter on the view that widens cut columns into the room left whenever the size or the
 * rows change.
 */
#include "GridModel.h"

#include "Dataset.h"
#include "FieldCaptions.h"
#include "HourEdit.h"
#include "Money.h"
#include "StaleNotice.h"

#include <QDate>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace {

QList<DatasetModel::Column> modelColumns(const QList<GridColumn> &columns)
{
    QList<DatasetModel::Column> result;
    for (const GridColumn &c : columns)
        result.append({c.field, c.title});
    return result;
}

// Gives a grid's spare width to the columns that need it, whenever the grid is resized
// or its rows change; the declared widths stay the least each column gets.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView *view, GridModel *model) : QObject(view), view(view), model(model)
    {
        // The viewport's resizes give the width the columns share, not the view's outer size.
        view->viewport()->installEventFilter(this);
        // Measured on the rows shown, not on the thousand a header measures by default:
        // a long list opened at its end reads only the rows around the one shown.
        view->horizontalHeader()->setResizeContentsPrecision(0);
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::schedule);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            schedule();
        return false;
    }

private:
    void schedule()
    {
        // Many triggers in one turn of the event loop give one fit: the first queues it, the rest
        // find pending set.
        if (!pending) {
            pending = true;
            QTimer::singleShot(0, this, &ColumnFitter::fit);
        }
    }
    void fit()
    {
        pending = false;
        const QList<GridColumn> &columns = model->gridColumns();
        // Spare room is the viewport width less all declared widths: 800 wide with columns of 100,
        // 200 and 300 leaves 200.
        int spare = view->viewport()->width();
        for (const GridColumn &c : columns)
            spare -= c.width;
        // The last column is not sized here; setUpGrid makes the header stretch it over what
        // remains.
        for (int i = 0; i + 1 < columns.size(); ++i) {
            const int needed = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(i);
            const int wanted = std::max(0, needed - columns[i].width);
            // Each column takes only what it lacks, within what is still spare, left to right:
            // with 200 spare, a column declared 100 that needs 180 gets 80 and leaves 120; a spare
            // at or below zero gives nothing.
            const int given = std::clamp(wanted, 0, std::max(spare, 0));
            view->setColumnWidth(i, columns[i].width + given);
            spare -= given;
        }
    }

    QTableView *view;
    GridModel *model;
    bool pending = false;
};

} // namespace

void fitColumnsToGrid(QTableView *view)
{
    // The fitter is a child of the view, so it lives as long as the view; the view's model must
    // already be a GridModel.
    new ColumnFitter(view, static_cast<GridModel *>(view->model()));
}

// columnColours starts with one invalid colour per column, which data and headerData read as no
// colour.
GridModel::GridModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent)
    : DatasetModel(dataset, modelColumns(columns), parent), grid(std::move(columns)), columnColours(grid.size())
{
    // The data layer's messages about a column name it by its title; the screen built
    // last, the one the clerk works in, gives its words.
    for (const GridColumn &column : grid)
        FieldCaptions::declare(dataset.table(), column.field, column.title);
    connect(&dataset, &Dataset::staleChanged, this, [this] {
        // Only the text colour depends on staleness, so one change over every cell, for that role
        // only, repaints the grey.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
    });
}

void GridModel::setColumnColour(int column, const QColor &colour)
{
    columnColours[column] = colour;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

QString GridModel::display(const QVariant &value, ValueKind kind)
{
    // Null and invalid values read as empty whatever the kind.
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case ValueKind::Money:
        return Money::format(value.toDouble());
    case ValueKind::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ValueKind::Hour:
        return HourEdit::format(value);
    default:
        return value.toString();
    }
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ValueKind kind = grid[index.column()].kind;
    if (role == Qt::DisplayRole)
        return display(DatasetModel::data(index, Qt::EditRole), kind);
    if (role == Qt::ForegroundRole && dataset().isStale())
        return QColor(Qt::gray);
    if (role == Qt::TextAlignmentRole)
        return int((kind == ValueKind::Money || kind == ValueKind::Integer ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole && columnColours[index.column()].isValid())
        return columnColours[index.column()];
    return DatasetModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < grid.size()) {
        if (role == Qt::BackgroundRole && columnColours[section].isValid())
            return columnColours[section];
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return DatasetModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags result = DatasetModel::flags(index);
    // readOnly clears only the editable flag; selection and the other flags stay as DatasetModel
    // gives them.
    return index.isValid() && grid[index.column()].readOnly ? result & ~Qt::ItemIsEditable : result;
}

int setUpGrid(QTableView *view, GridModel *model, bool readOnly)
{
    model->setEditable(!readOnly);
    // A view keeps its former selection model when given another model; it is of no
    // use any more.
    QItemSelectionModel *former = view->selectionModel();
    view->setModel(model);
    if (former && former != view->selectionModel())
        former->deleteLater();
    // A notice left by an earlier call on this view is deleted before a new one is made for this
    // model's dataset.
    delete view->findChild<StaleNotice *>(QString(), Qt::FindDirectChildrenOnly);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    if (readOnly) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    int width = 0;
    for (int i = 0; i < model->gridColumns().size(); ++i) {
        view->setColumnWidth(i, model->gridColumns()[i].width);
        // The returned width is the sum of the declared widths, before any stretch or fit: columns
        // of 100, 200 and 300 give 600.
        width += model->gridColumns()[i].width;
    }
    // The declared widths stay; the last column takes what is left of the grid.
    view->horizontalHeader()->setStretchLastSection(true);
    // Comes after setModel, so the selection model followed is the one the new model got.
    model->follow(view->selectionModel());
    new StaleNotice(model->dataset(), view);
    return width;
}
