// Measures the shared dataset on a large database and prints the figures.
// Usage: dataset_bench DATABASE   (made with finance-admin generate)
// Its posts go to a customer and payment of its own, removed at the end: each run on the
// same database measures the same thing, and the database is left as it was found.
#include "BenchCustomer.h"
#include "DatabaseClient.h"
#include "Dataset.h"
#include "Footprint.h"
#include "Session.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

// Kilobytes of a line of /proc/self/status, such as VmRSS or VmHWM.
long memoryKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    if (argc != 2) {
        std::fprintf(stderr, "usage: dataset_bench DATABASE\n");
        return 2;
    }
    TDataFinance finance;
    if (!finance.connect(ConnectionSettings::forDatabase(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "%s\n", qPrintable(finance.lastError()));
        return 1;
    }
    Session &session = finance.session();
    const long lines = session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL")).toLongLong();
    const long customers = session.scalar(QStringLiteral("select count(*) from CLIENT")).toLongLong();
    std::printf("database: %ld payment lines, %ld customers\n", lines, customers);
    const Footprint found(session);

    const QString allLines = QStringLiteral("select * from CLIENTREGDETAIL");
    const long before = memoryKb("VmRSS:");
    Dataset all(QStringLiteral("lines"), session);
    all.setSql(allLines);
    QElapsedTimer timer;
    timer.start();
    all.open();
    while (all.rowCount() < 100 && all.canFetchMore())
        all.fetchMore(100 - all.rowCount());
    const double firstOpen = milliseconds(timer);
    const long peak = memoryKb("VmHWM:");

    const double dataset = best(5, [&] {
        all.open();
        while (all.rowCount() < 100 && all.canFetchMore())
            all.fetchMore(100 - all.rowCount());
    });
    const double bare = best(5, [&] {
        QSqlQuery query(finance.database());
        query.setForwardOnly(true);
        query.exec(allLines);
        const int columns = query.record().count();
        for (int i = 0; i < 100 && query.next(); ++i)
            for (int c = 0; c < columns; ++c)
                query.value(c);
    });
    std::printf(
        "open all payment lines, first 100 rows: %.1f ms (first time %.1f ms); bare query: %.1f ms; ratio %.2f\n",
        dataset, firstOpen, bare, dataset / bare);
    std::printf("memory: %.1f MB before opening, peak %.1f MB after; %.1f MB above\n", before / 1024.0, peak / 1024.0,
                (peak - before) / 1024.0);
    all.close();

    // "Règlements Clients" opens on its last payment.
    Dataset &list = finance.datasets()[QStringLiteral("Iregclient")];
    const long beforeList = memoryKb("VmRSS:");
    const double atEnd = best(3, [&] {
        list.open();
        list.last();
        list.value(QStringLiteral("NREGLEMENT"));
    });
    const long afterList = memoryKb("VmRSS:");
    const double atEndBare = best(3, [&] {
        session.scalar(QStringLiteral("select count(*) from CLIENTREG"));
        QSqlQuery query(finance.database());
        query.setForwardOnly(true);
        query.exec(list.sql() + QStringLiteral(" rows %1 to %2").arg(std::max(1, list.rowCount() - 63)).arg(list.rowCount()));
        while (query.next())
            query.value(0);
    });
    std::printf("open the %d payments at the last one: %.1f ms, %d rows held, %+.1f MB; bare count and last rows: "
                "%.1f ms; ratio %.2f\n",
                list.rowCount(), atEnd, list.heldRowCount(), (afterList - beforeList) / 1024.0, atEndBare,
                atEnd / atEndBare);
    // As the list opened before: every payment read to reach the last one.
    const double everyRow = best(1, [&] {
        list.open();
        list.fetchAll();
    });
    std::printf("  reading every payment instead: %.1f ms, %+.1f MB\n", everyRow,
                (memoryKb("VmRSS:") - afterList) / 1024.0);
    list.close();

    Dataset &clients = finance.datasets()[QStringLiteral("Iclient")];
    clients.open();
    // The customer at row 99,999 of the list (the last one of 100,000).
    const int target = std::min<long>(customers, 100000) - 1;
    const QString name =
        session.scalar(QStringLiteral("select IDENTITE from CLIENT order by CLIENT rows %1 to %1").arg(target + 1))
            .toString()
            .trimmed();
    const double locate = best(3, [&] {
        clients.open();
        clients.locate({QStringLiteral("IDENTITE")}, {name.toUpper()});
    });
    // The engine alone: the customer's key by its name, and how many come before it.
    const QString position =
        QStringLiteral("select count(*) from CLIENT where CLIENT < "
                       "(select first 1 CLIENT from CLIENT where upper(IDENTITE) = upper(?) order by CLIENT)");
    const double locateBare = best(3, [&] { session.scalar(position, {name}); });
    std::printf("locate a customer by name, freshly opened, found at row %d: %.1f ms; bare position query: %.1f ms; "
                "ratio %.2f\n",
                clients.currentRow(), locate, locateBare, locate / locateBare);
    clients.setCurrentRow(int(customers / 2));
    const QVariant kept = clients.value(QStringLiteral("CLIENT"));
    const double refresh = best(3, [&] { clients.refresh(); });
    const double refreshBare =
        best(3, [&] { session.scalar(QStringLiteral("select count(*) from CLIENT where CLIENT < ?"), {kept}); });
    std::printf("refresh %ld customers keeping row %d: %.1f ms; bare position query: %.1f ms; ratio %.2f\n", customers,
                clients.currentRow(), refresh, refreshBare, refresh / refreshBare);

    const QString ownName = QStringLiteral("Client du banc d'essai");
    const int ownClient = BenchCustomer::make(session, ownName);
    const int ownPayment = BenchCustomer::addPayment(session, ownClient, ownName);
    Dataset &payments = finance.datasets()[QStringLiteral("Iregclient")];
    payments.setSql(QStringLiteral("select * from CLIENTREG where NREGLEMENT = :own"));
    payments.setParam(QStringLiteral("own"), ownPayment);
    payments.open();
    Dataset &detail = finance.datasets()[QStringLiteral("ICLIENTREGDETAIL")];
    detail.setParam(QStringLiteral("reglement"), payments.value(QStringLiteral("NREGLEMENT")));
    detail.open();
    const int posts = 200;
    const int largePayment = 5000;
    auto postLines = [&](int count) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            detail.append();
            detail.setValue(QStringLiteral("MOTANT"), 10.5);
            if (!detail.post()) {
                std::fprintf(stderr, "%s\n", qPrintable(detail.lastError()));
                std::exit(1);
            }
        }
        return count / (milliseconds(clock) / 1000.0);
    };
    const Session::Tally asked = session.tally();
    const double perSecond = postLines(posts);
    const Session::Tally answered = session.tally();
    // The engine alone: each line inserted and committed by itself, its write rules included.
    const QVariant payment = payments.value(QStringLiteral("NREGLEMENT"));
    timer.restart();
    for (int i = 0; i < posts; ++i)
        BenchCustomer::addLine(session, payment.toInt());
    const double barePerSecond = posts / (milliseconds(timer) / 1000.0);
    std::printf("posts of payment lines with their cascade: %.0f per second; bare inserts, each committed: %.0f per "
                "second; ratio %.2f\n",
                perSecond, barePerSecond, barePerSecond / perSecond);
    // Each statement and transaction is a wait for the server: on a server, what a post
    // costs beyond the engine's work.
    std::printf("  each post, its line's numbering included: %.1f statements in %.1f transactions; the bare "
                "insert: 1 in 1\n",
                double(answered.statements - asked.statements) / posts,
                double(answered.transactions - asked.transactions) / posts);
    // The write rules alone, without a commit's wait for the disk: what a line costs them
    // at this size of payment.
    timer.restart();
    {
        Session::Write write(session);
        for (int i = 0; i < posts; ++i)
            BenchCustomer::addLine(session, payment.toInt());
        write.commit();
    }
    std::printf("  bare inserts in one transaction, at %d lines in the payment: %.0f per second\n",
                session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL where NREGLEMENT = ?"), {payment})
                    .toInt(),
                posts / (milliseconds(timer) / 1000.0));
    // The same posts into a payment of 5,000 lines, its screen opened on them again.
    {
        Session::Write write(session);
        while (session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL where NREGLEMENT = ?"), {payment})
                   .toInt()
               < largePayment)
            for (int i = 0; i < posts; ++i)
                BenchCustomer::addLine(session, payment.toInt());
        write.commit();
    }
    detail.open();
    const int held = session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL where NREGLEMENT = ?"),
                                    {payment})
                         .toInt();
    const double perSecondLarge = postLines(posts);
    std::printf("posts at %d lines in the payment: %.0f per second, against %.0f at the first lines; ratio %.2f\n",
                held, perSecondLarge, perSecond, perSecond / perSecondLarge);
    // As the payment screen has it: the cascade re-reads the list of every payment.
    payments.setSql(QStringLiteral("select * from CLIENTREG Order by nreglement"));
    payments.open();
    payments.locate({QStringLiteral("NREGLEMENT")}, {payment});
    std::printf("  the same with the list of all %d payments behind the screen: %.0f per second\n",
                session.scalar(QStringLiteral("select count(*) from CLIENTREG")).toInt(), postLines(posts / 10));
    detail.close();
    payments.close();
    BenchCustomer::remove(session, ownClient);
    Footprint(session).report(found);
    return 0;
}
