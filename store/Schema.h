#pragma once

#include "ConnectionSettings.h"

class Session;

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

} // namespace Schema
