/*
 * Gives an edit screen an account look-up that, when the user picks an account, copies the
 * configured account columns into the record and then calls the compteChoisi hook. compteSaisi
 * lets a screen refuse to go on while the record names no account.
 */
#include "AccountDocumentScreen.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "LookupCombo.h"
#include "TDataFinance.h"

AccountDocumentScreen::AccountDocumentScreen(TDataFinance &finance, Dataset &record, EditDeclaration declaration,
                                             Copies copies, QWidget *parent, const QString &accountField)
    : EditScreen(record, std::move(declaration), parent), data(finance), copies(std::move(copies)),
      accountColumn(accountField),
      accountBox(fillLookup(accountField, finance.datasets()[QStringLiteral("Icompte")], QStringLiteral("CODE_COMPTE"),
                            {QStringLiteral("CODE_COMPTE"), QStringLiteral("NUMERO_COMPTE")}))
{
    // activated is emitted on a user's choice, not on a change of index made in code, so loading
    // or refilling the look-up copies nothing.
    connect(accountBox, &QComboBox::activated, this, [this] { copierCompte(accountBox->value()); });
}

bool AccountDocumentScreen::compteSaisi()
{
    // An account code of blanks counts as missing.
    if (!dataset().value(accountColumn).toString().trimmed().isEmpty())
        return true;
    Dialogs::inform(this, windowTitle(), QStringLiteral("Choisissez d'abord le compte de l'opération."));
    accountBox->setFocus();
    return false;
}

void AccountDocumentScreen::copierCompte(const QString &code)
{
    // Found by value, without moving the accounts' current row that other screens follow.
    Dataset &comptes = data.datasets()[QStringLiteral("Icompte")];
    const int row = comptes.find({QStringLiteral("CODE_COMPTE")}, {code});
    // An unknown code, or a record that cannot be put in edit mode, copies nothing, and the hook
    // is not called.
    if (row < 0 || !dataset().edit())
        return;
    // Each pair reads account column `from` at the row found and writes record column `to`, in the
    // order given.
    for (const auto &[from, to] : copies)
        dataset().setValue(to, comptes.value(row, from));
    compteChoisi();
}
