#include "ReportMeasure.h"

#include "ReportCatalogue.h"
#include "ReportLayout.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

double ReportMeasure::seconds(const QElapsedTimer &timer)
{
    return milliseconds(timer) / 1000.0;
}

int ReportMeasure::readAll(TDataFinance &finance, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = finance.session().exec(sql, values);
    const int columns = query.record().count();
    int rows = 0;
    for (; query.next(); ++rows)
        for (int c = 0; c < columns; ++c)
            query.value(c);
    return rows;
}

int ReportMeasure::preview(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria)
{
    const ReportCommand *command = ReportCatalogue::find(caption);
    const PreparedReport report = command->build(finance, criteria);
    return int(ReportLayout::layOut(report.definition, *report.rows).pages.size());
}

void ReportMeasure::compare(const char *what, double report, double bare, int pages)
{
    std::printf("%s: %.3f s (%d pages); bare query: %.3f s; ratio %.2f\n", what, report, pages, bare, report / bare);
}
