#pragma once

namespace Demo {
class Rows;
}

// The demonstration company's customers: representatives, customers, invoices, credit
// notes and payments with their lines and allocations. The company's bank accounts must
// be written first: transfers name them.
namespace CustomerDemo {

void fill(const Demo::Rows &rows);

} // namespace CustomerDemo
