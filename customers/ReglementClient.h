#pragma once

#include "Reglement.h"

#include <memory>

// The work on one customer payment: the payment of either side, plus what only a
// customer has: credit notes consumed by "Avoir" lines and earlier instruments that came
// back unpaid, regularised with what is left to allocate.
class ReglementClient : public Reglement {
    Q_OBJECT
public:
    explicit ReglementClient(TDataFinance &finance, QObject *parent = nullptr);
    ~ReglementClient() override;

    static const PaymentSide &customerSide();

    Dataset &customers() const { return parties(); } // Iclient
    Dataset &unpaidItems() const { return *unpaid; } // REGIMPAYE of the customer

    bool findCustomer(const QString &code) { return findParty(code); }
    bool copyCustomer() { return copyParty(); }
    bool customerChosen() { return partyChosen(); }

    // The customer's credit notes no payment uses yet.
    QStringList freeCreditNotes();
    bool takeCreditNote(const QString &reference);

    // An unpaid item of the customer regularised with what is left to allocate.
    bool regularise(int row);
    bool reloadUnpaid();

protected:
    bool reloadExtras() override { return reloadUnpaid(); }
    void closeExtras() override;
    void afterLineWrite() override { syncCreditNotes(); }

private:
    void syncCreditNotes();

    std::unique_ptr<Dataset> unpaid;
};
