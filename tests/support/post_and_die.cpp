// Posts one customer through the shared dataset, then dies without any shutdown:
// what the post wrote must already be durable.
#include "DatabaseClient.h"
#include "Dataset.h"
#include "TDataFinance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: post_and_die DATABASE CODE NAME\n");
        return 2;
    }
    TDataFinance finance;
    if (!finance.connect(ConnectionSettings::forDatabase(args[1])))
        return 1;
    Dataset &clients = finance.datasets()["Iclient"];
    if (!clients.open() || !clients.append())
        return 1;
    clients.setValue("CLIENT", args[2].toInt());
    clients.setValue("IDENTITE", args[3]);
    if (!clients.post()) {
        std::fprintf(stderr, "%s\n", qPrintable(clients.lastError()));
        return 1;
    }
    std::abort();
}
