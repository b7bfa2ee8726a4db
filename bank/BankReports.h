#pragma once

#include "ReportCommand.h"

#include <vector>

// The bank's printed reports as commands: the listings of the accounts screen (by their
// entry's text), the account statement and balances, the state of a cheque book, the
// commitments forecast per account, the treasury dashboard on paper, and the bill ("Impression Effet", by its number).
namespace BankReports {

const std::vector<ReportCommand> &commands();

} // namespace BankReports
