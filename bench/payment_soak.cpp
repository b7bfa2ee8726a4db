// Soak of the payment entry on the Firebird server: two workstations post payments with
// their lines and allocations while one of them is killed (SIGKILL) at random moments;
// then the database must still hold together. Prints the posts made, the kills and the
// invariants broken, and exits with 1 when any is broken.
// Usage: payment_soak [--kills N] [--folder DIR] [--seed N]
//   DIR is a folder the server can write in (default $FINANCE_SERVER_DIR).
#include "DatabaseClient.h"
#include "Schema.h"
#include "SoakChecks.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <memory>
#include <signal.h>

namespace {

// Twenty customers, numbered 1 to 20, are seeded here, and each worker gets the same count as its
// CUSTOMERS argument. With ten invoices each, that makes 200 invoices to pay.
constexpr int customers = 20;
constexpr int invoicesPerCustomer = 10;

// Customers and their invoices for the workstations to pay.
void seed(Session &session, QRandomGenerator &random)
{
    // Every customer and invoice insert goes into one write, and the single commit at the end
    // makes them durable together before any worker starts.
    Session::Write write(session);
    for (int customer = 1; customer <= customers; ++customer) {
        session.exec(QStringLiteral("insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL) "
                                    "values (?, ?, 0, 0, 0)"),
                     {customer, QStringLiteral("Client %1").arg(customer)});
        for (int i = 0; i < invoicesPerCustomer; ++i) {
            // Invoice numbers run from 1 to 200 with no gap or repeat: customer 3, i = 4 gives 2 *
            // 10 + 4 + 1 = 25. The date adds number % 300 days to the first of January, and since
            // number is at most 200 that is simply number days.
            const int number = (customer - 1) * invoicesPerCustomer + i + 1;
            // The total is bounded(500'000, 20'000'000) / 1000, a value from 500.000 up to just
            // under 20000.000, with three decimals. REGLE starts at 0, so every invoice is open to
            // allocation.
            session.exec(QStringLiteral("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) "
                                        "values (?, ?, ?, ?, 0)"),
                         {number, customer, QDate(2026, 1, 1).addDays(number % 300),
                          random.bounded(500'000, 20'000'000) / 1000.0});
        }
    }
    write.commit();
}

// A workstation process and what it said was committed.
class Worker {
public:
    // Every worker holds a reference to the same Committed, so that object must outlive the vector
    // of workers. The QProcess is made only by start.
    Worker(QString database, Committed &committed) : database(std::move(database)), committed(committed) {}

    // Each call makes a new QProcess, replacing the one from the previous run. This is how a
    // killed or stopped worker is started again with a fresh seed. The worker program is looked
    // for beside this executable, and a failed start throws.
    void start(quint32 seed)
    {
        process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/soak_worker"),
                       {database, QString::number(seed), QString::number(customers)});
        if (!process->waitForStarted())
            throw StoreError(QStringLiteral("soak_worker does not start: ") + process->errorString());
    }

    // Reads what the worker printed; true while it runs. A worker tells on its error
    // output each post refused (a number the other one took first) before it retries;
    // those are shown only when it stops by itself.
    bool drain(int waitMs)
    {
        // The wait's result is ignored: whatever arrived within waitMs, or nothing, is read in
        // either case.
        process->waitForReadyRead(waitMs);
        consume(process->readAllStandardOutput());
        const QByteArray errors = process->readAllStandardError();
        // Newlines on error output are counted as refused posts, since the worker prints one line
        // for each refusal before it retries.
        refused += int(errors.count('\n'));
        // An empty read keeps the previous chunk, so the message printed when the process has
        // ended is the last one it actually wrote.
        lastErrors = errors.isEmpty() ? lastErrors : errors;
        if (process->state() == QProcess::Running)
            return true;
        std::fprintf(stderr, "%s", lastErrors.constData());
        return false;
    }

    // After SIGKILL, the remaining standard output is read, so lines printed after commits that
    // came before the kill are still recorded.
    void kill()
    {
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished();
        consume(process->readAllStandardOutput());
    }

    int refused = 0;

private:
    // Bytes build up in pending, and only complete lines are recorded. For example, "P 12\nL 1"
    // records "P 12" and keeps "L 1" until its newline arrives.
    void consume(const QByteArray &bytes)
    {
        pending += bytes;
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            committed.record(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    }

    QString database;
    Committed &committed;
    std::unique_ptr<QProcess> process;
    QByteArray pending; // a line cut by the kill is never counted
    QByteArray lastErrors;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("kills"), QStringLiteral("Workstations killed."), QStringLiteral("N"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Server folder of the database."), QStringLiteral("DIR"),
                      qEnvironmentVariable("FINANCE_SERVER_DIR")});
    // By default the seed comes from the system generator. It is printed below so that a run can
    // be repeated with --seed.
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"),
                      QString::number(QRandomGenerator::system()->generate())});
    parser.addOption({QStringLiteral("workstations"), QStringLiteral("Workstation processes posting at once."),
                      QStringLiteral("N"), QStringLiteral("2")});
    parser.addOption({QStringLiteral("seconds"),
                      QStringLiteral("With --kills 0: how long the workstations post, for a measure."),
                      QStringLiteral("S"), QStringLiteral("20")});
    parser.addHelpOption();
    parser.process(application);
    const int kills = parser.value(QStringLiteral("kills")).toInt();
    // At least one workstation is always used, even for 0 or a non-number. The victim draw
    // bounded(workstations) needs a positive bound.
    const int workstations = std::max(1, parser.value(QStringLiteral("workstations")).toInt());
    // Seconds is only used when --kills is 0.
    const int seconds = parser.value(QStringLiteral("seconds")).toInt();
    const QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty()) {
        std::fprintf(stderr, "payment_soak: give --folder or FINANCE_SERVER_DIR, a folder the server writes in\n");
        return 2;
    }
    const quint32 seedValue = parser.value(QStringLiteral("seed")).toUInt();
    std::printf("seed %u\n", seedValue);
    QRandomGenerator random(seedValue);

    // The process id in the file name keeps simultaneous soaks from sharing a file. The
    // "localhost:" prefix sends the workers through the server rather than to the file directly.
    const QString path = QDir(folder).filePath(QStringLiteral("soak-%1.fdb").arg(QCoreApplication::applicationPid()));
    const QString database = QStringLiteral("localhost:") + path;
    const ConnectionSettings settings = ConnectionSettings::forDatabase(database);
    try {
        Schema::createDatabase(settings);
        {
            // The seeding connection exists only inside this block, ending before the workers
            // start.
            TDataFinance finance(QStringLiteral("seed"));
            if (!finance.connect(settings))
                throw StoreError(finance.lastError());
            seed(finance.session(), random);
        }

        Committed committed;
        std::vector<Worker> workers;
        for (int w = 0; w < workstations; ++w)
            workers.emplace_back(database, committed);
        // Each worker's seed is drawn from the run's own generator.
        for (Worker &w : workers)
            w.start(random.generate());
        QElapsedTimer clock;
        clock.start();
        int restarts = 0;
        // Each worker gets up to 10 ms to produce output. A worker that ended on its own is
        // started again and counted as a restart, so the soak keeps its full number of
        // workstations.
        const auto drainAll = [&] {
            for (Worker &w : workers) {
                if (!w.drain(10)) {
                    std::fprintf(stderr, "a workstation stopped by itself; started again\n");
                    w.start(random.generate());
                    ++restarts;
                }
            }
        };
        // Without kills, a measure: every workstation posts for the time given.
        while (kills == 0 && clock.elapsed() < seconds * 1000)
            drainAll();
        // Each kill round runs every worker for 200 to 999 ms (bounded's upper end is exclusive).
        // Then one worker, chosen uniformly, is killed and started again.
        for (int kill = 0; kill < kills; ++kill) {
            // Run both for a random while, then kill one and start it again.
            QElapsedTimer awhile;
            awhile.start();
            const qint64 duration = random.bounded(200, 1000);
            while (awhile.elapsed() < duration)
                drainAll();
            Worker &victim = workers[random.bounded(workstations)];
            victim.kill();
            victim.start(random.generate());
        }
        // Killing every worker at the end reads their final lines, so Committed is complete before
        // the checks compare it with the database.
        for (Worker &w : workers)
            w.kill();
        // Elapsed time includes the kills and restarts, and the rates below are computed from it.
        const double elapsed = clock.elapsed() / 1000.0;

        TDataFinance finance(QStringLiteral("check"));
        if (!finance.connect(settings))
            throw StoreError(finance.lastError());
        // The checks read the database through a fresh connection and are given every record the
        // workers reported as committed.
        const SoakChecks::Result result = SoakChecks::run(finance.session(), committed);
        std::printf("posts made: %d (%d payments, %d lines, %d allocations) in %.1f s\n", committed.posts(),
                    int(committed.payments.size()), int(committed.lines.size()), int(committed.allocations.size()),
                    elapsed);
        int refused = 0;
        for (const Worker &w : workers)
            refused += w.refused;
        std::printf("posts refused and made again: %d\n", refused);
        std::printf("%d workstation(s): %.1f posts per second in all, %.1f each; %d number(s) fought over\n",
                    workstations, committed.posts() / elapsed, committed.posts() / elapsed / workstations, refused);
        std::printf("kills: %d\n", kills);
        std::printf("workstations that stopped by themselves: %d\n", restarts);
        for (const auto &[invariant, count] : result.failures)
            std::printf("  broken: %s (%d)\n", qPrintable(invariant), count);
        std::printf("invariants broken: %d\n", int(result.failures.size()));
        QSqlQuery journal = finance.session().exec(
            QStringLiteral("select count(*), sum(char_length(CHANGEMENTS)) from JOURNAL"));
        journal.next();
        std::printf("journal of changes: %d entries, %.1f kB of changes\n", journal.value(0).toInt(),
                    journal.value(1).toDouble() / 1024.0);
        // A run that posted nothing also fails. In both failure cases the database file is kept
        // and its name printed. It is only removed on success, and an exception also leaves it in
        // place.
        if (!result.failures.empty() || committed.posts() == 0) {
            std::printf("database kept: %s\n", qPrintable(database));
            return 1;
        }
    } catch (const StoreError &error) {
        std::fprintf(stderr, "payment_soak: %s\n", qPrintable(error.message()));
        return 1;
    }
    QFile::remove(path);
    return 0;
}
