#pragma once

#include "ReportCommand.h"

#include <vector>

// The agenda's two printed lists of a period: every task, and the pending ones.
namespace AgendaReports {

const std::vector<ReportCommand> &commands();

} // namespace AgendaReports
