/*
 * Declares three kinds of bank operation: withdrawals, transfers and fee charges. Each has a list,
 * an edit screen and an OperationDeclaration naming its dataset, its account field, the account
 * fields copied onto the screen, and its operation and value date fields. Each list opens its edit
 * screen through a create function. OperationScreen adds a value-date check before
 * AccountDocumentScreen's accept, and the fee screen also gets the fee-type look-up and a button
 * opening their list.
 */
#include "OperationScreens.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "ListScreen.h"
#include "NameList.h"
#include "TDataFinance.h"

#include <QDate>
#include <QPushButton>

namespace {

// One label shared by the three edit screens, spelled as shown.
const QString libelle = QStringLiteral("Libéllé");

// Every list shows the LG number as an integer column; the caller supplies the search key.
GridColumn number(const char *search)
{
    return {.title = "N°", .field = "LG", .width = 60, .search = search, .kind = ValueKind::Integer};
}

// The same money column closes all three lists.
GridColumn amount()
{
    return {.title = "Montant", .field = "MONTANT", .width = 120, .search = "Montant", .kind = ValueKind::Money};
}

// The dataset names here must be the ones the OperationDeclarations below look up, so the list and
// its edit screen work on the same rows.
const ListDeclaration withdrawals{
    .name = "TFrmRetret",
    .caption = "Retret",
    .dataset = "IRetret",
    .table = "RETRET",
    .columns =
        {
            number("LG"),
            {.title = "Compte", .field = "CODE_COMPTE", .width = 80, .search = "code_compte"},
            {.title = "Date", .field = "DATE_RETRET", .width = 95, .search = "Date_retret", .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE_OPERATION", .width = 260, .search = "Libelle_operation"},
            amount(),
        },
};

const ListDeclaration transfers{
    .name = "Tfrmvirement",
    .caption = "Virements",
    .dataset = "Ivirement",
    .table = "virement",
    .columns =
        {
            number("LG"),
            {.title = "Compte", .field = "COMPTE", .width = 80, .search = "Compte"},
            {.title = "Date", .field = "DATELE", .width = 95, .search = "Datele", .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE", .width = 280, .search = "Libelle"},
            amount(),
            {.title = "Type", .field = "EMISRECU", .width = 50, .search = "Emisrecu"},
        },
};

const ListDeclaration fees{
    .name = "TFrmimputationFrais",
    .caption = "imputation des Frais",
    .dataset = "IimputationFrais",
    .table = "IMPUTATION_FRAIS",
    .columns =
        {
            number("LG"),
            {.title = "Compte", .field = "CODE_COMPTE", .width = 80, .search = "CODE_COMPTE"},
            {.title = "Date",
             .field = "DATE_IMPUTATION",
             .width = 95,
             .search = "DATE_IMPUTATION",
             .kind = ValueKind::Date},
            {.title = "Libellé", .field = "LIBELLE_OPERATION", .width = 260, .search = "LIBELLE_OPERATION"},
            amount(),
        },
};

// Used twice: to fill the TYPEFRAIS look-up and to open the fee-type list from the fee screen.
const NameListDeclaration feeTypes{
    .name = "TFrmFraisBancaires",
    .caption = "Types de Frais",
    .dataset = "IFraisbancaires",
    .table = "FRAISBANCAIRES",
    .search = "LIBELLE",
    .editName = "TFrmFraisBancairesMAJ",
    .editCaption = "Type de Frais",
    .heading = "TYPES DE FRAIS BANCAIRES",
};

const EditField numero{.label = "Numéro", .field = "LG", .kind = ValueKind::Integer};
// Amounts are entered as positive values.
const EditField montant{.label = "Montant", .field = "MONTANT", .kind = ValueKind::Money, .sign = AmountSign::positive};
// Bank and account number are read-only here; the copy lists below fill them from the chosen
// account.
const EditField banque{.label = "Banque", .field = "BANQUE", .readOnly = true};
const EditField ncompte{.label = "N°Compte", .field = "NCOMPTE", .readOnly = true};
const EditField codeCompte{.label = "Code Compte", .field = "CODE_COMPTE", .pickList = true};

const EditDeclaration withdrawalScreen{
    .name = "TFrmRetretMAJ",
    .caption = "Retret",
    .fields =
        {
            numero,
            codeCompte,
            banque,
            ncompte,
            montant,
            {.label = libelle, .field = "LIBELLE_OPERATION", .maxLength = 30},
            {.label = "Date", .field = "DATE_RETRET", .kind = ValueKind::Date},
            {.label = "Date Valeur", .field = "DATE_VALEUR", .kind = ValueKind::Date},
        },
    .cancelCaption = "Annuler",
};

// The Type field takes only "1" or "2", with notes naming each choice.
const EditDeclaration transferScreen{
    .name = "TFrmvirementMaj",
    .caption = "Virements",
    .fields =
        {
            numero,
            {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
            {.label = "Compte", .field = "COMPTE", .pickList = true},
            {.label = "Numéro Bordereau", .field = "NUMEROPIECE", .maxLength = 10},
            banque,
            {.label = "N°Compte", .field = "NUMEROCOMPTE", .readOnly = true},
            {.label = libelle, .field = "LIBELLE", .maxLength = 40},
            montant,
            {.label = "Date Valeur", .field = "DATEVALEUR", .kind = ValueKind::Date},
            {.label = "Type", .field = "EMISRECU", .maxLength = 1, .choices = {"1", "2"}, .notes = {"1: Emi", "2: Reçu"}},
        },
    .cancelCaption = "Annuler",
};

// Unlike the other two screens, the fee number cannot be typed.
const EditDeclaration feeScreen{
    .name = "TFrmimputationFraisMAJ",
    .caption = "imputation des Frais",
    .fields =
        {
            {.label = "Numéro", .field = "LG", .kind = ValueKind::Integer, .readOnly = true},
            codeCompte,
            banque,
            ncompte,
            {.label = "Date", .field = "DATE_IMPUTATION", .kind = ValueKind::Date},
            {.label = "Type de Frais", .field = "TYPEFRAIS", .pickList = true},
            {.label = libelle, .field = "LIBELLE_OPERATION", .maxLength = 30},
            montant,
            {.label = "Date Valeur", .field = "DATE_VALEUR", .kind = ValueKind::Date},
        },
    .cancelCaption = "Annuler",
};

// Pairs of account field and screen field, shared by withdrawals and fees; transfers write the
// account number into NUMEROCOMPTE instead.
const AccountDocumentScreen::Copies toNcompte{{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NCOMPTE"}};

// In order: dataset, account field, copies, then the operation date and value date fields that
// accept compares.
const OperationDeclaration withdrawal{"IRetret", "CODE_COMPTE", toNcompte, "DATE_RETRET", "DATE_VALEUR"};
const OperationDeclaration transfer{
    "Ivirement", "COMPTE", {{"BANQUE", "BANQUE"}, {"NUMERO_COMPTE", "NUMEROCOMPTE"}}, "DATELE", "DATEVALEUR"};
const OperationDeclaration fee{"IimputationFrais", "CODE_COMPTE", toNcompte, "DATE_IMPUTATION", "DATE_VALEUR"};

} // namespace

// The dataset is looked up by name among the finance datasets, and the two date field names are
// kept for accept.
OperationScreen::OperationScreen(TDataFinance &finance, const OperationDeclaration &operation,
                                 EditDeclaration declaration, QWidget *parent)
    : AccountDocumentScreen(finance, finance.datasets()[operation.dataset], std::move(declaration), operation.copies,
                            parent, operation.accountField),
      dateField(operation.dateField), valueDateField(operation.valueDateField)
{
}

void OperationScreen::accept()
{
    // Without an account, accept stops and nothing is stored.
    if (!compteSaisi())
        return;
    const QDate date = dataset().value(dateField).toDate();
    const QDate valeur = dataset().value(valueDateField).toDate();
    // Only a warning. Example: an operation dated 10/03 with value date 08/03 shows the notice,
    // then saves anyway. If either date is empty, nothing is compared.
    if (date.isValid() && valeur.isValid() && valeur < date)
        Dialogs::inform(this, windowTitle(),
                        QStringLiteral("Attention : la date de valeur précède la date de l'opération."));
    AccountDocumentScreen::accept();
}

OperationScreen *OperationScreens::createWithdrawal(TDataFinance &finance, QWidget *parent)
{
    return new OperationScreen(finance, withdrawal, withdrawalScreen, parent);
}

OperationScreen *OperationScreens::createTransfer(TDataFinance &finance, QWidget *parent)
{
    return new OperationScreen(finance, transfer, transferScreen, parent);
}

OperationScreen *OperationScreens::createFee(TDataFinance &finance, QWidget *parent)
{
    auto *screen = new OperationScreen(finance, fee, feeScreen, parent);
    const QString typeFrais = QStringLiteral("TYPEFRAIS");
    // The look-up is filled before the button exists, so the field has its choices from the start.
    NameList::fillLookup(*screen, finance, feeTypes, typeFrais);
    // The fee types have no command of their own: they are part of the fees' screen.
    screen->addButton(ScreenRights::button(
        QStringLiteral("Types de Frais"), ButtonRight::ownScreen(), finance.droits, screen,
        [&finance, screen, typeFrais] { NameList::openFrom(*screen, finance, feeTypes, typeFrais); }));
    return screen;
}

QWidget *OperationScreens::createWithdrawalList(TDataFinance &finance)
{
    // Each list creates its edit screen through this factory, which also holds finance by
    // reference.
    return new ListScreen(finance, withdrawals,
                          [&finance](QWidget *parent) { return createWithdrawal(finance, parent); });
}

QWidget *OperationScreens::createTransferList(TDataFinance &finance)
{
    return new ListScreen(finance, transfers, [&finance](QWidget *parent) { return createTransfer(finance, parent); });
}

QWidget *OperationScreens::createFeeList(TDataFinance &finance)
{
    return new ListScreen(finance, fees, [&finance](QWidget *parent) { return createFee(finance, parent); });
}
