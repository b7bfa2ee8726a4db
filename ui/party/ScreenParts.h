#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

// Small pieces the payment screen's files share.
namespace ScreenParts {

// Shown, not typed in: on the window's background and skipped by Enter and Tab.
inline void showOnly(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setReadOnly(true);
    widget->setFocusPolicy(Qt::NoFocus);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
}

// Set while the screen moves the grid's cursor or changes its lines itself, so that the
// view's own signals are not taken for the user's moves.
class Busy {
public:
    explicit Busy(bool &flag) : flag(flag), before(flag) { flag = true; }
    ~Busy() { flag = before; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &flag;
    bool before;
};

} // namespace ScreenParts
