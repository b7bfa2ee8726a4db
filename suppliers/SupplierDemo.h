#pragma once

namespace Demo {
class Rows;
}

// The demonstration company's suppliers: suppliers, invoices, credit notes, payments with
// their lines and allocations, and commitments. The bank accounts must be written first:
// payments name them.
namespace SupplierDemo {

void fill(const Demo::Rows &rows);

} // namespace SupplierDemo
