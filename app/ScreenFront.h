#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Follows the child window in front of the main window. Screens share datasets and the
// one in front drives them: the screen that leaves the front remembers what its datasets
// showed, and shows it again when it comes back, read afresh if anything was written
// meanwhile (DatasetUse).
class ScreenFront : public QObject {
    Q_OBJECT
public:
    explicit ScreenFront(QMdiArea *area);

    // A screen, or the prompt before it, is about to read the shared datasets before it
    // has a window: the screen in front remembers what it shows first.
    void leave();
    // Nothing was opened after all: the screen in front takes its datasets back.
    void stay();

private:
    void activated(QMdiSubWindow *window);
    void catchUp(QWidget *screen);

    QPointer<QWidget> front;
    bool left = false; // `front` remembered what it shows before a new screen opened
};
