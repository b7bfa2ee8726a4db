#pragma once

#include "ReportCommand.h"

// "Engagements / Comptes": per account, the company's cheques and bills the bank has not yet
// debited that fall due in the period, in due-date order, with the money available at the
// start and what is left after each due date. The money available at the start is the
// statement's balance before the period plus what was issued before it and falls due within
// or after it (booked at issue, still in the account). A line that leaves less than nothing
// is marked, and so is one beyond the overdraft the account is authorised on that day.
// `compte` of the criteria: one account; empty: every account.
namespace EngagementsComptes {

PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria);
ReportCommand command();

} // namespace EngagementsComptes
