#include "FieldDelegate.h"

#include "AmountEdit.h"
#include "DateEdit.h"
#include "EditScreen.h"
#include "Money.h"

#include <QComboBox>
#include <QKeyEvent>

FieldDelegate::FieldDelegate(ValueKind kind, QStringList pickList, QObject *parent)
    : QStyledItemDelegate(parent), kind(kind), pickList(std::move(pickList))
{
}

QWidget *FieldDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    if (!pickList.isEmpty()) {
        auto *box = new QComboBox(parent);
        box->setEditable(true); // the list proposes; any text stays possible
        box->addItems(pickList);
        editor = box;
    } else if (kind == ValueKind::Money || kind == ValueKind::Date) {
        editor = createFieldWidget(kind, parent);
        if (auto *amount = qobject_cast<AmountEdit *>(editor))
            amount->setSign(sign);
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // The editor lets the right-click go on to the grid under it.
    if (editor && gridMenu)
        editor->setContextMenuPolicy(Qt::NoContextMenu);
    return editor;
}

void FieldDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The cell is stored as soon as the editor closes, before the field has read its own text.
    // A refused text is told once and put back to the cell's value, so that closing the
    // field does not tell it again.
    if (auto *date = qobject_cast<DateEdit *>(editor)) {
        if (!date->commitText()) {
            date->setDate(index.data(Qt::EditRole));
            refused = true;
            return;
        }
        model->setData(index, date->date());
        return;
    }
    if (auto *amount = qobject_cast<AmountEdit *>(editor)) {
        if (!amount->commitText()) {
            amount->setAmount(index.data(Qt::EditRole));
            refused = true;
            return;
        }
        model->setData(index, amount->amount());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool FieldDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (afterKey && editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up) {
            refused = false;
            emit commitData(editor);
            if (refused && key != Qt::Key_Up)
                return true; // the clerk corrects the cell, told why
            // The view lets go of the filters of its own delegate only: without this one,
            // the editor leaving would be stored and closed a second time.
            editor->removeEventFilter(this);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            afterKey(key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
