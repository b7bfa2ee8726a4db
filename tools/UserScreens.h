#pragma once

#include "EditScreen.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class TDataFinance;

// The users and their rights: the users list, shown as a modal dialog, and the
// profile screen of one user.
namespace UserScreens {

// TFrmUtilisateur, created for one showing.
QDialog *createUsers(TDataFinance &finance, QWidget *parent);

} // namespace UserScreens

// One user's code, name and password with the rights check list. No password is
// ever shown: an existing user keeps its stored hash unless a new password is typed
// twice; a new user needs one.
class TFrmUtilisateurMAJ : public EditScreen {
    Q_OBJECT
public:
    TFrmUtilisateurMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    QListWidget *listMenu() const { return ListMenu; }
    // The checked entries, headers left out, in list order.
    QStringList checkedMenus() const;
    void selectTout();
    void aucun();

    void accept() override;

private:
    bool inserting() const;
    void checkStored();

    TDataFinance &finance;
    QString formerMatricule; // the stored code, before any change typed here
    QListWidget *ListMenu;
    QLineEdit *motPasse;
    QLineEdit *confirmation;
};
