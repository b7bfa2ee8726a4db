// Measures the balance and statement reports on a large database, each against the
// database engine answering the same question alone, and prints the figures.
// Usage: report_bench DATABASE   (made with finance-admin generate)
// The customer whose statement is measured is made by each run and removed at its end:
// the database is left as it was found.
#include "BenchCustomer.h"
#include "Footprint.h"
#include "ReportMeasure.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

// The customer whose statement is measured, made with this many movements.
const QString heavyName = QStringLiteral("Client du relevé");
// 2000 payments of 5 lines each give 10 000 payment lines for the statement to read.
constexpr int heavyPayments = 2000;
constexpr int linesPerPayment = 5;

// A customer with heavyPayments payments of linesPerPayment lines each, spread over two years.
int heavyCustomer(TDataFinance &finance)
{
    Session &session = finance.session();
    const int client = BenchCustomer::make(session, heavyName);
    // All the payments and lines go into one write, committed once at the end.
    Session::Write write(session);
    // New numbers continue from the highest existing ones. coalesce turns an empty table's null
    // into 0, so numbering then starts at 1.
    int payment = session.scalar(QStringLiteral("select coalesce(max(NREGLEMENT), 0) from CLIENTREG")).toInt();
    int line = session.scalar(QStringLiteral("select coalesce(max(LG), 0) from CLIENTREGDETAIL")).toInt();
    for (int p = 0; p < heavyPayments; ++p) {
        // The integer p * 731 / heavyPayments spreads the dates over 731 days. p = 0 gives
        // 2024-01-01, and p = 1999 gives 1461269 / 2000 = 730, which is 2025-12-31.
        const QDate date = QDate(2024, 1, 1).addDays(p * 731 / heavyPayments);
        session.exec(QStringLiteral("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, REPORT, IMPUTATION) "
                                    "values (?, ?, ?, ?, 0, 0)"),
                     {++payment, date, client, heavyName});
        for (int l = 0; l < linesPerPayment; ++l) {
            const bool cheque = l % 2 == 1;
            session.exec(
                QStringLiteral("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE) "
                               "values (?, ?, ?, ?, ?, 0, ?)"),
                {payment, ++line, QStringLiteral("Pièce %1").arg(line),
                 cheque ? QStringLiteral("Chèque") : QStringLiteral("Espèce"), 100.0 + l,
                 cheque ? QVariant(date.addDays(30)) : QVariant()});
        }
    }
    write.commit();
    return client;
}

} // namespace

using namespace ReportMeasure;

int main(int argc, char *argv[])
{
    return run(argc, argv, "report_bench", [](TDataFinance &finance) {
        QElapsedTimer timer;
        Session &session = finance.session();
        std::printf("database: %d customers, %d payment lines\n",
                    session.scalar(QStringLiteral("select count(*) from CLIENT")).toInt(),
                    session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL")).toInt());
        // The database's state is taken before anything is made, then compared with the state at
        // the end.
        const Footprint found(session);

        const QDate today = QDate::currentDate();
        // The balance report is given only a date, today.
        const ReportCriteria balances{.du = today};
        int rows = 0;
        const double bare = bestSeconds(3, [&] {
            // rows keeps the count from the last timed call, and it is used in the comparison's
            // label.
            rows =
                readAll(finance,
                        QStringLiteral("select S.CLIENT, C.CLIENT1, C.IDENTITE, S.DEBIT, S.CREDIT, S.SOLDE, S.ENCOURS, "
                                       "S.NECHU from SOLDES_CLIENT(?) S left join CLIENT C on C.CLIENT = S.CLIENT "
                                       "where round(S.RESTE, 3) <> 0 order by S.CLIENT"),
                        {today});
        });
        // Measured first, so that the program's peak memory is the query's, then the PDF's.
        const double bareMemory = peakMegabytes();
        int pages = 0;
        const double report = bestSeconds(3, [&] { pages = pdf(finance, QStringLiteral("Soldes Clients"), balances); });
        compare(qPrintable(QStringLiteral("\"Soldes Clients\", %1 customers listed, query and PDF").arg(rows)), report,
                bare, pages);
        std::printf("  peak memory: %.0f MB after the query alone, %.0f MB after the PDF\n", bareMemory,
                    peakMegabytes());
        double drawn = 0;
        // firstPage fills drawn as an output, the time spent once the query is opened, and it is
        // printed beside the total.
        const double shown =
            bestSeconds(3, [&] { firstPage(finance, QStringLiteral("Soldes Clients"), balances, drawn); });
        std::printf("\"Soldes Clients\", first page of the preview: %.3f s, of which %.3f s once the query is opened, "
                    "bare query: %.3f s; ratio %.2f\n",
                    shown, drawn, bare, shown / bare);
        // The same sums over every movement, as the report read them before.
        const double former = bestSeconds(1, [&] {
            readAll(finance,
                    QStringLiteral("select S.CLIENT, C.CLIENT1, C.IDENTITE, sum(S.DEBIT), sum(S.CREDIT), "
                                   "sum(S.DEBIT - S.CREDIT), sum(S.ENCOURS), "
                                   "sum(case when S.TYPEE = 7 and S.DATEEECHE > ? then S.CREDIT else 0 end) "
                                   "from SITUATION_CLIENT S left join CLIENT C on C.CLIENT = S.CLIENT "
                                   "where S.DATEE <= ? group by S.CLIENT, C.CLIENT1, C.IDENTITE "
                                   "having round(sum(S.DEBIT - S.CREDIT + S.ECHEANCE + S.ENCOURS), 3) <> 0 "
                                   "order by S.CLIENT"),
                    {today, today});
        });
        std::printf("  the same balances grouped over every movement (view SITUATION_CLIENT): %.3f s; ratio %.2f\n",
                    former, former / bare);
        // The timer measures only the making of the heavy customer, reported together with its
        // movement count.
        timer.start();
        const int client = heavyCustomer(finance);
        const int movements =
            session.scalar(QStringLiteral("select count(*) from SITUATION_CLIENT where CLIENT = ?"), {client}).toInt();
        std::printf("customer %d with %d movements, made in %.1f s\n", client, movements, seconds(timer));
        // The period starts on the first payment's date. It covers all of them once today is on or
        // after the last one, 2025-12-31.
        const ReportCriteria period{.client = client, .du = QDate(2024, 1, 1), .au = today};
        const double statement = bestSeconds(3, [&] { pages = pdf(finance, QStringLiteral("Relevé Client"), period); });
        // The bare statement groups and orders on the same keys as the report would read them, so
        // the ratio compares like with like.
        const double bareStatement = bestSeconds(3, [&] {
            readAll(
                finance,
                QStringLiteral("select DATEE, TYPEE, NUMERO, DATEEECHE, PIECE, sum(DEBIT), sum(CREDIT), sum(ENCOURS) "
                               "from SITUATION_CLIENT where CLIENT = ? and DATEE between ? and ? "
                               "and TYPEE not in (3, 5, 6) group by DATEE, TYPEE, NUMERO, DATEEECHE, PIECE "
                               "order by DATEE, TYPEE, NUMERO, PIECE"),
                {client, period.du, period.au});
        });
        compare("\"Relevé Client\" of that customer, query and PDF", statement, bareStatement, pages);
        // The customer is removed before the second footprint, so the report shows whether the run
        // left the database as it found it.
        BenchCustomer::remove(session, client);
        Footprint(session).report(found);
    });
}
