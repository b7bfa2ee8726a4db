#include "GridModel.h"

#include "Money.h"

#include <QDate>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace {

QList<DatasetModel::Column> modelColumns(const QList<GridColumn> &columns)
{
    QList<DatasetModel::Column> result;
    for (const GridColumn &c : columns)
        result.append({c.field, c.title});
    return result;
}

} // namespace

GridModel::GridModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent)
    : DatasetModel(dataset, modelColumns(columns), parent), grid(std::move(columns)), headerColours(grid.size())
{
}

void GridModel::setHeaderColour(int section, const QColor &colour)
{
    headerColours[section] = colour;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

QString GridModel::display(const QVariant &value, ValueKind kind)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case ValueKind::Money:
        return Money::format(value.toDouble());
    case ValueKind::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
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
    if (role == Qt::TextAlignmentRole)
        return int((kind == ValueKind::Money || kind == ValueKind::Integer ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    return DatasetModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < grid.size()) {
        if (role == Qt::BackgroundRole && headerColours[section].isValid())
            return headerColours[section];
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return DatasetModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags result = DatasetModel::flags(index);
    return index.isValid() && grid[index.column()].readOnly ? result & ~Qt::ItemIsEditable : result;
}

int setUpGrid(QTableView *view, GridModel *model, bool readOnly)
{
    model->setEditable(!readOnly);
    view->setModel(model);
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
        width += model->gridColumns()[i].width;
    }
    model->follow(view->selectionModel());
    return width;
}
