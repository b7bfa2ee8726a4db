#pragma once

#include "GridModel.h"

#include <QStyledItemDelegate>
#include <functional>

// How a cell of an editable grid is typed in: the field of its kind (amounts with three
// decimals, dates as dd/mm/yyyy), or a box proposing a pick list of values. A typed text
// that is no amount or no date is refused with a message; the cell keeps its value.
class FieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FieldDelegate(ValueKind kind, QStringList pickList, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Enter or Up arrow in a cell being typed in: the cell is stored and closed, then
    // this runs with the key, so that one key both keeps the value and moves on.
    std::function<void(int key)> afterKey;
    // A right-click in a cell being typed in opens the grid's menu, not the text's.
    bool gridMenu = false;
    // What an amount typed in the cell may be; another is refused as its field refuses it.
    AmountSign sign = AmountSign::any;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ValueKind kind;
    QStringList pickList;
    mutable bool refused = false; // the last text stored was refused
};
