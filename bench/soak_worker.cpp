// One workstation of the payment soak: posts customer payments with their lines and
// allocations through the shared datasets, as the payment screen does, until it is
// killed. After each commit it prints what became durable, one line each:
//   P <payment>   L <payment> <line>   A <payment> <invoice>
// Usage: soak_worker DATABASE SEED CUSTOMERS
#include "DatabaseClient.h"
#include "Dataset.h"
#include "TDataFinance.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// Another workstation may take the number computed for a new record: the post is
// refused by the key, and the record is numbered and posted again.
constexpr int attempts = 20;

class Workstation {
public:
    Workstation(TDataFinance &finance, quint32 seed, int customers)
        : sets(finance.datasets()), random(seed), customers(customers)
    {
    }

    void run()
    {
        for (;;)
            postPayment();
    }

private:
    static void report(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    // Appends, fills and posts until the post holds; false when it keeps failing.
    template <typename Fill> static bool postNew(Dataset &d, Fill fill)
    {
        for (int i = 0; i < attempts; ++i) {
            if (!d.append())
                break;
            fill(d);
            if (d.post())
                return true;
            std::fprintf(stderr, "%s: %s\n", qPrintable(d.name()), qPrintable(d.lastError()));
            d.cancel();
        }
        return false;
    }

    double amount(int low, int high) { return random.bounded(low * 1000, high * 1000) / 1000.0; }

    void postPayment()
    {
        const int customer = 1 + int(random.bounded(customers));
        Dataset &payments = sets[QStringLiteral("Iregclient")];
        if (!payments.isOpen() && !payments.open())
            fail(payments);
        const bool posted = postNew(payments, [&](Dataset &d) {
            d.setValue(QStringLiteral("CLIENT"), customer);
            d.setValue(QStringLiteral("IDENTITE"), QStringLiteral("Client %1").arg(customer));
        });
        if (!posted)
            return;
        const int number = payments.value(QStringLiteral("NREGLEMENT")).toInt();
        report(QStringLiteral("P %1").arg(number));

        Dataset &lines = sets[QStringLiteral("ICLIENTREGDETAIL")];
        lines.setParam(QStringLiteral("reglement"), number);
        if (!lines.open())
            fail(lines);
        const int count = 1 + int(random.bounded(4));
        for (int i = 0; i < count; ++i) {
            const bool cheque = random.bounded(2) == 0;
            const bool ok = postNew(lines, [&](Dataset &d) {
                d.setValue(QStringLiteral("MOTANT"), amount(10, 2000));
                d.setValue(QStringLiteral("REMISE"), random.bounded(5) == 0 ? amount(1, 20) : 0.0);
                d.setValue(QStringLiteral("NATURE"), cheque ? QStringLiteral("Chèque") : QStringLiteral("Espèce"));
                if (cheque)
                    d.setValue(QStringLiteral("ECHEANCE"), QDate(2026, 1, 1).addDays(random.bounded(365)));
            });
            if (ok)
                report(QStringLiteral("L %1 %2").arg(number).arg(lines.value(QStringLiteral("LG")).toInt()));
        }
        allocate(number, customer);
    }

    // Puts part of the payment on the customer's first invoice still open.
    void allocate(int number, int customer)
    {
        Dataset &open = sets[QStringLiteral("IfactureImpaye")];
        open.setParam(QStringLiteral("client"), customer);
        if (!open.open())
            fail(open);
        if (open.isEmpty())
            return;
        const int invoice = open.value(QStringLiteral("NFACTURE")).toInt();
        const double total = open.value(QStringLiteral("TOTAL")).toDouble();
        const double settled = open.value(QStringLiteral("REGLE")).toDouble();
        const double part = std::min(total - settled, amount(10, 1000));
        Dataset &allocations = sets[QStringLiteral("IfactureRegClient")];
        allocations.setParam(QStringLiteral("reglement"), number);
        if (!allocations.open())
            fail(allocations);
        const bool ok = postNew(allocations, [&](Dataset &d) {
            d.setValue(QStringLiteral("NREGLEMENT"), number);
            d.setValue(QStringLiteral("NFACTURE"), invoice);
            d.setValue(QStringLiteral("IMPUTATION"), part);
            d.setValue(QStringLiteral("MONTANTFACTURE"), total);
            d.setValue(QStringLiteral("MONTANTREGLE"), settled + part);
        });
        if (ok)
            report(QStringLiteral("A %1 %2").arg(number).arg(invoice));
    }

    [[noreturn]] static void fail(const Dataset &d)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(d.name()), qPrintable(d.lastError()));
        std::exit(1);
    }

    FinanceDatasets &sets;
    QRandomGenerator random;
    int customers;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: soak_worker DATABASE SEED CUSTOMERS\n");
        return 2;
    }
    TDataFinance finance;
    if (!finance.connect(ConnectionSettings::forDatabase(args[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(finance.lastError()));
        return 1;
    }
    Workstation(finance, args[2].toUInt(), std::max(1, args[3].toInt())).run();
}
