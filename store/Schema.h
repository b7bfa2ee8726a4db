#pragma once

#include "ConnectionSettings.h"

#include <QStringList>

// The finance database's structure: tables, views, procedures and write rules.
namespace Schema {

// Every statement that builds an empty database, in order.
QStringList statements();

// Creates a new database holding the structure and the company row. Throws StoreError.
void createDatabase(const ConnectionSettings &settings);

} // namespace Schema
