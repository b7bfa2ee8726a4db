#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The queries that find a row of a list, and its position, without reading the rows
// before it: for a list "select ... from TABLE [where ...] order by ..." whose order
// includes the table's key, so that each row has one place. The conditions added to the
// list's own travel as parameters named :seek0, :seek1...
class KeyedSeek {
public:
    KeyedSeek(const QString &sql, const QStringList &keyFields);

    // False for a list of another shape: it is then read row by row.
    bool usable() const { return ok; }
    QStringList orderFields() const { return order; }

    struct Query {
        QString sql;
        QVariantMap params;
    };
    // The order values of the first row, in the list's order, whose fields equal the
    // values (text ignoring letter case and trailing blanks).
    Query firstMatch(const QStringList &fields, const QVariantList &values) const;
    // How many rows come before the row with these order values.
    Query position(const QVariantList &orderValues) const;
    // The rows from the one with these order values to the end.
    Query from(const QVariantList &orderValues) const;
    // How many rows the list holds.
    QString size() const;
    // Rows `first` to `last` of the list, counted from 0.
    QString window(int first, int last) const;
    // The row of the list with these key values, as the list reads it.
    Query row(const QVariantList &keyValues) const;

private:
    QString where(const QString &condition) const;
    // Rows before (or from) the given order values, given as parameters seek0...
    QString before(QVariantMap &params, const QVariantList &orderValues) const;
    QString atOrAfter(QVariantMap &params, const QVariantList &orderValues) const;

    bool ok = false;
    QString text; // the list's own
    QString head; // "select ... from TABLE"
    QString table;
    QString condition; // the list's own, or empty
    QString orderBy;   // "order by ..." as written
    QStringList order;
    QList<bool> descending;
    QStringList keys;
};
