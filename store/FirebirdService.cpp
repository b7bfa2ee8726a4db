/*
 * Talks to the server's service manager through the engine's client API. locate splits a database
 * name into the service to attach to, the path on that machine and the host prefix. addString and
 * addNumber append tagged items to a request block, low byte first. run attaches with the
 * account's user, password and role, starts the request, and reads its output line by line until
 * the service reports no more. Failures are checked in three places, in order: the attach, then
 * the start or a query, then ERROR: lines in the output itself; any of them becomes a StoreError.
 */
#include "FirebirdService.h"

#include "StoreError.h"

#include <QSysInfo>

#include <ibase.h>

namespace {

// The service writes some of its failures as lines of its output ("gbak: ERROR:...")
// and still ends without an error status.
QString reportedError(const QStringList &lines)
{
    QStringList errors;
    for (const QString &line : lines) {
        // Keeps what follows the marker, so "gbak: ERROR:cannot open" gives "cannot open". Several
        // such lines are joined with " - ". With no such line the result is empty, which run takes
        // as success.
        const qsizetype at = line.indexOf(QLatin1String("ERROR:"));
        if (at >= 0)
            errors << line.mid(at + 6).trimmed();
    }
    return errors.join(QStringLiteral(" - "));
}

} // namespace

namespace FirebirdService {

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *cursor = status;
    // fb_interpret moves the cursor past one message of the status vector on each call and returns
    // zero after the last, so each message becomes one part.
    while (fb_interpret(buffer, sizeof buffer, &cursor))
        parts << QString::fromUtf8(buffer);
    return parts.join(QStringLiteral(" - "));
}

bool failed(const ISC_STATUS *status)
{
    // A status vector starts with isc_arg_gds (1) and then the error code; a zero code there means
    // the call succeeded.
    return status[0] == 1 && status[1] != 0;
}

Location locate(const QString &database)
{
    const qsizetype colon = database.indexOf(u':');
    // A drive letter ("C:") is part of a local path, not a host.
    if (colon > 1) {
        // The host keeps its colon, so "srv:/data/f.fdb" gives service "srv:service_mgr", path
        // "/data/f.fdb" and host "srv:". A colon at index 1 ("C:\f.fdb"), or no colon at all,
        // makes the whole name a local path served by "service_mgr".
        const QByteArray host = database.left(colon + 1).toUtf8();
        return {host + "service_mgr", database.mid(colon + 1).toUtf8(), host};
    }
    return {QByteArrayLiteral("service_mgr"), database.toUtf8(), {}};
}

bool Location::onThisMachine() const
{
    // "host:", "host/3050:"
    const QString name = QString::fromUtf8(host.left(host.size() - 1)).section(u'/', 0, 0);
    // The name drops the trailing colon and any "/port", so "srv/3050:" compares as "srv"; the
    // comparison with this machine's host name ignores letter case.
    return local() || name == QStringLiteral("localhost") || name == QStringLiteral("127.0.0.1") ||
           name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

void addString(QByteArray &block, char tag, const QByteArray &value)
{
    block.append(tag);
    // The tag, then the length in two bytes low byte first, then the bytes: a 10-byte path gives
    // the tag, 0x0A, 0x00, then the path.
    const auto length = quint16(value.size());
    block.append(char(length & 0xff));
    block.append(char(length >> 8));
    block.append(value);
}

void addNumber(QByteArray &block, char tag, quint32 value)
{
    block.append(tag);
    // Four bytes, low byte first: 3050 gives 0xEA, 0x0B, 0x00, 0x00.
    for (int shift = 0; shift < 32; shift += 8)
        block.append(char((value >> shift) & 0xff));
}

QStringList run(const ConnectionSettings &account, const QByteArray &service, const QByteArray &request)
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    for (const auto &[tag, value] : {std::pair{isc_spb_user_name, account.user},
                                     std::pair{isc_spb_password, account.password},
                                     std::pair{isc_spb_sql_role_name, account.role}}) {
        // Empty credentials are left out of the attach block. A present one takes a one-byte
        // length, unlike the two-byte lengths of addString.
        if (value.isEmpty())
            continue;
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
    QStringList lines;
    isc_service_start(status, &handle, nullptr, ushort(request.size()), request.constData());
    if (failed(status))
        error = statusText(status);
    const char wanted[] = {isc_info_svc_line};
    char output[4096];
    while (error.isEmpty()) {
        // Each query asks only for the next line of output. The reply starts with
        // isc_info_svc_line and a two-byte length, low byte first, followed by the text.
        isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof wanted, wanted, sizeof output, output);
        if (failed(status)) {
            error = statusText(status);
            break;
        }
        // Any other leading item in the reply ends the reading.
        if (output[0] != isc_info_svc_line)
            break;
        const int length = isc_vax_integer(output + 1, 2);
        if (length == 0)
            break; // the service has finished
        // The length is capped so the text never reads past the reply buffer.
        lines << QString::fromUtf8(output + 3, std::min<qsizetype>(length, qsizetype(sizeof output) - 3));
    }
    ISC_STATUS_ARRAY ignored;
    // Detaches whatever happened, into a status vector of its own, so the text of an earlier error
    // is kept.
    isc_service_detach(ignored, &handle);
    // Only a run with no error from the API is checked for ERROR: lines.
    if (error.isEmpty())
        error = reportedError(lines);
    if (!error.isEmpty())
        throw StoreError(error);
    return lines;
}

} // namespace FirebirdService
