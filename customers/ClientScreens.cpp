/*
 * Declares the customer list, edit screen and selection dialog, and the representatives' entry
 * grid. Declarations are function-local statics, built on first call and shared by every caller.
 * The edit screen watches its representative code field: a double-click opens the representatives
 * grid as a modal dialog, and leaving the field queues a check that either fills the name or opens
 * the grid. The grid hands its pick back through finance.pickedRepresentative, which
 * copierRepresentantChoisi then looks up again. The choosing flag keeps a check or a second grid
 * from starting while one pick is under way.
 */
#include "ClientScreens.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "TDataFinance.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

const ListDeclaration &ClientScreens::listDeclaration()
{
    // Built once on first call; every caller gets the same object.
    static const ListDeclaration declaration{
        .name = "TFrmClient",
        .caption = "Client",
        .dataset = "Iclient",
        .table = "client",
        .columns = {
            {.title = "Code", .field = "CLIENT", .width = 81, .search = "Client", .kind = ValueKind::Integer},
            {.title = "Ref. Com", .field = "CLIENT1", .width = 104, .search = "Client1"},
            {.title = "Raison Sociale", .field = "IDENTITE", .width = 241, .search = "Identite"},
            {.title = "Adresse", .field = "ADRESSE", .width = 229, .search = "Adresse"},
            {.title = "Téléphone", .field = "TELEPHONE", .width = 109, .search = "Telephone"},
            {.title = "Fax", .field = "TELEFAX", .width = 130, .search = "Telefax"},
            {.title = "Nom Représentant", .field = "NOMREPRESENTANT", .width = 171, .search = "NomRepresentant"},
        },
        .fixedWidths = true,
    };
    return declaration;
}

const EditDeclaration &ClientScreens::editDeclaration()
{
    // NOMREPRESENTANT has no label and is read-only: it is only written from the representative
    // lookup.
    static const EditDeclaration declaration{
        .name = "TFrmClientMAJ",
        .caption = "Client",
        .fields = {
            {.label = "Code Client:", .field = "CLIENT", .kind = ValueKind::Integer},
            {.label = "Code Commercial:", .field = "CLIENT1", .maxLength = 15},
            {.label = "Raison Social", .field = "IDENTITE", .maxLength = 40},
            {.label = "Adresse", .field = "ADRESSE", .maxLength = 50},
            {.label = "Téléphone", .field = "TELEPHONE", .maxLength = 20},
            {.label = "Fax", .field = "TELEFAX", .maxLength = 20},
            {.label = "Personne à contacter", .field = "CONTACTER", .maxLength = 30},
            {.label = "Fonction", .field = "ACTIVITE", .maxLength = 15},
            {.label = "Représentant", .field = "REPRESENTANT", .maxLength = 10},
            {.label = "", .field = "NOMREPRESENTANT", .maxLength = 40, .readOnly = true},
            {.label = "Solde initial", .field = "REPORT", .kind = ValueKind::Money},
            {.label = "Date Report", .field = "DATEREPORT", .kind = ValueKind::Date},
            {.label = "Délai de paiement (jours)", .field = "DELAIPAIEMENT", .kind = ValueKind::Integer},
        },
        .f10Valide = true,
    };
    return declaration;
}

const SelectionDeclaration &ClientScreens::selection()
{
    // Each filter names an input and the column it filters on.
    static const SelectionDeclaration declaration{
        .name = "TFrmclientSelect",
        .caption = "Selection Client",
        .dataset = "Iclient",
        .table = "Client",
        .order = "CLient",
        .columns = {
            {.title = "Code", .field = "CLIENT", .width = 70, .kind = ValueKind::Integer},
            {.title = "Ref Com.", .field = "CLIENT1", .width = 100},
            {.title = "Identité", .field = "IDENTITE", .width = 260},
            {.title = "Adresse", .field = "ADRESSE", .width = 340},
        },
        .filters = {
            {.name = "ECODE", .label = "Code", .column = "CLIENT"},
            {.name = "Ereference", .label = "Ref Com.", .column = "client1"},
            {.name = "Enom", .label = "Identité", .column = "identite"},
        },
    };
    return declaration;
}

QWidget *ClientScreens::createList(TDataFinance &finance)
{
    // Gives a second dataset name, "IclientGestion", besides the declaration's "Iclient"; each
    // opened row gets a new TFrmClientMAJ.
    return consultableList(finance, listDeclaration(), QStringLiteral("IclientGestion"),
                           [&finance](QWidget *parent) { return new TFrmClientMAJ(finance, parent); });
}

// The dataset is obtained through listDataset with the parent, not read straight from finance.
TFrmClientMAJ::TFrmClientMAJ(TDataFinance &finance, QWidget *parent)
    : EditScreen(listDataset(finance, parent, QStringLiteral("Iclient")), ClientScreens::editDeclaration(), parent),
      finance(finance)
{
    // The filter lets eventFilter see the representative field's double-clicks and focus changes.
    fieldWidget(QStringLiteral("REPRESENTANT"))->installEventFilter(this);
    // Opened from a list, the screen takes that list's consult mode; otherwise it keeps its own.
    if (auto *list = qobject_cast<ListScreen *>(parent))
        setConsultMode(list->consultMode());
}

bool TFrmClientMAJ::eventFilter(QObject *watched, QEvent *event)
{
    // In consult mode, or while a representative is being picked, events go straight to
    // EditScreen.
    if (!choosing && !consultMode()) {
        // The double-click is consumed so the field does not also handle it.
        if (event->type() == QEvent::MouseButtonDblClick) {
            representantParDoubleClic();
            return true;
        }
        // Leaving the field checks the code, unless the user is leaving the screen.
        if (event->type() == QEvent::FocusOut && focusWidget() != cancelButton() && isVisible())
            QMetaObject::invokeMethod(this, &TFrmClientMAJ::representantEnSortie, Qt::QueuedConnection);
    }
    // Focus-out is not consumed; the queued check runs only after this event is done.
    return EditScreen::eventFilter(watched, event);
}

void TFrmClientMAJ::copierRepresentantChoisi()
{
    // Closed and reopened so representatives just added in the grid can be found.
    Dataset &representants = finance.datasets()[QStringLiteral("irepresentant")];
    representants.close();
    representants.open();
    // An unknown or empty pick leaves the customer unchanged.
    if (!representants.locate({QStringLiteral("CODE")}, {finance.pickedRepresentative}))
        return;
    // The record is put in edit before both fields are written.
    dataset().edit();
    dataset().setValue(QStringLiteral("REPRESENTANT"), representants.value(QStringLiteral("CODE")));
    dataset().setValue(QStringLiteral("NOMREPRESENTANT"), representants.value(QStringLiteral("NOMPRENOM")));
}

void TFrmClientMAJ::representantParDoubleClic()
{
    // Set for the whole modal run, so the field losing focus to the dialog starts no second check.
    choosing = true;
    TFrmrepresentant screen(finance, this);
    // The result is ignored: choisir and fermer both store the current code, so a pick is copied
    // whether the grid is accepted or closed.
    screen.exec();
    copierRepresentantChoisi();
    choosing = false;
}

void TFrmClientMAJ::representantEnSortie()
{
    // Checked again because the call was queued: the screen may have closed, or a pick begun,
    // since focus left.
    if (choosing || !isVisible())
        return;
    auto *field = qobject_cast<QLineEdit *>(fieldWidget(QStringLiteral("REPRESENTANT")));
    Dataset &representants = finance.datasets()[QStringLiteral("irepresentant")];
    representants.close();
    representants.open();
    // A known code only refreshes the name; an empty or unknown code falls through to the grid.
    if (!field->text().trimmed().isEmpty() && representants.locate({QStringLiteral("CODE")}, {field->text().trimmed()})) {
        dataset().edit();
        dataset().setValue(QStringLiteral("NOMREPRESENTANT"), representants.value(QStringLiteral("NOMPRENOM")));
        return;
    }
    representantParDoubleClic();
}

// Entry grid over "irepresentant", keyed on CODE.
TFrmrepresentant::TFrmrepresentant(TDataFinance &finance, QWidget *parent)
    : EntryGrid(finance,
                {.name = "TFrmrepresentant",
                 .caption = "Représentants",
                 .dataset = "irepresentant",
                 .columns = {{.title = "Code", .field = "CODE", .width = 90},
                             {.title = "Nom Prénom", .field = "NOMPRENOM", .width = 192},
                             {.title = "CIN", .field = "CIN", .width = 90},
                             {.title = "Téléphone", .field = "TELEPHONE", .width = 120}},
                 .keyField = "CODE"},
                parent),
      finance(finance)
{
}

void TFrmrepresentant::choisir()
{
    // The current row's code becomes the pick read by TFrmClientMAJ.
    finance.pickedRepresentative = dataset().value(QStringLiteral("CODE")).toString();
    accept();
}

void TFrmrepresentant::fermer()
{
    // Stores the current code as choisir does, then rejects.
    finance.pickedRepresentative = dataset().value(QStringLiteral("CODE")).toString();
    reject();
}
