#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

// Driving real screens on the offscreen platform.
namespace WidgetTesting {

// Shows a window and makes it the active one, so that keys reach its focus.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Runs `act` on the next modal dialog once it is shown and active (whose object name is
// `name` when one is given), while the code under test waits in the dialog's event loop.
inline void onNextModal(std::function<void(QWidget *)> act, const QString &name = {})
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act, name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (!name.isEmpty() && modal->objectName() != name))
            return;
        // Its focus is given when it becomes the active window, which the platform does
        // on its own time: acting before would type into nothing.
        if (!modal->isActiveWindow()) {
            QApplication::setActiveWindow(modal);
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

// Presses Enter from the focused field until `valider` has the focus; the controls met on
// the way, in order. Empty when Enter stops moving or goes round without reaching it.
inline QWidgetList enterWalk(QWidget *valider)
{
    QWidgetList met;
    while (QApplication::focusWidget() != valider) {
        QWidget *at = QApplication::focusWidget();
        if (!at || met.contains(at))
            return {};
        met << at;
        QTest::keyClick(at, Qt::Key_Return);
    }
    return met;
}

// Whether each control lies after the one before it as the window shows them: lower, or
// on the same line further right.
inline bool inVisualOrder(const QWidgetList &controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i) {
        const QPoint before = controls[i - 1]->mapTo(controls[i - 1]->window(), QPoint(0, 0));
        const QPoint at = controls[i]->mapTo(controls[i]->window(), QPoint(0, 0));
        if (at.y() < before.y() || (at.y() == before.y() && at.x() <= before.x())) {
            qWarning("%s comes before %s", qPrintable(controls[i]->objectName()), qPrintable(controls[i - 1]->objectName()));
            return false;
        }
    }
    return true;
}

} // namespace WidgetTesting
