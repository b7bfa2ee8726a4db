/*
 * Computes the treasury curves of the bank accounts. `calculer` builds the run of days from
 * `joursPasses` before `au` to `joursPrevus` after it. For each account found in the forecast
 * rows, it copies those days, sets each day's authorised overdraft, the statement balance up to
 * `au` (`soldes`) and the forecast (`previsions`). It then appends the sum of all accounts. Both
 * fillers walk the days and the rows together with one cursor that never moves back, so they rely
 * on rows sorted by date.
 */
#include "TresorerieSeries.h"

#include "CompteReleve.h"
#include "EngagementsComptes.h"
#include "ListReport.h"

namespace {

using TresorerieSeries::Courbe;
using TresorerieSeries::Jour;

// A value of -1200 with an authorisation of 1000 leaves -200, which is beyond it. A sum that
// `isZero` treats as zero is not counted, even if slightly negative.
bool beyond(const std::optional<double> &value, double autorisation)
{
    return value && !ListReport::isZero(*value + autorisation) && *value + autorisation < 0;
}

// The statement's running balance at the end of each day up to `au`.
void soldes(TDataFinance &finance, Courbe &courbe, const QDate &au)
{
    // The first day is `au` minus `joursPasses`. `report` is the balance carried into that day.
    const QDate du = courbe.jours.front().date;
    const auto [report, rows] = CompteReleve::mouvements(finance, courbe.compte, du, au);
    double solde = report.toDouble();
    int row = 0;
    for (Jour &jour : courbe.jours) {
        // Days after `au` keep no book balance.
        if (jour.date > au)
            break;
        // Each day's balance includes every movement dated on or before it, debit minus credit.
        // Rows left over are picked up by later days.
        for (; rows->has(row) && rows->value(row, QStringLiteral("DATELE")).toDate() <= jour.date; ++row)
            solde += rows->value(row, QStringLiteral("DEBIT")).toDouble() -
                     rows->value(row, QStringLiteral("CREDIT")).toDouble();
        jour.solde = solde;
    }
}

// What "Engagements / Comptes" leaves after the last due date on or before each day.
void previsions(const RowSource &rows, Courbe &courbe)
{
    // Stays empty until the account's first due date, then keeps the last forecast reached.
    std::optional<double> prevision;
    int row = 0;
    const auto ofAccount = [&](int r) { return rows.value(r, QStringLiteral("COMPTE")).toString() == courbe.compte; };
    // Skips to the account's first row. The inner loop below stops at the first row of another
    // account, so only this first run of the account's rows is read.
    while (rows.has(row) && !ofAccount(row))
        ++row;
    for (Jour &jour : courbe.jours) {
        for (; rows.has(row) && ofAccount(row) &&
               rows.value(row, QStringLiteral("ECHEANCE")).toDate() <= jour.date;
             ++row)
            prevision = rows.value(row, QStringLiteral("PREVISION")).toDouble();
        jour.prevision = prevision;
    }
}

// An absent value leaves the sum as it was. So empty plus 5 gives 5, while empty plus empty stays
// empty and the day of the sum stays blank.
std::optional<double> added(const std::optional<double> &sum, const std::optional<double> &value)
{
    if (!value)
        return sum;
    return sum.value_or(0) + *value;
}

Courbe ensemble(const std::vector<Courbe> &comptes, const std::vector<Jour> &jours)
{
    // Starts from the shared days; the empty code marks it as the sum.
    Courbe tous{.compte = {}, .jours = jours};
    for (const Courbe &c : comptes)
        for (size_t d = 0; d < jours.size(); ++d) {
            tous.jours[d].solde = added(tous.jours[d].solde, c.jours[d].solde);
            tous.jours[d].prevision = added(tous.jours[d].prevision, c.jours[d].prevision);
            tous.jours[d].autorisation += c.jours[d].autorisation;
        }
    return tous;
}

} // namespace

bool TresorerieSeries::Jour::sousAutorisation() const
{
    return beyond(solde, autorisation) || beyond(prevision, autorisation);
}

std::vector<Courbe> TresorerieSeries::calculer(TDataFinance &finance, const QDate &au)
{
    std::vector<Jour> jours;
    for (QDate d = au.addDays(-joursPasses); d <= au.addDays(joursPrevus); d = d.addDays(1))
        jours.push_back({.date = d, .solde = {}, .prevision = {}});
    const auto forecast = EngagementsComptes::previsions(finance, {.du = au, .au = au.addDays(joursPrevus)});
    const EngagementsComptes::Autorisations autorisations(finance);
    std::vector<Courbe> courbes;
    // Every account has its "Disponible" line, first of its own.
    for (int row = 0; row < forecast->rowCount(); ++row) {
        const QString compte = forecast->value(row, QStringLiteral("COMPTE")).toString();
        // Only the first of an account's consecutive rows starts its curve.
        if (!courbes.empty() && courbes.back().compte == compte)
            continue;
        Courbe courbe{.compte = compte, .jours = jours};
        for (Jour &jour : courbe.jours)
            jour.autorisation = autorisations.enVigueur(compte, jour.date);
        soldes(finance, courbe, au);
        previsions(*forecast, courbe);
        courbes.push_back(std::move(courbe));
    }
    // The sum is appended even when no account was found, its days then holding no values.
    courbes.push_back(ensemble(courbes, jours));
    return courbes;
}
