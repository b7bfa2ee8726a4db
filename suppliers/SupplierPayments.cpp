/*
 * Configures the shared payment engine and screen for suppliers. side() names the supplier
 * datasets, tables, amount column and situation procedure that ReglementFournisseur hands to
 * Reglement. screenDeclaration() lays out the edit screen's supplier frame and line grid, and
 * listDeclaration() lays out the payment list. createList joins that list to
 * TfrmregFournisseurMAJ, whose constructor builds the screen and offers EmissionOffre after each
 * saved line. All three declarations are function-local statics, built on first call and shared
 * afterwards.
 */
#include "SupplierPayments.h"

#include "Dataset.h"
#include "EmissionOffre.h"
#include "SupplierScreens.h"
#include "TDataFinance.h"

namespace {

const ReglementScreenDeclaration &screenDeclaration()
{
    // partyFields is a list of rows: the code and name share the first row, and the three
    // read-only amounts share the third. In the line types, enterOrder and shown index the columns
    // above from 0, and each shown pair gives an index with that column's width. Chèque and Effet
    // add column 6 (Echéance, 70), Virement adds column 7 (Dt Virement), Avoir replaces the
    // account with columns 8 and 9, and Impayé adds column 10.
    static const ReglementScreenDeclaration declaration{
        .name = "TfrmregFournisseurMAJ",
        .caption = "Règlement Fournisseur",
        .reglementFrame = " Règlement ",
        .partyFrame = "  Fournisseur ",
        .partyFields = {
            {{.label = "Fournisseur", .field = "FOURNIS", .kind = ValueKind::Integer},
             {.label = "", .field = "IDENTITE", .maxLength = 30}},
            {{.label = "Adresse", .field = "ADRESSE", .maxLength = 50}},
            {{.label = "Solde", .field = "SOLDE", .kind = ValueKind::Money, .readOnly = true},
             {.label = "Encours", .field = "ENCOURS", .kind = ValueKind::Money, .readOnly = true},
             {.label = "Echéance", .field = "ECHEANCE", .kind = ValueKind::Money, .readOnly = true}},
        },
        .selection = SupplierScreens::selection(),
        .gridName = "GridFrsRegDetail",
        .lines = {
            .columns = {
                {.title = "Libellé Pièce", .field = "PIECE", .width = 210},
                {.title = "N°Pièce", .field = "NUMEROPIECE", .width = 85},
                {.title = "Type", .field = "NATURE", .width = 80},
                {.title = "Montant", .field = "MONTANT", .width = 110, .kind = ValueKind::Money},
                {.title = "Remise", .field = "REMISE", .width = 80, .kind = ValueKind::Money},
                {.title = "Compte", .field = "LIBELLECOMPTE", .width = 180},
                {.title = "Echéance", .field = "ECHEANCE", .width = 70, .kind = ValueKind::Date},
                {.title = "Dt Virement", .field = "DTVIREMENT", .width = 70, .kind = ValueKind::Date},
                {.title = "N° Avoir", .field = "NUMEROAVOIR", .width = 80},
                {.title = "Dt Avoir", .field = "DATEAVOIR", .width = 70, .kind = ValueKind::Date},
                {.title = "Date Reg. Imp.", .field = "DATEREGIMPAYE", .width = 90, .kind = ValueKind::Date},
            },
            .lengths = {{"PIECE", 40}, {"NUMEROPIECE", 20}, {"NATURE", 30}, {"LIBELLECOMPTE", 30},
                        {"NUMEROAVOIR", 15}},
            .types = {
                {.natures = {"Espèce"}, .enterOrder = {0, 1, 2, 3, 4, 5}, .shown = {{5, 180}}, .gridWidth = 710},
                {.natures = {"Chèque", "Effet"},
                 .enterOrder = {0, 1, 2, 3, 4, 5, 6},
                 .shown = {{5, 180}, {6, 70}},
                 .gridWidth = 780},
                {.natures = {"Virement"},
                 .enterOrder = {0, 1, 2, 3, 4, 5, 7},
                 .shown = {{5, 180}, {7, 70}},
                 .gridWidth = 780},
                {.natures = {"Avoir"},
                 .enterOrder = {0, 1, 2, 3, 4, 8, 9},
                 .shown = {{8, 80}, {9, 70}},
                 .gridWidth = 780},
                {.natures = {"Impayé"}, .enterOrder = {0, 1, 2, 3, 4, 5, 10}, .shown = {{10, 90}}, .gridWidth = 810},
            },
        },
        .gridArea = 1000,
        .soldeInitialLabel = "Solde Initial du Fournis",
        .earlierLabel = "Mt Total Règlé",
        .earlierIsTotalPaid = true,
        .reportEditable = false,
        .cancelCaption = "Fermer",
    };
    return declaration;
}

} // namespace

const PaymentSide &SupplierPayments::side()
{
    // situation names SITUATIONFRS, the procedure the demo data also calls for SOLDE, ENCOURS and
    // ECHEANCE. copied lists IDENTITE and ADRESSE, the supplier fields that FRSREG headers also
    // carry.
    static const PaymentSide side{
        .headers = "Ifrsreg",
        .lines = "IFrsRegDETAIL",
        .allocations = "IfactureRegFrs",
        .openInvoices = "IfactureImpayeFrs",
        .parties = "Ifournisseur",
        .partyTable = "FOURNIS",
        .partyColumn = "FOURNIS",
        .partyOrder = "select * from FOURNIS order by fournis",
        .headerTable = "FRSREG",
        .lineTable = "FRSREGDETAIL",
        .allocationTable = "FRSREGFACT",
        .invoiceTable = "FRSFACTURE",
        .amountColumn = "MONTANT",
        .situation = "SITUATIONFRS",
        .copied = {"IDENTITE", "ADRESSE"},
        .duplicated = {"PIECE", "NATURE", "COMPTE", "NUMEROPIECE"},
    };
    return side;
}

const ListDeclaration &SupplierPayments::listDeclaration()
{
    // The supplier code sorts by code and searches by code, newest date first. The name searches
    // by name, highest payment number first. Search text is upper case, and the list opens on its
    // last row, which addSql's order makes the highest-numbered payment.
    static const ListDeclaration declaration{
        .name = "TFrmRegFournisseur",
        .caption = "Réglement Fournisseur",
        .dataset = "Ifrsreg",
        .table = "FrsREG",
        .columns = {
            {.title = "Reglement N°", .field = "NREGLEMENT", .width = 120, .search = "NREGLEMENT",
             .kind = ValueKind::Integer},
            {.title = "Date", .field = "DATELE", .width = 110, .search = "DATELE", .kind = ValueKind::Date},
            {.title = "Code Frs", .field = "FOURNIS", .width = 90, .search = "FOURNIS", .kind = ValueKind::Integer,
             .order = "FOURNIS", .searchOrder = "FOURNIS,DATELE DESC"},
            {.title = "Nom ou Raison Sociale Fournisseur", .field = "IDENTITE", .width = 360, .search = "IDENTITE",
             .searchOrder = "IDENTITE,NREGLEMENT DESC"},
            {.title = "Mt Reglement", .field = "TOTALREG", .width = 160, .search = "TOTALREG",
             .kind = ValueKind::Money},
            {.title = "Mt Remise", .field = "TOTALREMISE", .width = 160, .search = "TOTALREMISE",
             .kind = ValueKind::Money},
        },
        .gridName = "GridEntete",
        .deleteCaption = "Suprimer",
        .deleteQuestion = "Voulez-vous supprimer le règlement",
        .closeMenuCaption = "fermer",
        .menuShortcuts = false,
        .upperCaseSearch = true,
        .buttonsBelowGrid = true,
        .openAtLastRow = true,
        .addSql = "select * from FrsREG Order by nreglement",
    };
    return declaration;
}

QWidget *SupplierPayments::createList(TDataFinance &finance)
{
    // The factory captures finance by reference, so finance must outlive the list and every screen
    // it opens.
    auto *list = new ListScreen(finance, listDeclaration(),
                                [&finance](QWidget *parent) { return new TfrmregFournisseurMAJ(finance, parent); });
    // The list shows the payment just made or changed at its end.
    list->afterEdit = [list] { list->dataset().last(); };
    return list;
}

// The engine handed to the base is a new ReglementFournisseur, which is what lets reglement() cast
// engine() down to that type.
TfrmregFournisseurMAJ::TfrmregFournisseurMAJ(TDataFinance &finance, QWidget *parent)
    : ReglementScreen(finance, screenDeclaration(), new ReglementFournisseur(finance), parent)
{
    // Builds the screen from the declaration and engine already given to the base, before the line
    // signal is connected.
    build();
    // After each saved line, the payment's number, the line's LG and the names of the changed
    // fields go to EmissionOffre::proposer, with this screen as parent.
    connect(&reglement(), &Reglement::lineSaved, this, [this, &finance](int lg, const QStringList &changed) {
        EmissionOffre::proposer(finance, reglement().number(), lg, changed, this);
    });
}
