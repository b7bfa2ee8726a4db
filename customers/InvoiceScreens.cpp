/*
 * Sets up the list and edit screens for customer invoices and credit notes as data, which
 * consultableList and PartyDocumentScreen turn into screens. Each edit screen chooses its customer
 * through customerPick. Its copies pairs name which customer column fills which document field, so
 * those fields are read-only on the screen. The credit-note list also keeps the customer dataset
 * open, because its "Code Com." column is looked up there. It reopens that dataset after each edit
 * so the codes it shows are current.
 */
#include "InvoiceScreens.h"

#include "ClientScreens.h"
#include "Dataset.h"
#include "DatasetUse.h"
#include "TDataFinance.h"

namespace {

// The same group string gathers the customer fields of both edit screens.
const QString group = QStringLiteral("Client");

// The invoice list over clifacture. The search names give the columns it can be searched on, and
// the kinds set how values are shown and compared.
const ListDeclaration invoices{
    .name = "TFrmFactureClient",
    .caption = "Facture Client",
    .dataset = "IfactureClient",
    .table = "clifacture",
    .columns = {
        {.title = "Numéro", .field = "NFACTURE", .width = 80, .search = "Nfacture", .kind = ValueKind::Integer},
        {.title = "Ref.Comm", .field = "REFERENCE", .width = 110, .search = "Reference"},
        {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
        {.title = "Représentant", .field = "REPRESENTANT", .width = 100, .search = "Representant"},
        {.title = "Client", .field = "CLIENT", .width = 70, .search = "Client", .kind = ValueKind::Integer},
        {.title = "Identité", .field = "IDENTITE", .width = 240, .search = "Identite"},
        {.title = "Adresse", .field = "ADRESSE", .width = 240, .search = "Adresse"},
        {.title = "Montant", .field = "TOTAL", .width = 120, .search = "Total", .kind = ValueKind::Money},
    },
};

// The credit-note list over cliavoir. "Ref. Comm." has no search name, so it cannot be searched.
const ListDeclaration creditNotes{
    .name = "TFrmavoirclient",
    .caption = "Avoirs Clients",
    .dataset = "Iavoirclient",
    .table = "cliavoir",
    .columns = {
        {.title = "Numéro", .field = "NAVOIR", .width = 80, .search = "Navoir", .kind = ValueKind::Integer},
        {.title = "Ref. Comm.", .field = "REFERENCECOM", .width = 110},
        {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
        {.title = "Représentant", .field = "REPRESENTANT", .width = 100, .search = "Representant"},
        {.title = "Client", .field = "CLIENT", .width = 70, .search = "Client", .kind = ValueKind::Integer},
        // A looked-up value: sorted by the customer's code, which the table does not hold.
        {.title = "Code Com.", .field = "CLIENT1", .width = 100,
         .order = "(select c.client1 from client c where c.client = cliavoir.client)"},
        {.title = "Identité", .field = "IDENTITE", .width = 240, .search = "Identite"},
        {.title = "Montant", .field = "TOTAL", .width = 120, .search = "Total", .kind = ValueKind::Money},
    },
};

// The invoice edit screen. Only the number, reference, date, amount and customer number are typed
// in. The read-only customer fields are filled by the pick.
const EditDeclaration invoiceScreen{
    .name = "TFrmFactureclientMAJ",
    .caption = "Facture Client",
    .fields = {
        {.label = "Numéro Facture", .field = "NFACTURE", .kind = ValueKind::Integer},
        {.label = "Ref. Com.", .field = "REFERENCE", .maxLength = 15},
        {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
        {.label = "Montant", .field = "TOTAL", .kind = ValueKind::Money},
        {.label = "Client", .field = "CLIENT", .kind = ValueKind::Integer, .group = group},
        {.label = "Code Comm.", .field = "CLIENT1", .readOnly = true, .group = group},
        {.label = "Identité", .field = "IDENTITE", .readOnly = true, .group = group},
        {.label = "Adresse", .field = "ADRESSE", .readOnly = true, .group = group},
        {.label = "Représentant", .field = "REPRESENTANT", .readOnly = true, .group = group},
        {.label = "", .field = "NOMREPRESENTANT", .readOnly = true, .group = group},
    },
    .cancelCaption = "Annuler",
};

// The credit-note edit screen. Its "Code Comm." field is bound to REFERENCECOM, the same column as
// "Ref.Comm." above. The pick copies the customer's CLIENT1 into it.
const EditDeclaration creditNoteScreen{
    .name = "TFrmavoirclientMAJ",
    .caption = "Avoir Client",
    .fields = {
        {.label = "Numéro Avoir", .field = "NAVOIR", .kind = ValueKind::Integer},
        {.label = "Ref.Comm.", .field = "REFERENCECOM", .maxLength = 15},
        {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
        {.label = "Montant", .field = "TOTAL", .kind = ValueKind::Money},
        {.label = "Client", .field = "CLIENT", .kind = ValueKind::Integer, .group = group},
        {.label = "Identité", .field = "IDENTITE", .readOnly = true, .group = group},
        {.label = "Représentant", .field = "REPRESENTANT", .readOnly = true, .group = group},
        {.label = "", .field = "NOMREPRESENTANT", .readOnly = true, .group = group},
        {.label = "Code Comm.", .field = "REFERENCECOM", .readOnly = true, .group = group},
    },
    .cancelCaption = "Annuler",
};

// Closes and then opens the dataset, so it reads its rows again.
void reopen(Dataset &d)
{
    d.close();
    d.open();
}

// Describes how a document picks its customer. The %1 in unknown is replaced by the code that was
// typed, and copies is moved into the result.
PartyPick customerPick(std::vector<std::pair<QString, QString>> copies)
{
    return {.selection = ClientScreens::selection(),
            .parties = "Iclient",
            .table = "CLIENT",
            .codeField = "CLIENT",
            .unknown = "Aucun client ne porte le code %1.",
            .copies = std::move(copies)};
}

} // namespace

// The edit-screen factory captures finance by reference, so finance must outlive the list.
QWidget *InvoiceScreens::createInvoiceList(TDataFinance &finance)
{
    return consultableList(finance, invoices, QStringLiteral("IfactureClientGestion"),
                           [&finance](QWidget *parent) { return new TFrmFactureclientMAJ(finance, parent); });
}

// Unlike the invoice list, this passes an empty second dataset name.
QWidget *InvoiceScreens::createCreditNoteList(TDataFinance &finance)
{
    // The customers stay open beside the list: its "Code Com." is looked up there.
    Dataset &clients = finance.datasets()[QStringLiteral("Iclient")];
    // Integrated, the credit notes stay the system's own, read-only.
    ListScreen *list = consultableList(finance, creditNotes, {}, [&finance](QWidget *parent) {
        return new TFrmavoirclientMAJ(finance, parent);
    });
    new DatasetUse(clients, list);
    // After each edit the customers are read again, so a customer code shown in the list follows
    // any change.
    list->afterEdit = [&clients] { reopen(clients); };
    // The customers are reopened before the list is refreshed, so the first lookup of "Code Com."
    // sees the current customers.
    reopen(clients);
    list->dataset().refresh();
    return list;
}

// The invoice screen gets its dataset through listDataset with its parent. All six customer
// columns are copied into fields of the same name.
TFrmFactureclientMAJ::TFrmFactureclientMAJ(TDataFinance &finance, QWidget *parent)
    : PartyDocumentScreen(finance, listDataset(finance, parent, QStringLiteral("IfactureClient")), invoiceScreen,
                          customerPick({{"CLIENT", "CLIENT"},
                                        {"IDENTITE", "IDENTITE"},
                                        {"ADRESSE", "ADRESSE"},
                                        {"REPRESENTANT", "REPRESENTANT"},
                                        {"NOMREPRESENTANT", "NOMREPRESENTANT"},
                                        {"CLIENT1", "CLIENT1"}}),
                          parent)
{
}

// The credit-note screen binds straight to the shared Iavoirclient dataset. The customer's CLIENT1
// is copied into REFERENCECOM because the credit note has no CLIENT1 field.
TFrmavoirclientMAJ::TFrmavoirclientMAJ(TDataFinance &finance, QWidget *parent)
    : PartyDocumentScreen(finance, finance.datasets()[QStringLiteral("Iavoirclient")], creditNoteScreen,
                          customerPick({{"CLIENT", "CLIENT"},
                                        {"IDENTITE", "IDENTITE"},
                                        {"REPRESENTANT", "REPRESENTANT"},
                                        {"NOMREPRESENTANT", "NOMREPRESENTANT"},
                                        {"CLIENT1", "REFERENCECOM"}}),
                          parent)
{
}
