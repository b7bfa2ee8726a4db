/*
 * Three administration tools share one TDataFinance: a dialog that wipes entered data once the
 * initialisation password is checked, a widget that runs a typed SQL script and lists the rows it
 * returns, and a backup command that needs a signed-in user with a given right. Each tool reaches
 * the database only through finance, its session or its settings. Each one catches a StoreError
 * and shows it in an error dialog rather than letting it leave the slot. In the dialog, each radio
 * button's id is the integer of an Initialisation::Kind, so the checked id handed to run is the
 * kind chosen.
 */
#include "Administration.h"

#include "Dialogs.h"
#include "FirebirdAdmin.h"
#include "GridModel.h"
#include "Initialisation.h"
#include "ScreenRights.h"
#include "ScriptRunner.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The dialog keeps a reference to finance, so the TDataFinance given must outlive it.
TFrminitialisation::TFrminitialisation(TDataFinance &finance, QWidget *parent) : QDialog(parent), finance(finance)
{
    setObjectName(QStringLiteral("TFrminitialisation"));
    setWindowTitle(QStringLiteral("Initialisation"));
    auto *warning = new QLabel(QStringLiteral("Cette Procedure efface toutes les données saisie, \n"
                                              "les données ne seront plus récupérables."),
                               this);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning->setStyleSheet(QStringLiteral("color: red"));

    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("MotPasse"));
    password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Mot de Passe"), password);

    auto *choice = new QGroupBox(QStringLiteral(" Type d'Initialisation "), this);
    auto *choices = new QVBoxLayout(choice);
    kinds = new QButtonGroup(this);
    // Each caption is paired with the kind it runs; adding a kind here is enough to offer it,
    // since the button id carries the kind.
    const std::pair<QString, Initialisation::Kind> offered[] = {
        {QStringLiteral("Initialisation Des Mouvements"), Initialisation::Kind::Mouvements},
        {QStringLiteral("Initialisation Complète"), Initialisation::Kind::Complete},
    };
    for (const auto &[caption, kind] : offered) {
        auto *button = new QRadioButton(caption, choice);
        // accept converts checkedId() straight back into a Kind, so each id must stay equal to its
        // enum value.
        kinds->addButton(button, int(kind));
        choices->addWidget(button);
    }
    // Mouvements, the narrower wipe, starts checked so that checkedId() names an offered kind even
    // when OK is pressed at once.
    kinds->button(int(Initialisation::Kind::Mouvements))->setChecked(true);

    auto *ok = ScreenRights::ownButton(QStringLiteral("OK"), this);
    // As default button, OK takes Enter, including Enter typed in the password field.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *changer = ScreenRights::ownButton(QStringLiteral("Changer le Mot de Passe"), this);
    // Without this, focus on the password-change button would make it take Enter instead of OK.
    changer->setAutoDefault(false);
    connect(changer, &QPushButton::clicked, this, &TFrminitialisation::changerMotPasse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(changer);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addLayout(form);
    layout->addWidget(choice);
    layout->addLayout(buttons);
    // Focus starts in the password field so the user can type and press Enter.
    password->setFocus();
}

// Returns before QDialog::accept on a wrong password or a StoreError, so the dialog stays open for
// another try; only a completed run closes it.
void TFrminitialisation::accept()
{
    try {
        if (!Initialisation::checkPassword(finance, password->text())) {
            Dialogs::inform(this, windowTitle(), QStringLiteral("Mot de Passe Incorrect"));
            return;
        }
        // The string run returns is shown to the user as the place where the database was backed
        // up before the wipe.
        const QString backup = Initialisation::run(finance, Initialisation::Kind(kinds->checkedId()));
        Dialogs::inform(
            this, windowTitle(),
            QStringLiteral("Initialisation efféctuée\nLa base a été sauvegardée avant dans %1").arg(backup));
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    // Reached only after run returned, so the caller sees Accepted only for a completed
    // initialisation.
    QDialog::accept();
}

// The current password, typed in the main field, is checked before a modal sub-dialog asks for the
// new one twice; the change is stored only when both entries are equal.
void TFrminitialisation::changerMotPasse()
{
    try {
        if (!Initialisation::checkPassword(finance, password->text())) {
            Dialogs::inform(this, windowTitle(),
                            QStringLiteral("Tapez d'abord le mot de passe actuel dans « Mot de Passe »."));
            return;
        }
        // The sub-dialog lives on the stack and owns its layout, fields and button, so their texts
        // are read before the function returns and destroys them.
        QDialog ask(this);
        ask.setObjectName(QStringLiteral("NouveauMotPasse"));
        ask.setWindowTitle(QStringLiteral("Mot de Passe d'Initialisation"));
        auto *form = new QFormLayout(&ask);
        auto *nouveau = new QLineEdit(&ask), *confirmation = new QLineEdit(&ask);
        nouveau->setObjectName(QStringLiteral("Nouveau"));
        confirmation->setObjectName(QStringLiteral("Confirmation"));
        for (QLineEdit *edit : {nouveau, confirmation})
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Nouveau"), nouveau);
        form->addRow(QStringLiteral("Confirmation"), confirmation);
        auto *ok = ScreenRights::ownButton(QStringLiteral("OK"), &ask);
        connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
        form->addRow(ok);
        // Closing the sub-dialog any other way than OK, for example with Escape, leaves the
        // password unchanged.
        if (ask.exec() != QDialog::Accepted)
            return;
        // Only equality is tested here, so two equal entries of any text, an empty one included,
        // are passed to changePassword.
        if (nouveau->text() != confirmation->text()) {
            Dialogs::inform(this, windowTitle(), QStringLiteral("Le mot de passe et sa confirmation diffèrent."));
            return;
        }
        Initialisation::changePassword(finance, nouveau->text());
        // The field still holds the old password; clearing it means the next OK must be given the
        // new one.
        password->clear();
        Dialogs::inform(this, windowTitle(), QStringLiteral("Mot de passe d'initialisation changé."));
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

// The area keeps a reference to finance and runs scripts on its session each time executer is
// called.
TScriptArea::TScriptArea(TDataFinance &finance, QWidget *parent) : QWidget(parent), finance(finance)
{
    setObjectName(QStringLiteral("TScriptArea"));
    setWindowTitle(QStringLiteral("Exécuter Script"));
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Script"));
    text->setPlaceholderText(QStringLiteral("Instructions SQL séparées par « ; »"));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    text->setFont(fixed);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("Resultat"));
    // The result grid is read-only: its cells are display strings, not values written back.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();

    auto *executer = ScreenRights::ownButton(QStringLiteral("Exécuter Script"), this);
    auto *fermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    connect(executer, &QPushButton::clicked, this, &TScriptArea::executer);
    // Hidden, not destroyed: the text stays as typed.
    connect(fermer, &QPushButton::clicked, this, [this] { (parentWidget() ? parentWidget() : this)->hide(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(executer);
    buttons->addWidget(fermer);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text, 2);
    layout->addLayout(buttons);
    layout->addWidget(grid, 3);
}

// The whole text goes to runSqlScript in one call; a StoreError shows the message and leaves the
// previous result in the grid.
void TScriptArea::executer()
{
    ScriptResult result;
    try {
        result = runSqlScript(finance.session(), text->toPlainText());
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    // clear drops items and header labels before the grid is resized to the new result; a script
    // that returns no columns leaves an empty grid.
    grid->clear();
    grid->setColumnCount(int(result.columns.size()));
    grid->setRowCount(int(result.rows.size()));
    grid->setHorizontalHeaderLabels(result.columns);
    for (int row = 0; row < int(result.rows.size()); ++row) {
        for (int column = 0; column < int(result.columns.size()); ++column) {
            const QVariant value = result.rows[size_t(row)][column];
            // Only QDate values get the date display; every other type, numbers included, is shown
            // through the text display.
            const ValueKind kind = value.typeId() == QMetaType::QDate ? ValueKind::Date : ValueKind::Text;
            grid->setItem(row, column, new QTableWidgetItem(GridModel::display(value, kind)));
        }
    }
    // The message is shown after every run without an error, whether or not the script returned
    // rows.
    Dialogs::inform(this, windowTitle(), QStringLiteral("Sql Exécuté"));
}

// The right is checked before any file name is built, so a refused request touches neither the
// disk nor the database.
void Administration::sauvegarder(TDataFinance &finance, QWidget *parent)
{
    // Both conditions are needed: a user who is not signed in is refused even if the rights object
    // would grant droitSauvegarde.
    if (!finance.signedIn || !finance.droits.accorde(droitSauvegarde)) {
        Dialogs::inform(parent, QStringLiteral("Sauvegarde"),
                        QStringLiteral("La sauvegarde demande un utilisateur connecté qui a le droit « %1 ».")
                            .arg(droitSauvegarde));
        return;
    }
    // FirebirdAdmin::datedFile builds the name from the settings and the current date and time;
    // the same name is later shown to the user.
    const QString file = FirebirdAdmin::datedFile(finance.settings(), QDateTime::currentDateTime());
    try {
        // A failure is reported with the engine's message under a fixed heading, and no success
        // message follows.
        FirebirdAdmin::backup(finance.settings(), file);
    } catch (const StoreError &error) {
        Dialogs::showError(parent, QStringLiteral("La sauvegarde a échoué :\n") + error.message());
        return;
    }
    Dialogs::inform(parent, QStringLiteral("Sauvegarde"), QStringLiteral("Base sauvegardée dans %1").arg(file));
}
