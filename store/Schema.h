#pragma once

#include "ConnectionSettings.h"

class Session;

#include <QSqlDatabase>
#include <QStringList>

// The finance database's structure: tables, views, procedures and write rules.
namespace Schema {

// Every statement that builds an empty database, in order.
QStringList statements();

// Creates a new database holding the structure and the company row. Throws StoreError.
void createDatabase(const ConnectionSettings &settings);

// Brings a database made by an earlier version to the structure above: what is missing
// is created, and the figures kept by the write rules are computed once. Throws
// StoreError.
void upgrade(const Session &session, const ConnectionSettings &settings);

// Recomputes the selectivity of every index, which the engine computes only when an
// index is made: plans chosen on a database filled since would read whole tables.
// Throws StoreError.
void refreshStatistics(QSqlDatabase db);

} // namespace Schema
