/*
 * Moves the focus through a form's tab order on Enter and Up arrow for each control given to
 * watch. The event filter takes those keys, lets a CheckedEdit that refuses its text keep them,
 * clicks buttons, and otherwise walks the focus chain from the control to the next widget that can
 * take the focus, wrapping round.
 */
#include "FieldNavigation.h"

#include "CheckedEdit.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The widget that takes the focus for `w`: an editable combo box for its line, say.
QWidget *focusTaker(QWidget *w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

bool canTake(QWidget *w, const QWidget *current)
{
    // A widget is skipped when hidden in its window, disabled, not a tab stop, or when its focus
    // would land on the widget being left, as a combo box's own line would.
    return w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
        && focusTaker(w) != current;
}

void move(QWidget *from, bool forward)
{
    const QWidget *current = focusTaker(from);
    QWidget *w = from;
    // Coming back to `from` after a full turn means no widget can take the focus, and it stays
    // where it is.
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !canTake(w, current));
    if (w != from)
        focusTaker(w)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace

FieldNavigation::FieldNavigation(QWidget *form) : QObject(form) {}

void FieldNavigation::watch(QWidget *control)
{
    control->installEventFilter(this);
}

void FieldNavigation::PassageChampSuiv(QWidget *from)
{
    move(from, true);
}

void FieldNavigation::PassageChampprec(QWidget *from)
{
    move(from, false);
}

bool FieldNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A value refused keeps the focus in its field.
        if (auto *checked = qobject_cast<CheckedEdit *>(widget); checked && !checked->commitText())
            return true;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->click();
        else
            PassageChampSuiv(widget);
        return true;
    }
    if (key == Qt::Key_Up) {
        PassageChampprec(widget);
        return true;
    }
    return false;
}
