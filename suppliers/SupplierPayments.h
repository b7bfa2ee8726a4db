#pragma once

#include "ListScreen.h"
#include "Reglement.h"
#include "ReglementScreen.h"

class TDataFinance;

// Supplier payments: their list and their edit screen, the payment of either side with
// the supplier's data.
namespace SupplierPayments {

const PaymentSide &side();
const ListDeclaration &listDeclaration();

// The payment list, TFrmRegFournisseur, as a child window.
QWidget *createList(TDataFinance &finance);

} // namespace SupplierPayments

// The work on one supplier payment.
class ReglementFournisseur : public Reglement {
    Q_OBJECT
public:
    explicit ReglementFournisseur(TDataFinance &finance, QObject *parent = nullptr)
        : Reglement(finance, SupplierPayments::side(), parent)
    {
    }
};

class TfrmregFournisseurMAJ : public ReglementScreen {
    Q_OBJECT
public:
    TfrmregFournisseurMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    ReglementFournisseur &reglement() const { return static_cast<ReglementFournisseur &>(engine()); }
};
