#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of finance-admin, one per verb; each returns the process status.
namespace AdminCommands {

int run(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err);

} // namespace AdminCommands
