#pragma once

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TDataFinance;

// Wipes the entered data after the initialisation password, with a backup first.
class TFrminitialisation : public QDialog {
    Q_OBJECT
public:
    explicit TFrminitialisation(TDataFinance &finance, QWidget *parent = nullptr);

    QLineEdit *motPasse() const { return password; }
    QButtonGroup *types() const { return kinds; }
    void accept() override;
    // Replaces the initialisation password; the current one must be typed first.
    void changerMotPasse();

private:
    TDataFinance &finance;
    QLineEdit *password;
    QButtonGroup *kinds;
};

// The SQL script area: several statements run in one transaction, the rows of a query
// shown below. "Fermer" only hides it: the text stays for the next showing.
class TScriptArea : public QWidget {
    Q_OBJECT
public:
    explicit TScriptArea(TDataFinance &finance, QWidget *parent = nullptr);

    QPlainTextEdit *script() const { return text; }
    QTableWidget *rows() const { return grid; }
    void executer();

private:
    TDataFinance &finance;
    QPlainTextEdit *text;
    QTableWidget *grid;
};

namespace Administration {

// The right a backup needs. A backup is every row of the company, its users' password
// hashes included, in one file: the right that may wipe the database may copy it.
inline const QString droitSauvegarde = QStringLiteral("Initialisation");

// Backs the open database up to a dated file beside it and says where; refused unless a
// signed-in user holds the right above.
void sauvegarder(TDataFinance &finance, QWidget *parent);

} // namespace Administration
