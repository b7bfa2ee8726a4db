/*
 * Declares and builds the supplier invoice and credit-note lists and their edit screens. Each list
 * is a consultable list given a factory that opens the matching edit screen with the given parent.
 * Each edit screen is a PartyDocumentScreen that joins a field declaration with a supplier pick,
 * which copies the chosen supplier's code, name and, for invoices, address into the document. The
 * invoice declaration is built per screen because its expense-type lookup needs the finance
 * object.
 */
#include "SupplierDocuments.h"

#include "Dataset.h"
#include "ExpenseTypes.h"
#include "SupplierScreens.h"
#include "TDataFinance.h"

#include <QPushButton>

namespace {

// Fields carrying the same group string are framed together; the supplier's code, name and address
// share this one.
const QString group = QStringLiteral("Fournisseur");
// What follows the supplier's frame, in a frame of its own below it.
const QString after = QStringLiteral(" ");

// Columns appear in this order. The search names differ from the field names only in case.
const ListDeclaration invoices{
    .name = "TFrmFactureFournisseur",
    .caption = "Factures Fournisseurs",
    .dataset = "IfactureFournisseur",
    .table = "Frsfacture",
    .columns = {
        {.title = "Numéro", .field = "NFACTURE", .width = 80, .search = "Nfacture", .kind = ValueKind::Integer},
        {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
        {.title = "Code", .field = "FOURNIS", .width = 70, .search = "Fournis", .kind = ValueKind::Integer},
        {.title = "Raison Sociale", .field = "IDENTITE", .width = 240, .search = "Identite"},
        {.title = "Adresse", .field = "ADRESSE", .width = 260, .search = "Adresse"},
        {.title = "Montant", .field = "TOTAL", .width = 120, .search = "Total", .kind = ValueKind::Money},
    },
};

const ListDeclaration creditNotes{
    .name = "TFrmavoirfournis",
    .caption = "Avoirs Fournisseurs",
    .dataset = "Iavoirfrs",
    .table = "Frsavoir",
    .columns = {
        {.title = "Numéro", .field = "NUMERO", .width = 80, .search = "Numero", .kind = ValueKind::Integer},
        {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
        {.title = "Code Frn", .field = "FOURNIS", .width = 80, .search = "Fournis", .kind = ValueKind::Integer},
        {.title = "Identité", .field = "IDENTITE", .width = 240, .search = "Identite"},
        {.title = "Montant", .field = "TOTAL", .width = 120, .search = "Total", .kind = ValueKind::Money},
        {.title = "Ref. Chez Frs", .field = "REFERENCE", .width = 130, .search = "Reference"},
    },
};

// A function rather than a constant because the expense-type lookup captures finance by reference.
// The finance object must outlive every screen built from it, and each call of the lookup reads
// the labels anew.
EditDeclaration invoiceScreen(TDataFinance &finance)
{
    return {
        .name = "TFrmFactureFournisseurMAJ",
        .caption = "Facture Fournisseur",
        .fields = {
            {.label = "Numéro de la factutre", .field = "NFACTURE", .kind = ValueKind::Integer},
            {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
            {.label = "Montant", .field = "TOTAL", .kind = ValueKind::Money},
            {.label = "Fournisseur", .field = "FOURNIS", .kind = ValueKind::Integer, .group = group},
            {.label = "Identité", .field = "IDENTITE", .readOnly = true, .group = group},
            {.label = "Adresse", .field = "ADRESSE", .readOnly = true, .group = group},
            {.label = "Type de la Dépense", .field = "TYPEDEPENSE", .group = after,
             .lookup = [&finance] { return ExpenseTypes::labels(finance); }},
            {.label = "Reférence chez\nle Fournisseur", .field = "REFERENCE", .maxLength = 15, .group = after},
        },
    };
}

// Needs no finance object, so one constant serves every credit-note screen. It has no address
// field, and its amount sits in the frame below the supplier.
const EditDeclaration creditNoteScreen{
    .name = "TFrmavoirfournisMAJ",
    .caption = "Avoir Fournisseur",
    .fields = {
        {.label = "Numéro Avoir", .field = "NUMERO", .kind = ValueKind::Integer},
        {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
        {.label = "Code", .field = "FOURNIS", .kind = ValueKind::Integer, .group = group},
        {.label = "Identité", .field = "IDENTITE", .readOnly = true, .group = group},
        {.label = "Montant", .field = "TOTAL", .kind = ValueKind::Money, .group = after},
        {.label = "Reférence\nChez le Fournisseur", .field = "REFERENCE", .maxLength = 15, .group = after},
    },
};

// copies holds pairs of field names, identical on both sides in both callers, that a chosen
// supplier fills in. %1 in the unknown message takes the code. Invoices pass false for
// nextAfterEnterPick and credit notes pass true.
PartyPick supplierPick(std::vector<std::pair<QString, QString>> copies, bool nextAfterEnterPick)
{
    return {.selection = SupplierScreens::selection(),
            .parties = "Ifournisseur",
            .table = "FOURNIS",
            .codeField = "FOURNIS",
            .unknown = "Aucun fournisseur ne porte le code %1.",
            .copies = std::move(copies),
            .nextAfterEnterPick = nextAfterEnterPick};
}

} // namespace

// Unlike the credit-note list, this one is given the IfactureFournisseurGestion dataset name as
// its third argument.
QWidget *SupplierDocuments::createInvoiceList(TDataFinance &finance)
{
    return consultableList(finance, invoices, QStringLiteral("IfactureFournisseurGestion"),
                           [&finance](QWidget *parent) { return new TFrmFactureFournisseurMAJ(finance, parent); });
}

QWidget *SupplierDocuments::createCreditNoteList(TDataFinance &finance)
{
    // Integrated, the credit notes stay the system's own, read-only.
    return consultableList(finance, creditNotes, {},
                           [&finance](QWidget *parent) { return new TFrmavoirfournisMAJ(finance, parent); });
}

// The invoice screen's dataset comes through listDataset with the parent, while the credit-note
// screen takes Iavoirfrs straight from finance's datasets.
TFrmFactureFournisseurMAJ::TFrmFactureFournisseurMAJ(TDataFinance &finance, QWidget *parent)
    : PartyDocumentScreen(finance, listDataset(finance, parent, QStringLiteral("IfactureFournisseur")),
                          invoiceScreen(finance),
                          supplierPick({{"FOURNIS", "FOURNIS"}, {"IDENTITE", "IDENTITE"}, {"ADRESSE", "ADRESSE"}},
                                       false),
                          parent)
{
    // Each call makes the second widget follow the first. The four calls chain address, Valider,
    // Fermer, expense type and reference in that order, and they can only run once the base has
    // built these widgets.
    QWidget::setTabOrder(fieldWidget(QStringLiteral("ADRESSE")), valider());
    QWidget::setTabOrder(valider(), cancelButton());
    QWidget::setTabOrder(cancelButton(), fieldWidget(QStringLiteral("TYPEDEPENSE")));
    QWidget::setTabOrder(fieldWidget(QStringLiteral("TYPEDEPENSE")), fieldWidget(QStringLiteral("REFERENCE")));
}

// Copies only code and name, because the credit-note declaration has no address field.
TFrmavoirfournisMAJ::TFrmavoirfournisMAJ(TDataFinance &finance, QWidget *parent)
    : PartyDocumentScreen(finance, finance.datasets()[QStringLiteral("Iavoirfrs")], creditNoteScreen,
                          supplierPick({{"FOURNIS", "FOURNIS"}, {"IDENTITE", "IDENTITE"}}, true), parent)
{
}
