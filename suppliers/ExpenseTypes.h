#pragma once

#include <QStringList>

class TDataFinance;

namespace ExpenseTypes {

// The expense types' labels in alphabetical order, read again from the database.
QStringList labels(TDataFinance &finance);

} // namespace ExpenseTypes
