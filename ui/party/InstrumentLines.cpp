/*
 * Defines the instrument grid's layout lookups, its cell editors and the grid view. When
 * `pickList` returns a list for a column, `createEditor` makes an editable combo box; otherwise it
 * makes an amount, date or plain line edit according to the column's kind. `setModelData` parses
 * what was typed, refuses a bad amount or date by restoring the old value and showing an error,
 * and writes to the model only when `sameCell` sees a change. The delegate's event filter and the
 * grid's own key handlers pass Enter, the arrows and Tab to the `onKey` callback, and pass Escape
 * to `escaped`. The grid opens an editor on a cursor move only while it holds the focus.
 */
#include "InstrumentLines.h"

#include "AmountEdit.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "Money.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using InstrumentLines::InstrumentType;

namespace {

// This is the list `natures()` returns, and `setModelData` uses the same spellings to normalise
// the Type column.
const QStringList allNatures = {"Espèce", "Chèque", "Effet", "Virement", "Avoir", "Impayé"};

// An editor's calculator or calendar button takes room a grid cell has not; F4 opens them.
void withoutButtons(QLineEdit *edit)
{
    // `actions()` returns a list by value, so removing actions inside the loop does not disturb
    // the iteration.
    for (QAction *action : edit->actions())
        edit->removeAction(action);
}

} // namespace

const QStringList &InstrumentLines::natures()
{
    return allNatures;
}

int InstrumentLines::Layout::length(const QString &field) const
{
    const auto it = lengths.find(field);
    // A field missing from `lengths` gives 0, which `createEditor` takes as no maximum length.
    return it == lengths.end() ? 0 : it->second;
}

const InstrumentType *InstrumentLines::Layout::instrumentType(const QString &nature) const
{
    // The text is trimmed, but `contains` is case-sensitive: " Chèque " finds the type listing
    // "Chèque", while "chèque" finds none. The pointer returned points into `types` and is only
    // valid while that vector is left unchanged.
    const QString type = nature.trimmed();
    for (const InstrumentType &t : types)
        if (t.natures.contains(type))
            return &t;
    return nullptr;
}

bool InstrumentDelegate::sameCell(const QVariant &before, const QVariant &after, ValueKind kind)
{
    // A null value and a blank or whitespace-only text both count as empty, so clearing an already
    // blank cell writes nothing.
    const bool emptyBefore = before.isNull() || before.toString().trimmed().isEmpty();
    const bool emptyAfter = after.isNull() || after.toString().trimmed().isEmpty();
    if (emptyBefore || emptyAfter)
        return emptyBefore == emptyAfter;
    switch (kind) {
    case ValueKind::Money:
        // Amounts are compared to the thousandth. For example, 12.3456 and 12.3459 both round to
        // 12346 and count as the same.
        return qRound64(before.toDouble() * 1000) == qRound64(after.toDouble() * 1000);
    case ValueKind::Date:
        // Dates are compared as dates, so two texts spelling the same day are equal.
        return before.toDate() == after.toDate();
    default:
        return before.toString().trimmed() == after.toString().trimmed();
    }
}

QWidget *InstrumentDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The layout's columns are indexed by the view's column, so the layout must have a column for
    // every column of the model.
    const GridColumn &column = layout.columns[index.column()];
    const int length = layout.length(column.field);
    if (const auto list = pickList ? pickList(index.column()) : std::nullopt) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // `NoInsert` keeps typed text out of the pick list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFrame(false);
        combo->addItems(*list);
        if (length > 0)
            combo->lineEdit()->setMaxLength(length);
        // Keys reach the combo's inner line edit, not the box itself. `eventFilter` maps that line
        // edit back to its combo box.
        combo->lineEdit()->installEventFilter(const_cast<InstrumentDelegate *>(this));
        // A value picked from the list is taken at once.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // The commit happens only while the combo is shown and focused, so an activation at
            // any other time does not write.
            if (combo->isVisible() && combo->hasFocus())
                emit const_cast<InstrumentDelegate *>(this)->commitData(combo);
        });
        return combo;
    }
    QLineEdit *edit = nullptr;
    if (column.kind == ValueKind::Money)
        edit = new AmountEdit(parent);
    else if (column.kind == ValueKind::Date)
        edit = new DateEdit(parent);
    else
        edit = new QLineEdit(parent);
    withoutButtons(edit);
    edit->setFrame(false);
    // A length of 0 leaves the editor's default maximum length in place.
    if (length > 0)
        edit->setMaxLength(length);
    return edit;
}

void InstrumentDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Only the combo box is handled here: the amount and date editors take the raw value
        // through their own setters.
        combo->setCurrentText(value.toString());
        combo->lineEdit()->selectAll(); // typing replaces the value, as in the other cells
    } else if (auto *amount = qobject_cast<AmountEdit *>(editor))
        amount->setAmount(value);
    else if (auto *date = qobject_cast<DateEdit *>(editor))
        date->setDate(value);
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(value.toString());
}

void InstrumentDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const ValueKind kind = layout.columns[index.column()].kind;
    // The model's value is read before any write: it is needed to restore the editor and to test
    // for a change.
    const QVariant before = index.data(Qt::EditRole);
    QVariant after;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        QString text = combo->currentText().trimmed();
        // The case of the text is normalised but accents are not. For example, "effet" becomes
        // "Effet", while a text matching no nature stays as typed.
        if (index.column() == InstrumentLines::Nature) {
            // The type as the list spells it, whatever the case typed.
            for (const QString &nature : allNatures)
                if (QString::compare(nature, text, Qt::CaseInsensitive) == 0)
                    text = nature;
        }
        // An empty text becomes a null value, which `sameCell` treats as empty.
        after = text.isEmpty() ? QVariant() : QVariant(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty()) {
            after = QVariant();
        } else if (kind == ValueKind::Money) {
            const Money::Typed amount = Money::typed(text);
            if (!amount.amount) {
                // On a refusal the editor gets back the old amount with three decimals (12.5
                // becomes "12.500"), and the method returns without writing.
                edit->setText(before.isNull() ? QString() : QString::number(before.toDouble(), 'f', 3));
                Dialogs::showError(editor, amount.refusal);
                return;
            }
            after = *amount.amount;
        } else if (kind == ValueKind::Date) {
            const QDate date = DateEdit::parse(text);
            if (!date.isValid()) {
                // An invalid old date formats to an empty string, so the editor is cleared.
                edit->setText(before.toDate().toString(QStringLiteral("dd/MM/yyyy")));
                Dialogs::showError(editor, QStringLiteral("'%1' n'est pas une date valide (jj/mm/aaaa).").arg(text));
                return;
            }
            after = date;
        } else {
            after = text;
        }
    }
    // Writing only on a real change keeps an unchanged cell from marking the line as modified.
    if (!sameCell(before, after, kind))
        model->setData(index, after, Qt::EditRole);
}

bool InstrumentDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *owner = widget ? qobject_cast<QComboBox *>(widget->parentWidget()) : nullptr;
    // When the watched object is a combo box's line edit, `editor` is the combo box. This way
    // `onKey` and `editorIndex` get the widget the view created.
    QWidget *editor = owner && owner->lineEdit() == watched ? owner : widget;
    if (event->type() == QEvent::KeyPress && editor) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *combo = qobject_cast<QComboBox *>(editor);
        // While the combo's popup list is open, these keys belong to the list.
        const bool listOpen = combo && combo->view()->isVisible();
        // Keys with Alt or Ctrl are left to the default handling.
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // `onKey` returns true when it took the key, which then goes no further.
            if (!listOpen && plain && onKey && onKey(editor, key->key()))
                return true;
            break;
        case Qt::Key_Escape:
            if (!listOpen && escaped) {
                // Escape reloads the model's value into the editor before `escaped` runs, and the
                // key is consumed.
                setEditorData(editor, editorIndex(editor));
                escaped();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (editor != widget)
        return false; // the combo box's own line: its box has the view's filter
    // The base filter keeps the standard commit, close and focus-out handling for the editors.
    return QStyledItemDelegate::eventFilter(watched, event);
}

QModelIndex InstrumentDelegate::editorIndex(QWidget *editor)
{
    // An editor's parent is the viewport, whose parent is the view. The index returned is the
    // view's current cell, which is assumed to be the edited one.
    auto *view =
        qobject_cast<QAbstractItemView *>(editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr);
    return view ? view->currentIndex() : QModelIndex();
}

bool InstrumentGrid::hasFocusWithin() const
{
    const QWidget *focused = QApplication::focusWidget();
    // Focus on any descendant counts, so an open editor keeps the grid "focused".
    return focused && (focused == this || isAncestorOf(focused));
}

void InstrumentGrid::moveTo(const QModelIndex &index)
{
    setCurrentIndex(index);
    // `setCurrentIndex` may already have opened an editor through the `CurrentChanged` trigger.
    // The `EditingState` test avoids opening a second one.
    if (hasFocus() && state() != EditingState && index.isValid())
        edit(index);
}

bool InstrumentGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A re-read that moves the cursor while the user is elsewhere opens no editor.
    if (trigger == CurrentChanged && !hasFocusWithin())
        return false;
    return QTableView::edit(index, trigger, event);
}

void InstrumentGrid::keyPressEvent(QKeyEvent *event)
{
    // Keys reaching the grid itself, with no editor open, are offered to `onKey` with a null
    // editor.
    if (onKey && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && onKey(nullptr, event->key()))
        return;
    QTableView::keyPressEvent(event);
}

bool InstrumentGrid::focusNextPrevChild(bool next)
{
    // Tab focus moves go through `onKey` as Tab or Backtab. Unlike key presses, no modifier test
    // is applied here.
    if (onKey && onKey(nullptr, next ? Qt::Key_Tab : Qt::Key_Backtab))
        return true;
    return QTableView::focusNextPrevChild(next);
}
