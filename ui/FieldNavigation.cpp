#include "FieldNavigation.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool canTake(const QWidget *w)
{
    return w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

void move(QWidget *from, bool forward)
{
    QWidget *w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != from && !canTake(w));
    if (w != from)
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
