/*
 * Finds a report command by its exact caption, searching each area's command list in the order the
 * initializer list names them.
 */
#include "ReportCatalogue.h"

#include "AgendaReports.h"
#include "BankReports.h"
#include "CaisseReleve.h"
#include "CustomerReports.h"
#include "JournalReports.h"
#include "SupplierReports.h"

const ReportCommand *ReportCatalogue::find(const QString &caption)
{
    // The first match wins, so a caption found in two areas resolves to the earlier area; the
    // pointer returned points into that area's own list.
    for (const auto *area : {&CustomerReports::commands(), &SupplierReports::commands(), &AgendaReports::commands(),
                             &BankReports::commands(), &CaisseReleve::commands(),
                             &JournalReports::commands()})
        for (const ReportCommand &command : *area)
            if (command.caption == caption)
                return &command;
    // No area holds the caption: callers get null and must check for it.
    return nullptr;
}
