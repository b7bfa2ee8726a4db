#pragma once

#include "ConnectionSettings.h"

#include <QDateTime>
#include <QString>

// Backups in the database server's own format, through its services, so that they
// also work on a database the running program holds open.
namespace DatabaseBackup {

// Writes a backup of the database to `file` (on the machine of the database). Throws
// StoreError with the server's message.
void backup(const ConnectionSettings &database, const QString &file);

// Recreates the database of `database` from the backup `file`. An existing database is
// replaced only when `replace` is true; otherwise the restore is refused. Throws StoreError.
void restore(const QString &file, const ConnectionSettings &database, bool replace = false);

// A dated file beside the database, as the database's machine names it:
// /srv/finance/finance-20261213-041200.fbk.
QString datedFile(const ConnectionSettings &database, const QDateTime &at);

} // namespace DatabaseBackup
