#pragma once

#include <QString>
#include <QStringList>

// Splits an SQL script into statements the way the interactive SQL tool does:
// statements end with the current terminator, which `SET TERM` changes so that
// procedure bodies can hold semicolons. Comments and quoted text are respected.
QStringList splitSqlScript(const QString &script);

// The named parameters of a statement (":client"), outside quoted text, in order.
QStringList sqlPlaceholders(const QString &sql);

// The table a simple insert or update writes, and the column each of its "?" fills
// (empty for one of a condition or of an expression).
struct BoundColumns {
    QString table;
    QStringList columns;
};
BoundColumns boundColumns(const QString &sql);
