#pragma once

#include <QString>
#include <QStringList>
#include <map>

class Session;

// The rows of each table of a database and the values of its generators, taken before
// and after a measurement, so that a program can say what it left behind.
class Footprint {
public:
    explicit Footprint(const Session &session);

    // "CLIENTREG +3" for each table whose rows, or generator whose value, moved; empty
    // when the database is as it was.
    QStringList changesSince(const Footprint &before) const;
    // Prints the changes since `before`, or that there are none.
    void report(const Footprint &before) const;

private:
    std::map<QString, qint64> counts;
};
