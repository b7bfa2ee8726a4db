#pragma once

#include <QString>

// Turns the database client's text about a failed connection into a message a
// clerk can act on, keeping the client's own text underneath.
namespace ConnectionFailure {

QString explain(const QString &clientText, const QString &databaseName);

} // namespace ConnectionFailure
