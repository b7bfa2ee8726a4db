/*
 * Makes and removes a throwaway customer for the benchmarks. Each function runs in its own
 * `Session::Write` and commits it before returning. New codes and payment numbers are the table's
 * highest plus one, so an empty table starts at 1. `remove` deletes the detail lines, then the
 * payments, then the customer, so no row is left referring to a deleted one.
 */
#include "BenchCustomer.h"

#include "Session.h"

#include <QDate>
#include <QSqlQuery>

int BenchCustomer::make(Session &session, const QString &name)
{
    Session::Write write(session);
    // `coalesce` turns the null maximum of an empty table into 0, so the first code is 1.
    const int client = session.scalar(QStringLiteral("select coalesce(max(CLIENT), 0) + 1 from CLIENT")).toInt();
    session.exec(QStringLiteral("insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL, CLIENT1) "
                                "values (?, ?, 0, 0, 0, 'BANC')"),
                 {client, name});
    write.commit();
    return client;
}

int BenchCustomer::addPayment(Session &session, int client, const QString &name)
{
    Session::Write write(session);
    const int payment =
        session.scalar(QStringLiteral("select coalesce(max(NREGLEMENT), 0) + 1 from CLIENTREG")).toInt();
    session.exec(QStringLiteral("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, REPORT, IMPUTATION) "
                                "values (?, ?, ?, ?, 0, 0)"),
                 {payment, QDate::currentDate(), client, name});
    write.commit();
    return payment;
}

void BenchCustomer::addLine(Session &session, int payment)
{
    Session::Write write(session);
    // The line number is one past the highest of the whole table, not only of this payment.
    session.exec(QStringLiteral("insert into CLIENTREGDETAIL (NREGLEMENT, LG, MOTANT, REMISE, NATURE) "
                                "values (?, (select max(LG) + 1 from CLIENTREGDETAIL), 10.5, 0, 'Espèce')"),
                 {payment});
    write.commit();
}

void BenchCustomer::remove(Session &session, int client)
{
    Session::Write write(session);
    // The lines are found through the customer's payments, so they must go before those payments
    // do.
    session.exec(QStringLiteral("delete from CLIENTREGDETAIL where NREGLEMENT in "
                                "(select NREGLEMENT from CLIENTREG where CLIENT = ?)"),
                 {client});
    session.exec(QStringLiteral("delete from CLIENTREG where CLIENT = ?"), {client});
    session.exec(QStringLiteral("delete from CLIENT where CLIENT = ?"), {client});
    write.commit();
}
