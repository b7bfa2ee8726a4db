#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

class Dataset;

// The rows a report prints, read by field name.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
};

// The rows of a shared dataset, all of them: a report prints to the end.
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(Dataset &dataset) : data(dataset) {}
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;

private:
    Dataset &data;
};

// Rows held in memory; field names are matched ignoring case, as SQL does.
class TableRows : public RowSource {
public:
    explicit TableRows(QStringList fields, std::vector<QVariantList> rows = {});
    void append(QVariantList row) { table.push_back(std::move(row)); }

    int rowCount() const override { return int(table.size()); }
    QVariant value(int row, const QString &field) const override;

private:
    QStringList names;
    std::vector<QVariantList> table;
};
