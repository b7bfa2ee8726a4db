#pragma once

#include <QStringList>
#include <QVariantList>
#include <vector>

class Session;

// What a script typed by an administrator gave: how many statements ran, and the
// rows of the last statement that returned rows.
struct ScriptResult {
    int statements = 0;
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Runs the statements of a script (separated by ";", or by the terminator SET TERM
// names) in one transaction of their own: committed when all succeed, rolled back
// entirely at the first refusal. Throws StoreError naming the refused statement.
ScriptResult runSqlScript(Session &session, const QString &script);
