#pragma once

namespace Demo {
class Rows;
}

// The demonstration company's banks. The accounts and their cheque books come before the
// parties' payments, which name them; the rest follows the payments and takes from them
// what they imply at the bank: the supplier cheques, bills and transfers issued, and the
// customer cheques, bills and transfers received.
namespace BankDemo {

void accounts(const Demo::Rows &rows);
// Issued cheques and bills, cancellations, the cheques' later states, authorisations and
// guarantees.
void instruments(const Demo::Rows &rows);
// Deposits of cash, cheques and bills, withdrawals, transfers and fees.
void operations(const Demo::Rows &rows);

} // namespace BankDemo
