/*
 * Wraps one named Qt SQL connection for the datasets. Every statement passes through prepared,
 * which refuses at once when a loss is already known, counts the statement and binds positional
 * values; exec, attempt and scalar build on it. Write objects share the session's depth counter,
 * so nested writes run in one transaction that only the outermost Write commits or rolls back. An
 * inner Write unwinding sets failed, which reaches the outer commit. failure turns a driver error
 * into the user's text and sets lostConnection, which stays set until restored().
 */
#include "Session.h"

#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

Session::Session(QString connectionName, ConnectionFailure::Base base) : name(std::move(connectionName)), base(base)
{
}

QSqlDatabase Session::database() const
{
    return QSqlDatabase::database(name, false);
}

QString Session::failure(const QSqlError &error, const EngineRefusal::Statement &statement) const
{
    // Never opened, or its opening failed: the driver has nothing to say, the connection has.
    if (QSqlDatabase db = database(); !lostConnection && !db.isOpen()) {
        const QString why = db.isValid() ? db.lastError().text().trimmed() : QString();
        return ConnectionFailure::explain(why, db.databaseName(), base);
    }
    if (!lostConnection && !ConnectionFailure::isLoss(error.text()))
        return EngineRefusal::explain(error, database(), statement);
    lostConnection = true;
    return noteLoss(Moment::Reading);
}

void Session::checkConnected() const
{
    if (lostConnection)
        throw StoreError(noteLoss(Moment::Reading));
}

QString Session::noteLoss(Moment moment) const
{
    lostConnection = true;
    // std::max keeps the greater moment noted since the last take, so a later Reading does not
    // replace a stronger one.
    lossMoment = std::max(lossMoment, moment);
    if (onLoss)
        onLoss();
    return ConnectionFailure::lost(moment, database().databaseName());
}

void Session::restored()
{
    // Clears the nesting count and the failed flag with the loss, so the next Write begins a fresh
    // transaction.
    lostConnection = false;
    lossMoment = Moment::None;
    depth = 0;
    failed = false;
}

Session::Write::Write(Session &session) : session(session)
{
    session.checkConnected();
    // Only the outermost Write begins the transaction: a post's Write takes depth 0 to 1 and
    // begins; a rule's Write inside it takes 1 to 2 and joins.
    if (session.depth++ == 0) {
        session.failed = false;
        ++session.asked.transactions;
        QSqlDatabase db = session.database();
        if (!db.transaction()) {
            // Undoes the increment and sets done, so the destructor does not decrement again or
            // roll back.
            --session.depth;
            done = true;
            throw StoreError(session.failure(db.lastError()));
        }
    }
}

Session::Write::~Write()
{
    if (done)
        return;
    // Unwinding from an error: the whole outermost write is undone.
    session.failed = true;
    // Tried even when the connection looks lost: a local file that met a full disk
    // keeps its attachment, and its half-done write must not stay pending.
    if (--session.depth == 0)
        session.database().rollback();
}

void Session::Write::commit()
{
    done = true;
    if (--session.depth > 0)
        return;
    QSqlDatabase db = session.database();
    // Set by an inner Write destroyed uncommitted: the outer commit rolls back and throws even
    // when its caller caught the inner error.
    if (session.failed) {
        db.rollback();
        throw StoreError(QStringLiteral("Écriture annulée après une erreur."));
    }
    if (!db.commit()) {
        // The message is taken before the rollback, while lastError still describes the commit.
        const QString message = session.failure(db.lastError());
        db.rollback();
        throw StoreError(message);
    }
    ++session.committed;
}

void Session::count() const
{
    ++asked.statements;
    // Outside a write the driver opens a transaction for the statement itself, so it counts as
    // one.
    if (depth == 0)
        ++asked.transactions;
}

QSqlQuery Session::prepared(const QString &sql, const QVariantList &values) const
{
    checkConnected();
    count();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(failure(query.lastError(), {sql, values}));
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query;
}

QSqlQuery Session::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = prepared(sql, values);
    if (!query.exec())
        throw StoreError(failure(query.lastError(), {sql, values}));
    return query;
}

bool Session::attempt(const QString &sql, const QVariantList &values, QSqlError &refused) const
{
    QSqlQuery query = prepared(sql, values);
    if (query.exec())
        return true;
    refused = query.lastError();
    // The refusal is the caller's to tell; only a lost connection is told here.
    if (lostConnection || ConnectionFailure::isLoss(refused.text()))
        throw StoreError(failure(refused));
    return false;
}

QVariant Session::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}
