#include "ReportContext.h"

#include "RowSource.h"

QVariant ReportContext::value(const QString &field) const
{
    return current < 0 ? QVariant() : source.value(current, field);
}

double ReportContext::sum(const QString &field)
{
    // Rows are printed in order, so each total only adds the rows printed since it was last read.
    Total &total = totals[field.toUpper()];
    for (; total.rows < printed; ++total.rows)
        total.value += source.value(total.rows, field).toDouble();
    return total.value;
}

void ReportContext::restore(const Snapshot &state)
{
    current = state.current;
    printed = state.printed;
    pageNumber = state.pageNumber;
    totals = state.totals;
    running = state.running;
}
