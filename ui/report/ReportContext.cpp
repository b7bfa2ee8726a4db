#include "ReportContext.h"

#include "RowSource.h"

QVariant ReportContext::value(const QString &field) const
{
    return current < 0 ? QVariant() : source.value(current, field);
}

double ReportContext::sum(const QString &field)
{
    // Rows are printed in order, so each total only adds the rows printed since it was last read.
    const QString name = field.toUpper();
    Total &total = totals[name];
    addUp(name, total);
    return total.value;
}

void ReportContext::keepTotals()
{
    for (auto &[field, total] : totals)
        addUp(field, total);
}

void ReportContext::addUp(const QString &field, Total &total) const
{
    for (; total.rows < printed; ++total.rows)
        total.value += source.value(total.rows, field).toDouble();
}

void ReportContext::restore(const Snapshot &state)
{
    current = state.current;
    printed = state.printed;
    pageNumber = state.pageNumber;
    totals = state.totals;
    running = state.running;
}
