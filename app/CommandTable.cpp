/*
 * Describes the main window's menus and toolbar as static tables of commands. Each menu entry
 * names its top menu and caption and may carry an Action, a callable on Tfrmmain. Actions are
 * built by small factories that either reopen a list window under a kind key, open a new child
 * window each time, or show a modal dialog. menu() gives every entry left without an action the
 * report of the same caption from ReportCatalogue, if there is one. Most toolbar buttons carry the
 * caption of a menu command rather than an action of their own. Each table is built once, on its
 * first call.
 */
#include "CommandTable.h"

#include "Administration.h"
#include "Agenda.h"
#include "AnnulationScreens.h"
#include "AutorisationScreens.h"
#include "CaisseScreens.h"
#include "CarnetScreens.h"
#include "ClientScreens.h"
#include "Commitments.h"
#include "CompteScreens.h"
#include "DepositScreens.h"
#include "EmissionScreens.h"
#include "Importation.h"
#include "InvoiceScreens.h"
#include "MainWindow.h"
#include "OperationScreens.h"
#include "PaymentScreens.h"
#include "Repertoire.h"
#include "ReportCatalogue.h"
#include "Societe.h"
#include "SupplierDocuments.h"
#include "SupplierPayments.h"
#include "SupplierScreens.h"
#include "TDataFinance.h"
#include "TableauTresorerie.h"
#include "TFrmpointage.h"
#include "UserScreens.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace {

// The kind is the key under which openOrActivate finds a window that is already open, so a second
// request brings the same list forward. create is called only when a new window is needed, with
// the main window's TDataFinance.
Action openList(const QString &kind, QWidget *(*create)(TDataFinance &))
{
    return [kind, create](Tfrmmain &w) { w.openOrActivate(kind, [&w, create] { return create(w.finance()); }); };
}

// A child window of its own for each command.
template <class Screen> Action openNew()
{
    // No kind key is used, so each request builds another instance of Screen.
    return [](Tfrmmain &w) { w.openChild([&w] { return new Screen(w.finance()); }); };
}

// A modal dialog created for one showing.
Action openDialog(QDialog *(*create)(TDataFinance &, QWidget *))
{
    return [create](Tfrmmain &w) {
        // The dialog is parented to the main window and deleted by the unique_ptr as soon as exec
        // returns.
        std::unique_ptr<QDialog> dialog(create(w.finance(), &w));
        dialog->exec();
    };
}

// The deposit lists, from their menu commands and from their toolbar buttons, which
// follow the right of the sub-menu holding the commands.
Action cashDeposits()
{
    // Each call returns a fresh Action with the same kind, so the menu entry and its toolbar
    // button bring up the same window.
    return openList("TFrmVersement", &DepositScreens::createCashList);
}
Action chequeDeposits()
{
    return openList("TFrmVersementCheque", &DepositScreens::createChequeList);
}
Action billDeposits()
{
    return openList("TFrmVersementEffet", &DepositScreens::createBillList);
}

Action windows(void (Tfrmmain::*command)())
{
    // Calls the given member function of the main window, such as cascade or fermerToutes.
    return [command](Tfrmmain &w) { (w.*command)(); };
}

std::vector<MenuCommand> buildMenu()
{
    // The short names are the top menu captions and must be spelled as in topMenus. versements is
    // the sub-menu that groups the three deposit commands.
    const QString f = QStringLiteral("Fichiers"), c = QStringLiteral("Clients"), s = QStringLiteral("Fournisseurs"),
                  b = QStringLiteral("Comptes Bancaires"), k = QStringLiteral("Caisses"),
                  w = QStringLiteral("Fenêtres"), a = QStringLiteral("Aide"), versements = QStringLiteral("Versements");
    // Entries without an action, such as the statements and balances, get a report action in
    // menu() when the catalogue knows their caption.
    return {
        {f, "Ouvrir"},
        {f, "Utilisateurs && Droits", openDialog(&UserScreens::createUsers)},
        {f, "Société", openNew<TFrmSociete>()},
        {f, "Journal des Modifications"},
        {f, "Quitter", [](Tfrmmain &m) { m.quitter(); }, {}, true, true},

        {c, "Liste des Clients", openList("TFrmClient", &ClientScreens::createList)},
        {c, "Factures Clients", openList("TFrmFactureClient", &InvoiceScreens::createInvoiceList)},
        {c, "Avoirs Clients", openList("TFrmavoirclient", &InvoiceScreens::createCreditNoteList)},
        {c, "Règlements Clients", openList("TFrmRegClient", &PaymentScreens::createList)},
        {c, "Relevé Client", {}, {}, false, true},
        {c, "Soldes Clients"},
        {c, "Balance Agée Clients"},
        {c, "Factures Non Règlées"},
        {c, "Echéances Clients"},
        {c, "Echéances d'un Client"},
        {c, "Etat des Effets à l'Escompte", {}, {}, false, true},
        {c, "Etat des Effets à l'Escompte/Client"},
        {c, "Etat des Effets à l'Encaissement"},
        {c, "Etat des Effets à l'Encaissement/Client"},
        {c, "Etat des Impayés", {}, {}, false, true},
        {c, "Etat des Impayés/Client"},

        {s, "Liste des Fournisseurs", openList("TFrmFournisseur", &SupplierScreens::createList)},
        {s, "Factures Fournisseurs", openList("TFrmFactureFournisseur", &SupplierDocuments::createInvoiceList)},
        {s, "Avoirs Fournisseurs", openList("TFrmavoirfournis", &SupplierDocuments::createCreditNoteList)},
        {s, "Règlements Fournisseurs", openList("TFrmRegFournisseur", &SupplierPayments::createList)},
        {s, "Relevé Fournisseur", {}, {}, false, true},
        {s, "Soldes Fournisseurs"},
        {s, "Balance Agée Fournisseurs"},
        {s, "Engagements Fournisseurs"},
        {s, "Engagements d'un Fournisseur"},
        {s, "Impayés Fournisseurs", {}, {}, false, true},
        {s, "Impayés/Fournisseur"},

        {b, "Liste des Comptes", openList("TFrmCompte", &CompteScreens::createList)},
        {b, "Carnet de Chèques",
         [](Tfrmmain &w) { w.openChild([&w] { return CarnetScreens::createList(w.finance()); }); }},
        {b, "Engagements Prévisionnels", openList("TfrmENGAGEMENT", &Commitments::createList)},
        {b, "Emissions Chèques", openList("TFrmEmissionCheque", &EmissionScreens::createChequeList), {}, false, true},
        {b, "Emissions Effets", openList("TFrmEmissionEffet", &EmissionScreens::createBillList)},
        {b, "Versement Espèce", cashDeposits(), versements, true},
        {b, "Versement Chèque", chequeDeposits(), versements, true},
        {b, "Versement Effet", billDeposits(), versements, true},
        {b, "Virements", openList("Tfrmvirement", &OperationScreens::createTransferList)},
        {b, "Retraits", openList("TFrmRetret", &OperationScreens::createWithdrawalList)},
        {b, "Imputation des Frais", openList("TFrmimputationFrais", &OperationScreens::createFeeList)},
        {b, "Annulations Chèques",
         [](Tfrmmain &w) { w.openChild([&w] { return AnnulationScreens::createList(w.finance()); }); }},
        {b,
         "Pointage du Relevé Bancaire",
         [](Tfrmmain &w) { w.openChild([&w] { return TFrmpointage::demander(w.finance(), &w); }); },
         {},
         false,
         true},
        {b, "Relevés des comptes"},
        {b, "Relevés des Comptes aprés Validation"},
        {b, "Engagements / Comptes"},
        {b, "Tableau de Trésorerie",
         [](Tfrmmain &w) { w.openOrActivate("TableauTresorerie", [&w] { return new TableauTresorerie(w.finance()); }); }},
        {b, "Etat global d'un Carnet de Chèques"},
        {b,
         "Gestion des Autorisations",
         openList("TFrmAutorisation", &AutorisationScreens::createAuthorisationList),
         {},
         false,
         true},
        {b, "Relevé des Autorisations"},
        {b, "Cautions Bancaires", openList("TFrmcaution", &AutorisationScreens::createGuaranteeList)},
        {b, "Relevé des Cautions Bancaires"},

        {k, "Liste des Caisses", openList("TFrmCaisse", &CaisseScreens::createRegisters)},
        {k, "Type de Dépenses",
         [](Tfrmmain &w) { w.openChild([&w] { return CaisseScreens::createExpenseTypes(w.finance()); }); }},
        {k, "Alimentations Caisses", openList("TFrmalimentationCaisse", &CaisseScreens::createFundings)},
        {k, "Dépenses", openList("TFrmDepense", &CaisseScreens::createExpenses)},
        {k, "Relevé Caisse", {}, {}, false, true},

        {w, "Cascade", windows(&Tfrmmain::cascade), {}, true},
        {w, "Mosaique", windows(&Tfrmmain::mosaique), {}, true},
        {w, "Arranger", windows(&Tfrmmain::arranger), {}, true},
        {w, "Suivant", windows(&Tfrmmain::suivant), {}, true},
        {w, "Précédent", windows(&Tfrmmain::precedent), {}, true},
        {w, "Fermer toutes les fenêtres", windows(&Tfrmmain::fermerToutes), {}, true},
        {w, "Répertoire Téléphonique", openNew<TFrmrepertoire>(), {}, false, true},
        {w, "Agenda", openNew<TFrmAGENDA>()},
        {w, "Importation de données", openNew<TfmImpDlgIBX>()},
        {w, "Initialisation", openNew<TFrminitialisation>()},
        {w, "Exécuter un Script",
         [](Tfrmmain &w) { w.openOrActivate("TScriptArea", [&w] { return new TScriptArea(w.finance()); }); }},

        {a, "About...", [](Tfrmmain &w) { TFrmSociete::about(&w); }, {}, true},
    };
}

std::vector<ToolbarButton> buildToolbar()
{
    // The page names must be spelled as in toolbarPages. The same avoirs hint is shown on three
    // buttons.
    const QString c = QStringLiteral("Clients"), s = QStringLiteral("Fournisseurs"),
                  b = QStringLiteral("Comptes Bancaires"), k = QStringLiteral("Caisses"), o = QStringLiteral("Outils");
    const QString avoirs = QStringLiteral("Cliquer Avec le Bouton Droit pour Accéder aux avoirs");
    const QString versements = QStringLiteral("Versements"), autres = QStringLiteral("Autres opérations Sur Compte"),
                  autorisations = QStringLiteral("Autorisations et Cautions");
    // The last text of most buttons equals a caption in buildMenu, for example "Liste des Clients"
    // for the Clients button. Buttons with their own lambda, such as Calculatrice and Sauvegarde,
    // leave that text empty.
    return {
        {c, "Clients", {}, "Liste des Clients"},
        {c, " Factures Clients", avoirs, "Factures Clients"},
        {c, "Avoirs Clients", avoirs, "Avoirs Clients"},
        {c, "Règlements Clients", {}, "Règlements Clients"},
        {c, "Soldes", {}, "Soldes Clients"},
        {c, "Fact. Non Règlées", {}, "Factures Non Règlées"},
        {c, "Echéances Clients", {}, "Echéances Clients"},
        {c, "Impayés Clients", {}, "Etat des Impayés"},

        {s, "Fournisseurs", {}, "Liste des Fournisseurs"},
        {s, "Factures Achats", {}, "Factures Fournisseurs"},
        {s, "Avoirs Fournisseurs", avoirs, "Avoirs Fournisseurs"},
        {s, "Règlements Fournisseurs", {}, "Règlements Fournisseurs"},
        {s, "Soldes", {}, "Soldes Fournisseurs"},
        {s, "Engagements Fournisseurs", {}, "Engagements Fournisseurs"},
        {s, "Impayés Fournisseurs", {}, "Impayés Fournisseurs"},

        {b, "Comptes", {}, "Liste des Comptes"},
        {b, "Engagements Prévisionnels", {}, "Engagements Prévisionnels"},
        {b, {}, "Emission Chèques", "Emissions Chèques", {}, autres},
        {b, {}, "Emission Effets", "Emissions Effets", {}, autres},
        {b, {}, "Versements Espèces", "Versements", cashDeposits(), versements},
        {b, {}, "Versements Chèques", "Versements", chequeDeposits(), versements},
        {b, {}, "Versements Effets", "Versements", billDeposits(), versements},
        {b, {}, "Virements", "Virements", {}, autres},
        {b, {}, "Retrets espèce ", "Retraits", {}, autres},
        {b, {}, "Imputation des frais bancaires", "Imputation des Frais", {}, autres},
        {b, {}, "Gestion des Autorisations", "Gestion des Autorisations", {}, autorisations},
        {b, {}, "Relevé des Autorisations", "Relevé des Autorisations", {}, autorisations},
        {b, {}, "Cautions Bancaires", "Cautions Bancaires", {}, autorisations},
        {b, {}, "Relevé des Cautions Bancaires", "Relevé des Cautions Bancaires", {}, autorisations},

        {k, "Gestion des Caisses", {}, "Liste des Caisses"},
        {k, "Types de Dépenses", {}, "Type de Dépenses"},
        {k, "Alimentations Caisses", {}, "Alimentations Caisses"},
        {k, "Dépenses", {}, "Dépenses"},
        {k, "Relevé de Caisse", {}, "Relevé Caisse"},

        {o, "Répertoire Téléphonique", {}, "Répertoire Téléphonique"},
        {o, "Agenda", {}, "Agenda"},
        {o, {}, "Calculatrice", {}, [](Tfrmmain &m) { m.calculatrice(); }, {}, true},
        {o, "Importation", {}, "Importation de données"},
        {o, "Initialisation", {}, "Initialisation"},
        {o, "Exécuter Script", {}, "Exécuter un Script"},
        {o, "Config Imprimante", {}, {}, [](Tfrmmain &m) { m.configImprimante(); }, {}, true},
        {o, "Sauvegarde", "Sauvegarder la base ouverte dans un fichier daté", Administration::droitSauvegarde,
         [](Tfrmmain &m) { Administration::sauvegarder(m.finance(), &m); }},
        {o, "Users", {}, "Utilisateurs && Droits"},
        {o, "Paramètres Société", {}, "Société"},
        {o, "Retenues à la Source", {}, {}, {}, {}, false, true},
    };
}

} // namespace

const QStringList &CommandTable::topMenus()
{
    // The order of the top menus; buildMenu uses these same strings as group names.
    static const QStringList menus = {"Fichiers", "Clients",  "Fournisseurs", "Comptes Bancaires",
                                      "Caisses",  "Fenêtres", "Aide"};
    return menus;
}

const std::vector<MenuCommand> &CommandTable::menu()
{
    // Built once, on the first call, with C++ guaranteeing that this static is initialised only
    // once even across threads.
    static const std::vector<MenuCommand> commands = [] {
        std::vector<MenuCommand> built = buildMenu();
        // Report commands: their prompt, then the preview.
        for (MenuCommand &c : built) {
            // Only entries without an action are looked up. For example, "Soldes Clients" has none
            // in buildMenu, so when the catalogue finds that caption its run becomes the report's
            // ReportCommands::run. An entry whose caption the catalogue does not know keeps an
            // empty run.
            if (const ReportCommand *report = c.run ? nullptr : ReportCatalogue::find(c.caption))
                c.run = [report](Tfrmmain &w) { ReportCommands::run(*report, w.finance(), &w); };
        }
        return built;
    }();
    return commands;
}

const QStringList &CommandTable::toolbarPages()
{
    // The toolbar's pages, in display order; buildToolbar uses these same strings as page names.
    static const QStringList pages = {"Clients", "Fournisseurs", "Comptes Bancaires", "Caisses", "Outils"};
    return pages;
}

const std::vector<ToolbarButton> &CommandTable::toolbar()
{
    // Built once, on the first call, like the menu.
    static const std::vector<ToolbarButton> buttons = buildToolbar();
    return buttons;
}
