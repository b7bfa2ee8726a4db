/*
 * Provides the list of customer payments, the payment edit screen and the voucher of one payment.
 * The list is a ListDeclaration with Imprimer and Visualiser buttons that act on the current row's
 * NREGLEMENT. TFrmRegClientMAJ is a ReglementScreen driven by screenDeclaration and a
 * ReglementClient engine. It changes how the credit-note column is picked and left, and adds a
 * page for settling unpaid items. Every voucher goes through showVoucher, which builds the report
 * with CustomerReports::paymentVoucher and then previews or prints it.
 */
#include "PaymentScreens.h"

#include "ClientScreens.h"
#include "CustomerReports.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "ReglementClient.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used both as the edit screen's title and as the title of the information dialog.
const QString caption = QStringLiteral("Règlement Client");

// The columns of the unpaid-items page. They read the R-prefixed fields and RESTE from
// reglement().unpaidItems().
const QList<GridColumn> unpaidColumns = {
    {.title = "Pièce", .field = "RPIECE", .width = 190},
    {.title = "Compte", .field = "RCOMPTE", .width = 80},
    {.title = "Banque", .field = "RBANQUE", .width = 140},
    {.title = "Titulaire  du Chèque/Effet", .field = "RTITULAIRE", .width = 200},
    {.title = "Montant", .field = "RMONTANT", .width = 125, .kind = ValueKind::Money},
    {.title = "Mt Règlé", .field = "RREGLE", .width = 125, .kind = ValueKind::Money},
    {.title = "Reste", .field = "RESTE", .width = 125, .kind = ValueKind::Money},
};

// A StoreError from the report ends here with an error dialog. A report without rows gets an
// information message. Otherwise the report is previewed, or printed at once when print is true. A
// false result from printDirect is reported as no printer installed.
void showVoucher(TDataFinance &finance, int nreglement, QWidget *parent, bool print)
{
    PreparedReport report;
    try {
        report = CustomerReports::paymentVoucher(finance, nreglement);
    } catch (const StoreError &e) {
        Dialogs::showError(parent, e.message());
        return;
    }
    if (!report.rows) {
        Dialogs::inform(parent, caption, QStringLiteral("Le bon de règlement n'est pas disponible."));
        return;
    }
    if (!print) {
        ReportPreview::preview(report.definition, *report.rows, parent);
        return;
    }
    ReportLayout layout(report.definition, *report.rows);
    if (!ReportPainter::printDirect(layout))
        Dialogs::showError(parent, QStringLiteral("Aucune imprimante n'est installée."));
}

// Returns -1 when the list has no current row. The button actions do nothing in that case.
int currentNumber(ListScreen &list)
{
    return list.dataset().currentRow() < 0 ? -1 : list.dataset().value(QStringLiteral("NREGLEMENT")).toInt();
}

// Built once, like the list declaration. The voucher callback lets the edit screen print or
// preview through showVoucher.
const ReglementScreenDeclaration &screenDeclaration()
{
    // In types, the numbers index lines.columns, counting from 0: 5 is Compte, 6 Echéance, 7 Dt
    // Virement, 8 N° Avoir, 9 Dt Avoir, 10 Date Regl., 11 Banque and 12 Titulaire. For example, a
    // Chèque line is entered through columns 0 to 6, then Banque and Titulaire, and the grid
    // becomes 934 wide. An Espèce line shows only Compte among these. lengths sets the longest
    // text each field takes.
    static const ReglementScreenDeclaration declaration{
        .name = "TFrmRegClientMAJ",
        .caption = caption,
        .reglementFrame = " Reglement ",
        .partyFrame = "  Client ",
        .partyFields = {
            {{.label = "Client", .field = "CLIENT", .kind = ValueKind::Integer},
             {.label = "", .field = "IDENTITE", .maxLength = 40}},
            {{.label = "Adresse", .field = "ADRESSE", .maxLength = 50}},
            {{.label = "Solde", .field = "SOLDE", .kind = ValueKind::Money, .readOnly = true},
             {.label = "échéance", .field = "ECHEANCE", .kind = ValueKind::Money, .readOnly = true},
             {.label = "encours", .field = "ENCOURS", .kind = ValueKind::Money, .readOnly = true}},
            {{.label = "Ref. Com.", .field = "CLIENT1", .maxLength = 15, .readOnly = true}},
        },
        .selection = ClientScreens::selection(),
        .selectionFilter = "ECODE",
        .gridName = "GridCliLivDetail",
        .lines = {
            .columns = {
                {.title = "Libellé Pièce", .field = "PIECE", .width = 160},
                {.title = "N°Pièce", .field = "NUMEROPIECE", .width = 85},
                {.title = "Type", .field = "NATURE", .width = 80},
                {.title = "Montant", .field = "MOTANT", .width = 110, .kind = ValueKind::Money},
                {.title = "Remise", .field = "REMISE", .width = 90, .kind = ValueKind::Money},
                {.title = "Compte", .field = "LIBELLECOMPTE", .width = 120},
                {.title = "Echéance", .field = "ECHEANCE", .width = 74, .kind = ValueKind::Date},
                {.title = "Dt Virement", .field = "DTVIREMENT", .width = 75, .kind = ValueKind::Date},
                {.title = "N° Avoir", .field = "NUMEROAVOIR", .width = 74},
                {.title = "Dt Avoir", .field = "DATEAVOIR", .width = 81, .kind = ValueKind::Date},
                {.title = "Date Regl.", .field = "DATEREGIMPAYE", .width = 93, .kind = ValueKind::Date},
                {.title = "Banque", .field = "BANQUE", .width = 214},
                {.title = "Titulaire Chèque/Effet", .field = "TITULAIRECHEQUE", .width = 198},
            },
            .lengths = {{"PIECE", 40}, {"NUMEROPIECE", 20}, {"NATURE", 30}, {"LIBELLECOMPTE", 30},
                        {"NUMEROAVOIR", 15}, {"BANQUE", 30}, {"TITULAIRECHEQUE", 30}},
            .types = {
                {.natures = {"Espèce"}, .enterOrder = {0, 1, 2, 3, 4, 5}, .shown = {{5, 120}}, .gridWidth = 850},
                {.natures = {"Chèque", "Effet"},
                 .enterOrder = {0, 1, 2, 3, 4, 5, 6, 11, 12},
                 .shown = {{5, 120}, {6, 74}, {11, 214}, {12, 198}},
                 .gridWidth = 934},
                {.natures = {"Virement"},
                 .enterOrder = {0, 1, 2, 3, 4, 5, 6, 7},
                 .shown = {{5, 120}, {7, 75}},
                 .gridWidth = 925},
                {.natures = {"Avoir"},
                 .enterOrder = {0, 1, 2, 3, 4, 5, 8, 9},
                 .shown = {{8, 74}, {9, 81}},
                 .gridWidth = 941},
                {.natures = {"Impayé"}, .enterOrder = {0, 1, 2, 3, 4, 5, 10}, .shown = {{10, 93}}, .gridWidth = 943},
            },
        },
        .gridArea = 1200,
        .allocationImputed = true,
        .allocationReste = "reste",
        .openInvoiceIdentity = true,
        .soldeInitialLabel = "Solde Initial du Client",
        .earlierLabel = "Anciens Reg/Solde Initial",
        .voucher = [](TDataFinance &finance, int nreglement, QWidget *parent, bool print) {
            showVoucher(finance, nreglement, parent, print);
        },
    };
    return declaration;
}

} // namespace

const ListDeclaration &PaymentScreens::listDeclaration()
{
    // Searching on the customer code or name puts the newest payment of each customer first
    // (NREGLEMENT DESC). The list opens at its last row, the highest number as addSql sorts it.
    static const ListDeclaration declaration{
        .name = "TFrmRegClient",
        .caption = "Réglements Clients",
        .dataset = "Iregclient",
        .table = "CLIENTREG",
        .columns = {
            {.title = "Reglement N°", .field = "NREGLEMENT", .width = 120, .search = "NREGLEMENT", .kind = ValueKind::Integer},
            {.title = "Date", .field = "DATELE", .width = 110, .search = "DATELE", .kind = ValueKind::Date},
            {.title = "Code", .field = "CLIENT", .width = 90, .search = "Client", .kind = ValueKind::Integer,
             .order = "CLIENT", .searchOrder = "Client,NREGLEMENT DESC"},
            {.title = "Client", .field = "IDENTITE", .width = 360, .search = "IDENTITE",
             .searchOrder = "IDENTITE,NREGLEMENT DESC"},
            {.title = "Mt Reglement", .field = "TOTALREG", .width = 160, .search = "TOTALREG", .kind = ValueKind::Money},
            {.title = "Mt Remise", .field = "TOTALREMISE", .width = 160, .search = "TOTALREMISE", .kind = ValueKind::Money},
        },
        .gridName = "GridEntete",
        .deleteCaption = "Suprimer",
        .deleteQuestion = "Voulez-vous supprimer la ligne en cours ?",
        .closeMenuCaption = "fermer",
        .menuShortcuts = false,
        .upperCaseSearch = true,
        .buttonsBelowGrid = true,
        .openAtLastRow = true,
        .addSql = "select * from CLIENTREG Order by nreglement",
        .extraButtons = {
            {.caption = "Imprimer",
             .action = [](ListScreen &list) {
                 // Nothing is printed when no row is current.
                 if (const int number = currentNumber(list); number >= 0)
                     PaymentScreens::imprimer(list.finance(), number, &list);
             },
             .position = 3,
             .right = ButtonRight::ownScreen()},
            {.caption = "Visualiser",
             .action = [](ListScreen &list) {
                 // Nothing is previewed when no row is current.
                 if (const int number = currentNumber(list); number >= 0)
                     PaymentScreens::visualiser(list.finance(), number, &list);
             },
             .right = ButtonRight::ownScreen()},
        },
    };
    return declaration;
}

// The factory captures finance by reference, so finance must outlive the list.
QWidget *PaymentScreens::createList(TDataFinance &finance)
{
    return new ListScreen(finance, listDeclaration(),
                          [&finance](QWidget *parent) { return new TFrmRegClientMAJ(finance, parent); });
}

void PaymentScreens::visualiser(TDataFinance &finance, int nreglement, QWidget *parent)
{
    showVoucher(finance, nreglement, parent, false);
}

void PaymentScreens::imprimer(TDataFinance &finance, int nreglement, QWidget *parent)
{
    showVoucher(finance, nreglement, parent, true);
}

// The constructor hands ReglementScreen a new ReglementClient as its engine, which reglement()
// relies on.
TFrmRegClientMAJ::TFrmRegClientMAJ(TDataFinance &finance, QWidget *parent)
    : ReglementScreen(finance, screenDeclaration(), new ReglementClient(finance), parent)
{
    // Called from the derived constructor, so any virtual that build calls reaches this class's
    // overrides. A call from ReglementScreen's own constructor would not reach them.
    build();
}

ReglementClient &TFrmRegClientMAJ::reglement() const
{
    // The downcast depends on engine() returning the ReglementClient given to the base
    // constructor.
    return static_cast<ReglementClient &>(engine());
}

std::optional<QStringList> TFrmRegClientMAJ::pickList(int column)
{
    // The N° Avoir column offers the customer's free credit notes. Every other column keeps the
    // base class's list.
    if (column == InstrumentLines::NumeroAvoir)
        return reglement().freeCreditNotes();
    return ReglementScreen::pickList(column);
}

bool TFrmRegClientMAJ::columnLeft(int column)
{
    if (column != InstrumentLines::NumeroAvoir)
        return ReglementScreen::columnLeft(column);
    // On leaving N° Avoir, the number in the current line is offered to takeCreditNote. Its bool
    // result is returned in place of the base class's.
    return reglement().takeCreditNote(reglement().lines().value(QStringLiteral("NUMEROAVOIR")).toString());
}

void TFrmRegClientMAJ::addPages(QTabWidget *pages)
{
    auto *unpaid = new QWidget(pages);
    auto *unpaidLayout = new QVBoxLayout(unpaid);
    unpaidLayout->addWidget(
        new QLabel(QStringLiteral("Double Clicquer sur la ligne à la quelle vous voulez affecter le montant de "
                                  "régularisatio de l'impayé"),
                   unpaid));
    // The grid shows the engine's unpaid items with unpaidColumns and is parented to the page
    // widget.
    QTableView *items
        = createPageGrid(reglement().unpaidItems(), unpaidColumns, QStringLiteral("GridImpayes"), unpaid);
    // Double-clicking a row puts the amount of the current line against that unpaid item.
    // showFailure gets the result of regularise.
    connect(items, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { showFailure(reglement().regularise(index.row())); });
    unpaidLayout->addWidget(items);
    pages->addTab(unpaid, QStringLiteral("Règlement des Impayé"));
}
