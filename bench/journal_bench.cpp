// Measures what the journal of changes costs a post, on the same database: payment lines
// posted through the shared dataset with their cascade, and the engine's own inserts, each
// in rounds with the journal's rules and without them, the fastest round of each kept.
// Usage: journal_bench DATABASE [--posts N] [--rounds N]
// Works on a payment and a customer of its own, removed at the end; the journal keeps the
// entries of the run's posts with the journal on, which the output counts.
#include "BenchCustomer.h"
#include "DatabaseClient.h"
#include "Dataset.h"
#include "JournalRules.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

void journal(Session &session, bool active)
{
    Session::Write write(session);
    for (const QString &statement : JournalRules::activation(active))
        session.exec(statement);
    write.commit();
}

// The journal's rules come back whatever stops the measure.
struct JournalBack {
    Session &session;
    ~JournalBack()
    {
        try {
            journal(session, true);
        } catch (const StoreError &error) {
            std::fprintf(stderr, "journal rules not restored: %s\n", qPrintable(error.message()));
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("database"));
    parser.addOption({QStringLiteral("posts"), QStringLiteral("posts per round"), QStringLiteral("N"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("rounds"), QStringLiteral("N"), QStringLiteral("3")});
    parser.process(application);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: journal_bench DATABASE [--posts N] [--rounds N]\n");
        return 2;
    }
    const int posts = parser.value(QStringLiteral("posts")).toInt();
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();
    TDataFinance finance;
    if (!finance.connect(ConnectionSettings::forDatabase(parser.positionalArguments().first()))) {
        std::fprintf(stderr, "%s\n", qPrintable(finance.lastError()));
        return 1;
    }
    Session &session = finance.session();
    try {
        const int entriesBefore = session.scalar(QStringLiteral("select count(*) from JOURNAL")).toInt();
        const int customer = BenchCustomer::make(session, QStringLiteral("Mesure du journal"));
        const int payment = BenchCustomer::addPayment(session, customer, QStringLiteral("Mesure du journal"));
        // As the payment screen has it: the lines of the payment shown.
        Dataset &payments = finance.datasets()[QStringLiteral("Iregclient")];
        payments.setSql(QStringLiteral("select * from CLIENTREG where NREGLEMENT = %1").arg(payment));
        payments.open();
        Dataset &detail = finance.datasets()[QStringLiteral("ICLIENTREGDETAIL")];
        detail.setParam(QStringLiteral("reglement"), payment);
        detail.open();
        const auto screenPosts = [&] {
            for (int i = 0; i < posts; ++i) {
                detail.append();
                detail.setValue(QStringLiteral("MOTANT"), 10.5);
                if (!detail.post())
                    throw StoreError(detail.lastError());
            }
        };
        const auto barePosts = [&] {
            for (int i = 0; i < posts; ++i)
                BenchCustomer::addLine(session, payment);
        };
        double screenWith = 1e18, screenWithout = 1e18, bareWith = 1e18, bareWithout = 1e18;
        int entriesOfRun = 0;
        {
            const JournalBack back{session};
            for (int round = 0; round < rounds; ++round) {
                for (const bool active : {true, false}) {
                    journal(session, active);
                    const int before = session.scalar(QStringLiteral("select count(*) from JOURNAL")).toInt();
                    (active ? screenWith : screenWithout) = std::min(active ? screenWith : screenWithout, best(1, screenPosts));
                    (active ? bareWith : bareWithout) = std::min(active ? bareWith : bareWithout, best(1, barePosts));
                    entriesOfRun += session.scalar(QStringLiteral("select count(*) from JOURNAL")).toInt() - before;
                }
            }
        }
        const auto perSecond = [posts](double ms) { return posts / (ms / 1000.0); };
        std::printf("posts of payment lines with their cascade, best of %d rounds of %d:\n", rounds, posts);
        std::printf("  through the dataset: %.0f per second with the journal, %.0f without; with/without %.2f\n",
                    perSecond(screenWith), perSecond(screenWithout), screenWithout / screenWith);
        std::printf("  the engine's own inserts, each committed: %.0f per second with the journal, %.0f without; "
                    "with/without %.2f\n",
                    perSecond(bareWith), perSecond(bareWithout), bareWithout / bareWith);
        std::printf("  application beside the engine, with the journal: ratio %.2f\n", screenWith / bareWith);
        detail.close();
        payments.close();
        BenchCustomer::remove(session, customer);
        const int entriesAfter = session.scalar(QStringLiteral("select count(*) from JOURNAL")).toInt();
        std::printf("journal: %d entries written by the posts with it on; %d entries now (%d before the run), the "
                    "run's payment and customer removed\n",
                    entriesOfRun, entriesAfter, entriesBefore);
    } catch (const StoreError &error) {
        std::fprintf(stderr, "journal_bench: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
