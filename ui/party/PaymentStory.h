#pragma once

#include "DemoRows.h"

#include <map>
#include <vector>

// How the demonstration company's customers and suppliers pay: the invoices, credit notes
// and payments as a user would type them, and what a payment spends, in the order the
// payment screen spends it.
namespace Demo {

// Invoices and credit notes are numbered by rank, from 1.
struct Invoice {
    int party, ago;
    double total;
    const char *reference = nullptr;  // generated for customer invoices
    const char *expenseType = nullptr;
};

struct CreditNote {
    int party, ago;
    double total;
    const char *reference;
};

// One instrument of a payment. For a supplier, a cheque is a cheque of the account's book,
// and a bill, a transfer or cash is issued from `account` or the main register.
struct Line {
    const char *nature;
    double amount = 0;
    double discount = 0;
    int due = noDate;               // cheques and bills
    const char *number = nullptr;   // cheque or bill number
    const char *bank = nullptr;     // drawer's bank (customers)
    const char *account = nullptr;  // the company's account concerned
    int creditNote = 0;             // "Avoir": the credit note used
};

// Numbered by rank, in date order, so that each payment sees the situation before it.
struct Payment {
    int party, ago;
    std::vector<Line> lines;
    std::vector<int> invoices = {};  // allocated in this order while money is left
    double carried = 0;         // left unallocated by the party's previous payment
    double openingBalance = 0;  // part applied to the party's opening balance
    int settlesUnpaidOf = 0;    // the payment whose "Impayé" line this one regularises
};

// What a payment spends: the unpaid item it regularises, the opening balance, then the
// listed invoices while money is left.
struct Spending {
    double toAllocate = 0;   // REPORT + TOTALREG + TOTALREMISE
    double regularised = 0;  // on the unpaid item
    std::vector<std::pair<int, double>> invoices;  // invoice, amount
    double left = 0;         // IMPUTATION
};

// `settled` holds what each invoice has received so far and is brought up to date.
Spending spend(const Payment &p, const std::vector<CreditNote> &notes, double unpaidLeft,
               std::map<int, double> &settled, const std::vector<Invoice> &invoices);

// The situation a new payment shows, as the payment screen reads it for its party from
// `procedure` (balance, outstanding, falling due at a date).
struct Situation {
    double balance, outstanding, falling;
};
Situation situation(QSqlQuery &procedure, int party, const QVariant &date);

// The "Libellé Pièce" of a payment line, as a user would type it.
QString wording(const Line &l, const CreditNote *note, bool received);

// The credit note a line uses, if any.
const CreditNote *noteOf(const Line &l, const std::vector<CreditNote> &notes);

} // namespace Demo
