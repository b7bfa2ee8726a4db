#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The write rules that journal the finance tables: one per table, made from the table's
// columns as the database holds them, so that a column added by an upgrade is journalled
// from then on without a rule written by hand.
namespace JournalRules {

// The tables whose every insert, update and delete the journal records.
const QStringList &tables();

// The statements that bring each table's rule in line with its columns: those whose rule is
// missing, inactive or made from other columns. Empty when every rule is as it should be.
// Throws StoreError.
QStringList statements(QSqlDatabase db);

// The statements that suspend or restore every journal rule: for measuring what the journal
// costs, on a copy, by the database's owner.
QStringList activation(bool active);

} // namespace JournalRules
