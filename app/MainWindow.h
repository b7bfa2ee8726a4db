#pragma once

#include "SignInGuard.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>

class QMdiArea;
class QMenu;
class ScreenFront;
class TDataFinance;

// The frame of every screen: menus and toolbar pages holding every command, and the
// child windows of the working screens. Commands start disabled; a sign-in enables
// those the user's rights name, and only those: the screens of the user before that the
// new one may not use close.
class Tfrmmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrmmain(TDataFinance &finance, QWidget *parent = nullptr);

    TDataFinance &finance() const { return data; }

    // The command of a menu caption (ampersands as the menu writes them).
    QAction *command(const QString &caption) const;
    // A button by its text or hint: "Clients/Soldes", or "Ouvrir" for the quick-access bar.
    QAction *toolbarButton(const QString &textOrHint) const;

    // Brings the child window of this kind to the front, or creates it.
    void openOrActivate(const QString &kind, const std::function<QWidget *()> &create);
    // A child window of its own for the screen created, under the right of the command
    // that opens it; none when `create` gives none (its prompt was cancelled).
    void openChild(const std::function<QWidget *()> &create);
    QMdiArea *area() const { return mdi; }

    // Sign-in: the splash screen, then the sign-in dialog. "Ouvrir" signs in again, as
    // the same user or another, whose rights replace those before.
    void firstShowing();
    bool signIn();
    SignInGuard &signInGuard() { return guard; }

    // How the sign-in asks for a name and password (replaced by tests).
    struct Credentials {
        QString identite;
        QString password;
    };
    std::function<std::optional<Credentials>(const QStringList &identities)> askCredentials;
    int splashMilliseconds = 3000;

    void quitter();
    void cascade();
    void mosaique();
    void arranger();
    void suivant();
    void precedent();
    void fermerToutes();
    void calculatrice();
    void configImprimante();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QWidget *buildTop();
    QWidget *buildToolbar();
    void listWindows(QMenu *fenetres);
    void applyRights();
    void fermerEcransInterdits();
    void runUnder(const QString &right, const std::function<void()> &run);

    TDataFinance &data;
    SignInGuard guard;
    QMdiArea *mdi;
    ScreenFront *front;
    std::map<QString, QAction *> commands; // by caption
    std::map<QString, QMenu *> menus;      // top menus and sub-menus by caption
    std::map<QString, QAction *> buttons;  // toolbar buttons by text or hint
    QList<QAction *> windowEntries;        // the Fenêtres menu's own entries
    std::map<QAction *, QString> rightOf;  // the right each command or sub-menu needs; none: always enabled
    std::optional<QString> opening;        // the right of the command being run
    bool shown = false;
    bool signingIn = false;
};

