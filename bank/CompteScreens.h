#pragma once

#include "CompteReleve.h"
#include "EditScreen.h"
#include "ListScreen.h"
#include "ReportCommand.h"
#include "SelectionDialog.h"

#include <optional>

class ChequeBookPanes;
class QComboBox;
class TDataFinance;

// The bank accounts: the accounts screen with its book and cheque panes and listings,
// the account edit screen, and the account-and-period prompt other commands ask first.
namespace CompteScreens {

const ListDeclaration &listDeclaration();          // TFrmCompte
const EditDeclaration &editDeclaration();          // TFrmCompteMAJ
const SelectionDeclaration &selectionCompteDate(); // TFrmSelectionCompteDate

// The accounts screen as a child window.
QWidget *createList(TDataFinance &finance);

// TFrmSelectionCompteDate: an account (the current one of "Icompte" afterwards) and a
// period; nothing when cancelled.
std::optional<ReportCriteria> selectionCompteDate(TDataFinance &finance, QWidget *parent);

} // namespace CompteScreens

// The accounts list, with the books of the current account below it, the cheques of
// the current book beside them, and the listings of cheques and commitments.
class TFrmCompte : public ListScreen {
    Q_OBJECT
public:
    explicit TFrmCompte(TDataFinance &finance, QWidget *parent = nullptr);
    ~TFrmCompte() override;

    ChequeBookPanes &panes() const { return *bookPanes; }
    QComboBox *listings() const { return ComboBox1; }
    // Prints the listing of the drop-down list's entry.
    void imprimerListe(int entry);
    // The statement of the selected account, for the period asked (by value date: the
    // reconciled movements only).
    void imprimerReleve(CompteReleve::Dates dates = CompteReleve::Dates::operation);

private:
    void suivreCompte();

    ChequeBookPanes *bookPanes;
    QComboBox *ComboBox1;
};
