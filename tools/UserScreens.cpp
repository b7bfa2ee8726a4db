/*
 * Builds the users dialog and the profile editor of one user. createUsers makes a TFrmUtilisateur,
 * a modal dialog with two tabs: a ListScreen over the IUTILISATEUR dataset, whose editor factory
 * makes a TFrmUtilisateurMAJ, and a grid of refused sign-ins read from IConnexionEchouee.
 * TFrmUtilisateurMAJ is an EditScreen on the same IUTILISATEUR dataset, extended with two password
 * fields and a check list of rights built from rightsList. When the record is not being inserted,
 * the constructor remembers the stored code and ticks the rights Users::rights returns for it. On
 * accept it requires both passwords to match, then hands the former code, the ticked rights and
 * the password to Users::saveProfile, and keeps finance.matricule following a signed-in user whose
 * code changed.
 */
#include "UserScreens.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "FieldNavigation.h"
#include "ListScreen.h"
#include "RightsList.h"
#include "ScreenRights.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Users.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Built on the first call only and returned by reference, so every list made from it shares one
// declaration. Each column names the IUTILISATEUR field it shows, its width in pixels and its
// search label.
const ListDeclaration &usersDeclaration()
{
    // No password column: the table holds hashes, and nobody needs to see them.
    static const ListDeclaration declaration{
        .name = "ListeUtilisateurs",
        .caption = "Utilisateurs",
        .dataset = "IUTILISATEUR",
        .table = "UTILISATEUR",
        .columns =
            {
                {.title = "Matricule", .field = "MATRICULE", .width = 90, .search = "Matricule"},
                {.title = "Identité", .field = "IDENTITE", .width = 320, .search = "Identite"},
            },
        .gridName = "GridSortie",
        .buttonsBelowGrid = true,
    };
    return declaration;
}

// The refused sign-ins, latest first: date, hour, workstation and the name typed.
class ConnexionsRefusees : public QTableView {
public:
    // rows is bound by reference to the dataset finance holds under that name, not a copy, so this
    // grid and any other user of IConnexionEchouee share it.
    ConnexionsRefusees(TDataFinance &finance, QWidget *parent)
        : QTableView(parent), rows(finance.datasets()[QStringLiteral("IConnexionEchouee")])
    {
        setObjectName(QStringLiteral("GridConnexionsRefusees"));
        setUpGrid(this, new GridModel(rows,
                                      {{.title = "Date", .field = "DATEECHEC", .width = 90, .kind = ValueKind::Date},
                                       {.title = "Heure", .field = "HEUREECHEC", .width = 70},
                                       {.title = "Poste", .field = "POSTE", .width = 150},
                                       {.title = "Nom tapé", .field = "IDENTITE", .width = 180}},
                                      this));
        // Closing before opening makes each showing read the rows again instead of keeping a
        // dataset already open. A failed open leaves the grid empty and only reports the error.
        rows.close();
        if (!rows.open())
            Dialogs::showError(this, rows.lastError());
    }
    // The shared dataset is closed again when the grid goes, so it is not left open between
    // showings.
    ~ConnexionsRefusees() override { rows.close(); }

private:
    Dataset &rows;
};

// The users list as a modal dialog, its "Fermer" closing the dialog, and beside it the
// refused sign-ins.
class TFrmUtilisateur : public QDialog {
public:
    TFrmUtilisateur(TDataFinance &finance, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("TFrmUtilisateur"));
        setWindowTitle(QStringLiteral("Utilisateurs"));
        // Each showing starts from the whole list in name order.
        finance.datasets()[QStringLiteral("IUTILISATEUR")].setSql(
            QStringLiteral("select * from UTILISATEUR order by IDENTITE"));
        auto *pages = new QTabWidget(this);
        // The factory captures finance by reference, so finance must outlive this list and every
        // editor it makes.
        list = new ListScreen(
            finance, usersDeclaration(),
            [&finance](QWidget *editorParent) { return new TFrmUtilisateurMAJ(finance, editorParent); }, pages);
        // The list is a tab page owned by the tab widget; when its "Fermer" closes it, it must not
        // be deleted. The event filter installed next turns that close into accepting the dialog.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->installEventFilter(this);
        pages->addTab(list, QStringLiteral("Utilisateurs"));
        pages->addTab(new ConnexionsRefusees(finance, pages), QStringLiteral("Connexions refusées"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(pages);
        resize(560, 440);
    }

protected:
    // Only a Close sent to the list page is taken over: it is ignored, so the page stays in its
    // tab, and the whole dialog is accepted instead. Every other event goes through the usual
    // filtering.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == list && event->type() == QEvent::Close) {
            event->ignore();
            accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    ListScreen *list;
};

// group is built on every call, but the static declaration copies it only on the first call. Both
// fields carry the same group title. The code is limited to 2 characters and the name to 40, which
// is upper-cased.
const EditDeclaration &profileDeclaration()
{
    const QString group = QStringLiteral(" Utilisateur ");
    static const EditDeclaration declaration{
        .name = "TFrmUtilisateurMAJ",
        .caption = "Gestion Profil",
        .fields =
            {
                {.label = "Matricule", .field = "MATRICULE", .maxLength = 2, .group = group},
                {.label = "Identité", .field = "IDENTITE", .maxLength = 40, .upperCase = true, .group = group},
            },
        .cancelCaption = "Annuler",
    };
    return declaration;
}

// A masked entry of at most 64 characters, named so that it can be found by object name.
QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(64);
    return edit;
}

} // namespace

// A new dialog on each call, parented to parent.
QDialog *UserScreens::createUsers(TDataFinance &finance, QWidget *parent)
{
    return new TFrmUtilisateur(finance, parent);
}

// formerMatricule is read before anything can be typed, and trimmed, so it holds the stored code;
// it stays empty for a new record.
TFrmUtilisateurMAJ::TFrmUtilisateurMAJ(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("IUTILISATEUR")], profileDeclaration(), parent), finance(finance)
{
    valider()->setText(QStringLiteral("OK"));
    if (!inserting())
        formerMatricule = dataset().value(QStringLiteral("MATRICULE")).toString().trimmed();

    // The password fields join the user's frame, after the name.
    QWidget *identite = fieldWidget(QStringLiteral("IDENTITE"));
    // The password rows go into the form layout of the widget that holds the name field.
    auto *form = qobject_cast<QFormLayout *>(identite->parentWidget()->layout());
    motPasse = passwordField(QStringLiteral("MOTPASSE"), identite->parentWidget());
    confirmation = passwordField(QStringLiteral("CONFIRMATION"), identite->parentWidget());
    form->addRow(QStringLiteral("Mot de Passe"), motPasse);
    form->addRow(QStringLiteral("Confirmation"), confirmation);
    // Only an existing user gets the "inchangé" hint; a new user starts with blank fields and no
    // hint.
    if (!inserting()) {
        motPasse->setPlaceholderText(QStringLiteral("inchangé"));
        confirmation->setPlaceholderText(QStringLiteral("inchangé"));
    }
    auto *navigation = new FieldNavigation(this);
    navigation->watch(motPasse);
    navigation->watch(confirmation);
    // Tab goes from the name to the password and then to its confirmation.
    setTabOrder(identite, motPasse);
    setTabOrder(motPasse, confirmation);

    auto *attributions = new QGroupBox(QStringLiteral(" Attributions "), this);
    ListMenu = new QListWidget(attributions);
    ListMenu->setObjectName(QStringLiteral("ListMenu"));
    ListMenu->setMinimumSize(320, 380);
    // Each right shows its text as Users::shownRight gives it, while the raw caption is kept under
    // Qt::UserRole. checkStored compares against that caption and checkedMenus returns it, so the
    // shown text never reaches storage.
    for (const RightsEntry &entry : rightsList()) {
        auto *item = new QListWidgetItem(Users::shownRight(entry.caption), ListMenu);
        item->setData(Qt::UserRole, entry.caption);
        if (entry.header) {
            // Section titles: red on light grey, never granted.
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(Qt::red);
            item->setBackground(QColor(230, 230, 230));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    auto *selectTout = ScreenRights::ownButton(QStringLiteral("Select. Tout"), attributions);
    auto *aucun = ScreenRights::ownButton(QStringLiteral("Aucun"), attributions);
    connect(selectTout, &QPushButton::clicked, this, &TFrmUtilisateurMAJ::selectTout);
    connect(aucun, &QPushButton::clicked, this, &TFrmUtilisateurMAJ::aucun);
    auto *choices = new QHBoxLayout;
    choices->addWidget(selectTout);
    choices->addWidget(aucun);
    choices->addStretch();
    auto *column = new QVBoxLayout(attributions);
    column->addWidget(ListMenu);
    column->addLayout(choices);
    // The rights frame goes at index 1 of the screen's main layout. If that layout is not a box
    // layout, the frame is placed in no layout.
    if (auto *main = qobject_cast<QBoxLayout *>(layout()))
        main->insertWidget(1, attributions);

    // Ticking the stored rights needs the list filled first, so this comes after the loop above.
    if (!inserting())
        checkStored();
    fieldWidget(QStringLiteral("MATRICULE"))->setFocus();
}

bool TFrmUtilisateurMAJ::inserting() const
{
    return dataset().state() == Dataset::State::Insert;
}

// For each stored right, the first checkable item whose caption matches it, ignoring case, is
// ticked. For example, a stored "ventes" ticks the item captioned "Ventes". A stored right with no
// item is ignored. On a StoreError the message is shown and the rights ticked so far stay ticked.
void TFrmUtilisateurMAJ::checkStored()
{
    try {
        for (const QString &menu : Users::rights(finance, formerMatricule)) {
            for (int row = 0; row < ListMenu->count(); ++row) {
                QListWidgetItem *item = ListMenu->item(row);
                if ((item->flags() & Qt::ItemIsUserCheckable) && item->data(Qt::UserRole).toString().compare(menu, Qt::CaseInsensitive) == 0) {
                    item->setCheckState(Qt::Checked);
                    break;
                }
            }
        }
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

// Headers have no check state set and read as unchecked, so only real rights are returned.
QStringList TFrmUtilisateurMAJ::checkedMenus() const
{
    QStringList menus;
    for (int row = 0; row < ListMenu->count(); ++row)
        if (ListMenu->item(row)->checkState() == Qt::Checked)
            menus << ListMenu->item(row)->data(Qt::UserRole).toString();
    return menus;
}

void TFrmUtilisateurMAJ::selectTout()
{
    for (int row = 0; row < ListMenu->count(); ++row)
        if (ListMenu->item(row)->flags() & Qt::ItemIsUserCheckable)
            ListMenu->item(row)->setCheckState(Qt::Checked);
}

void TFrmUtilisateurMAJ::aucun()
{
    for (int row = 0; row < ListMenu->count(); ++row)
        if (ListMenu->item(row)->flags() & Qt::ItemIsUserCheckable)
            ListMenu->item(row)->setCheckState(Qt::Unchecked);
}

void TFrmUtilisateurMAJ::accept()
{
    // A field being typed in gives its value first.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Both texts are compared after trimming spaces at either end. On a mismatch the dialog stays
    // open with the focus in the confirmation.
    if (motPasse->text().trimmed() != confirmation->text().trimmed()) {
        Dialogs::inform(this, windowTitle(), QStringLiteral("Le mot de passe et sa confirmation diffèrent."));
        confirmation->setFocus();
        return;
    }
    // On a StoreError the dialog stays open with the focus on the code. It is accepted only after
    // the profile has been saved.
    try {
        Users::saveProfile(finance, formerMatricule, checkedMenus(), motPasse->text());
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        fieldWidget(QStringLiteral("MATRICULE"))->setFocus();
        return;
    }
    // The signed-in user keeps being recognised under a changed code.
    if (!formerMatricule.isEmpty() && finance.matricule.trimmed() == formerMatricule)
        finance.matricule = dataset().value(QStringLiteral("MATRICULE")).toString().trimmed();
    QDialog::accept();
}
