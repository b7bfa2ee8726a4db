#pragma once

#include "ReportLayout.h"

// Saving a report as a file, page for page as printed: each page is written as it is
// laid out and dropped, so a long report never sits in memory whole.
namespace ReportExport {

bool toPdf(ReportLayout &layout, const QString &path);
// One worksheet row per printed line; a column per left edge of the printed texts,
// so that what was printed in a column stays in one; numbers and dates as such.
bool toXlsx(ReportLayout &layout, const QString &path);
// One table row per printed line, pages separated by page breaks.
bool toRtf(ReportLayout &layout, const QString &path);

// The texts of a page grouped by printed line, top to bottom, each line left to right.
std::vector<std::vector<const PrintedText *>> lines(const PrintedPage &page);

} // namespace ReportExport
