#pragma once

#include "ReportCommand.h"

// "Etat global d'un Carnet de Chèques": every cheque of one book, in number order, with its
// state, what it was issued for, its amount and due date, and how many cheques are in each
// state. The book is `numero` of the criteria (the account's `compte` when given).
namespace CarnetEtat {

PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria);
ReportCommand command();

} // namespace CarnetEtat
