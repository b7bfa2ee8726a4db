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

// Runs `act` on the next modal dialog once it is shown (whose object name is `name`
// when one is given), while the code under test waits in the dialog's event loop.
inline void onNextModal(std::function<void(QWidget *)> act, const QString &name = {})
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act, name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (!name.isEmpty() && modal->objectName() != name))
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

} // namespace WidgetTesting
