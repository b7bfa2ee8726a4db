#pragma once

#include "ReportCommand.h"

#include <vector>

// The printed reports on suppliers: statement, balances, unpaid items, and the due dates
// of the cheques and bills given to them.
namespace SupplierReports {

// The report commands of the main window's "Fournisseurs" menu, by caption.
const std::vector<ReportCommand> &commands();

} // namespace SupplierReports
