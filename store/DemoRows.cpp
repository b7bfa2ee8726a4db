/*
 * Helpers that prepare and run SQL through QSqlQuery, turning any failure to prepare or execute
 * into a StoreError whose text EngineRefusal explains. Rows wraps one connection and a "today"
 * date. Insert prepares its statement once and binds each call's values by position. select
 * returns a forward-only query to be read with next().
 */
#include "DemoRows.h"

#include "EngineRefusal.h"
#include "StoreError.h"

#include <QStringList>

#include <cmath>

namespace Demo {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QVariant textOrNull(const char *utf8)
{
    return utf8 ? QVariant(text(utf8)) : QVariant();
}

QVariant textOrNull(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

double round3(double amount)
{
    // Rounds to three decimals: 1.23456 becomes 1234.56, rounds to 1235, then gives 1.235.
    return std::round(amount * 1000.0) / 1000.0;
}

static void prepare(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql))
        throw StoreError(EngineRefusal::explain(query));
}

void run(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    // Values bind by position from 0, so their order must follow the placeholders in the SQL.
    int position = 0;
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    if (!query.exec())
        throw StoreError(EngineRefusal::explain(query));
}

Insert::Insert(const QSqlDatabase &db, const char *table, const char *columns) : query(db)
{
    const QString names = text(columns);
    QStringList marks;
    // One mark per comma-separated name: "A, B, C" has two commas, which gives three marks and
    // "values (?, ?, ?)".
    for (qsizetype i = names.count(u',') + 1; i > 0; --i)
        marks << QStringLiteral("?");
    prepare(query, QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(text(table), names, marks.join(QStringLiteral(", "))));
}

QSqlQuery Rows::statement(const char *sql) const
{
    QSqlQuery query(db);
    prepare(query, text(sql));
    return query;
}

void Rows::exec(const char *sql, std::initializer_list<QVariant> values) const
{
    QSqlQuery query = statement(sql);
    run(query, values);
}

QSqlQuery Rows::select(const char *sql, std::initializer_list<QVariant> values) const
{
    QSqlQuery query = statement(sql);
    // Forward-only, so each row is read once with next() and is not revisited.
    query.setForwardOnly(true);
    run(query, values);
    return query;
}

Rows::Account Rows::account(const QString &code) const
{
    QSqlQuery query = select("select trim(BANQUE), NUMERO_COMPTE from COMPTE_BANCAIRE where CODE_COMPTE = ?", {code});
    // A code matching no account throws rather than returning empty fields.
    if (!query.next())
        throw StoreError(QStringLiteral("Compte inconnu : %1").arg(code));
    return {query.value(0).toString(), query.value(1).toString()};
}

} // namespace Demo
