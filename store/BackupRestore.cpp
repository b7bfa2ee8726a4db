// Backups and restores that never leave a database worse than they found it: a backup is
// said written once a copy restored from it opens, and a restore builds its database
// aside and puts it in place only once it opens.

#include "FirebirdAdmin.h"
#include "FirebirdService.h"
#include "PrivateFile.h"
#include "StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <ibase.h>
#include <sys/file.h>
#include <unistd.h>

using FirebirdService::Location;

namespace {

// Tables every finance database has had since its first version: a backup without them
// is another program's.
const QStringList financeTables = {QStringLiteral("CLIENT"), QStringLiteral("FOURNIS"),
                                   QStringLiteral("CLIFACTURE"), QStringLiteral("CLIENTREG"),
                                   QStringLiteral("SOCIETE"), QStringLiteral("UTILISATEUR")};

// The engine's words for what went wrong, in the user's language; its own text follows
// for whoever has to look further.
QString explained(const QString &engine, const QString &file, const QString &database)
{
    struct Known {
        const char *engine;
        QString french;
    };
    const Known known[] = {
        {"cannot open backup file", QStringLiteral("La sauvegarde %1 ne peut pas être ouverte.").arg(file)},
        {"already exists", QStringLiteral("La base %1 existe déjà : pour la remplacer, ajoutez --replace.").arg(database)},
        {"expected backup", QStringLiteral("%1 n'est pas une sauvegarde de base de données.").arg(file)},
        {"Invalid", QStringLiteral("%1 n'est pas une sauvegarde de base de données lisible.").arg(file)},
        {"Unexpected end of file", QStringLiteral("La sauvegarde %1 est incomplète.").arg(file)},
        {"unexpected end of file", QStringLiteral("La sauvegarde %1 est incomplète.").arg(file)},
        {"Backup incomplete", QStringLiteral("La sauvegarde %1 est incomplète.").arg(file)},
    };
    for (const Known &k : known) {
        if (engine.contains(QLatin1String(k.engine)))
            return k.french + QStringLiteral("\nDétail du serveur : ") + engine;
    }
    return QStringLiteral("La restauration de %1 a échoué.\nDétail du serveur : %2").arg(file, engine);
}

// The engine inside this process, meeting the end of a backup file too early, asks on
// the console for its next volume and reads the answer there: it is given no console,
// so that it ends at once, and what it prints is not mixed with the program's output.
class NoConsole {
public:
    NoConsole() : input(::dup(STDIN_FILENO)), output(::dup(STDOUT_FILENO))
    {
        const int nothing = ::open("/dev/null", O_RDWR);
        std::fflush(stdout);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::close(nothing);
    }
    ~NoConsole()
    {
        std::fflush(stdout);
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::close(input);
        ::close(output);
    }
    NoConsole(const NoConsole &) = delete;
    NoConsole &operator=(const NoConsole &) = delete;

private:
    int input;
    int output;
};

void restoreService(const ConnectionSettings &account, const Location &at, const QString &file,
                    const QByteArray &path, bool replace)
{
    std::optional<NoConsole> quiet;
    if (at.local())
        quiet.emplace();
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    FirebirdService::addString(request, isc_spb_bkp_file, file.toUtf8());
    FirebirdService::addString(request, isc_spb_dbname, path);
    FirebirdService::addNumber(request, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    request.append(char(isc_spb_verbose));
    FirebirdService::run(account, at.service, request);
}

// What keeps the open database from being restored whole: a table that cannot be read
// through, or, when it is to be the finance database, a finance table missing.
QString unreadable(const QSqlDatabase &db, const QString &file, bool finance)
{
    QSqlQuery query(db);
    // A restore that could not finish leaves its database shut down for maintenance.
    query.exec(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    if (!query.next() || query.value(0).toInt() != 0)
        return QStringLiteral("La sauvegarde %1 est incomplète : la base n'a pas pu être restaurée jusqu'au bout.")
            .arg(file);
    QStringList tables;
    query.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                              "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    while (query.next())
        tables << query.value(0).toString();
    for (const QString &wanted : financeTables) {
        if (finance && !tables.contains(wanted))
            return QStringLiteral("%1 n'est pas une sauvegarde de la base des finances (table %2 absente).")
                .arg(file, wanted);
    }
    for (const QString &table : tables) {
        if (!query.exec(QStringLiteral("select count(*) from \"%1\"").arg(QString(table).replace(u'"', QStringLiteral("\"\"")))))
            return QStringLiteral("La table %1 de la base restaurée est illisible.\nDétail du serveur : %2")
                .arg(table, query.lastError().text());
    }
    return {};
}

// Opens the database and reads every table of it through.
void checkOpens(const ConnectionSettings &database, const QString &file, bool finance)
{
    const QString connection = QStringLiteral("verification-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        database.applyTo(db);
        if (!db.open())
            failure = db.lastError().text();
        else
            failure = unreadable(db, file, finance);
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw StoreError(failure);
}

// A database beside `near`, on the same machine, under a name no one else uses.
ConnectionSettings aside(const ConnectionSettings &account, const Location &near, const QString &purpose)
{
    ConnectionSettings settings = account;
    settings.database = near.named(near.path + '.' + purpose.toUtf8() + '-'
                                   + QUuid::createUuid().toString(QUuid::Id128).left(12).toUtf8());
    return settings;
}

// Restores `file` into a new database beside `near` and checks it; the database is
// dropped again when anything fails.
ConnectionSettings restoreAside(const QString &file, const ConnectionSettings &account, const Location &near,
                                const QString &purpose, const QString &target, bool finance)
{
    const ConnectionSettings scratch = aside(account, near, purpose);
    const Location at = FirebirdService::locate(scratch.databaseName());
    try {
        try {
            restoreService(account, at, file, at.path, false);
        } catch (const StoreError &error) {
            throw StoreError(explained(error.message(), file, target));
        }
        checkOpens(scratch, file, finance);
    } catch (...) {
        try {
            FirebirdAdmin::dropDatabase(scratch);
        } catch (const StoreError &) {
            // Nothing was created, or too little of it to open.
            if (at.local())
                QFile::remove(QString::fromUtf8(at.path));
        }
        throw;
    }
    return scratch;
}

// The engine in another program holds a local database file it has open under a lock.
class FileLock {
public:
    explicit FileLock(const QString &path) : descriptor(::open(QFile::encodeName(path).constData(), O_RDWR))
    {
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            throw StoreError(QStringLiteral("La base %1 est ouverte par un autre programme : fermez-le avant de la "
                                            "remplacer. Elle n'a pas été modifiée.")
                                 .arg(path));
        }
    }
    ~FileLock()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int descriptor;
};

// Puts the checked file in place of the target by renames: the target is kept under
// another name until the new file holds its name.
void putInPlace(const QString &checked, const QString &target)
{
    const FileLock lock(target);
    const QString former = target + QStringLiteral(".ancienne");
    const bool existed = QFileInfo::exists(target);
    QFile::remove(former);
    if (existed && !QFile::rename(target, former))
        throw StoreError(QStringLiteral("La base %1 ne peut pas être renommée : elle n'a pas été remplacée.").arg(target));
    if (!QFile::rename(checked, target)) {
        if (existed)
            QFile::rename(former, target);
        QFile::remove(checked);
        throw StoreError(QStringLiteral("La base restaurée ne peut pas prendre la place de %1 : elle n'a pas été "
                                        "remplacée.")
                             .arg(target));
    }
    QFile::remove(former);
}

} // namespace

void FirebirdAdmin::backup(const ConnectionSettings &database, const QString &file)
{
    const Location at = FirebirdService::locate(database.databaseName());
    // The engine of this process creates the file owner-only; a file written over is made
    // so first, and one the server of this machine wrote as soon as it is written.
    const PrivateFile::Scope ownerOnly;
    if (at.onThisMachine() && QFileInfo::exists(file))
        PrivateFile::restrict(file);
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    FirebirdService::addString(request, isc_spb_dbname, at.path);
    FirebirdService::addString(request, isc_spb_bkp_file, file.toUtf8());
    request.append(char(isc_spb_verbose));
    try {
        FirebirdService::run(database, at.service, request);
    } catch (const StoreError &error) {
        throw StoreError(QStringLiteral("La sauvegarde %1 n'a pas pu être écrite.\nDétail du serveur : %2")
                             .arg(file, error.message()));
    }
    if (at.onThisMachine())
        PrivateFile::restrict(file);
    // The copy is made beside the backup file, on the machine that wrote it.
    Location near = at;
    near.path = file.toUtf8();
    try {
        dropDatabase(restoreAside(file, database, near, QStringLiteral("verification"), database.databaseName(), false));
    } catch (const StoreError &error) {
        if (at.local())
            QFile::remove(file);
        throw StoreError(QStringLiteral("La sauvegarde %1 ne se relit pas : elle n'est pas utilisable.\n%2")
                             .arg(file, error.message()));
    }
}

void FirebirdAdmin::restore(const QString &file, const ConnectionSettings &database, bool replace)
{
    const Location at = FirebirdService::locate(database.databaseName());
    const QString target = database.databaseName();
    if (at.local() && !QFileInfo::exists(file))
        throw StoreError(QStringLiteral("Sauvegarde introuvable : %1").arg(file));
    if (!replace && at.local() && QFileInfo::exists(target))
        throw StoreError(QStringLiteral("La base %1 existe déjà : pour la remplacer, ajoutez --replace. Elle n'a pas "
                                        "été modifiée.")
                             .arg(target));
    // A restored database is as private as the one it replaces.
    const PrivateFile::Scope ownerOnly;
    const ConnectionSettings checked = restoreAside(file, database, at, QStringLiteral("restauration"), target, true);
    if (at.local()) {
        try {
            putInPlace(FirebirdService::locate(checked.databaseName()).path, target);
        } catch (...) {
            QFile::remove(checked.databaseName());
            throw;
        }
        return;
    }
    // A server's files cannot be renamed from here: the backup, now known to restore,
    // is restored again under the target's name.
    try {
        restoreService(database, at, file, at.path, replace);
    } catch (const StoreError &error) {
        dropDatabase(checked);
        throw StoreError(explained(error.message(), file, target));
    }
    dropDatabase(checked);
}
