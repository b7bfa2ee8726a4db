/*
 * Builds the report of customer bills remitted to a bank, for discount or for collection. One
 * query gets the bills remitted between du and au, for every customer or for one drawer, with the
 * rows of each bank kept together. Each bill is copied into a TableRows along with the state that
 * etat finds as of criteria.au. A total row is added after the last bill of each bank. The amounts
 * are summed per state and overall for the summary lines under the list.
 */
#include "EffetsRemis.h"

#include "ListReport.h"
#include "StoreError.h"

#include <map>

using namespace ListReport;

namespace {

// The money mask used by the amount column and the summary amounts.
const QString spaced = QStringLiteral("# ##0.000");
// The three state strings serve both as the ETAT of a row and as keys of the per-state sums, so
// the captions and the summary must use these same constants.
const QString aLaBanque = QStringLiteral("A la banque");
const QString paye = QStringLiteral("Payé");
const QString impaye = QStringLiteral("Impayé");

// Returns the state of one bill on date le. For example, with le on 31 March, a discounted bill
// due on 15 March is Payé, one due on 10 April is A la banque, and one returned on 20 March is
// Impayé even though it fell due. A null date is invalid, so it never moves a bill out of A la
// banque.
QString etat(const RowSource &bills, int row, EffetsRemis::Remise remise, const QDate &le)
{
    const QDate retour = bills.value(row, QStringLiteral("DATERETOUR")).toDate();
    // The return date is checked first, so it wins over any due date or value date.
    if (retour.isValid() && retour <= le)
        return impaye;
    // A discounted bill ends at its due date. A bill remitted for collection ends at its value
    // date.
    const QDate fin = bills.value(row, remise == EffetsRemis::Remise::escompte ? QStringLiteral("ECHEANCE")
                                                                                : QStringLiteral("DATEVALEUR"))
                          .toDate();
    return fin.isValid() && fin <= le ? paye : aLaBanque;
}

} // namespace

PreparedReport EffetsRemis::build(TDataFinance &finance, const ReportCriteria &criteria, Remise remise, bool one)
{
    // Checked before any query, so asking for one customer with none chosen fails at once.
    if (one && !criteria.client)
        throw StoreError(QStringLiteral("Aucun client choisi."));
    // Type "1" is escompte and "2" is encaissement. The SQL reads a null TYPEE as '2', so such
    // remittances show under encaissement.
    Params params{{QStringLiteral("type"), remise == Remise::escompte ? QStringLiteral("1") : QStringLiteral("2")},
                  {QStringLiteral("du"), criteria.du},
                  {QStringLiteral("au"), criteria.au}};
    // The client parameter is added only when the drawer clause is put into the query through %1.
    if (one)
        params[QStringLiteral("client")] = *criteria.client;
    // Sorting on the first column, the trimmed bank name, keeps each bank's bills together. The
    // per-bank totals below depend on this. Within a bank, bills come by due date, then
    // remittance, then line.
    const auto bills = rowsOf(
        finance,
        QStringLiteral("select trim(V.BANQUE) as BANQUE, V.BORDEREAU, V.DATEJOURNE, D.TIREUR, D.NOMTIREUR,"
                       "       D.NUMEROEFFET, D.ECHEANCE, D.MONTANT, D.DATEVALEUR, D.DATERETOUR"
                       "  from VERSEMENTEFFET V join VERSEMENTEFFETDETAIL D on D.LGVERSEMENT = V.LG"
                       " where coalesce(V.TYPEE, '2') = :type and V.DATEJOURNE between :du and :au%1"
                       " order by 1, D.ECHEANCE, V.LG, D.LG")
            .arg(one ? QStringLiteral(" and D.TIREUR = :client") : QString()),
        params);

    // ETAT is not read from the database: etat computes it for each row.
    auto rows = std::make_unique<TableRows>(QStringList{"BANQUE", "BORDEREAU", "DATEJOURNE", "NOMTIREUR",
                                                        "NUMEROEFFET", "ECHEANCE", "MONTANT", "ETAT"});
    // A state seen for the first time starts at 0.0 in the map.
    std::map<QString, double> parEtat;
    double total = 0, banque = 0;
    for (int i = 0; i < bills->rowCount(); ++i) {
        const QString nom = bills->value(i, QStringLiteral("BANQUE")).toString();
        const double montant = bills->value(i, QStringLiteral("MONTANT")).toDouble();
        const QString state = etat(*bills, i, remise, criteria.au);
        rows->append({nom, bills->value(i, QStringLiteral("BORDEREAU")), bills->value(i, QStringLiteral("DATEJOURNE")),
                      bills->value(i, QStringLiteral("NOMTIREUR")), bills->value(i, QStringLiteral("NUMEROEFFET")),
                      bills->value(i, QStringLiteral("ECHEANCE")), montant, state});
        parEtat[state] += montant;
        total += montant;
        // The running subtotal of the current bank. It is cleared after each bank's total row.
        banque += montant;
        // A bank ends at the last row, or where the next row's bank differs. For banks A, A, B, a
        // "Total A" row follows the second bill and a "Total B" row follows the third. When there
        // are no bills, no rows are added and every total stays 0.
        if (i + 1 == bills->rowCount() || bills->value(i + 1, QStringLiteral("BANQUE")).toString() != nom) {
            // The total row puts its label in the drawer column and its amount under Montant. Its
            // other cells are empty.
            rows->append({QString(), QString(), QVariant(), QStringLiteral("Total ") + nom, QString(), QVariant(),
                          banque, QString()});
            banque = 0;
        }
    }

    // The period comes from du and au, and the states are judged at au.
    Elements criteriaLines{text(0, 12, 60, QStringLiteral("Remis du : ") + shortDate(criteria.du)),
                           text(62, 12, 60, QStringLiteral("Au : ") + shortDate(criteria.au)),
                           text(0, 18, 100, QStringLiteral("Situation au : ") + shortDate(criteria.au))};
    if (one) {
        // Looks up the customer's code and name to print the "Client :" line. This is done only
        // for the one-customer report.
        const auto client = rowsOf(finance, QStringLiteral("select CLIENT1, IDENTITE from CLIENT where CLIENT = :client"),
                                   {{QStringLiteral("client"), *criteria.client}});
        for (ReportElement &e : partyLine(24, QStringLiteral("Client :"), client->value(0, QStringLiteral("CLIENT1")),
                                          client->value(0, QStringLiteral("IDENTITE"))))
            criteriaLines.push_back(std::move(e));
    }
    // The grand total comes first, at y 2. Each state then takes one more line height below it.
    Elements summary{bold(text(0, 2, 100, QStringLiteral("Total général"))),
                     bold(placed(fixed(total), 142, 2, amountWidth, spaced, Qt::AlignRight))};
    double y = 2 + lineHeight;
    // The order is fixed. parEtat[state] adds a 0 for a state no bill has, so all three lines
    // always print.
    for (const QString &state : {aLaBanque, paye, impaye}) {
        // For discount, the bills still at the bank are captioned as the discounted amount
        // outstanding. For collection, the state name is used as it is.
        const QString caption = remise == Remise::escompte && state == aLaBanque
            ? QStringLiteral("Encours escompté (non échu)")
            : state;
        summary.push_back(text(0, y, 100, caption));
        summary.push_back(placed(fixed(parEtat[state]), 142, y, amountWidth, spaced, Qt::AlignRight));
        y += lineHeight;
    }
    const QString kind = remise == Remise::escompte ? QStringLiteral("à l'Escompte") : QStringLiteral("à l'Encaissement");
    // ruled is set for this list. Rows, including the bank totals, stay in the query's order.
    const ListLayout list{
        .title = QStringLiteral("Etat des Effets ") + kind,
        .criteria = criteriaLines,
        .columns = {textColumn(QStringLiteral("Banque"), 0, 16, field(QStringLiteral("BANQUE"))),
                    textColumn(QStringLiteral("Bordereau"), 17, 19, field(QStringLiteral("BORDEREAU"))),
                    dateColumn(QStringLiteral("Remis le"), 37, field(QStringLiteral("DATEJOURNE"))),
                    textColumn(QStringLiteral("Tireur"), 58, 41, field(QStringLiteral("NOMTIREUR"))),
                    textColumn(QStringLiteral("Effet N°"), 100, 20, field(QStringLiteral("NUMEROEFFET"))),
                    dateColumn(QStringLiteral("Echéance"), 121, field(QStringLiteral("ECHEANCE"))),
                    moneyColumn(QStringLiteral("Montant"), 142, field(QStringLiteral("MONTANT")), false, spaced),
                    textColumn(QStringLiteral("Etat"), 169, 21, field(QStringLiteral("ETAT")))},
        .summary = summary,
        .ruled = true,
    };
    return prepared(list, std::move(rows));
}
