#include "FirebirdAdmin.h"

#include "StoreError.h"

#include <QFileInfo>
#include <ibase.h>

namespace {

constexpr unsigned short dialect = 1;

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor))
        parts << QString::fromUtf8(buffer);
    return parts.join(QStringLiteral(" - "));
}

bool failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] != 0;
}

void check(const ISC_STATUS *status, const QString &context = {})
{
    if (failed(status)) {
        const QString text = statusText(status);
        throw StoreError(context.isEmpty() ? text : text + QStringLiteral("\n") + context);
    }
}

// Database parameter block: credentials and the connection character set.
QByteArray attachParameters(const ConnectionSettings &settings)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, settings.user.toUtf8());
    add(isc_dpb_password, settings.password.toUtf8());
    add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    return dpb;
}

QByteArray quoted(const QString &text)
{
    QString copy = text;
    return (QStringLiteral("'") + copy.replace(u'\'', QStringLiteral("''")) + QStringLiteral("'")).toUtf8();
}

// "host:/path" is served by that host's service manager; a local path by the engine
// inside this process.
struct Location {
    QByteArray service;
    QByteArray path;
};

Location locate(const QString &database)
{
    const qsizetype colon = database.indexOf(u':');
    // A drive letter ("C:") is part of a local path, not a host.
    if (colon > 1)
        return {database.left(colon).toUtf8() + ":service_mgr", database.mid(colon + 1).toUtf8()};
    return {QByteArrayLiteral("service_mgr"), database.toUtf8()};
}

void addString(QByteArray &block, char tag, const QByteArray &value)
{
    block.append(tag);
    const auto length = quint16(value.size());
    block.append(char(length & 0xff));
    block.append(char(length >> 8));
    block.append(value);
}

void addNumber(QByteArray &block, char tag, quint32 value)
{
    block.append(tag);
    for (int shift = 0; shift < 32; shift += 8)
        block.append(char((value >> shift) & 0xff));
}

// Runs one service request to its end, reading its output so that its errors surface.
void run(const ConnectionSettings &account, const QByteArray &service, const QByteArray &request)
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    for (const auto &[tag, value] :
         {std::pair{isc_spb_user_name, account.user}, std::pair{isc_spb_password, account.password}}) {
        const QByteArray bytes = value.toUtf8();
        spb.append(char(tag));
        spb.append(char(bytes.size()));
        spb.append(bytes);
    }
    ISC_STATUS_ARRAY status;
    isc_svc_handle handle = 0;
    isc_service_attach(status, 0, service.constData(), &handle, ushort(spb.size()), spb.constData());
    if (failed(status))
        throw StoreError(statusText(status));
    QString error;
    isc_service_start(status, &handle, nullptr, ushort(request.size()), request.constData());
    if (failed(status))
        error = statusText(status);
    const char wanted[] = {isc_info_svc_line};
    char output[4096];
    while (error.isEmpty()) {
        isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof wanted, wanted, sizeof output, output);
        if (failed(status)) {
            error = statusText(status);
            break;
        }
        if (output[0] != isc_info_svc_line)
            break;
        const int length = isc_vax_integer(output + 1, 2);
        if (length == 0)
            break; // the service has finished
    }
    ISC_STATUS_ARRAY ignored;
    isc_service_detach(ignored, &handle);
    if (!error.isEmpty())
        throw StoreError(error);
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
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), dialect, nullptr);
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
    check(status);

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
            check(status, statement.left(200));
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

void FirebirdAdmin::backup(const ConnectionSettings &database, const QString &file)
{
    const Location at = locate(database.databaseName());
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    addString(request, isc_spb_dbname, at.path);
    addString(request, isc_spb_bkp_file, file.toUtf8());
    request.append(char(isc_spb_verbose));
    run(database, at.service, request);
}

void FirebirdAdmin::restore(const QString &file, const ConnectionSettings &database, bool replace)
{
    const Location at = locate(database.databaseName());
    if (!replace && at.service == "service_mgr" && QFileInfo::exists(database.databaseName()))
        throw StoreError(QStringLiteral("La base %1 existe déjà : elle n'est remplacée que sur demande.")
                             .arg(database.databaseName()));
    if (at.service == "service_mgr" && !QFileInfo::exists(file))
        throw StoreError(QStringLiteral("Sauvegarde introuvable : %1").arg(file));
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    addString(request, isc_spb_bkp_file, file.toUtf8());
    addString(request, isc_spb_dbname, at.path);
    // Creation refuses an existing database, on the server too.
    addNumber(request, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    request.append(char(isc_spb_verbose));
    run(database, at.service, request);
}

QString FirebirdAdmin::datedFile(const ConnectionSettings &database, const QDateTime &at)
{
    QString folder = locate(database.databaseName()).path;
    const qsizetype slash = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    folder = slash < 0 ? QString() : folder.left(slash + 1);
    return folder + QStringLiteral("finance-%1.fbk").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}
