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

// The first text of a page printed exactly so; none when it is not there.
inline const PrintedText *find(const PrintedPage &page, const QString &text)
{
    for (const PrintedText &printed : page.texts)
        if (printed.text == text)
            return &printed;
    return nullptr;
}

} // namespace ReportTesting
