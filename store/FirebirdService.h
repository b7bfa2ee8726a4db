#pragma once

#include "ConnectionSettings.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>

// The server's service manager (backup, restore), as the administration routines use it.
namespace FirebirdService {

// "host:/path" is served by that host's service manager; a local path by the engine
// inside this process.
struct Location {
    QByteArray service;
    QByteArray path;
    QByteArray host; // "host:" or empty
    bool local() const { return host.isEmpty(); }
    // Local, or served by this machine's own server: its files are this machine's.
    bool onThisMachine() const;
    // The database name of `path` on the same machine: "host:/other" or "/other".
    QString named(const QByteArray &otherPath) const { return QString::fromUtf8(host + otherPath); }
};
Location locate(const QString &database);

// The engine's text of a failed call's status vector, and whether it failed.
QString statusText(const intptr_t *status);
bool failed(const intptr_t *status);

void addString(QByteArray &block, char tag, const QByteArray &value);
void addNumber(QByteArray &block, char tag, quint32 value);

// Runs one service request to its end and returns the lines it wrote. Throws StoreError
// with the engine's text when the service failed, or wrote that it did.
QStringList run(const ConnectionSettings &account, const QByteArray &service, const QByteArray &request);

} // namespace FirebirdService
