#pragma once

namespace Demo {
class Rows;
}

// The demonstration company's cash registers, expense types, fundings and expenses. Written
// after the bank and the suppliers: bank withdrawals fund the main register, and suppliers
// paid in cash are its expenses.
namespace CashDemo {

void fill(const Demo::Rows &rows);

} // namespace CashDemo
