#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

class Dataset;

// The rows a report prints, read by field name. A report asks for its rows in order, and
// knows where they end only on reaching it: a source may read them as they are asked for.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Whether the row exists.
    virtual bool has(int row) const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
};

// The rows of a shared dataset, all of them: a report prints to the end.
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(Dataset &dataset) : data(dataset) {}
    bool has(int row) const override;
    QVariant value(int row, const QString &field) const override;

private:
    Dataset &data;
};

// Rows held in memory; field names are matched ignoring case, as SQL does.
class TableRows : public RowSource {
public:
    explicit TableRows(QStringList fields, std::vector<QVariantList> rows = {});
    void append(QVariantList row) { table.push_back(std::move(row)); }

    int rowCount() const { return int(table.size()); }
    bool has(int row) const override { return row >= 0 && row < rowCount(); }
    QVariant value(int row, const QString &field) const override;

private:
    QStringList names;
    std::vector<QVariantList> table;
};
