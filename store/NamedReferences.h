#pragma once

#include <QString>
#include <vector>

class FinanceDatasets;

// Rows that other tables name by their key. A key already held is refused with a plain
// message; deleting a row still named is refused with what names it. Registers and expense types are named, not coded
// (expenses, fundings, issues, supplier invoices and commitments store the name itself): renaming one carries the new
// name to every row naming it, in the same transaction.
namespace NamedReferences {

void install(const FinanceDatasets &sets);

// The columns a rename writes besides the named table's own: renaming a row of `named`
// writes `column` of `table`.
struct Carried {
    QString named;
    QString table;
    QString column;
};
std::vector<Carried> carried(const FinanceDatasets &sets);

} // namespace NamedReferences
