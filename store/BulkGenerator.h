#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Large databases for measurements, written in bulk with few commits.
namespace BulkGenerator {

struct Sizes {
    int customers = 1000;
    int suppliers = 100;
    int invoices = 10000;
    int paymentLines = 10000;
};

// Fills an empty database; `progress` receives a line per step. Throws StoreError.
void fill(QSqlDatabase db, const Sizes &sizes, const std::function<void(const QString &)> &progress);

} // namespace BulkGenerator
