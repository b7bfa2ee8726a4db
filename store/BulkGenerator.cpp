#include "BulkGenerator.h"

void BulkGenerator::fill(QSqlDatabase, const Sizes &, const std::function<void(const QString &)> &) {}
