/*
 * Declares the screens for the ENGAGEMENTS table: a static list of six columns, and an edit screen
 * whose fields are built anew for each screen. createList gives the list a factory that builds
 * TfrmENGAGEMENTmaj. Both screens work on the dataset registered as iengagement, so field names
 * must agree between the two declarations.
 */
#include "Commitments.h"

#include "Dataset.h"
#include "ExpenseTypes.h"
#include "TDataFinance.h"

namespace {

const QString caption = QStringLiteral("Engagements Prévisionnels");

// Built for each edit screen. The lookup keeps a reference to finance, which must outlive the
// screen, and takes its choices from ExpenseTypes::labels instead of a fixed list.
EditDeclaration editDeclaration(TDataFinance &finance)
{
    return {
        .name = "TfrmENGAGEMENTmaj",
        .caption = caption,
        .fields = {
            {.label = "Numéro", .field = "LG", .kind = ValueKind::Integer},
            {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
            {.label = "Libéllé", .field = "LIBELLE", .maxLength = 80},
            {.label = "Type de\n la Dépense", .field = "TYPEDEPENSE",
             .lookup = [&finance] { return ExpenseTypes::labels(finance); }},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money},
            {.label = "Date\nEngagement", .field = "DATEENGAGEMENT", .kind = ValueKind::Date},
            {.label = "Etat", .field = "ETAT", .maxLength = 20},
        },
        .cancelCaption = "Annuler",
    };
}

} // namespace

const ListDeclaration &Commitments::listDeclaration()
{
    // A static, built once and shared by every list screen created afterwards.
    static const ListDeclaration declaration{
        .name = "TfrmENGAGEMENT",
        .caption = caption,
        .dataset = "iengagement",
        .table = "ENGAGEMENTS",
        .columns = {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE", .width = 360, .search = "Libelle"},
            {.title = "Montant", .field = "MONTANT", .width = 130, .search = "Montant", .kind = ValueKind::Money},
            {.title = "Date Engagement", .field = "DATEENGAGEMENT", .width = 120, .search = "DateEngagement",
             .kind = ValueKind::Date},
            {.title = "Etat ", .field = "ETAT", .width = 140},
        },
    };
    return declaration;
}

QWidget *Commitments::createList(TDataFinance &finance)
{
    // The factory captures finance by reference and builds a new edit screen each time the list
    // calls it.
    return new ListScreen(finance, listDeclaration(),
                          [&finance](QWidget *parent) { return new TfrmENGAGEMENTmaj(finance, parent); });
}

TfrmENGAGEMENTmaj::TfrmENGAGEMENTmaj(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("iengagement")], editDeclaration(finance), parent)
{
}
