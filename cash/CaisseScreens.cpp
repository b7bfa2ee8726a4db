/*
 * Declares the cash module's screens as data (two name lists, two column lists and two edit
 * screens) and builds them from those declarations. Registers and expense types go through
 * NameList::create. Expenses and fundings go through listOnInitialOrder on LG, with a factory that
 * builds the matching edit screen when a row is opened. Each edit screen binds to the dataset name
 * its list declares and fills its register pick list from "ICaisse". The expense screen also fills
 * its type pick list from the types declaration and adds a rights-checked button that opens that
 * list.
 */
#include "CaisseScreens.h"

#include "Dataset.h"
#include "NameList.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

namespace {

// Shared by both column lists, so the two label columns carry the same title.
const QString libelle = QStringLiteral("Libellé");

// Name list of registers: it searches on "libelle" and opens rows in TFrmCaisseMAJ; both edit
// screens' register pick lists read the same "ICaisse" dataset.
const NameListDeclaration registers{
    .name = "TFrmCaisse",
    .caption = "Caisses",
    .dataset = "ICaisse",
    .table = "CAISSE",
    .search = "libelle",
    .editName = "TFrmCaisseMAJ",
    .editCaption = "Caisse",
};

// Only this declaration sets a heading; it is also what the expense screen passes to NameList to
// fill and open its type pick list.
const NameListDeclaration expenseTypes{
    .name = "TFrmTypedepense",
    .caption = "Types de dépense",
    .dataset = "ItypeDepense",
    .table = "TYPE_DEPENSE",
    .search = "LIBELLE",
    .editName = "TFrmTypedepenseMAJ",
    .editCaption = "Type de dépense",
    .heading = "TYPES DE DEPENSES",
};

// Each column gives its title, field, width in pixels, search field and value kind; search names
// are used as written, whatever their case.
const ListDeclaration expenses{
    .name = "TFrmDepense",
    .caption = "Dépenses",
    .dataset = "idepense",
    .table = "DEPENSE",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Caisse", .field = "CODE_CAISSE", .width = 170, .search = "CODE_CAISSE"},
            {.title = "Date",
             .field = "DATE_IMPUTATION",
             .width = 95,
             .search = "DATE_imputation",
             .kind = ValueKind::Date},
            {.title = "Type", .field = "TYPE_DEPENSE", .width = 210, .search = "Type_Depense"},
            {.title = libelle, .field = "LIBELLE", .width = 220, .search = "Libelle"},
            {.title = "Montant", .field = "MONTANT", .width = 110, .search = "Montant", .kind = ValueKind::Money},
        },
};

// Same layout as the expense list, with no type column and DATE_ALIMENTATION as the date.
const ListDeclaration fundings{
    .name = "TFrmalimentationCaisse",
    .caption = "Alimentation Caisse",
    .dataset = "Ialimentationcaisse",
    .table = "ALIMENTATION_CAISSE",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Caisse", .field = "CODE_CAISSE", .width = 170, .search = "CODE_CAISSE"},
            {.title = "Date",
             .field = "DATE_ALIMENTATION",
             .width = 95,
             .search = "DATE_ALIMENTATION",
             .kind = ValueKind::Date},
            {.title = libelle, .field = "LIBELLE", .width = 220, .search = "Libelle"},
            {.title = "Montant", .field = "MONTANT", .width = 110, .search = "Montant", .kind = ValueKind::Money},
        },
};

// LG is shown read-only, the register and type come from pick lists filled in the constructor, and
// MONTANT is declared with a positive sign.
const EditDeclaration expenseScreen{
    .name = "TFrmDepenseMAJ",
    .caption = "Dépense",
    .fields =
        {
            {.label = "Dépense N°", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            {.label = "Caisse", .field = "CODE_CAISSE", .pickList = true},
            {.label = "Date", .field = "DATE_IMPUTATION", .kind = ValueKind::Date},
            {.label = "Type Dépense", .field = "TYPE_DEPENSE", .pickList = true},
            {.label = "Libéllé", .field = "LIBELLE", .maxLength = 30},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive},
        },
    .cancelCaption = "Annuler",
};

// The expense screen without the type field; only the register pick list is filled.
const EditDeclaration fundingScreen{
    .name = "TFrmalimentationCaisseMAj",
    .caption = "Alimentation de le caisse",
    .fields =
        {
            {.label = "Alimentation N°", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            {.label = "Caisse", .field = "CODE_CAISSE", .pickList = true},
            {.label = "Date", .field = "DATE_ALIMENTATION", .kind = ValueKind::Date},
            {.label = "Libéllé", .field = "LIBELLE", .maxLength = 30},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive},
        },
    .cancelCaption = "Annuler",
};

} // namespace

QWidget *CaisseScreens::createRegisters(TDataFinance &finance)
{
    return NameList::create(finance, registers);
}

QWidget *CaisseScreens::createExpenseTypes(TDataFinance &finance)
{
    return NameList::create(finance, expenseTypes);
}

QWidget *CaisseScreens::createExpenses(TDataFinance &finance)
{
    // The factory lambda keeps a reference to finance, so the TDataFinance must outlive every list
    // built here.
    return listOnInitialOrder(finance, expenses, QStringLiteral("LG"),
                              [&finance](QWidget *parent) { return new TFrmDepenseMAJ(finance, parent); });
}

QWidget *CaisseScreens::createFundings(TDataFinance &finance)
{
    return listOnInitialOrder(finance, fundings, QStringLiteral("LG"),
                              [&finance](QWidget *parent) { return new TFrmalimentationCaisseMAj(finance, parent); });
}

// Binds to "idepense", the same dataset name the expense list declares.
TFrmDepenseMAJ::TFrmDepenseMAJ(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("idepense")], expenseScreen, parent), finance(finance)
{
    // The register pick list shows LIBELLE from "ICaisse".
    fillLookup(QStringLiteral("CODE_CAISSE"), finance.datasets()[QStringLiteral("ICaisse")], QStringLiteral("LIBELLE"));
    // The type pick list is filled through the types' own declaration, so it reads the same
    // dataset as the types list.
    NameList::fillLookup(*this, finance, expenseTypes, QStringLiteral("TYPE_DEPENSE"));
    // The button is built through ScreenRights against finance.droits under the right "Type de
    // Dépenses", which differs from its caption "Types de Dépenses"; both are used as written.
    addButton(ScreenRights::button(QStringLiteral("Types de Dépenses"),
                                   ButtonRight::of(QStringLiteral("Type de Dépenses")), finance.droits, this,
                                   [this] { typesDeDepenses(); }));
}

void TFrmDepenseMAJ::typesDeDepenses()
{
    // Opening the list tied to TYPE_DEPENSE is what lets types added there be picked at once.
    NameList::openFrom(*this, finance, expenseTypes, QStringLiteral("TYPE_DEPENSE"));
}

// Keeps no TDataFinance member: after construction it needs nothing but its dataset.
TFrmalimentationCaisseMAj::TFrmalimentationCaisseMAj(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("Ialimentationcaisse")], fundingScreen, parent)
{
    fillLookup(QStringLiteral("CODE_CAISSE"), finance.datasets()[QStringLiteral("ICaisse")], QStringLiteral("LIBELLE"));
}
