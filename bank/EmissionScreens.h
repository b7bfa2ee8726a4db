#pragma once

#include "AccountDocumentScreen.h"
#include "SelectionDialog.h"

class LookupCombo;
class TDataFinance;

// The cheques and bills the company issues: their lists, edit screens, the import of a
// commitment, and the printed bill.
namespace EmissionScreens {

QWidget *createChequeList(TDataFinance &finance); // TFrmEmissionCheque
QWidget *createBillList(TDataFinance &finance);   // TFrmEmissionEffet
const SelectionDeclaration &engagementSelect();   // TfrmengagementSelect

} // namespace EmissionScreens

// What both issue screens share: the account and expense-type look-ups and "Importer
// Engagement", which copies an open commitment into the issue.
class IssueScreen : public AccountDocumentScreen {
    Q_OBJECT
public:
    IssueScreen(TDataFinance &finance, Dataset &issue, EditDeclaration declaration, QWidget *parent);

    void importerEngagement();
};

class TFrmEmissionChequeMAJ : public IssueScreen {
    Q_OBJECT
public:
    explicit TFrmEmissionChequeMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    LookupCombo *numeroCheque() const { return chequeBox; }
    void accept() override;

protected:
    void compteChoisi() override { chequesOfferts(); }

private:
    // The account's "Valable" cheques; the issue's own number stays shown.
    void chequesOfferts();

    LookupCombo *chequeBox;
};

class TFrmEmissionEffetMAJ : public IssueScreen {
    Q_OBJECT
public:
    explicit TFrmEmissionEffetMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    // Stores the bill, then previews it as printed from the stored row.
    void imprimer();
};
