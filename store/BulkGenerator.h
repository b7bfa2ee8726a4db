#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Large databases for measurements, written in bulk with few commits.
namespace BulkGenerator {

struct Sizes {
    int customers = 1000;
    int suppliers = 100;
    int invoices = 10000;
    int paymentLines = 10000;
    // Left at -1, in proportion to the sizes above (inProportion()).
    int supplierInvoices = -1;     // a fifth of the customer invoices
    int supplierPaymentLines = -1; // a fifth of the customer payment lines
    int commitments = -1;          // a quarter of the supplier invoices
    // Withdrawals, fees, issued transfers and cheques of their own, over the accounts,
    // besides the deposits and transfers of the payments: a quarter of the payment lines.
    int bankOperations = -1;

    Sizes inProportion() const;
};

// Fills an empty database; `progress` receives a line per step. Throws StoreError.
void fill(QSqlDatabase db, const Sizes &sizes, const std::function<void(const QString &)> &progress);

} // namespace BulkGenerator
