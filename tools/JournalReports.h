#pragma once

#include "ReportCommand.h"

#include <vector>

// "Journal des Modifications": the changes of a period, optionally of one person, one
// table or one record, one line per field changed.
namespace JournalReports {

const std::vector<ReportCommand> &commands();

} // namespace JournalReports
