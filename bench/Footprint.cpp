/*
 * Takes a snapshot of a Firebird database: the row count of every user table and the current value
 * of every user generator, kept in one map. `changesSince` compares two snapshots name by name.
 */
#include "Footprint.h"

#include "Session.h"

#include <QSqlQuery>
#include <cstdio>

Footprint::Footprint(const Session &session)
{
    QStringList tables;
    // System relations are left out, and views too through their non-null `rdb$view_blr`. Names
    // are trimmed because the catalogue pads them with spaces.
    for (QSqlQuery q = session.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                   "where rdb$system_flag = 0 and rdb$view_blr is null"));
         q.next();)
        tables << q.value(0).toString();
    for (const QString &table : tables)
        counts[table] = session.scalar(QStringLiteral("select count(*) from \"%1\"").arg(table)).toLongLong();
    for (QSqlQuery q = session.exec(QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                                   "where rdb$system_flag = 0"));
         q.next();) {
        const QString generator = q.value(0).toString();
        // `gen_id` with a step of 0 reads the value without moving it. The prefix keeps a
        // generator apart from a table of the same name.
        counts[QStringLiteral("generator ") + generator] =
            session.scalar(QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(generator)).toLongLong();
    }
}

QStringList Footprint::changesSince(const Footprint &before) const
{
    QStringList changes;
    for (const auto &[name, count] : counts) {
        const auto it = before.counts.find(name);
        // A name missing before counts as 0. Names present only in `before` are not reported,
        // since the loop runs over this snapshot. Going from 5 rows to 8 gives "CLIENTREG +3";
        // from 8 to 5 gives "CLIENTREG -3", the minus coming from the number itself.
        const qint64 was = it == before.counts.end() ? 0 : it->second;
        if (count != was)
            changes << QStringLiteral("%1 %2%3").arg(name, count > was ? QStringLiteral("+") : QString()).arg(count - was);
    }
    return changes;
}

void Footprint::report(const Footprint &before) const
{
    const QStringList changes = changesSince(before);
    if (changes.isEmpty())
        std::printf("database left as found: the same rows in every table, the same generators\n");
    else
        std::printf("database changed: %s\n", qPrintable(changes.join(QStringLiteral("; "))));
}
