#pragma once

#include "ConnectionSettings.h"

#include <QString>

class TDataFinance;

// Wiping the entered data: behind a password of its own, kept as a hash in the
// database, and never without a backup taken first.
namespace Initialisation {

enum class Kind { Mouvements, Complete };

// Whether `typed` is the initialisation password, exactly, letter case included.
bool checkPassword(TDataFinance &finance, const QString &typed);
// Replaces the password, committed. Throws StoreError.
void changePassword(TDataFinance &finance, const QString &password);

// Backs the database up to a dated file, then runs the initialisation of that kind in a
// transaction of its own: all of it or nothing. Returns the backup's file; throws
// StoreError, with nothing wiped when the backup failed.
QString run(TDataFinance &finance, Kind kind);

// Gives a database made by an older program its settings table.
void addSettingsTable(TDataFinance &finance, const ConnectionSettings &settings);

} // namespace Initialisation
