// Measures the bank and supplier reports, the reconciliation screen and the import of a
// bank statement on a large database, each against the database engine answering the same
// question alone, and prints the figures. It only reads.
// Usage: bank_bench DATABASE   (made with finance-admin generate)
#include "ReconciliationMeasure.h"
#include "ReportMeasure.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Timing.h"

#include <QDate>
#include <QSqlQuery>
#include <cstdio>

using namespace ReportMeasure;

namespace {

// The generated period, and its last year.
const QDate periodStart(2024, 1, 1), periodEnd(2025, 12, 31), yearStart(2025, 1, 1);
// The statement imported, and the operations it is matched against.
constexpr int statementLines = 5000, statementOperations = 100000;

// A query the engine answers alone, with its values.
struct Question {
    QString sql;
    QVariantList values;
};

// The report to PDF beside its queries alone; the rows are those of all of them.
void measure(TDataFinance &finance, const char *what, const QString &caption, const ReportCriteria &criteria,
             const std::vector<Question> &bareQuestions)
{
    int pages = 0, rows = 0;
    const double report = bestSeconds(3, [&] { pages = pdf(finance, caption, criteria); });
    const double bare = bestSeconds(3, [&] {
        rows = 0;
        for (const Question &q : bareQuestions)
            rows += readAll(finance, q.sql, q.values);
    });
    compare(qPrintable(QStringLiteral("%1, %2 rows").arg(QString::fromUtf8(what)).arg(rows)), report, bare, pages);
}

} // namespace

int main(int argc, char *argv[])
{
    return run(argc, argv, "bank_bench", [](TDataFinance &finance) {
        Session &session = finance.session();

        // The account with the most operations, over the whole period.
        QSqlQuery busiest = session.exec(QStringLiteral(
            "select first 1 CODE_COMPTE, count(*) from OPERATION_BANCAIRE group by CODE_COMPTE order by 2 desc"));
        if (!busiest.next())
            throw StoreError(QStringLiteral("Aucune opération bancaire : base faite sans opérations ?"));
        const QString compte = busiest.value(0).toString();
        std::printf("database: %d bank operations, account %s with %d\n",
                    session.scalar(QStringLiteral("select count(*) from OPERATION_BANCAIRE")).toInt(),
                    qPrintable(compte), busiest.value(1).toInt());
        measure(finance, "\"Relevés des comptes\" of that account over the period, query and PDF",
                QStringLiteral("Relevés des comptes"), {.compte = compte, .du = periodStart, .au = periodEnd},
                {{QStringLiteral("select * from releve_compte(?) where DATELE between ? and ?"
                                 " order by DATELE, TYPEE, NREGLEMENT, LGDETAIL"),
                  {compte, periodStart, periodEnd}}});
        measure(finance, "\"Soldes des Comptes\", query and PDF", QStringLiteral("Soldes des Comptes"),
                {.du = periodEnd},
                {{QStringLiteral("select CODE_COMPTE, sum(DEBIT), sum(CREDIT), sum(DEBIT - CREDIT)"
                                 " from MVTCOMPTEBANCAIRE where DATEE <= ? group by CODE_COMPTE order by CODE_COMPTE"),
                  {periodEnd}}});
        ReconciliationMeasure::ecran(finance, compte, yearStart, periodEnd);
        ReconciliationMeasure::import(finance, compte, periodEnd, statementLines, statementOperations);
        // The balances before the year, and the cheques and bills not yet debited that fall due from then on.
        measure(
            finance, "\"Engagements / Comptes\" over the last year, query and PDF",
            QStringLiteral("Engagements / Comptes"), {.du = yearStart, .au = periodEnd},
            {{QStringLiteral("select CODE_COMPTE, DATE_ECHEANCE, DATE_EMISSION, NUMERO_CHEQUE, LIBELLE_OPERATION,"
                             " MONTANT from EMISSION_CHEQUE E where DATEPOINTAGE is null and DATE_ECHEANCE >= ?"
                             " and not exists (select 1 from CHEQUE C where C.NUMEROCOMPTE = E.CODE_COMPTE"
                             " and C.NUMERO = E.NUMERO_CHEQUE and C.ETAT = 'Annulé')"
                             " union all select CODE_COMPTE, ECHEANCE, DATE_EMISSION, NUMEROEFFET, LIBELLE_OPERATION,"
                             " MONTANT from EMISSION_EFFET where DATEPOINTAGE is null and ECHEANCE >= ?"
                             " order by 2, 3, 4"),
              {yearStart, yearStart}},
             {QStringLiteral("select CODE_COMPTE, sum(DEBIT - CREDIT) from OPERATION_BANCAIRE"
                             " where DATELE <= ? group by CODE_COMPTE"),
              {yearStart}}});

        // The supplier with the most movements.
        QSqlQuery supplier = session.exec(
            QStringLiteral("select first 1 FOURNIS, count(*) from SITUATION_FOURNIS group by FOURNIS order by 2 desc"));
        if (supplier.next()) {
            const int fournis = supplier.value(0).toInt();
            std::printf("database: %d suppliers, supplier %d with %d movements\n",
                        session.scalar(QStringLiteral("select count(*) from FOURNIS")).toInt(), fournis,
                        supplier.value(1).toInt());
            measure(
                finance, "\"Relevé Fournisseur\" of that supplier over the period, query and PDF",
                QStringLiteral("Relevé Fournisseur"), {.fournisseur = fournis, .du = periodStart, .au = periodEnd},
                {{QStringLiteral("select DATEE, TYPEE, NUMERO, DATEEECHE, PIECE, NUMEROPIECE, sum(DEBIT), sum(CREDIT),"
                                 " sum(ENCOURS) from SITUATION_FOURNIS where FOURNIS = ? and DATEE between ? and ?"
                                 " and TYPEE not in (3, 5, 6) group by DATEE, TYPEE, NUMERO, DATEEECHE, PIECE,"
                                 " NUMEROPIECE order by DATEE, TYPEE, NUMERO, PIECE, NUMEROPIECE"),
                  {fournis, periodStart, periodEnd}}});
            measure(finance, "\"Soldes Fournisseurs\", query and PDF", QStringLiteral("Soldes Fournisseurs"),
                    {.du = periodEnd},
                    {{QStringLiteral("select S.FOURNIS, F.IDENTITE, S.DEBIT, S.CREDIT, S.SOLDE, S.ENCOURS, S.NECHU"
                                     " from SOLDES_FOURNIS(?) S left join FOURNIS F on F.FOURNIS = S.FOURNIS"
                                     " where round(S.RESTE, 3) <> 0 order by S.FOURNIS"),
                      {periodEnd}}});
        }
    });
}
