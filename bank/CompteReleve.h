#pragma once

#include "ReportCommand.h"

// The account statement, with the balance carried from before the period and a running
// balance after each movement, and the balances of every account at a date.
namespace CompteReleve {

// By the operation's date, or by value date: the reconciled movements only, with the
// balance the bank itself works with.
enum class Dates { operation, valeur };

// The movements of an account in a period, in the statement's order, and the balance carried
// from before it (null before any movement). The running balance after a movement is the
// carried balance plus the debits less the credits up to it.
struct Mouvements {
    QVariant report;
    std::unique_ptr<RowSource> rows;
};
Mouvements mouvements(TDataFinance &finance, const QString &compte, const QDate &du, const QDate &au,
                      Dates dates = Dates::operation);

// The movements of `criteria.compte` from `du` to `au`, both included. Throws StoreError.
PreparedReport releve(TDataFinance &finance, const ReportCriteria &criteria, Dates dates = Dates::operation);
// The debit, credit and balance totals of each account with movements up to `du`.
PreparedReport soldes(TDataFinance &finance, const ReportCriteria &criteria);

// "Relevés des comptes" (by value date: "Relevés des Comptes aprés Validation"): the
// account-and-period prompt, then the statement.
ReportCommand releveCommand(Dates dates = Dates::operation);
// "Soldes des Comptes": one date, then the balances.
ReportCommand soldesCommand();

} // namespace CompteReleve
