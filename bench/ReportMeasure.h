#pragma once

#include "ReportCommand.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QElapsedTimer;
class TDataFinance;

// A report's PDF and preview and the same question asked of the engine alone, as the
// report benchmarks time them.
namespace ReportMeasure {

double seconds(const QElapsedTimer &timer);
// Every row of a query read as a report reads it: all values of all rows.
int readAll(TDataFinance &finance, const QString &sql, const QVariantList &values);
// A report built and written as PDF, a page at a time; the number of pages.
int pdf(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria);
// A report built and its first page painted, as the preview opens on it; the time of that
// page alone, its rows read as it is laid out, goes to `drawn`, in seconds.
void firstPage(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria, double &drawn);
// The most memory the program has held so far, in megabytes.
double peakMegabytes();
// The memory the program's allocations hold now, in megabytes: unlike the resident size,
// it falls when they are freed.
double heldMegabytes();
// Prints the report's time beside the engine's, and their ratio.
void compare(const char *what, double report, double bare, int pages);
// The program `name` on the database named by its one argument: connects, brings the
// structure up to date, measures; its exit code. A StoreError ends it with its message.
int run(int argc, char *argv[], const char *name, const std::function<void(TDataFinance &)> &measure);

} // namespace ReportMeasure
