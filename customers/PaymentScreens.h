#pragma once

#include "ListScreen.h"
#include "ReglementScreen.h"

class ReglementClient;
class TDataFinance;

// Customer payments: their list and their edit screen.
namespace PaymentScreens {

const ListDeclaration &listDeclaration();

// The payment list, TFrmRegClient, as a child window.
QWidget *createList(TDataFinance &finance);

// The voucher of a payment, previewed or printed.
void visualiser(TDataFinance &finance, int nreglement, QWidget *parent);
void imprimer(TDataFinance &finance, int nreglement, QWidget *parent);
} // namespace PaymentScreens

// The edit screen of a customer payment: the payment screen of either side, plus the
// credit notes offered in "N° Avoir" and the page of unpaid items.
class TFrmRegClientMAJ : public ReglementScreen {
    Q_OBJECT
public:
    TFrmRegClientMAJ(TDataFinance &finance, QWidget *parent = nullptr);

    ReglementClient &reglement() const;

protected:
    std::optional<QStringList> pickList(int column) override;
    bool columnLeft(int column) override;
    void addPages(QTabWidget *pages) override;
};
