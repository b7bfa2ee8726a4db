#pragma once

#include <QVariantMap>
#include <map>

class RowSource;

// What an expression sees while the report is laid out: the current row, the page,
// totals of the rows printed so far, and a free running state. All of it starts
// afresh each time the report is laid out, so a running balance printed twice
// starts twice from its opening value.
class ReportContext {
public:
    explicit ReportContext(const RowSource &rows) : source(rows) {}

    const RowSource &rows() const { return source; }
    // The row being printed; in the other bands the last row printed (in a page
    // header the row about to be printed), -1 when there is none.
    int row() const { return current; }
    int page() const { return pageNumber; }
    // Rows printed so far, the current detail row included.
    int count() const { return printed; }

    QVariant value(const QString &field) const;
    double number(const QString &field) const { return value(field).toDouble(); }
    // The sum of a field over the rows printed so far, the current detail row included.
    double sum(const QString &field);
    // Every total read so far brought up to the rows printed, as each row is placed: a
    // total is then never read back from the first row, which a source read as it goes
    // may no longer hold.
    void keepTotals();

    // Values an expression carries from one row to the next.
    QVariantMap &state() { return running; }

    struct Total {
        int rows = 0; // rows already added
        double value = 0;
    };
    // All of it, to take a layout back to where a page began.
    struct Snapshot {
        int current = -1;
        int printed = 0;
        int pageNumber = 0;
        std::map<QString, Total> totals{};
        QVariantMap running{};
    };
    Snapshot snapshot() const { return {current, printed, pageNumber, totals, running}; }
    void restore(const Snapshot &state);

private:
    friend class ReportLayout;
    // The total of a field, with the rows printed since it was last brought up to date.
    void addUp(const QString &field, Total &total) const;

    const RowSource &source;
    int current = -1;
    int printed = 0;
    int pageNumber = 0;
    std::map<QString, Total> totals;
    QVariantMap running;
};
