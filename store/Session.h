#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

// One connection as the datasets see it: where they read, and the write transaction
// that makes each post durable when it returns. Writes nest: a rule that writes while
// a post is under way joins the post's transaction, and only the outermost commits.
class Session {
public:
    explicit Session(QString connectionName);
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
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    bool inWrite() const { return depth > 0; }

private:
    QString name;
    int depth = 0;
    bool failed = false;
};

// The text the database gave for a failed query, without the driver's additions.
QString databaseMessage(const class QSqlError &error);
