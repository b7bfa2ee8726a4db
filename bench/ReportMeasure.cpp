/*
 * Helpers for the report benchmarks: reading a query to its last value, building a report as PDF
 * or as its first preview page, measuring memory, and printing a time beside the engine's. `run`
 * sets up an offscreen Qt application, connects and calls the measurement. It returns 2 on wrong
 * usage, 1 on a StoreError and 0 otherwise.
 */
#include "ReportMeasure.h"

#include "DatabaseClient.h"
#include "ReportCatalogue.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportView.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

double ReportMeasure::seconds(const QElapsedTimer &timer)
{
    return milliseconds(timer) / 1000.0;
}

int ReportMeasure::readAll(TDataFinance &finance, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = finance.session().exec(sql, values);
    const int columns = query.record().count();
    int rows = 0;
    // Each value is fetched and dropped, so the cost of converting every column is counted.
    for (; query.next(); ++rows)
        for (int c = 0; c < columns; ++c)
            query.value(c);
    return rows;
}

int ReportMeasure::pdf(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria)
{
    const PreparedReport report = ReportCatalogue::find(caption)->build(finance, criteria);
    ReportLayout layout(report.definition, *report.rows);
    QTemporaryDir folder;
    // Only the page count outlives the call: the PDF goes with the temporary folder.
    if (!ReportExport::toPdf(layout, folder.filePath(QStringLiteral("etat.pdf"))))
        throw StoreError(QStringLiteral("PDF not written"));
    return layout.mark().pagesDone;
}

void ReportMeasure::firstPage(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria,
                              double &drawn)
{
    const PreparedReport report = ReportCatalogue::find(caption)->build(finance, criteria);
    // The timer starts after the build, so only creating and painting the view are measured.
    QElapsedTimer timer;
    timer.start();
    ReportView view(report.definition, *report.rows, QLocale());
    view.resize(1000, 800);
    view.grab();
    drawn = seconds(timer);
}

double ReportMeasure::peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux `ru_maxrss` is in kilobytes: 204800 gives 200 MB.
    return double(usage.ru_maxrss) / 1024.0;
}

double ReportMeasure::heldMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    // Bytes held by small allocations plus those in separately mapped blocks, divided by 1 048
    // 576.
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

void ReportMeasure::compare(const char *what, double report, double bare, int pages)
{
    std::printf("%s: %.3f s (%d pages); bare query: %.3f s; ratio %.2f\n", what, report, pages, bare, report / bare);
}

int ReportMeasure::run(int argc, char *argv[], const char *name, const std::function<void(TDataFinance &)> &measure)
{
    // Offscreen unless the caller chose a platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Each figure as soon as it is measured, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DatabaseClient client;
    // Checked after the application and client exist, and it returns 2 before any connection.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", name);
        return 2;
    }
    try {
        TDataFinance finance;
        QElapsedTimer timer;
        timer.start();
        // The timer covers connecting and any structure upgrade. Either a failed connection or an
        // error left behind throws.
        if (!finance.connect(ConnectionSettings::forDatabase(QString::fromLocal8Bit(argv[1]))) ||
            !finance.lastError().isEmpty())
            throw StoreError(finance.lastError());
        std::printf("connection, with the structure brought up to date if it was older: %.1f s\n", seconds(timer));
        measure(finance);
    } catch (const StoreError &error) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error.message()));
        return 1;
    }
    return 0;
}
