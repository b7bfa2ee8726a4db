// Measures the balance and statement reports on a large database, each against the
// database engine answering the same question alone, and prints the figures.
// Usage: report_bench DATABASE   (made with finance-admin generate)
#include "DatabaseClient.h"
#include "ReportCatalogue.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportView.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The customer whose statement is measured, made once with this many movements.
const QString heavyName = QStringLiteral("Client du relevé");
constexpr int heavyPayments = 2000;
constexpr int linesPerPayment = 5;

template <typename F> double bestSeconds(int runs, F work)
{
    return best(runs, work) / 1000.0;
}

double seconds(const QElapsedTimer &timer)
{
    return milliseconds(timer) / 1000.0;
}

// Every row of a query read as the report reads it: all values of all rows.
int readAll(TDataFinance &finance, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = finance.session().exec(sql, values);
    const int columns = query.record().count();
    int rows = 0;
    for (; query.next(); ++rows)
        for (int c = 0; c < columns; ++c)
            query.value(c);
    return rows;
}

// A report built and its first page painted, as the preview opens on it; the time of
// that page alone, once the rows are read, goes to `drawn`.
void firstPage(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria, double &drawn)
{
    const PreparedReport report = ReportCatalogue::find(caption)->build(finance, criteria);
    QElapsedTimer timer;
    timer.start();
    ReportView view(report.definition, *report.rows, QLocale());
    view.resize(1000, 800);
    view.grab();
    drawn = milliseconds(timer) / 1000.0;
}

// A report built and written as PDF; the number of pages.
int pdf(TDataFinance &finance, const QString &caption, const ReportCriteria &criteria)
{
    const PreparedReport report = ReportCatalogue::find(caption)->build(finance, criteria);
    ReportLayout layout(report.definition, *report.rows);
    QTemporaryDir folder;
    if (!ReportExport::toPdf(layout, folder.filePath(QStringLiteral("etat.pdf"))))
        throw StoreError(QStringLiteral("PDF not written"));
    return layout.mark().pagesDone;
}

// The most memory the program has held so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void compare(const char *what, double report, double bare, int pages)
{
    std::printf("%s: %.3f s (%d pages); bare query: %.3f s; ratio %.2f\n", what, report, pages, bare, report / bare);
}

// A customer with heavyPayments payments of linesPerPayment lines each, spread over two years.
int heavyCustomer(TDataFinance &finance)
{
    Session &session = finance.session();
    const QVariant existing =
        session.scalar(QStringLiteral("select CLIENT from CLIENT where IDENTITE = ?"), {heavyName});
    if (!existing.isNull())
        return existing.toInt();
    Session::Write write(session);
    const int client = session.scalar(QStringLiteral("select coalesce(max(CLIENT), 0) + 1 from CLIENT")).toInt();
    int payment = session.scalar(QStringLiteral("select coalesce(max(NREGLEMENT), 0) from CLIENTREG")).toInt();
    int line = session.scalar(QStringLiteral("select coalesce(max(LG), 0) from CLIENTREGDETAIL")).toInt();
    session.exec(QStringLiteral("insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL, CLIENT1) "
                                "values (?, ?, 0, 0, 0, 'RELEVE')"),
                 {client, heavyName});
    for (int p = 0; p < heavyPayments; ++p) {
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

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DatabaseClient client;
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_bench DATABASE\n");
        return 2;
    }
    try {
        TDataFinance finance;
        QElapsedTimer timer;
        timer.start();
        if (!finance.connect(ConnectionSettings::forDatabase(QString::fromLocal8Bit(argv[1]))))
            throw StoreError(finance.lastError());
        if (!finance.lastError().isEmpty())
            throw StoreError(finance.lastError());
        std::printf("connection, with the structure brought up to date if it was older: %.1f s\n", seconds(timer));
        Session &session = finance.session();
        std::printf("database: %d customers, %d payment lines\n",
                    session.scalar(QStringLiteral("select count(*) from CLIENT")).toInt(),
                    session.scalar(QStringLiteral("select count(*) from CLIENTREGDETAIL")).toInt());

        const QDate today = QDate::currentDate();
        const ReportCriteria balances{.du = today};
        int rows = 0;
        const double bare = bestSeconds(3, [&] {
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
        const double shown =
            bestSeconds(3, [&] { firstPage(finance, QStringLiteral("Soldes Clients"), balances, drawn); });
        std::printf("\"Soldes Clients\", first page of the preview: %.3f s, of which %.3f s once the rows are read; "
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
        if (ReportCatalogue::find(QStringLiteral("Soldes Fournisseurs"))) {
            const double suppliers =
                bestSeconds(3, [&] { pages = pdf(finance, QStringLiteral("Soldes Fournisseurs"), balances); });
            const double bareSuppliers = bestSeconds(3, [&] {
                readAll(finance,
                        QStringLiteral("select S.FOURNIS, F.IDENTITE, S.DEBIT, S.CREDIT, S.SOLDE, S.ENCOURS, S.NECHU "
                                       "from SOLDES_FOURNIS(?) S left join FOURNIS F on F.FOURNIS = S.FOURNIS "
                                       "where round(S.RESTE, 3) <> 0 order by S.FOURNIS"),
                        {today});
            });
            compare("\"Soldes Fournisseurs\", query and PDF", suppliers, bareSuppliers, pages);
        }

        timer.restart();
        const int client = heavyCustomer(finance);
        const int movements =
            session.scalar(QStringLiteral("select count(*) from SITUATION_CLIENT where CLIENT = ?"), {client}).toInt();
        std::printf("customer %d with %d movements (made in %.1f s if new)\n", client, movements, seconds(timer));
        const ReportCriteria period{.client = client, .du = QDate(2024, 1, 1), .au = today};
        const double statement = bestSeconds(3, [&] { pages = pdf(finance, QStringLiteral("Relevé Client"), period); });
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
    } catch (const StoreError &error) {
        std::fprintf(stderr, "report_bench: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
