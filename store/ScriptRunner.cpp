/*
 * Runs a typed SQL script as one write: either all its statements are kept or none are. The caller
 * gets the number of statements run, plus the columns and rows of the last select.
 */
#include "ScriptRunner.h"

#include "Session.h"
#include "SqlScript.h"
#include "StoreError.h"

#include <QSqlQuery>
#include <QSqlRecord>

ScriptResult runSqlScript(Session &session, const QString &script)
{
    const QStringList statements = splitSqlScript(script);
    // An empty script is refused before any write is opened.
    if (statements.isEmpty())
        throw StoreError(QStringLiteral("Le script ne contient aucune instruction."));
    ScriptResult result;
    Session::Write write(session);
    for (const QString &statement : statements) {
        try {
            QSqlQuery query = session.exec(statement);
            if (query.isSelect()) {
                const QSqlRecord record = query.record();
                // Each select replaces the previous one's columns and rows; other statements leave
                // them as they were.
                result.columns.clear();
                result.rows.clear();
                for (int i = 0; i < record.count(); ++i)
                    result.columns << record.fieldName(i);
                while (query.next()) {
                    QVariantList row;
                    for (int i = 0; i < record.count(); ++i)
                        row << query.value(i);
                    result.rows.push_back(row);
                }
            }
        } catch (const StoreError &error) {
            // result.statements is not yet counted for this statement, so +1 gives its 1-based
            // position: a failure on the third statement says 3.
            throw StoreError(QStringLiteral("Instruction %1 refusée, rien n'a été gardé :\n%2\n\n%3")
                                 .arg(result.statements + 1)
                                 .arg(statement.left(300), error.message()));
        }
        ++result.statements;
    }
    write.commit();
    return result;
}
