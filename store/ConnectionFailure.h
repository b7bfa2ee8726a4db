#pragma once

#include <QString>

// Turns the database client's text about a failed or lost connection into a message a
// clerk can act on.
namespace ConnectionFailure {

// Which database failed: the system's own, whose path CheminBase.ini gives, or the
// commercial-management one, whose path the company settings give.
enum class Base { Finance, Gestion };

// A failed connection, with the client's own text underneath.
QString explain(const QString &clientText, const QString &databaseName, Base base = Base::Finance);

// The server refused the name or the password, not the database.
bool isLoginRefused(const QString &clientText);

// What the clerk was doing when the connection was found lost, least telling first.
enum class Moment { None, Reading, Saved, Unsaved };

// The client's text says the connection is gone: server stopped, network cut,
// database shut down, or its file no longer reachable.
bool isLoss(const QString &clientText);
// The plain message about a lost connection; the database name tells a server from a
// local file.
QString lost(Moment moment, const QString &databaseName);
// The text is one of the messages above.
bool isLostMessage(const QString &text);
// A reconnection that failed: the connection is still lost.
QString stillLost(const QString &clientText, const QString &databaseName);

} // namespace ConnectionFailure
