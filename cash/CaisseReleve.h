#pragma once

#include "ReportCommand.h"

#include <vector>

// The cash statement: one register's movements over a period, with the balance carried
// from before it and the running balance after each movement.
namespace CaisseReleve {

// TFrmSelectionCaisseDate: a register (the current one of "ICaisse" afterwards) and a
// period; nothing when cancelled.
std::optional<ReportCriteria> selectionCaisseDate(TDataFinance &finance, QWidget *parent);
// The movements of `criteria.caisse` from `du` to `au`, both included. Throws StoreError.
PreparedReport releve(TDataFinance &finance, const ReportCriteria &criteria);
// "Relevé Caisse": the prompt, then the statement.
const std::vector<ReportCommand> &commands();

} // namespace CaisseReleve
