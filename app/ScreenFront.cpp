#include "ScreenFront.h"

#include "DatasetUse.h"
#include "Dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

ScreenFront::ScreenFront(QMdiArea *area) : QObject(area)
{
    connect(area, &QMdiArea::subWindowActivated, this, &ScreenFront::activated);
}

void ScreenFront::leave()
{
    if (front && !left) {
        DatasetUse::rememberAll(front);
        left = true;
    }
}

void ScreenFront::stay()
{
    if (front && left) {
        left = false;
        catchUp(front);
    }
}

void ScreenFront::activated(QMdiSubWindow *window)
{
    // None in front means the frame lost the focus, to a dialog or another program: the
    // screen under it keeps driving.
    QWidget *screen = window ? window->widget() : nullptr;
    if (!screen || (screen == front && !left))
        return;
    if (front && !left)
        DatasetUse::rememberAll(front);
    front = screen;
    left = false;
    catchUp(screen);
}

void ScreenFront::catchUp(QWidget *screen)
{
    const QStringList errors = DatasetUse::catchUpAll(screen);
    if (!errors.isEmpty())
        Dialogs::showError(screen, errors.join(u'\n'));
}
