/*
 * Gives each test a private, writable copy of the template database and a connected finance
 * module, and can attach a second copy as the commercial-management database. Rows are read and
 * written through exec and value, which stop the run at the first failing statement. integrate
 * must come after construction, since it points the already connected module at the new database
 * and opens it.
 */
#include "TestDatabase.h"

#include "JournalRules.h"

#include <QFile>
#include <QSqlError>
#include <QTest>

TestDatabase::TestDatabase()
{
    const QString path = dir.filePath(QStringLiteral("finance.GDB"));
    if (!QFile::copy(qEnvironmentVariable("FINANCE_TEMPLATE"), path))
        qFatal("cannot copy the template database; is FINANCE_TEMPLATE set?");
    // Whatever permissions the copied file carries, it ends up readable and writable by its owner
    // only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    connection = ConnectionSettings::forDatabase(path);
    // Counts across the whole run, so each module built here gets a distinct name: test1, test2
    // and so on.
    static int serial = 0;
    finance = std::make_unique<TDataFinance>(QStringLiteral("test%1").arg(++serial));
    if (!finance->connect(connection))
        qFatal("%s", qPrintable(finance->lastError()));
}

QSqlQuery TestDatabase::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db());
    // The statement is printed with the engine's error, so a failing fixture names its SQL.
    if (!query.prepare(sql))
        qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("%s\n%s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

QVariant TestDatabase::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    // A null QVariant when the query returns no row.
    return query.next() ? query.value(0) : QVariant();
}

void TestDatabase::integrate(const QStringList &statements)
{
    const QString path = dir.filePath(QStringLiteral("gestion.GDB"));
    if (!QFile::copy(qEnvironmentVariable("FINANCE_TEMPLATE"), path))
        qFatal("cannot copy the template database; is FINANCE_TEMPLATE set?");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        TDataFinance filling(QStringLiteral("filling"));
        if (!filling.connect(ConnectionSettings::forDatabase(path)))
            qFatal("%s", qPrintable(filling.lastError()));
        for (const QString &statement : statements)
            filling.session().exec(statement);
    }
    gestion = std::make_unique<TdataGestion>();
    finance->gestion = gestion.get();
    // The company row must name the file before ouvrirGestion runs.
    exec(QStringLiteral("update SOCIETE set INTEGRATION = 'O', CHEMINBASE = ?"), {path});
    QString error;
    if (!finance->ouvrirGestion(&error))
        qFatal("%s", qPrintable(error));
}

QStringList beforeTheJournal()
{
    QStringList statements;
    for (const QString &table : JournalRules::tables())
        statements << QStringLiteral("DROP TRIGGER JOURNAL_%1").arg(table);
    // Triggers go first, then the procedure, then the table, generator and exception, since
    // Firebird refuses to drop an object that others still depend on.
    return statements << "DROP TRIGGER JOURNAL_PROTEGE" << "DROP PROCEDURE JOURNALISER" << "DROP TABLE JOURNAL"
                      << "DROP GENERATOR GEN_JOURNAL" << "DROP EXCEPTION JOURNAL_INALTERABLE";
}
