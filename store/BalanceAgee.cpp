/*
 * Builds an aged balance of what each customer or supplier owes at a date. A Cote names one side's
 * tables and columns. dettes and avoirs turn it into two SQL statements, and bound turns their :au
 * and :tiers names into positional values. calculer runs both: each open debt falls into a column
 * by its days past due, and what the party gave without allocating it to a debt goes to the
 * unallocated column. Amounts are then rounded to the millime, parties with nothing open are
 * dropped, and the rest are sorted by their longest delay.
 */
#include "BalanceAgee.h"

#include "Session.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

double millimes(double amount)
{
    // Rounds to three decimals: 12.3456 gives 12.346, and -0.0004 gives -0.0, which the check
    // below turns into 0.
    const double rounded = std::round(amount * 1000.0) / 1000.0;
    return rounded == 0 ? 0.0 : rounded; // no "-0,000" printed
}

// The statement with each :au bound by position, and its values.
std::pair<QString, QVariantList> bound(QString sql, const QDate &au, std::optional<int> tiers)
{
    // Filtering the whole union from outside restricts every branch to the party with one clause.
    if (tiers)
        sql = QStringLiteral("select * from (%1) where TIERS = :tiers").arg(sql);
    QVariantList values;
    // Each occurrence is replaced in order of appearance and gets its own value, so a name used in
    // several branches is bound once per use. *tiers is read only when the wrapping above added
    // :tiers. The \b keeps :au from matching inside a longer name, and the search resumes at the
    // inserted ?, which matches neither name.
    for (qsizetype at = 0; (at = sql.indexOf(QRegularExpression(QStringLiteral(":(au|tiers)\\b")), at)) >= 0;) {
        const bool date = sql.mid(at, 3) == QLatin1String(":au");
        sql.replace(at, date ? 3 : 6, QStringLiteral("?"));
        values << (date ? QVariant(au) : QVariant(*tiers));
    }
    return {sql, values};
}

// What the party owes item by item, each with its original amount, what remains of it at
// :au, the date it counts from and the days of term after it: its invoices, its opening
// balance when in its debit, and its instruments that came back unpaid.
QString dettes(const BalanceAgee::Cote &c)
{
    // Each row is TIERS, DATEE, DELAI, ORIGINAL, OUVERT. An invoice's term falls back to the
    // largest company term, then 0, and its open part drops only allocations by payments dated by
    // :au. An opening balance without a date counts from 1900-01-01 with no term. An unpaid
    // instrument's open part is its line amount less the side's regularisations, or less 0 when
    // the side gives none.
    return QStringLiteral(
               "select F.%1 as TIERS, F.DATELE as DATEE,"
               "       coalesce(P.DELAIPAIEMENT, (select max(S.DELAIPAIEMENT) from SOCIETE S), 0) as DELAI,"
               "       coalesce(F.TOTAL, 0) as ORIGINAL,"
               "       coalesce(F.TOTAL, 0) - coalesce((select sum(A.IMPUTATION) from %2 A"
               "                                          join %3 R on R.NREGLEMENT = A.NREGLEMENT"
               "                                         where A.NFACTURE = F.NFACTURE and R.DATELE <= :au), 0) as OUVERT"
               "  from %4 F left join %1 P on P.%1 = F.%1"
               " where F.DATELE <= :au"
               " union all "
               "select P.%1, coalesce(P.DATEREPORT, cast('1900-01-01' as timestamp)), 0, P.REPORT,"
               "       P.REPORT - coalesce((select sum(R.MTREGSOLDE) from %3 R"
               "                             where R.%1 = P.%1 and R.DATELE <= :au), 0)"
               "  from %1 P"
               " where P.REPORT > 0 and coalesce(P.DATEREPORT, cast('1900-01-01' as timestamp)) <= :au"
               " union all "
               "select R.%1, R.DATELE, 0, coalesce(D.%5, 0), coalesce(D.%5, 0) - coalesce(%6, 0)"
               "  from %3 R join %7 D on D.NREGLEMENT = R.NREGLEMENT"
               " where D.NATURE = 'Impayé' and R.DATELE <= :au")
        .arg(c.tiers, c.affectations, c.reglements, c.factures, c.montantLigne,
             c.regularisations.isEmpty() ? QStringLiteral("0") : c.regularisations, c.lignes);
}

// What the party gave by :au: credit notes, payment lines (an unpaid instrument's aside, and
// a credit note's, already counted as such), discounts, and its opening balance when in its
// credit.
QString avoirs(const BalanceAgee::Cote &c)
{
    // A negative opening balance gives its opposite, so a REPORT of -40 adds 40. Impayé and Avoir
    // lines add only their REMISE, since their amounts already appear as debts or as credit notes.
    return QStringLiteral("select TIERS, sum(MONTANT) as MONTANT from ("
                          "select A.%1 as TIERS, coalesce(A.TOTAL, 0) as MONTANT from %2 A where A.DATELE <= :au"
                          " union all "
                          "select R.%1, case when D.NATURE in ('Impayé', 'Avoir') then 0 else coalesce(D.%3, 0) end"
                          "             + coalesce(D.REMISE, 0)"
                          "  from %4 R join %5 D on D.NREGLEMENT = R.NREGLEMENT where R.DATELE <= :au"
                          " union all "
                          "select P.%1, -P.REPORT from %1 P"
                          " where P.REPORT < 0 and coalesce(P.DATEREPORT, cast('1900-01-01' as timestamp)) <= :au"
                          ") group by TIERS")
        .arg(c.tiers, c.avoirs, c.montantLigne, c.reglements, c.lignes);
}

} // namespace

const std::array<QString, BalanceAgee::NombreColonnes> &BalanceAgee::titres()
{
    static const std::array<QString, NombreColonnes> all{"Non échu", "1 à 30 j",   "31 à 60 j",
                                                         "61 à 90 j", "> 90 j", "Non imputé"};
    return all;
}

// Days past the due date: 0 or less is not yet due, 30 is still the first band, 31 starts the
// second, 90 ends the fourth and 91 is the last.
BalanceAgee::Colonne BalanceAgee::colonneDuRetard(int jours)
{
    if (jours <= 0)
        return NonEchu;
    if (jours <= 30)
        return Retard1a30;
    if (jours <= 60)
        return Retard31a60;
    return jours <= 90 ? Retard61a90 : RetardPlus90;
}

const BalanceAgee::Cote &BalanceAgee::clients()
{
    // The regularisations expression runs inside the third branch of dettes, where D is the
    // payment line; it counts CLIENTREGIMPAYE amounts only from regularising payments dated by
    // :au.
    static const Cote cote{
        .tiers = "CLIENT",
        .codeImprime = "CLIENT1",
        .factures = "CLIFACTURE",
        .avoirs = "CLIAVOIR",
        .reglements = "CLIENTREG",
        .lignes = "CLIENTREGDETAIL",
        .montantLigne = "MOTANT",
        .affectations = "CLIENTREGFACT",
        .regularisations = "(select sum(I.MONTANT) from CLIENTREGIMPAYE I"
                           "   join CLIENTREG G on G.NREGLEMENT = I.NREGLEMENTENCOURS"
                           "  where I.NREGLEMENT = D.NREGLEMENT and I.LG = D.LG and G.DATELE <= :au)",
    };
    return cote;
}

// A supplier's unpaid instrument is settled on the date it was marked so: no payment names it.
const BalanceAgee::Cote &BalanceAgee::fournisseurs()
{
    // Here the regularisation is the whole line amount once DATEREGIMPAYE is by :au, and null
    // before, which dettes reads as 0.
    static const Cote cote{
        .tiers = "FOURNIS",
        .codeImprime = "FOURNIS",
        .factures = "FRSFACTURE",
        .avoirs = "FRSAVOIR",
        .reglements = "FRSREG",
        .lignes = "FRSREGDETAIL",
        .montantLigne = "MONTANT",
        .affectations = "FRSREGFACT",
        .regularisations = "case when D.DATEREGIMPAYE <= :au then D.MONTANT end",
        .signeSolde = -1,
    };
    return cote;
}

double BalanceAgee::Ligne::total() const
{
    // Sums every column, unallocated included, and rounds once at the end.
    double sum = 0;
    for (const double m : montants)
        sum += m;
    return millimes(sum);
}

std::vector<BalanceAgee::Ligne> BalanceAgee::calculer(Session &session, const Cote &cote, const QDate &au,
                                                      std::optional<int> tiers)
{
    // std::map keeps parties in ascending code, the order stable_sort leaves among equal delays.
    std::map<int, Ligne> parTiers;
    // What was allocated of each debt leaves the party's credit: the rest is unallocated.
    std::map<int, double> impute;
    const auto [dettesSql, dettesValeurs] = bound(dettes(cote), au, tiers);
    for (QSqlQuery q = session.exec(dettesSql, dettesValeurs); q.next();) {
        const int code = q.value(0).toInt();
        // The due date is the item date plus its term: an invoice of 1 March with 30 days is due
        // 31 March, and on 15 April it is 15 days late.
        const QDate echeance = q.value(1).toDate().addDays(q.value(2).toInt());
        const double original = q.value(3).toDouble(), ouvert = q.value(4).toDouble();
        Ligne &l = parTiers[code];
        const int jours = int(echeance.daysTo(au));
        l.montants[colonneDuRetard(jours)] += ouvert;
        // Only an item still open by at least half a millime sets the longest delay, so a paid-off
        // item does not push its party up the list.
        if (jours > 0 && std::abs(ouvert) >= 0.0005)
            l.retardMax = std::max(l.retardMax, jours);
        // The allocated part of each debt, added back to the unallocated column below.
        impute[code] += original - ouvert;
    }
    const auto [avoirsSql, avoirsValeurs] = bound(avoirs(cote), au, tiers);
    for (QSqlQuery q = session.exec(avoirsSql, avoirsValeurs); q.next();) {
        const int code = q.value(0).toInt();
        // Credits enter the unallocated column as negatives; adding back what was allocated leaves
        // what the party gave beyond its allocations: given 500 with 300 allocated, the column
        // ends at -200.
        parTiers[code].montants[NonImpute] -= q.value(1).toDouble();
    }
    for (const auto &[code, montant] : impute)
        parTiers[code].montants[NonImpute] += montant;

    std::vector<Ligne> lignes;
    for (auto &[code, l] : parTiers) {
        l.tiers = code;
        bool ouverte = false;
        // Every column gets rounded: |= evaluates both sides, so no column is skipped once a
        // nonzero one is found.
        for (double &m : l.montants)
            ouverte |= (m = millimes(m)) != 0;
        if (ouverte)
            lignes.push_back(std::move(l));
    }
    if (!lignes.empty()) {
        // Codes and names are read for the whole party table in one query and matched by key, only
        // for the lines kept.
        const QString names = QStringLiteral("select %1, %2, IDENTITE from %1").arg(cote.tiers, cote.codeImprime);
        std::map<int, Ligne *> byCode;
        for (Ligne &l : lignes)
            byCode[l.tiers] = &l;
        for (QSqlQuery q = session.exec(names); q.next();)
            if (const auto it = byCode.find(q.value(0).toInt()); it != byCode.end()) {
                it->second->code = q.value(1).toString().trimmed();
                it->second->nom = q.value(2).toString().trimmed();
            }
    }
    // Longest delay first; parties never late have 0 and come last, in code order.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const Ligne &a, const Ligne &b) { return a.retardMax > b.retardMax; });
    return lignes;
}

std::array<double, BalanceAgee::NombreColonnes> BalanceAgee::totaux(const std::vector<Ligne> &lignes)
{
    // Summed from the lines' already rounded columns and rounded again, so each total carries no
    // floating residue.
    std::array<double, NombreColonnes> sums{};
    for (const Ligne &l : lignes)
        for (int c = 0; c < NombreColonnes; ++c)
            sums[c] += l.montants[c];
    for (double &s : sums)
        s = millimes(s);
    return sums;
}
