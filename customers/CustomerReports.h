#pragma once

#include "ReportCommand.h"

#include <vector>

class TDataFinance;

// The printed reports on customers: statement, balances, due dates, unpaid items,
// unpaid invoices, and the voucher of one payment.
namespace CustomerReports {

// The report commands of the main window's "Clients" menu, by caption.
const std::vector<ReportCommand> &commands();

// The voucher of one customer payment, printed or previewed from the payment screens.
PreparedReport paymentVoucher(TDataFinance &finance, int nreglement);

} // namespace CustomerReports
