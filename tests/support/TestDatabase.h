#pragma once

#include "ConnectionSettings.h"
#include "TDataFinance.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A fresh database for one test: a copy of the shared template, connected.
class TestDatabase {
public:
    TestDatabase();
    QSqlDatabase db() const { return finance->database(); }
    TDataFinance &module() { return *finance; }
    const ConnectionSettings &settings() const { return connection; }
    QString folder() const { return dir.path(); }

    // Runs a statement with positional values and commits; fails the test on error.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row.
    QVariant value(const QString &sql, const QVariantList &values = {});

    // Integrated with a commercial-management database of its own, holding what
    // `statements` write: the company settings name it, and its connection is open.
    void integrate(const QStringList &statements);

private:
    QTemporaryDir dir;
    ConnectionSettings connection;
    std::unique_ptr<TdataGestion> gestion; // outlives the module that points at it
    std::unique_ptr<TDataFinance> finance;
};

// What makes a database as an older version left it, before the journal of changes: its
// rules, which hold on to the columns the upgrade tests take away, and its own objects.
QStringList beforeTheJournal();

// Amounts are compared to the millime.
#define QCOMPARE_MONEY(actual, expected) QCOMPARE(qRound64((actual) * 1000.0), qRound64((expected) * 1000.0))
