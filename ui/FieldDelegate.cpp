#include "FieldDelegate.h"

#include "AmountEdit.h"
#include "DateEdit.h"
#include "EditScreen.h"
#include "Money.h"

#include <QComboBox>

FieldDelegate::FieldDelegate(ValueKind kind, QStringList pickList, QObject *parent)
    : QStyledItemDelegate(parent), kind(kind), pickList(std::move(pickList))
{
}

QWidget *FieldDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!pickList.isEmpty()) {
        auto *box = new QComboBox(parent);
        box->setEditable(true); // the list proposes; any text stays possible
        box->addItems(pickList);
        return box;
    }
    if (kind == ValueKind::Money || kind == ValueKind::Date)
        return createFieldWidget(kind, parent);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void FieldDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The cell is stored as soon as the editor closes, before the field has read its own text.
    if (auto *date = qobject_cast<DateEdit *>(editor)) {
        const QDate typed = DateEdit::parse(date->text());
        model->setData(index, typed.isValid() ? QVariant(typed) : QVariant());
        return;
    }
    if (auto *amount = qobject_cast<AmountEdit *>(editor)) {
        const std::optional<double> typed = Money::parse(amount->text());
        model->setData(index, typed ? QVariant(*typed) : QVariant());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
