/*
 * Declares the supplier file's list, edit screen and selection dialog as function-local statics,
 * built on first call and shared by every caller. The invoice, payment and report code reuse the
 * selection dialog. createList opens the edit screen from a consultable list, and the edit screen
 * takes on that list's consult mode.
 */
#include "SupplierScreens.h"

#include "Dataset.h"
#include "TDataFinance.h"

const ListDeclaration &SupplierScreens::listDeclaration()
{
    // The table name and search names differ from the field names only in case; the columns appear
    // in this order.
    static const ListDeclaration declaration{
        .name = "TFrmFournisseur",
        .caption = "Fournisseur",
        .dataset = "Ifournisseur",
        .table = "Fournis",
        .columns = {
            {.title = "Code", .field = "FOURNIS", .width = 81, .search = "Fournis", .kind = ValueKind::Integer},
            {.title = "Raison Sociale", .field = "IDENTITE", .width = 241, .search = "Identite"},
            {.title = "Adresse", .field = "ADRESSE", .width = 330, .search = "Adresse"},
            {.title = "Téléphone", .field = "TELEPHONE", .width = 109, .search = "Telephone"},
            {.title = "Fax", .field = "TELFAX", .width = 130, .search = "Telfax"},
        },
    };
    return declaration;
}

const EditDeclaration &SupplierScreens::editDeclaration()
{
    // "Valider" and "Fermer" close the tab order's cycle: Enter in "Fax" reaches "Valider".
    static const EditDeclaration declaration{
        .name = "TFrmFournisseurMAJ",
        .caption = "Fournisseur",
        .fields = {
            {.label = "Code Fournisseur", .field = "FOURNIS", .kind = ValueKind::Integer},
            {.label = "Raison Social", .field = "IDENTITE", .maxLength = 40},
            {.label = "Adresse", .field = "ADRESSE", .maxLength = 50},
            {.label = "Téléphone", .field = "TELEPHONE", .maxLength = 20},
            {.label = "Personne à contacter", .field = "CONTACTER", .maxLength = 30},
            {.label = "Fonction", .field = "FONCTION", .maxLength = 15},
            {.label = "Solde initial", .field = "REPORT", .kind = ValueKind::Money},
            {.label = "Délai de paiement (jours)", .field = "DELAIPAIEMENT", .kind = ValueKind::Integer},
            {.label = "Fax", .field = "TELFAX", .maxLength = 20},
        },
    };
    return declaration;
}

const SelectionDeclaration &SupplierScreens::selection()
{
    // Sorted by supplier code and showing code, name and address, the same three fields the
    // invoice pick copies.
    static const SelectionDeclaration declaration{
        .name = "TFrmFournisSelect",
        .caption = "Selection de Fournisseur",
        .dataset = "Ifournisseur",
        .table = "Fournis",
        .order = "Fournis",
        .columns = {
            {.title = "Code", .field = "FOURNIS", .width = 70, .kind = ValueKind::Integer},
            {.title = "Identité", .field = "IDENTITE", .width = 260},
            {.title = "Adresse", .field = "ADRESSE", .width = 300},
        },
    };
    return declaration;
}

QWidget *SupplierScreens::createList(TDataFinance &finance)
{
    // IfournisseurGestion is given as the list's third argument. finance is captured by reference
    // for the edit screens the list opens.
    return consultableList(finance, listDeclaration(), QStringLiteral("IfournisseurGestion"),
                           [&finance](QWidget *parent) { return new TFrmFournisseurMAJ(finance, parent); });
}

TFrmFournisseurMAJ::TFrmFournisseurMAJ(TDataFinance &finance, QWidget *parent)
    : EditScreen(listDataset(finance, parent, QStringLiteral("Ifournisseur")), SupplierScreens::editDeclaration(),
                 parent)
{
    // qobject_cast yields null when the parent is not a ListScreen, so a screen opened from
    // elsewhere keeps EditScreen's own mode.
    if (auto *list = qobject_cast<ListScreen *>(parent))
        setConsultMode(list->consultMode());
}
