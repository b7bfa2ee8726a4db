#pragma once

#include <QString>

class FinanceDatasets;

// What depositing a customer's cheque or bill does to the payment line it comes from,
// in the same transaction as the deposit: a line of a deposit takes its payment line
// out of the portfolio ("Versé"), unless another deposit already holds it; deleting the
// line, or its deposit, gives the payment line back. A cheque is thus always either in
// the portfolio or in exactly one deposit. Deposits whose lines the bank statement
// already reconciled cannot be deleted. The dates it left the portfolio and the bank are
// kept on the payment line by the database itself (DATEVERSEMENT, DATEDENOUEMENT).
namespace DepositRules {

// The state of a payment line once deposited.
inline const QString verse = QStringLiteral("Versé");

void install(const FinanceDatasets &sets);

} // namespace DepositRules
