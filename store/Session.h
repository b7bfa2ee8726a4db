#pragma once

#include "ConnectionFailure.h"
#include "EngineRefusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

class QSqlQuery;

// One connection as the datasets see it: where they read, and the write transaction
// that makes each post durable when it returns. Writes nest: a rule that writes while
// a post is under way joins the post's transaction, and only the outermost commits.
class Session {
public:
    using Moment = ConnectionFailure::Moment;

    explicit Session(QString connectionName, ConnectionFailure::Base base = ConnectionFailure::Base::Finance);
    QSqlDatabase database() const;

    // A write under way; commits when the outermost one commits, rolls back when
    // destroyed uncommitted (an error unwinding the post).
    class Write {
    public:
        explicit Write(Session &session);
        ~Write();
        Write(const Write &) = delete;
        Write &operator=(const Write &) = delete;
        void commit();

    private:
        Session &session;
        bool done = false;
    };

    // Runs a statement with positional values; throws StoreError with the database's text.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // As exec, but a statement the database refuses (a key already taken) is not an
    // error: true when it ran, false with `refused` set otherwise. A lost connection throws.
    bool attempt(const QString &sql, const QVariantList &values, class QSqlError &refused) const;
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    bool inWrite() const { return depth > 0; }
    // What the connection has asked of the database: statements run, and transactions
    // begun (a write's, or the one the driver opens for a statement outside a write).
    // Each costs a wait for the server.
    struct Tally {
        quint64 statements = 0;
        quint64 transactions = 0;
    };
    Tally tally() const { return asked; }
    // Counts a statement run by a query of the caller's own.
    void count() const;
    // Writes committed so far: rows read at an earlier count may have changed since.
    quint64 writes() const { return committed; }

    // The text of a failed query for the user, in French (EngineRefusal), with the
    // statement when known. A lost connection is noted, and every later use of the
    // session fails at once with the same plain message until the data module reconnects.
    QString failure(const class QSqlError &error, const EngineRefusal::Statement &statement = {}) const;
    bool isLost() const { return lostConnection; }
    // Throws the lost-connection message when the connection is known to be lost.
    void checkConnected() const;
    // Notes what the clerk was doing when the loss was met; the most telling moment
    // is kept until taken. Returns the message for that moment.
    QString noteLoss(Moment moment) const;
    Moment takeLossMoment() const { return std::exchange(lossMoment, Moment::None); }
    // The connection was opened again.
    void restored();
    // Told each time a use of the session meets the lost connection.
    std::function<void()> onLoss;

private:
    QSqlQuery prepared(const QString &sql, const QVariantList &values) const;

    QString name;
    ConnectionFailure::Base base;
    int depth = 0;
    bool failed = false;
    quint64 committed = 0;
    mutable Tally asked;
    mutable bool lostConnection = false;
    mutable Moment lossMoment = Moment::None;
};
