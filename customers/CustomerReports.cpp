#include "CustomerReports.h"

const std::vector<ReportCommand> &CustomerReports::commands()
{
    static const std::vector<ReportCommand> none;
    return none;
}

PreparedReport CustomerReports::paymentVoucher(TDataFinance &, int)
{
    return {};
}
