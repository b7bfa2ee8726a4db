#pragma once

#include "ConnectionSettings.h"

#include <QDateTime>
#include <QStringList>

// Creation of databases, execution of schema scripts, and backups. Schema statements
// are run in SQL dialect 1, which the database's own dialect requires for metadata.
namespace FirebirdAdmin {

// Creates an empty dialect-1 database with the UTF8 character set, whose text sorts in
// dictionary order (accents and letter case after the alphabet). Throws StoreError.
void createDatabase(const ConnectionSettings &settings);

// Runs the statements one by one, each committed before the next. Throws StoreError
// naming the statement that failed.
void execute(const ConnectionSettings &settings, const QStringList &statements);

// Backups are in the server's own format, made through its services, so that they also
// work on a database the running program holds open.

// Writes a backup of the database to `file` (on the machine of the database), then
// restores it aside and checks the copy: a backup that returns can be restored. Throws
// StoreError, in French, with the server's own text after it.
void backup(const ConnectionSettings &database, const QString &file);

// Recreates the database of `database` from the backup `file`. An existing database is
// replaced only when `replace` is true; otherwise the restore is refused. The backup is
// restored into a new file beside the target and checked first: whatever fails, the
// target is left as it was. Throws StoreError.
void restore(const QString &file, const ConnectionSettings &database, bool replace = false);

// Whether each write waits until it is on the disk, as a database is made. A database
// filled in bulk is filled faster without, and made so again once full. Throws StoreError.
void setForcedWrites(const ConnectionSettings &settings, bool forced);

// Deletes a database and its file. Throws StoreError.
void dropDatabase(const ConnectionSettings &settings);

// A dated file beside the database, as the database's machine names it:
// /srv/finance/finance-20261213-041200.fbk.
QString datedFile(const ConnectionSettings &database, const QDateTime &at);

} // namespace FirebirdAdmin
