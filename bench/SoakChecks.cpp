/*
 * Checks a database after a soak for broken bookkeeping and lost commits. Committed::record parses
 * each workstation output line into sets of payment, line and allocation keys. SoakChecks::run
 * takes those sets once every line has been recorded. It runs each SQL count in the invariant
 * table, then loads the keys the database holds and counts the committed ones that are absent.
 * Each nonzero count goes into Result::failures under its name.
 */
#include "SoakChecks.h"

#include <QSqlQuery>

void Committed::record(const QString &line)
{
    // Splits on single spaces: "P 12" adds payment 12, and "L 12 40" adds the pair (12, 40) to
    // lines. Any other shape is ignored without a word, and a repeated report collapses into the
    // set.
    const QStringList parts = line.split(u' ');
    if (parts.size() == 2 && parts[0] == u"P")
        payments.insert(parts[1].toInt());
    else if (parts.size() == 3 && parts[0] == u"L")
        lines.insert({parts[1].toInt(), parts[2].toInt()});
    else if (parts.size() == 3 && parts[0] == u"A")
        allocations.insert({parts[1].toInt(), parts[2].toInt()});
}

namespace {

// Counts of rows that break an invariant; 0 when it holds.
struct Invariant {
    const char *name;
    // A select that returns one count; run reads it with toInt.
    const char *offendingRows;
};

// Amounts count as equal within 0.0005. The movement check counts a payment when it has a kept
// movement but no lines, or lines but no movement. It also counts one whose CREDIT differs from
// its lines' amounts, with Avoir and Impayé lines counting 0, plus their discounts.
const Invariant invariants[] = {
    {"TOTALREG or TOTALREMISE differs from the sum of the payment's lines",
     "select count(*) from CLIENTREG R"
     " where abs(coalesce(R.TOTALREG, 0)"
     "           - coalesce((select sum(D.MOTANT) from CLIENTREGDETAIL D where D.NREGLEMENT = R.NREGLEMENT), 0)) > "
     "0.0005"
     "    or abs(coalesce(R.TOTALREMISE, 0)"
     "           - coalesce((select sum(D.REMISE) from CLIENTREGDETAIL D where D.NREGLEMENT = R.NREGLEMENT), 0)) > "
     "0.0005"},
    {"a payment's kept movements differ from its lines (or are kept for a payment without lines)",
     "select count(*) from CLIENTREG R left join CLIENTREGMVT M on M.NREGLEMENT = R.NREGLEMENT"
     " where (M.NREGLEMENT is null) <> not exists (select 1 from CLIENTREGDETAIL D where D.NREGLEMENT = R.NREGLEMENT)"
     "    or abs(coalesce(M.CREDIT, 0) - coalesce((select sum(iif(D.NATURE in ('Avoir', 'Impayé'), 0, D.MOTANT)"
     "                                                    + coalesce(D.REMISE, 0))"
     "                                          from CLIENTREGDETAIL D where D.NREGLEMENT = R.NREGLEMENT), 0)) > 0.0005"},
    {"REGLE of an invoice differs from the sum of its allocations",
     "select count(*) from CLIFACTURE F"
     " where abs(coalesce(F.REGLE, 0)"
     "           - coalesce((select sum(A.IMPUTATION) from CLIENTREGFACT A where A.NFACTURE = F.NFACTURE), 0)) > "
     "0.0005"},
    {"payment line without its payment", "select count(*) from CLIENTREGDETAIL D where not exists (select 1 from "
                                         "CLIENTREG R where R.NREGLEMENT = D.NREGLEMENT)"},
    {"allocation without its payment", "select count(*) from CLIENTREGFACT A where not exists (select 1 from CLIENTREG "
                                       "R where R.NREGLEMENT = A.NREGLEMENT)"},
    {"payment number used twice",
     "select count(*) from (select NREGLEMENT from CLIENTREG group by NREGLEMENT having count(*) > 1)"},
    {"line number used twice", "select count(*) from (select LG from CLIENTREGDETAIL group by LG having count(*) > 1)"},
};

// Rows present but never reported are not counted. For example, expected {1,2,3} against present
// {2,5} gives 2.
template <typename Key> int missing(const std::set<Key> &expected, const std::set<Key> &present)
{
    int count = 0;
    for (const Key &key : expected)
        count += present.count(key) == 0 ? 1 : 0;
    return count;
}

} // namespace

SoakChecks::Result SoakChecks::run(const Session &session, const Committed &committed)
{
    Result result;
    // Only a nonzero count is recorded, so an empty failures list means every check held.
    auto check = [&result](const QString &name, int offending) {
        if (offending > 0)
            result.failures.emplace_back(name, offending);
    };
    for (const Invariant &invariant : invariants)
        check(QString::fromUtf8(invariant.name), session.scalar(QString::fromUtf8(invariant.offendingRows)).toInt());

    // The database keys are read into sets so each committed key is found by a set lookup.
    std::set<int> payments;
    for (QSqlQuery q = session.exec(QStringLiteral("select NREGLEMENT from CLIENTREG")); q.next();)
        payments.insert(q.value(0).toInt());
    std::set<std::pair<int, int>> lines, allocations;
    for (QSqlQuery q = session.exec(QStringLiteral("select NREGLEMENT, LG from CLIENTREGDETAIL")); q.next();)
        lines.insert({q.value(0).toInt(), q.value(1).toInt()});
    for (QSqlQuery q = session.exec(QStringLiteral("select NREGLEMENT, NFACTURE from CLIENTREGFACT")); q.next();)
        allocations.insert({q.value(0).toInt(), q.value(1).toInt()});
    check(QStringLiteral("committed payment missing"), missing(committed.payments, payments));
    check(QStringLiteral("committed line missing"), missing(committed.lines, lines));
    check(QStringLiteral("committed allocation missing"), missing(committed.allocations, allocations));
    return result;
}
