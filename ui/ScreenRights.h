#pragma once

#include <QString>
#include <functional>
#include <optional>

class Droits;
class QAbstractButton;
class QPushButton;
class QWidget;

// What a screen's button needs beyond the right that opened its screen: the right of the
// main-menu command that opens what the button opens or writes ("Type de Dépenses" for
// the expense screen's button opening the expense types), or nothing when the button acts
// on its own screen only (closes it, posts its record, prints what it shows). There is no
// default: each button says which.
class ButtonRight {
public:
    static ButtonRight ownScreen() { return ButtonRight(QString()); }
    static ButtonRight of(const QString &caption) { return ButtonRight(caption); }
    // Empty for a button of its own screen.
    const QString &caption() const { return right; }

private:
    explicit ButtonRight(QString caption) : right(std::move(caption)) {}
    QString right;
};

// The one check of rights for the screens' own buttons, and the right each open screen
// was opened under.
namespace ScreenRights {

// A button acting on its own screen only; the caller connects it.
QPushButton *ownButton(const QString &caption, QWidget *parent);

// A button running `action` when clicked. Under a right, it is enabled only while the
// signed-in user holds it, following each sign-in, and a click that reaches it anyway is
// refused with a message.
QPushButton *button(const QString &caption, const ButtonRight &right, const Droits &droits, QWidget *parent,
                    std::function<void()> action);

// What a button declared: the right it needs, empty for one of its own screen; nothing
// for a button made otherwise.
std::optional<QString> declared(const QAbstractButton *button);

// Enables a button when `enabled` is true and its right, if any, is held.
void setEnabled(QAbstractButton *button, bool enabled);

// The right a screen was opened under: a main-menu command's caption, or empty for one
// that needs none; nothing when unknown.
void setScreenRight(QWidget *screen, const QString &right);
std::optional<QString> screenRight(const QWidget *screen);

} // namespace ScreenRights
