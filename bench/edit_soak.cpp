// Soak of two clerks changing the same records on the Firebird server: two workstation
// processes edit customers, invoices and payment lines at random through the shared
// datasets, each keeping its rows read for a while as a clerk's open screen does. Each
// workstation writes a field of its own of each record, so that every value it saved
// must stay until it saves another: after every save it reads the field back, and at the
// end every record must hold each workstation's last saved value. A save over a row the
// other changed meanwhile is answered at random by reloading or overwriting.
// Prints the saves made, the conflicts reported and the changes lost without a word,
// and exits with 1 when one was lost.
// Usage: edit_soak [--seconds N] [--folder DIR] [--seed N]
//   DIR is a folder the server can write in (default $FINANCE_SERVER_DIR).
//   edit_soak --worker DATABASE INDEX SEED SECONDS runs one workstation.
#include "DatabaseClient.h"
#include "Dataset.h"
#include "Schema.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "WriteConflicts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <map>

namespace {

constexpr int customers = 20;
constexpr int invoices = 60;
constexpr int payments = 4;
constexpr int linesPerPayment = 15;

// The records edited: each workstation writes its own field.
struct Record {
    const char *dataset;
    const char *table;
    QStringList key;
    const char *fields[2];
    int count;
};

const Record records[] = {
    {"Iclient", "CLIENT", {"CLIENT"}, {"TELEPHONE", "TELEFAX"}, customers},
    {"IfactureClient", "CLIFACTURE", {"NFACTURE"}, {"REFERENCE", "ADRESSE"}, invoices},
    {"ICLIENTREGDETAIL", "CLIENTREGDETAIL", {"NREGLEMENT", "LG"}, {"PIECE", "BANQUE"}, payments * linesPerPayment},
};

// The key of the n-th record of a kind (from 0).
QVariantList keyOf(const Record &record, int n)
{
    if (record.key.size() == 2)
        return {1 + n / linesPerPayment, 1 + n};
    return {1 + n};
}

void seed(Session &session)
{
    Session::Write write(session);
    for (int c = 1; c <= customers; ++c)
        session.exec(QStringLiteral("insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL) "
                                    "values (?, ?, 0, 0, 0)"),
                     {c, QStringLiteral("Client %1").arg(c)});
    for (int i = 1; i <= invoices; ++i)
        session.exec(QStringLiteral("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) "
                                    "values (?, ?, ?, 100, 0)"),
                     {i, 1 + i % customers, QDate(2026, 1, 1)});
    for (int p = 1; p <= payments; ++p) {
        session.exec(QStringLiteral("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (?, ?, ?)"),
                     {p, p, QDate(2026, 2, 1)});
        for (int l = 1; l <= linesPerPayment; ++l)
            session.exec(QStringLiteral("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) "
                                        "values (?, ?, 'Espèce', 10, 0)"),
                         {p, (p - 1) * linesPerPayment + l});
    }
    write.commit();
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// One workstation: prints "S kind n value" for each value saved, "C" for each conflict
// it was asked about, "L kind n" when a value it saved is not there right after, and
// "E text" for any other refusal.
int work(const QString &database, int index, quint32 seedValue, int seconds)
{
    TDataFinance finance(QStringLiteral("poste"));
    if (!finance.connect(ConnectionSettings::forDatabase(database)))
        throw StoreError(finance.lastError());
    QRandomGenerator random(seedValue);
    WriteConflicts::setResolver([&random](const WriteConflicts::Conflict &) {
        say(QStringLiteral("C"));
        return random.bounded(2) ? WriteConflicts::Resolution::Reload : WriteConflicts::Resolution::Overwrite;
    });
    for (const Record &r : records) {
        Dataset &d = finance.datasets()[QString::fromLatin1(r.dataset)];
        d.setParam(QStringLiteral("reglement"), 1);
        if (r.key.size() == 2) // every line of every payment
            d.setSql(QStringLiteral("select * from CLIENTREGDETAIL order by LG"));
        if (!d.open())
            throw StoreError(d.lastError());
    }
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; clock.elapsed() < seconds * 1000; ++n) {
        const int kind = int(random.bounded(int(std::size(records))));
        const Record &r = records[kind];
        const int which = int(random.bounded(r.count));
        Dataset &d = finance.datasets()[QString::fromLatin1(r.dataset)];
        // Now and then the screen is read again, as a clerk opens it anew.
        if (random.bounded(8) == 0 && !d.refresh())
            throw StoreError(d.lastError());
        if (!d.locate(r.key, keyOf(r, which)))
            throw StoreError(QStringLiteral("record %1 %2 not found").arg(r.table).arg(which));
        const QString field = QString::fromLatin1(r.fields[index]);
        const QString value = QStringLiteral("%1-%2").arg(index).arg(n);
        if (!d.edit())
            throw StoreError(d.lastError());
        d.setValue(field, value);
        if (!d.post()) {
            d.cancel();
            if (!d.lastError().contains(QLatin1String("par un autre poste")))
                say(QStringLiteral("E ") + d.lastError().simplified());
            continue;
        }
        say(QStringLiteral("S %1 %2 %3").arg(kind).arg(which).arg(value));
        QStringList where;
        for (const QString &k : r.key)
            where << k + QStringLiteral(" = ?");
        const QVariant stored = finance.session().scalar(
            QStringLiteral("select %1 from %2 where %3").arg(field, QString::fromLatin1(r.table), where.join(" and ")),
            keyOf(r, which));
        if (stored.toString().trimmed() != value)
            say(QStringLiteral("L %1 %2").arg(kind).arg(which));
    }
    return 0;
}

// What the workstations said, as it arrives.
struct Tally {
    int saves = 0;
    int conflicts = 0;
    int lostAtOnce = 0;
    QStringList refusals;
    std::map<std::tuple<int, int, int>, QString> lastSaved; // kind, record, workstation

    void read(int workstation, const QString &line)
    {
        const QStringList parts = line.split(u' ');
        if (parts[0] == QLatin1String("S")) {
            ++saves;
            lastSaved[{parts[1].toInt(), parts[2].toInt(), workstation}] = parts[3];
        } else if (parts[0] == QLatin1String("C")) {
            ++conflicts;
        } else if (parts[0] == QLatin1String("L")) {
            ++lostAtOnce;
        } else {
            refusals << line;
        }
    }
};

int orchestrate(const QString &folder, int seconds, quint32 seedValue)
{
    std::printf("seed %u\n", seedValue);
    QRandomGenerator random(seedValue);
    const QString path = QDir(folder).filePath(QStringLiteral("edit-soak-%1.fdb").arg(QCoreApplication::applicationPid()));
    const QString database = QStringLiteral("localhost:") + path;
    const ConnectionSettings settings = ConnectionSettings::forDatabase(database);
    Schema::createDatabase(settings);
    {
        TDataFinance finance(QStringLiteral("seed"));
        if (!finance.connect(settings))
            throw StoreError(finance.lastError());
        seed(finance.session());
    }
    Tally tally;
    QProcess workers[2];
    for (int i = 0; i < 2; ++i) {
        workers[i].start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--worker"), database, QString::number(i), QString::number(random.generate()),
                          QString::number(seconds)});
        if (!workers[i].waitForStarted())
            throw StoreError(QStringLiteral("the workstation does not start: ") + workers[i].errorString());
    }
    QByteArray pending[2];
    for (bool running = true; running;) {
        running = false;
        for (int i = 0; i < 2; ++i) {
            workers[i].waitForReadyRead(20);
            pending[i] += workers[i].readAllStandardOutput();
            for (qsizetype end; (end = pending[i].indexOf('\n')) >= 0; pending[i].remove(0, end + 1))
                tally.read(i, QString::fromUtf8(pending[i].left(end)));
            running = running || workers[i].state() == QProcess::Running;
        }
    }
    for (QProcess &w : workers) {
        const QByteArray errors = w.readAllStandardError();
        if (w.exitCode() != 0)
            tally.refusals << QStringLiteral("workstation failed: ") + QString::fromUtf8(errors).simplified();
    }

    // Every workstation's last saved value of each record is still there.
    TDataFinance finance(QStringLiteral("check"));
    if (!finance.connect(settings))
        throw StoreError(finance.lastError());
    int lostAtEnd = 0;
    for (const auto &[where, value] : tally.lastSaved) {
        const auto &[kind, which, workstation] = where;
        const Record &r = records[kind];
        QStringList keys;
        for (const QString &k : r.key)
            keys << k + QStringLiteral(" = ?");
        const QVariant stored = finance.session().scalar(QStringLiteral("select %1 from %2 where %3")
                                                             .arg(QString::fromLatin1(r.fields[workstation]),
                                                                  QString::fromLatin1(r.table), keys.join(" and ")),
                                                         keyOf(r, which));
        if (stored.toString().trimmed() != value)
            ++lostAtEnd;
    }
    std::printf("saves made: %d in %d s\n", tally.saves, seconds);
    std::printf("conflicts reported: %d\n", tally.conflicts);
    std::printf("other refusals: %d\n", int(tally.refusals.size()));
    for (const QString &refusal : tally.refusals.mid(0, 5))
        std::printf("  %s\n", qPrintable(refusal));
    std::printf("changes lost without a word: %d\n", tally.lostAtOnce + lostAtEnd);
    const bool sound = tally.lostAtOnce + lostAtEnd == 0 && tally.saves > 0
        && !tally.refusals.join(u' ').contains(QLatin1String("workstation failed"));
    if (!sound) {
        std::printf("database kept: %s\n", qPrintable(database));
        return 1;
    }
    finance.database().close();
    QFile::remove(path);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    DatabaseClient client;
    const QStringList arguments = application.arguments();
    try {
        if (arguments.value(1) == QLatin1String("--worker"))
            return work(arguments.value(2), arguments.value(3).toInt(), arguments.value(4).toUInt(),
                        arguments.value(5).toInt());
        QCommandLineParser parser;
        parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long the workstations edit."),
                          QStringLiteral("N"), QStringLiteral("180")});
        parser.addOption({QStringLiteral("folder"), QStringLiteral("Server folder of the database."),
                          QStringLiteral("DIR"), qEnvironmentVariable("FINANCE_SERVER_DIR")});
        parser.addOption({QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"),
                          QString::number(QRandomGenerator::system()->generate())});
        parser.addHelpOption();
        parser.process(application);
        if (parser.value(QStringLiteral("folder")).isEmpty()) {
            std::fprintf(stderr, "edit_soak: give --folder or FINANCE_SERVER_DIR, a folder the server writes in\n");
            return 2;
        }
        return orchestrate(parser.value(QStringLiteral("folder")), parser.value(QStringLiteral("seconds")).toInt(),
                           parser.value(QStringLiteral("seed")).toUInt());
    } catch (const StoreError &error) {
        std::fprintf(stderr, "edit_soak: %s\n", qPrintable(error.message()));
        return 1;
    }
}
