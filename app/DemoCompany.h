#pragma once

#include <QDate>
#include <QSqlDatabase>

// A small, living trading company for demonstrations and first steps.
namespace DemoCompany {

// Fills an empty database, dating everything around `today`. Throws StoreError.
void fill(QSqlDatabase db, const QDate &today);

} // namespace DemoCompany
