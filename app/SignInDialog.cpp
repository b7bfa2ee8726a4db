/*
 * Builds the modal sign-in dialog: an editable list of known identities whose typed text is turned
 * to upper case, a masked password field, and two buttons wired to accept and reject. The
 * constructor lays these out at a fixed size and sets the tab order the field navigation follows.
 * ask() runs the dialog and returns the name and password together only when it was accepted.
 */
#include "SignInDialog.h"

#include "FieldNavigation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmMotPasseUser::TFrmMotPasseUser(const QStringList &identities, QWidget *parent)
    : QDialog(parent), eIdentite(new QComboBox(this)), eMotPasse(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFrmMotPasseUser"));
    setWindowTitle(QStringLiteral("Connexion à KESTA FINANCE"));
    eIdentite->setObjectName(QStringLiteral("eIdentite"));
    eIdentite->setEditable(true);
    eIdentite->addItems(identities);
    // Index -1 leaves the name field empty even when identities are offered, so no user is
    // preselected.
    eIdentite->setCurrentIndex(-1);
    eIdentite->setMinimumWidth(260);
    // textEdited fires for the user's typing only, not for setText, so rewriting the text here
    // does not trigger itself again. The cursor is restored because setText moves it to the end:
    // typing "b" between "A" and "C" gives "ABC" with the cursor after the B.
    connect(eIdentite->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = eIdentite->lineEdit()->cursorPosition();
        eIdentite->lineEdit()->setText(text.toUpper());
        eIdentite->lineEdit()->setCursorPosition(at);
    });
    eMotPasse->setObjectName(QStringLiteral("eMotPasse"));
    eMotPasse->setEchoMode(QLineEdit::Password);

    auto *valider = new QPushButton(QStringLiteral("Valider"), this);
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    // Neither button becomes a default, so Enter in a field never accepts or closes the dialog by
    // itself.
    valider->setAutoDefault(false);
    fermer->setAutoDefault(false);
    connect(valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *navigation = new FieldNavigation(this);
    for (QWidget *w : std::initializer_list<QWidget *>{eIdentite, eMotPasse, valider})
        navigation->watch(w);
    // Enter follows what the dialog shows, top to bottom, whatever the order of creation.
    setTabOrder(eIdentite, eMotPasse);
    setTabOrder(eMotPasse, valider);
    setTabOrder(valider, fermer);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Utilisateur"), eIdentite);
    form->addRow(QStringLiteral("Mot de Passe"), eMotPasse);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(valider);
    buttons->addWidget(fermer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    eIdentite->setFocus();
}

QString TFrmMotPasseUser::identite() const
{
    // The picked or typed text, already upper-cased; it is not trimmed.
    return eIdentite->currentText();
}

QString TFrmMotPasseUser::password() const
{
    return eMotPasse->text();
}

std::optional<std::pair<QString, QString>> TFrmMotPasseUser::ask(QWidget *parent, const QStringList &identities)
{
    TFrmMotPasseUser dialog(identities, parent);
    // Fermer, Escape or closing the window all end without acceptance and give nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair{dialog.identite(), dialog.password()};
}
