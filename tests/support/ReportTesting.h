#pragma once

#include "ReportCommand.h"
#include "ReportExport.h"
#include "ReportLayout.h"

#include <QLocale>
#include <QStringList>

namespace ReportTesting {

// Every printed line of a report's pages, in the C locale, its texts joined by "|".
inline QStringList printedLines(const PreparedReport &report)
{
    const PrintedReport laidOut = ReportLayout::layOut(report.definition, *report.rows, QLocale::c());
    QStringList lines;
    for (const auto &page : laidOut.pages)
        for (const auto &line : ReportExport::lines(page)) {
            QStringList texts;
            for (const PrintedText *t : line)
                texts << t->text;
            lines << texts.join('|');
        }
    return lines;
}

} // namespace ReportTesting
