#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <climits>
#include <initializer_list>

// What every area's part of the demonstration company writes with: prepared inserts and
// statements that throw StoreError, and dates counted in days before the company's "today"
// (a negative count lies in the future).
namespace Demo {

constexpr int noDate = INT_MIN;
// The day the parties' opening balances and the cheque books date from.
constexpr int openingBalanceAgo = 185;

QString text(const char *utf8);
QVariant textOrNull(const char *utf8);
QVariant textOrNull(const QString &value);
double round3(double amount);

void run(QSqlQuery &query, std::initializer_list<QVariant> values);

// A prepared insert into one table, its values bound in the order of `columns`.
class Insert {
public:
    Insert(const QSqlDatabase &db, const char *table, const char *columns);
    void operator()(std::initializer_list<QVariant> values) { run(query, values); }

private:
    QSqlQuery query;
};

class Rows {
public:
    Rows(const QSqlDatabase &db, const QDate &today) : db(db), today(today) {}

    QSqlDatabase database() const { return db; }
    QVariant day(int ago) const { return ago == noDate ? QVariant() : QVariant(today.addDays(-ago)); }
    Insert insert(const char *table, const char *columns) const { return Insert(db, table, columns); }
    QSqlQuery statement(const char *sql) const;
    // Runs a statement that changes rows.
    void exec(const char *sql, std::initializer_list<QVariant> values = {}) const;
    // Runs a query, to be read with next().
    QSqlQuery select(const char *sql, std::initializer_list<QVariant> values = {}) const;
    // What the documents of a bank account copy from it.
    struct Account {
        QString bank, number;
    };
    Account account(const QString &code) const;

private:
    QSqlDatabase db;
    QDate today;
};

} // namespace Demo
