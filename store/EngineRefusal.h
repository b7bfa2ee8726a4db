#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

// What the database engine refused, said in French: a key already taken, a row still
// referred to or referring to none, a required or too long value, two workstations
// writing one row, or the text of the database's own exceptions. The engine's text
// follows as a detail for the administrator.
namespace EngineRefusal {

// The statement refused, when known: its columns name the value a message is about.
struct Statement {
    QString sql;
    QVariantList values;
};

// The message for an error of the engine. `db`, when open, is where a refused
// constraint or index is looked up to name the table it protects.
QString explain(const QSqlError &error, const QSqlDatabase &db = {}, const Statement &statement = {});
// The error of a query, its statement and values with it.
QString explain(const QSqlQuery &query, const QSqlDatabase &db = {});
// The same from the SQLCODE and the text the client library gives (0: no code).
QString explain(int sqlcode, const QString &engineText, const QSqlDatabase &db = {}, const Statement &statement = {});

// A field left empty that its table requires, named by its caption.
QString required(const QString &table, const QString &column);

// What the clerk reads of a message, without the engine's detail.
QString withoutDetail(const QString &message);
// The engine's text a message carries; empty for a message of the system's own.
QString detail(const QString &message);

} // namespace EngineRefusal
