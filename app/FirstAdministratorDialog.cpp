/*
 * Collects the first administrator of a database that has no users yet: a two-character matricule,
 * an identity kept in upper case as it is typed, and a password typed twice. The constructor only
 * builds the form. ask runs it modally. The overridden accept is the one place that writes: it
 * hands the fields to Users::createAdministrator and closes only when that succeeds, so Cancel or
 * a closed window creates nobody.
 */
#include "FirstAdministratorDialog.h"

#include "FieldNavigation.h"
#include "StoreError.h"
#include "Users.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

FirstAdministratorDialog::FirstAdministratorDialog(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), db(db), matricule(new QLineEdit), identite(new QLineEdit), password(new QLineEdit),
      confirmation(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Premier administrateur"));
    matricule->setObjectName(QStringLiteral("matricule"));
    matricule->setMaxLength(2);
    identite->setObjectName(QStringLiteral("identite"));
    identite->setMaxLength(40);
    // Upper-casing replaces the whole text, which would throw the cursor to the end, so the
    // position is saved and put back. textEdited is not raised by setText, so this handler does
    // not call itself.
    connect(identite, &QLineEdit::textEdited, identite, [this](const QString &text) {
        const int at = identite->cursorPosition();
        identite->setText(text.toUpper());
        identite->setCursorPosition(at);
    });
    for (QLineEdit *edit : {password, confirmation})
        edit->setEchoMode(QLineEdit::Password);
    password->setObjectName(QStringLiteral("password"));
    confirmation->setObjectName(QStringLiteral("confirmation"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Matricule"), matricule);
    form->addRow(QStringLiteral("Identité"), identite);
    form->addRow(QStringLiteral("Mot de Passe"), password);
    form->addRow(QStringLiteral("Confirmation"), confirmation);

    // Enter moves down the fields; from the last it validates, through the default button.
    auto *navigation = new FieldNavigation(this);
    for (QLineEdit *edit : {matricule, identite, password})
        navigation->watch(edit);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral(
        "Cette base n'a encore aucun utilisateur.\nCréez l'administrateur, qui recevra tous les droits."));
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// The dialog lives on the stack for the length of exec. Accepted can only come from the overridden
// accept after the creation went through.
bool FirstAdministratorDialog::ask(QWidget *parent, QSqlDatabase db)
{
    FirstAdministratorDialog dialog(db, parent);
    return dialog.exec() == QDialog::Accepted;
}

void FirstAdministratorDialog::accept()
{
    // A mismatch writes nothing and leaves the dialog open, with the focus on the confirmation to
    // retype.
    if (password->text() != confirmation->text()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Les deux mots de passe diffèrent."));
        confirmation->setFocus();
        return;
    }
    try {
        Users::createAdministrator(db, matricule->text(), identite->text(), password->text());
    } catch (const StoreError &error) {
        QMessageBox::warning(this, windowTitle(), error.message());
        return;
    }
    QDialog::accept();
}
