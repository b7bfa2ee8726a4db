// A second workstation for tests: connects to a database, runs one statement and
// commits, then prints the first column of a query's rows, one per line.
#include "DatabaseClient.h"
#include "ConnectionSettings.h"
#include "TDataFinance.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: peer DATABASE STATEMENT QUERY\n");
        return 2;
    }
    TDataFinance finance;
    if (!finance.connect(ConnectionSettings::forDatabase(args[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(finance.lastError()));
        return 1;
    }
    QSqlQuery query(finance.database());
    if (!args[2].isEmpty() && !query.exec(args[2])) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return 1;
    }
    if (!query.exec(args[3])) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return 1;
    }
    while (query.next())
        std::printf("%s\n", qPrintable(query.value(0).toString().trimmed()));
    return 0;
}
