#pragma once

#include <QObject>

class QWidget;

// Enter moves to the next control of the tab order and Up arrow to the previous one,
// skipping controls that are not tab stops and wrapping around; Enter on a focused
// button presses it.
class FieldNavigation : public QObject {
    Q_OBJECT
public:
    explicit FieldNavigation(QWidget *form);
    // Adds a control of the form (a field, or a button reached by Enter).
    void watch(QWidget *control);

    static void PassageChampSuiv(QWidget *from);
    static void PassageChampprec(QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
