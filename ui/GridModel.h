#pragma once

#include "DatasetModel.h"
#include "ValueKind.h"

#include <QColor>

class QTableView;

// One column of a grid: title, field, width in pixels, the column name its searches
// and sorts use (empty: not searchable), and how its values read.
struct GridColumn {
    QString title;
    QString field;
    int width = 100;
    QString search = {};
    ValueKind kind = ValueKind::Text;
    QString order = {}; // what a title click orders by, when not the search column
    QString searchOrder = {}; // the order of a search on this column; empty: the search column, descending
    bool readOnly = false;    // in an editable grid, shown only
    AmountSign sign = AmountSign::any; // what an amount typed in an editable grid may be
};

// A dataset model as the screens show it: amounts "# ##0.000" to the right, dates
// dd/mm/yyyy, and columns (cells and title) that can be coloured.
class GridModel : public DatasetModel {
    Q_OBJECT
public:
    GridModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    const QList<GridColumn> &gridColumns() const { return grid; }
    void setColumnColour(int column, const QColor &colour);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString display(const QVariant &value, ValueKind kind);

private:
    QList<GridColumn> grid;
    QList<QColor> columnColours;
};

// Sets a grid up the way every screen shows one: the declared widths, no row numbers,
// and its current row kept as the dataset's. A read-only grid selects whole rows; an
// editable one edits the dataset in place. Returns the width of the columns.
int setUpGrid(QTableView *view, GridModel *model, bool readOnly = true);

// Lets the columns of a grid wider than their declared widths use the room left: columns
// whose texts are cut widen as far as they need, the last takes the rest.
void fitColumnsToGrid(QTableView *view);
