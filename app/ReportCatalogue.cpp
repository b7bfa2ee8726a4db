#include "ReportCatalogue.h"

#include "BankReports.h"
#include "CustomerReports.h"

const ReportCommand *ReportCatalogue::find(const QString &caption)
{
    for (const auto *area : {&CustomerReports::commands(), &BankReports::commands()})
        for (const ReportCommand &command : *area)
            if (command.caption == caption)
                return &command;
    return nullptr;
}
