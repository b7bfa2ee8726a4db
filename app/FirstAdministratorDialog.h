#pragma once

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;

// Asked once, on a database without users: who administers it. The user created
// is granted every command of the rights list.
class FirstAdministratorDialog : public QDialog {
    Q_OBJECT
public:
    FirstAdministratorDialog(QSqlDatabase db, QWidget *parent = nullptr);
    // True when an administrator was created.
    static bool ask(QWidget *parent, QSqlDatabase db);

    void accept() override;

private:
    QSqlDatabase db;
    QLineEdit *matricule;
    QLineEdit *identite;
    QLineEdit *password;
    QLineEdit *confirmation;
};
