#pragma once

#include "AccountDocumentScreen.h"

#include <vector>

class TDataFinance;

// The register of cancelled cheques: its list and edit screen.
namespace AnnulationScreens {

// TFrmannulationCheque, a new window each time.
QWidget *createList(TDataFinance &finance);

} // namespace AnnulationScreens

// A cancellation: the account is chosen by one of its cheque books (an account with two
// books is offered twice, with each book's range), then the cheque among that book's
// cheques not already cancelled. An issued cheque is cancelled only once the user has
// confirmed it, told which issue holds it.
class TFrmannulationChequeMAJ : public AccountDocumentScreen {
    Q_OBJECT
public:
    explicit TFrmannulationChequeMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    LookupCombo *cheque() const { return chequeBox; }
    void accept() override;

protected:
    void compteChoisi() override { chequesOfferts(); }

private:
    // The books of every account, each as an item of the account box.
    void carnetsOfferts();
    void chequesOfferts();
    QString valeur(const QString &field) const;

    LookupCombo *chequeBox;
    std::vector<int> carnets; // the book of each item of the account box
};
