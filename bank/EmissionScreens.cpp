/*
 * Builds the screens for cheques and bills issued from a bank account: two lists whose factories
 * open TFrmEmissionChequeMAJ and TFrmEmissionEffetMAJ, both derived from IssueScreen. IssueScreen
 * fills the expense-type lookup and adds an Importer Engagement button that copies a picked open
 * engagement's label, type, amount and number into the current record. The cheque screen offers
 * the account's valid cheque numbers and will not close without one; the bill screen stores its
 * record before previewing its print.
 */
#include "EmissionScreens.h"

#include "BillPrint.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "ListScreen.h"
#include "LookupCombo.h"
#include "ReportPreview.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QPushButton>

namespace {

// One label shared by both edit screens; the line break splits it over two lines.
const QString typeDepense = QStringLiteral("Type de\nla Dépense");

// Neither issue list sets openAtLastRow, unlike the deposit lists.
const ListDeclaration issuedCheques{
    .name = "TFrmEmissionCheque",
    .caption = "Emission Chèques",
    .dataset = "IEmissionCheque",
    .table = "EMISSION_CHEQUE",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "LG", .kind = ValueKind::Integer},
            {.title = "Compte", .field = "CODE_COMPTE", .width = 80, .search = "Code_compte"},
            {.title = "Date",
             .field = "DATE_EMISSION",
             .width = 95,
             .search = "Date_emission",
             .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE_OPERATION", .width = 240, .search = "LIBELLE_OPERATION"},
            {.title = "Numéro Chèque", .field = "NUMERO_CHEQUE", .width = 110, .search = "NUMERO_CHEQUE"},
            {.title = "Montant", .field = "MONTANT", .width = 120, .search = "Montant", .kind = ValueKind::Money},
            {.title = "Echéance",
             .field = "DATE_ECHEANCE",
             .width = 95,
             .search = "Date_Echeance",
             .kind = ValueKind::Date},
        },
};

const ListDeclaration issuedBills{
    .name = "TFrmEmissionEffet",
    .caption = "Emission Effet",
    .dataset = "IEmissionEffet",
    .table = "EMISSION_EFFET",
    .columns =
        {
            {.title = "N°", .field = "LG", .width = 60, .search = "lg", .kind = ValueKind::Integer},
            {.title = "Compte", .field = "CODE_COMPTE", .width = 80, .search = "CODE_COMPTE"},
            {.title = "Date",
             .field = "DATE_EMISSION",
             .width = 95,
             .search = "Date_Emission",
             .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE_OPERATION", .width = 240, .search = "Libelle_Operation"},
            {.title = "Montant", .field = "MONTANT", .width = 120, .search = "Montant", .kind = ValueKind::Money},
            {.title = "Echéance", .field = "ECHEANCE", .width = 95, .search = "Echeance", .kind = ValueKind::Date},
        },
};

// NUMERO_CHEQUE's choices are filled by chequesOfferts from the account's valid cheques;
// NUMENGAGEMENT is read-only and filled by importerEngagement rather than typed.
const EditDeclaration chequeScreen{
    .name = "TFrmEmissionChequeMAJ",
    .caption = "Emission de Chèque",
    .fields =
        {
            {.label = "Numéro", .field = "LG", .kind = ValueKind::Integer},
            {.label = "Date", .field = "DATE_EMISSION", .kind = ValueKind::Date},
            {.label = "Code Compte", .field = "CODE_COMPTE", .pickList = true},
            {.label = "Banque", .field = "BANQUE", .readOnly = true},
            {.label = "N°Compte", .field = "NCOMPTE", .readOnly = true},
            {.label = "Numéro Chèque", .field = "NUMERO_CHEQUE", .pickList = true, .echoed = true},
            {.label = "Echéance", .field = "DATE_ECHEANCE", .kind = ValueKind::Date},
            {.label = "Libéllé", .field = "LIBELLE_OPERATION", .maxLength = 30},
            {.label = typeDepense, .field = "TYPEDEPENSE", .pickList = true},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive},
            {.label = "N°Engagement", .field = "NUMENGAGEMENT", .kind = ValueKind::Integer, .readOnly = true},
        },
};

// The bill number NUMEROEFFET is typed freely, up to 20 characters, with no list of valid numbers.
const EditDeclaration billScreen{
    .name = "TFrmEmissionEffetMAJ",
    .caption = "Emission Effet",
    .fields =
        {
            {.label = "Numéro", .field = "LG", .kind = ValueKind::Integer},
            {.label = "Lieu", .field = "LIEU", .maxLength = 20},
            {.label = "Code Compte", .field = "CODE_COMPTE", .pickList = true},
            {.label = "Banque", .field = "BANQUE", .readOnly = true},
            {.label = "N°Compte", .field = "NCOMPTE", .readOnly = true},
            {.label = "Date", .field = "DATE_EMISSION", .kind = ValueKind::Date},
            {.label = "Echéance", .field = "ECHEANCE", .kind = ValueKind::Date},
            {.label = "Libellé", .field = "LIBELLE_OPERATION", .maxLength = 30},
            {.label = "à l'Ordre de", .field = "ALORDREDE", .maxLength = 40},
            {.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive},
            {.label = "N°Effet", .field = "NUMEROEFFET", .maxLength = 20},
            {.label = typeDepense, .field = "TYPEDEPENSE", .pickList = true},
            {.label = "N°Engagement", .field = "NUMENGAGEMENT", .kind = ValueKind::Integer, .readOnly = true},
        },
    .cancelCaption = "Annuler",
};

// The same account pairs as the deposit screens.
const AccountDocumentScreen::Copies accountCopies{{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NCOMPTE"}};

} // namespace

const SelectionDeclaration &EmissionScreens::engagementSelect()
{
    // A function-local static, built on the first call and returned as the same object afterwards.
    static const SelectionDeclaration declaration{
        .name = "TfrmengagementSelect",
        .caption = "Engagements",
        .dataset = "IengagementOuvert",
        .table = "ENGAGEMENTS",
        .order = "LG",
        .columns =
            {
                {.title = "Date Engag.", .field = "DATEENGAGEMENT", .width = 95, .kind = ValueKind::Date},
                {.title = "Libellé", .field = "LIBELLE", .width = 320},
                {.title = "Montant", .field = "MONTANT", .width = 120, .kind = ValueKind::Money},
            },
    };
    return declaration;
}

QWidget *EmissionScreens::createChequeList(TDataFinance &finance)
{
    // Each list builds its own screen subclass directly; the factory captures finance by
    // reference.
    return new ListScreen(finance, issuedCheques,
                          [&finance](QWidget *parent) { return new TFrmEmissionChequeMAJ(finance, parent); });
}

QWidget *EmissionScreens::createBillList(TDataFinance &finance)
{
    return new ListScreen(finance, issuedBills,
                          [&finance](QWidget *parent) { return new TFrmEmissionEffetMAJ(finance, parent); });
}

IssueScreen::IssueScreen(TDataFinance &finance, Dataset &issue, EditDeclaration declaration, QWidget *parent)
    : AccountDocumentScreen(finance, issue, std::move(declaration), accountCopies, parent)
{
    // TYPEDEPENSE's choices come from ItypeDepense, shown by LIBELLE.
    fillLookup(QStringLiteral("TYPEDEPENSE"), finance.datasets()[QStringLiteral("ItypeDepense")],
               QStringLiteral("LIBELLE"));
    // The button is granted by the Engagements Prévisionnels right in finance.droits.
    addButton(ScreenRights::button(QStringLiteral("Importer Engagement"),
                                   ButtonRight::of(QStringLiteral("Engagements Prévisionnels")), finance.droits, this,
                                   [this] { importerEngagement(); }));
}

void IssueScreen::importerEngagement()
{
    // Nothing changes unless an engagement is picked.
    if (!SelectionDialog::pick(finance(), EmissionScreens::engagementSelect(), this))
        return;
    // The picked engagement is read as the current row of IengagementOuvert, the dataset the
    // selection declaration names.
    const Dataset &engagement = finance().datasets()[QStringLiteral("IengagementOuvert")];
    // If the record cannot enter edit, nothing is copied.
    if (!dataset().edit())
        return;
    // Cut to 30 characters, the maxLength of LIBELLE_OPERATION on both screens: a 45-character
    // label keeps its first 30.
    dataset().setValue(QStringLiteral("LIBELLE_OPERATION"),
                       engagement.value(QStringLiteral("LIBELLE")).toString().left(30));
    dataset().setValue(QStringLiteral("TYPEDEPENSE"), engagement.value(QStringLiteral("TYPEDEPENSE")));
    dataset().setValue(QStringLiteral("MONTANT"), engagement.value(QStringLiteral("MONTANT")));
    // The engagement's own LG becomes NUMENGAGEMENT, which both screens show read-only.
    dataset().setValue(QStringLiteral("NUMENGAGEMENT"), engagement.value(QStringLiteral("LG")));
}

// qobject_cast gives null unless NUMERO_CHEQUE's widget is a LookupCombo; chequesOfferts and
// accept dereference chequeBox, so that field has to be shown as one.
TFrmEmissionChequeMAJ::TFrmEmissionChequeMAJ(TDataFinance &finance, QWidget *parent)
    : IssueScreen(finance, finance.datasets()[QStringLiteral("IEmissionCheque")], chequeScreen, parent),
      chequeBox(qobject_cast<LookupCombo *>(fieldWidget(QStringLiteral("NUMERO_CHEQUE"))))
{
    // The offered cheques are read once here, for the account the record holds when the screen
    // opens.
    chequesOfferts();
}

void TFrmEmissionChequeMAJ::chequesOfferts()
{
    Dataset &offered = finance().datasets()[QStringLiteral("IchequeValable")];
    offered.setParam(QStringLiteral("compte"), dataset().value(QStringLiteral("CODE_COMPTE")).toString().trimmed());
    chequeBox->fill(offered, QStringLiteral("NUMERO"), {QStringLiteral("NUMERO")});
    // Another account's number is no longer one of this account's cheques.
    if (!chequeBox->values().contains(chequeBox->value()) &&
        dataset().value(QStringLiteral("CODE_COMPTE")) != dataset().oldValue(QStringLiteral("CODE_COMPTE")))
        chequeBox->setCurrentIndex(-1);
    else
        chequeBox->setValue(dataset().value(QStringLiteral("NUMERO_CHEQUE")).toString());
}

void TFrmEmissionChequeMAJ::accept()
{
    // A number of only spaces counts as missing; focus goes back to the cheque box.
    if (dataset().value(QStringLiteral("NUMERO_CHEQUE")).toString().trimmed().isEmpty()) {
        Dialogs::inform(this, windowTitle(), QStringLiteral("Vous devez entrer un numéro de chèque valide"));
        chequeBox->setFocus();
        return;
    }
    IssueScreen::accept();
}

TFrmEmissionEffetMAJ::TFrmEmissionEffetMAJ(TDataFinance &finance, QWidget *parent)
    : IssueScreen(finance, finance.datasets()[QStringLiteral("IEmissionEffet")], billScreen, parent)
{
    // Imprimer is the screen's own button, not tied to a named right like Importer Engagement.
    connect(addButton(ScreenRights::ownButton(QStringLiteral("Imprimer"), this), 2), &QPushButton::clicked, this,
            &TFrmEmissionEffetMAJ::imprimer);
}

void TFrmEmissionEffetMAJ::imprimer()
{
    // Figures and words come from the same stored row: what is on screen is stored first.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // If the record cannot be stored, nothing is printed.
    if (!dataset().post()) {
        Dialogs::showError(this, dataset().lastError());
        return;
    }
    try {
        // The bill is built from the stored row's LG and this workstation's print offsets; a
        // StoreError while preparing or previewing it is shown instead.
        const PreparedReport bill = BillPrint::prepare(finance(), dataset().value(QStringLiteral("LG")).toInt(),
                                                       BillPrint::Offsets::ofWorkstation());
        ReportPreview::preview(bill.definition, *bill.rows, this);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}
