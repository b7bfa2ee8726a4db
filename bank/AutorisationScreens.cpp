/*
 * Declares, as constant data, the list grids and edit forms for credit authorisations and bank
 * guarantees, and builds screens from them. Each list function hands listOnInitialOrder a
 * declaration, an initial sort order and a factory that opens the matching edit screen. Each edit
 * factory binds an AccountDocumentScreen to the named dataset with its form. It also passes pairs
 * that copy an account column (BANQUE, NUMERO_COMPTE) into a record field, and names the form
 * field that picks the account.
 */
#include "AutorisationScreens.h"

#include "AccountDocumentScreen.h"
#include "ListScreen.h"
#include "TDataFinance.h"

namespace {

// Label of the LIBELLE field on both edit forms.
const QString libelle = QStringLiteral("Libéllé");

// Both lists open with this integer line-number column on LG, searched by the field given.
GridColumn number(const char *search)
{
    return {.title = "N°", .field = "LG", .width = 50, .search = search, .kind = ValueKind::Integer};
}

// Money columns share a width of 120 and date columns a width of 95, so each list lines them up
// alike.
GridColumn amount(const char *title, const char *field, const char *search)
{
    return {.title = title, .field = field, .width = 120, .search = search, .kind = ValueKind::Money};
}

GridColumn date(const char *title, const char *field, const char *search)
{
    return {.title = title, .field = field, .width = 95, .search = search, .kind = ValueKind::Date};
}

// Column field names match AUTORISATION's columns as the demonstration data inserts them.
const ListDeclaration authorisations{
    .name = "TFrmAutorisation",
    .caption = "Gestion des Autorisations",
    .dataset = "Iautorisation",
    .table = "AUTORISATION",
    .columns =
        {
            number("LG"),
            date("Date", "DATE_AUTORISATION", "DATE_AUTORISATION"),
            {.title = "Banque", .field = "BANQUE", .width = 150, .search = "Banque"},
            {.title = "N°Compte", .field = "NCOMPTE", .width = 190, .search = "NCompte"},
            amount("Montant Autorisé", "MONTANT_AUTORISE", "MONTANT_AUTORISE"),
            amount("Montant Bloqué", "MONTANT_BLOQUE", "MONTANT_bloque"),
            date("Echéance", "DATE_ECHEANCE", "DATE_ECHEANCE"),
        },
};

// "N°Compte" shows the account's code and searches its number.
const ListDeclaration guarantees{
    .name = "TFrmcaution",
    .caption = "Cautions Bancaires",
    .dataset = "icaution",
    .table = "CAUTION",
    .columns =
        {
            number("LG"),
            date("Date", "DATELE", "Datele"),
            {.title = "Banque", .field = "BANQUE", .width = 130, .search = "Banque"},
            {.title = "N°Compte", .field = "CODECOMPTE", .width = 80, .search = "NUMEROCOMPTE"},
            {.title = "Libellé Caution", .field = "LIBELLE", .width = 240},
            amount("Montant Caution", "MONTANCAUTION", "MONTANCAUTION"),
            amount("Montant Bloqué", "MONTANTBLOQUE", "MONTANTBLOQUE"),
            date("Date effet", "DATEEFFET", nullptr),
            date("Date Validité", "DATEVALIDITE", nullptr),
        },
};

// Shared by both forms and read-only on each: LG is the record's number, and BANQUE is filled from
// the chosen account rather than typed.
const EditField numero{.label = "N°", .field = "LG", .kind = ValueKind::Integer, .readOnly = true};
const EditField banque{.label = "Banque", .field = "BANQUE", .readOnly = true};

// COMPTE is the pick list that the factory names as the account field, and NCOMPTE receives the
// account's NUMERO_COMPTE. The authorised amount must be positive, while the blocked amount may be
// zero.
const EditDeclaration authorisationScreen{
    .name = "TFrmautorisationMAJ",
    .caption = "Gestion des Autorisations",
    .fields =
        {
            numero,
            {.label = "Date", .field = "DATE_AUTORISATION", .kind = ValueKind::Date},
            {.label = "Code Compte", .field = "COMPTE", .pickList = true},
            banque,
            {.label = "Libellé Compte", .field = "NCOMPTE", .readOnly = true},
            {.label = "Date Echeance", .field = "DATE_ECHEANCE", .kind = ValueKind::Date},
            {.label = libelle, .field = "LIBELLE", .maxLength = 30},
            {.label = "Montant Autorisé", .field = "MONTANT_AUTORISE", .kind = ValueKind::Money, .sign = AmountSign::positive},
            {.label = "Montant Bloqué", .field = "MONTANT_BLOQUE", .kind = ValueKind::Money, .sign = AmountSign::notNegative},
        },
    .cancelCaption = "Annuler",
};

// The same layout as the authorisation form, with CODECOMPTE as the pick and NUMEROCOMPTE as the
// copied number, and a longer label of up to 150 characters.
const EditDeclaration guaranteeScreen{
    .name = "TfrmcautionMAJ",
    .caption = "Gestion des Cautions",
    .fields =
        {
            numero,
            {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
            {.label = "Code Compte", .field = "CODECOMPTE", .pickList = true},
            banque,
            {.label = "Date Effet", .field = "DATEEFFET", .kind = ValueKind::Date},
            {.label = "Date Validité", .field = "DATEVALIDITE", .kind = ValueKind::Date},
            {.label = libelle, .field = "LIBELLE", .maxLength = 150},
            {.label = "Montant Caution", .field = "MONTANCAUTION", .kind = ValueKind::Money, .sign = AmountSign::positive},
            {.label = "Montant Bloqué", .field = "MONTANTBLOQUE", .kind = ValueKind::Money, .sign = AmountSign::notNegative},
            {.label = "Libellé Compte", .field = "NUMEROCOMPTE", .readOnly = true},
        },
    .cancelCaption = "Annuler",
};

} // namespace

// The dataset is looked up under the same name as the list's dataset, so the screen edits
// whichever record that dataset holds as current.
AccountDocumentScreen *AutorisationScreens::createAuthorisation(TDataFinance &finance, QWidget *parent)
{
    return new AccountDocumentScreen(finance, finance.datasets()[QStringLiteral("Iautorisation")], authorisationScreen,
                                     {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NCOMPTE"}}, parent,
                                     QStringLiteral("COMPTE"));
}

// The copy pairs map NUMERO_COMPTE to NUMEROCOMPTE here, because CAUTION stores the account number
// under that name.
AccountDocumentScreen *AutorisationScreens::createGuarantee(TDataFinance &finance, QWidget *parent)
{
    return new AccountDocumentScreen(finance, finance.datasets()[QStringLiteral("icaution")], guaranteeScreen,
                                     {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NUMEROCOMPTE"}}, parent,
                                     QStringLiteral("CODECOMPTE"));
}

// Authorisations first appear ordered by their line number.
QWidget *AutorisationScreens::createAuthorisationList(TDataFinance &finance)
{
    return listOnInitialOrder(finance, authorisations, QStringLiteral("lg"),
                              [&finance](QWidget *parent) { return createAuthorisation(finance, parent); });
}

// Guarantees first appear grouped by account code, then by effective date, then by validity date.
QWidget *AutorisationScreens::createGuaranteeList(TDataFinance &finance)
{
    return listOnInitialOrder(finance, guarantees, QStringLiteral("codecompte, dateeffet, datevalidite"),
                              [&finance](QWidget *parent) { return createGuarantee(finance, parent); });
}
