/*
 * Declares, as file-level constant data, the money paid into the bank and hands it out: cash
 * deposits go to the shared OperationScreen, cheque deposits and bill remittances to
 * DepositScreen, each with its own grid columns, line dataset and two pickers. Each list factory
 * gives ListScreen a lambda that builds the matching edit screen with the parent it is given. The
 * constants are built in the order written within this file, so the pickers, kinds and deposits
 * can use those above them; the accessors at the end return references to these same objects.
 */
#include "DepositScreens.h"

#include "Dataset.h"
#include "DepositScreen.h"
#include "ListScreen.h"
#include "OperationScreens.h"
#include "TDataFinance.h"

namespace {

// Shorthand for list columns giving title, field, width and search name, with Text as the default
// kind; the edit grids below use full designated initialisers because they need readOnly and sign.
GridColumn column(const char *title, const char *field, int width, const char *search, ValueKind kind = ValueKind::Text)
{
    return {.title = title, .field = field, .width = width, .search = search, .kind = kind};
}

const ListDeclaration cashList{
    .name = "TFrmVersement",
    .caption = "Versement Espèce",
    .dataset = "IVersement",
    .table = "VERSEMENT",
    .columns =
        {
            column("N°", "LG", 60, "LG", ValueKind::Integer),
            column("Date", "DATE_VERSEMENT", 95, "Date_Versement", ValueKind::Date),
            column("Bordereau", "NUMERO_BORDEREAU", 100, "Numero_Bordereau"),
            column("Compte", "CODE_COMPTE", 80, "Code_Compte"),
            column("Libellé Compte", "NCOMPTE", 200, ""),
            column("Montant", "MONTANT", 120, "Montant", ValueKind::Money),
            column("Libellé Opération", "LIBBELLE_OPERATION", 240, ""),
        },
    .openAtLastRow = true,
};

// Both lists of deposits with lines set modelessEditor, which the cash list leaves unset; all
// three open at their last row.
const ListDeclaration chequeList{
    .name = "TFrmVersementCheque",
    .caption = "Versement Chèques",
    .dataset = "IVersementCheque",
    .table = "VERSEMENTCHEQUE",
    .columns =
        {
            column("N°", "LG", 60, "LG", ValueKind::Integer),
            column("Bordereau", "BORDOREAU", 100, "BORDOREAU"),
            column("Compte", "CODECOMPTE", 80, "codeCompte"),
            column("Banque", "BANQUE", 160, "Banque"),
            column("Date", "DATEJOURNE", 95, "Datejourne", ValueKind::Date),
            column("Total", "TOTAL", 130, "Total", ValueKind::Money),
        },
    .openAtLastRow = true,
    .modelessEditor = true,
};

const ListDeclaration billList{
    .name = "TFrmVersementEffet",
    .caption = "Versement Effet",
    .dataset = "IVersementEffet",
    .table = "VersementEffet",
    .columns =
        {
            column("N°", "LG", 60, "LG", ValueKind::Integer),
            column("Compte", "CODECOMPTE", 80, "CODECOMPTE"),
            column("Banque", "BANQUE", 160, "Banque"),
            column("Date", "DATEJOURNE", 95, "DATEJOURNE", ValueKind::Date),
            column("Bordereau", "BORDEREAU", 100, "Bordereau"),
        },
    .openAtLastRow = true,
    .modelessEditor = true,
};

// Fields shared by the cash, cheque and bill screens; BANQUE and NCOMPTE are read-only, so the
// clerk never types them.
const EditField numero{.label = "Numéro", .field = "LG", .kind = ValueKind::Integer};
const EditField banque{.label = "Banque", .field = "BANQUE", .readOnly = true};
const EditField ncompte{.label = "N°Compte", .field = "NCOMPTE", .readOnly = true};
const EditField date{.label = "Date", .field = "DATEJOURNE", .kind = ValueKind::Date};

// The cash screen has one amount and no lines, so its own MONTANT field holds the positive-amount
// rule that the cheque and bill screens put on their Montant grid column.
const EditDeclaration cashScreen{
    .name = "TFrmVersementMAJ",
    .caption = "Versement Espèce",
    .fields =
        {
            numero,
            {.label = "Numéro bordoreau", .field = "NUMERO_BORDEREAU", .maxLength = 10},
            {.label = "Code Compte", .field = "CODE_COMPTE", .pickList = true},
            banque,
            ncompte,
            {.label = "Date", .field = "DATE_VERSEMENT", .kind = ValueKind::Date},
            {.label = "Libéllé", .field = "LIBBELLE_OPERATION", .maxLength = 30},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive},
            {.label = "Date Valeur", .field = "DATE_VALEUR", .kind = ValueKind::Date},
        },
    .cancelCaption = "Annuler",
};

// Positional: the dataset, its account field CODE_COMPTE, the same BANQUE and
// NUMERO_COMPTE/NCOMPTE pairs as the deposit screens, then the deposit and value date fields.
const OperationDeclaration cash{
    "IVersement", "CODE_COMPTE", {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NCOMPTE"}}, "DATE_VERSEMENT", "DATE_VALEUR"};

const EditField codeCompte{.label = "Code Compte", .field = "CODECOMPTE", .pickList = true};

// The lines dataset, the payment lines' nature and the line's number field; cheques() and bills()
// hand out these same objects.
const DepositKind chequeKind{"IversementChequeDetail", "Chèque", "NUMEROCHEQUE"};
const DepositKind billKind{"IversementEffetDetail", "Effet", "NUMEROEFFET"};

// The selection dialogs: the payment lines in the portfolio, marked "O" to be imported.
PickerDeclaration selection(const char *name, const char *caption, const char *number, const char *holder)
{
    // Only the holder column and the mark column, which has no field, are editable; cheques and
    // bills both read NUMERO and TITULAIRECHEQUE, only the titles of those two columns differ.
    // markColumn 5 is the last, Sélectionné, column: a picked row shows O, a row no longer picked
    // N.
    return {
        .name = name,
        .caption = caption,
        .columns =
            {
                {.title = "Echéance", .field = "ECHEANCEPIECE", .width = 90, .kind = ValueKind::Date, .readOnly = true},
                {.title = "Libellé Pièce", .field = "LIBELLEPIECE", .width = 250, .readOnly = true},
                {.title = number, .field = "NUMERO", .width = 100, .readOnly = true},
                {.title = holder, .field = "TITULAIRECHEQUE", .width = 200},
                {.title = "Montant", .field = "MONTANT", .width = 110, .kind = ValueKind::Money, .readOnly = true},
                {.title = "Sélectionné", .field = {}, .width = 80},
            },
        .markColumn = 5,
        .mark = "O",
        .unmark = "N",
        .acceptCaption = "Valider",
        .rejectCaption = "Annuler",
    };
}

// The list of "Ajouter à partir d'une liste": rows marked "*" added at once, the list offered again.
PickerDeclaration liste(const char *caption)
{
    // The cheque and bill lists share the name TFrmListeCheque; the mark sits in column 0, an
    // unmarked row shows an empty cell, and staysOpen lets the clerk add several batches before
    // Fermer.
    return {
        .name = "TFrmListeCheque",
        .caption = caption,
        .columns =
            {
                {.title = "*", .field = {}, .width = 30},
                {.title = "N°reg", .field = "NREGLEMENT", .width = 60, .kind = ValueKind::Integer, .readOnly = true},
                {.title = "Code Client", .field = "TIREUR", .width = 80, .kind = ValueKind::Integer, .readOnly = true},
                {.title = "Identité", .field = "NOMCLIENT", .width = 220, .readOnly = true},
                {.title = "Compte", .field = "COMPTEPIECE", .width = 70, .readOnly = true},
                {.title = "Echeance", .field = "ECHEANCEPIECE", .width = 90, .kind = ValueKind::Date, .readOnly = true},
                {.title = "Montant", .field = "MONTANT", .width = 110, .kind = ValueKind::Money, .readOnly = true},
            },
        .markColumn = 0,
        .mark = "*",
        .unmark = "",
        .acceptCaption = "Ajouter",
        .rejectCaption = "Fermer",
        .staysOpen = true,
    };
}

// Cheque lines: postingColumn 4 is Montant, so Enter steps from Code Client to Echeance and stores
// the line from Montant, Date Valeur or the read-only Etat column. Only MONTANT is held to
// positive amounts.
const DepositDeclaration chequeDeposit{
    .deposits = "IVersementCheque",
    .screen =
        {
            .name = "TFrmVersementChequeMAJ",
            .caption = "Versement Chèques",
            .fields = {numero,
                       codeCompte,
                       banque,
                       ncompte,
                       date,
                       {.label = "Numéro bordoreau", .field = "BORDOREAU", .maxLength = 10}},
            .cancelCaption = "Annuler",
        },
    .kind = chequeKind,
    .columns =
        {
            {.title = "Code Client", .field = "TIREUR", .width = 80, .kind = ValueKind::Integer},
            {.title = "Nom Client", .field = "NOMTIREUR", .width = 200},
            {.title = "Lieu de payement", .field = "LIEU", .width = 130},
            {.title = "Echeance", .field = "ECHEANCE", .width = 90, .kind = ValueKind::Date},
            {.title = "Montant",
             .field = "MONTANT",
             .width = 110,
             .kind = ValueKind::Money,
             .sign = AmountSign::positive},
            {.title = "Date Valeur", .field = "DATEVALEUR", .width = 90, .kind = ValueKind::Date},
            {.title = "Etat", .field = "POINTAGE_IMPAYE", .width = 60, .readOnly = true},
        },
    .postingColumn = 4,
    .totalLabel = "Total Versement",
    .importCaption = "Importer  Chèques",
    .selection = selection("TfrmVERSEMENTCHEQUESELECT", "Selection Chèques", "N°Chèque", "Titulaire du Chèque"),
    .liste = liste("Liste des Chèques"),
};

// The remittance puts its slip number second among the header fields and sets typed, which gives
// DepositScreen the escompte/encaissement choice; its grid has eight columns, so postingColumn 7
// is Echeance.
const DepositDeclaration billDeposit{
    .deposits = "IVersementEffet",
    .screen =
        {
            .name = "TFrmVersementEffetMAJ",
            .caption = "Versement Effet",
            .fields = {numero,
                       {.label = "Numéro bordoreau", .field = "BORDEREAU", .maxLength = 10},
                       codeCompte,
                       banque,
                       ncompte,
                       date},
            .cancelCaption = "Annuler",
        },
    .kind = billKind,
    .columns =
        {
            {.title = "Date Création", .field = "DATECREATION", .width = 90, .kind = ValueKind::Date},
            {.title = "Code Client", .field = "TIREUR", .width = 80, .kind = ValueKind::Integer},
            {.title = "Nom Client", .field = "NOMTIREUR", .width = 180},
            {.title = "Lieu de payement", .field = "LIEU", .width = 120},
            {.title = "Banque", .field = "BANQUETIRE", .width = 120},
            {.title = "RIB TIRE", .field = "RIBTIRE", .width = 150},
            {.title = "Montant",
             .field = "MONTANT",
             .width = 110,
             .kind = ValueKind::Money,
             .sign = AmountSign::positive},
            {.title = "Echeance", .field = "ECHEANCE", .width = 90, .kind = ValueKind::Date},
        },
    // A bill typed by hand is stored from its last column, once its bank, amount and due
    // date have been passed.
    .postingColumn = 7,
    .totalLabel = "Total Bordereau",
    .importCaption = "Importer  Effets",
    .selection = selection("TFRMVERSEMENTEFFETSELECT", "Selection Effets", "N°Effet", "Nom Tireur"),
    .liste = liste("Liste des Effets"),
    .typed = true,
};

} // namespace

OperationScreen *DepositScreens::createCash(TDataFinance &finance, QWidget *parent)
{
    // Cash deposits have no lines, so they use the plain OperationScreen with cash and cashScreen.
    return new OperationScreen(finance, cash, cashScreen, parent);
}

DepositScreen *DepositScreens::createCheque(TDataFinance &finance, QWidget *parent)
{
    return new DepositScreen(finance, chequeDeposit, parent);
}

DepositScreen *DepositScreens::createBill(TDataFinance &finance, QWidget *parent)
{
    // A new remittance is one for discount until the clerk says otherwise.
    Dataset &remittance = finance.datasets()[QStringLiteral("IVersementEffet")];
    // Set before the screen is built, since DepositScreen reads TYPEE only once, in its
    // constructor, to check a radio button; a remittance not being inserted keeps its stored type.
    if (remittance.state() == Dataset::State::Insert)
        remittance.setValue(QStringLiteral("TYPEE"), QStringLiteral("1"));
    return new DepositScreen(finance, billDeposit, parent);
}

QWidget *DepositScreens::createCashList(TDataFinance &finance)
{
    // The factory captures finance by reference and builds the cash edit screen with the parent
    // ListScreen gives it.
    return new ListScreen(finance, cashList, [&finance](QWidget *parent) { return createCash(finance, parent); });
}

QWidget *DepositScreens::createChequeList(TDataFinance &finance)
{
    return new ListScreen(finance, chequeList, [&finance](QWidget *parent) { return createCheque(finance, parent); });
}

QWidget *DepositScreens::createBillList(TDataFinance &finance)
{
    return new ListScreen(finance, billList, [&finance](QWidget *parent) { return createBill(finance, parent); });
}

// References to file-level constants, valid for the whole run of the program.
const DepositKind &DepositScreens::cheques()
{
    return chequeKind;
}

const DepositKind &DepositScreens::bills()
{
    return billKind;
}

const PickerDeclaration &DepositScreens::chequeSelection()
{
    // The picker of the cheque deposit itself, so callers get exactly what its import button
    // opens.
    return chequeDeposit.selection;
}

const PickerDeclaration &DepositScreens::billSelection()
{
    return billDeposit.selection;
}
