#pragma once

#include "ReportLayout.h"

// Saving a laid-out report as a file, page for page as printed.
namespace ReportExport {

bool toPdf(const PrintedReport &report, const QString &path);
// One worksheet row per printed line; a column per left edge of the printed texts,
// so that what was printed in a column stays in one; numbers and dates as such.
bool toXlsx(const PrintedReport &report, const QString &path);
// One table row per printed line, pages separated by page breaks.
bool toRtf(const PrintedReport &report, const QString &path);

// The texts of a page grouped by printed line, top to bottom, each line left to right.
std::vector<std::vector<const PrintedText *>> lines(const PrintedPage &page);

} // namespace ReportExport
