/*
 * Administers Firebird databases through the client API directly. It can create a database file,
 * run a list of statements in one transaction, switch forced writes through the services API, drop
 * a database, and name a dated backup file beside it. A refusal of the engine becomes a StoreError
 * carrying EngineRefusal's French text. A failed attach is explained by ConnectionFailure instead.
 */
#include "FirebirdAdmin.h"

#include "ConnectionFailure.h"
#include "EngineRefusal.h"
#include "FirebirdService.h"
#include "StoreError.h"

#include <ibase.h>

using FirebirdService::failed;
using FirebirdService::statusText;

namespace {

// Every statement executed here runs in dialect 1.
constexpr unsigned short dialect = 1;

// A refusal of the engine, said in French; the statement refused, if any, follows its detail.
void check(const ISC_STATUS *status, const QString &statement = {})
{
    if (failed(status)) {
        // isc_sqlcode reduces the status vector to its SQLCODE. The statement follows the engine's
        // text, so detail() of the message carries it as well.
        const QString message = EngineRefusal::explain(int(isc_sqlcode(status)), statusText(status));
        throw StoreError(statement.isEmpty() ? message : message + QStringLiteral("\n") + statement);
    }
}

void checkAttached(const ISC_STATUS *status, const ConnectionSettings &settings)
{
    if (failed(status))
        throw StoreError(ConnectionFailure::explain(statusText(status), settings.databaseName()));
}

// Database parameter block: credentials and the connection character set.
QByteArray attachParameters(const ConnectionSettings &settings)
{
    // The block is a version byte, then each item as tag, one length byte and value.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, settings.user.toUtf8());
    add(isc_dpb_password, settings.password.toUtf8());
    // The connection character set is UTF8, matching the UTF-8 bytes every text here is converted
    // to.
    add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    if (!settings.role.isEmpty())
        add(isc_dpb_sql_role_name, settings.role.toUtf8());
    return dpb;
}

QByteArray quoted(const QString &text)
{
    QString copy = text;
    // Doubles each single quote so the text can sit in a SQL string literal: O'NEIL becomes
    // 'O''NEIL'.
    return (QStringLiteral("'") + copy.replace(u'\'', QStringLiteral("''")) + QStringLiteral("'")).toUtf8();
}

} // namespace

void FirebirdAdmin::createDatabase(const ConnectionSettings &settings)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray sql = "CREATE DATABASE " + quoted(settings.databaseName()) + " USER "
        + quoted(settings.user) + " PASSWORD " + quoted(settings.password)
        + " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8 COLLATION UNICODE";
    // CREATE DATABASE runs without an attachment or transaction. On success `db` holds the new
    // database's attachment, which is detached at the end.
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), dialect, nullptr);
    // The engine refuses to overwrite a file; it says so in its own words.
    if (status[0] == 1 && status[1] != 0 && statusText(status).contains(QStringLiteral("File exists")))
        throw StoreError(QStringLiteral("La base « %1 » existe déjà : elle n'a pas été modifiée. Choisissez un autre "
                                        "nom ou déplacez l'ancienne base.")
                             .arg(settings.databaseName()));
    check(status);
    isc_detach_database(status, &db);
    check(status);
}

void FirebirdAdmin::execute(const ConnectionSettings &settings, const QStringList &statements)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray name = settings.databaseName().toUtf8();
    const QByteArray dpb = attachParameters(settings);
    isc_attach_database(status, 0, name.constData(), &db, short(dpb.size()), dpb.constData());
    checkAttached(status, settings);

    // Rolls back only while `tr` is still set; after the final commit `tr` is 0 and only the
    // detach runs.
    auto cleanup = [&] {
        ISC_STATUS_ARRAY ignored;
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        isc_detach_database(ignored, &db);
    };
    try {
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        check(status);
        for (const QString &statement : statements) {
            const QByteArray sql = statement.toUtf8();
            isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), dialect, nullptr);
            // Only the first 200 characters of a refused statement are quoted.
            check(status, statement.left(200));
            // Each statement is committed while the transaction stays open, so later statements
            // see its work. If a later statement fails, the rollback undoes only that statement's
            // work, and the earlier ones stay committed.
            isc_commit_retaining(status, &tr);
            check(status);
        }
        isc_commit_transaction(status, &tr);
        check(status);
        tr = 0;
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

void FirebirdAdmin::setForcedWrites(const ConnectionSettings &settings, bool forced)
{
    const FirebirdService::Location at = FirebirdService::locate(settings.database);
    QByteArray request;
    request.append(char(isc_action_svc_properties));
    FirebirdService::addString(request, isc_spb_dbname, at.path);
    request.append(char(isc_spb_prp_write_mode));
    // Synchronous writes when forced, asynchronous otherwise.
    request.append(char(forced ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async));
    FirebirdService::run(settings, at.service, request);
}

void FirebirdAdmin::dropDatabase(const ConnectionSettings &settings)
{
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    const QByteArray name = settings.databaseName().toUtf8();
    const QByteArray dpb = attachParameters(settings);
    isc_attach_database(status, 0, name.constData(), &db, short(dpb.size()), dpb.constData());
    checkAttached(status, settings);
    // The engine drops only a database it is attached to, hence the attach first.
    isc_drop_database(status, &db);
    check(status);
}

QString FirebirdAdmin::datedFile(const ConnectionSettings &database, const QDateTime &at)
{
    QString folder = FirebirdService::locate(database.databaseName()).path;
    // The last separator of either kind ends the folder. A path without one gives an empty folder,
    // so the backup name stands alone, without a folder.
    const qsizetype slash = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    folder = slash < 0 ? QString() : folder.left(slash + 1);
    return folder + QStringLiteral("finance-%1.fbk").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}
