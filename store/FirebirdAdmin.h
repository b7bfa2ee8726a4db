#pragma once

#include "ConnectionSettings.h"

#include <QStringList>

// Creation of databases and execution of schema scripts. Schema statements are
// run in SQL dialect 1, which the database's own dialect requires for metadata.
namespace FirebirdAdmin {

// Creates an empty dialect-1 database with the UTF8 character set, whose text sorts in
// dictionary order (accents and letter case after the alphabet). Throws StoreError.
void createDatabase(const ConnectionSettings &settings);

// Runs the statements one by one, each committed before the next. Throws StoreError
// naming the statement that failed.
void execute(const ConnectionSettings &settings, const QStringList &statements);

} // namespace FirebirdAdmin
