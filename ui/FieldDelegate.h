#pragma once

#include "GridModel.h"

#include <QStyledItemDelegate>

// How a cell of an editable grid is typed in: the field of its kind (amounts with three
// decimals, dates as dd/mm/yyyy), or a box proposing a pick list of values.
class FieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FieldDelegate(ValueKind kind, QStringList pickList, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    ValueKind kind;
    QStringList pickList;
};
