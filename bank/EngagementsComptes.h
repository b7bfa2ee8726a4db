#pragma once

#include "ReportCommand.h"

// "Engagements / Comptes": per account, the company's cheques and bills the bank has not yet
// debited that fall due in the period, in due-date order, with the money available at the
// start and what is left after each due date. The money available at the start is the
// statement's balance before the period plus what was issued before it and falls due within
// or after it (booked at issue, still in the account). A line that leaves less than nothing
// is marked, and so is one beyond the overdraft the account is authorised on that day.
// `compte` of the criteria: one account; empty: every account.
namespace EngagementsComptes {

// The overdraft each account is authorised on a day: the authorisations granted by then
// and not yet expired, read once.
class Autorisations {
public:
    explicit Autorisations(TDataFinance &finance);
    double enVigueur(const QString &compte, const QDate &day) const;

private:
    std::unique_ptr<TableRows> rows;
};

// What the report prints, row by row: COMPTE, ECHEANCE, PIECE, LIBELLE, MONTANT, PREVISION,
// ALERTE; per account the "Disponible" line at `du`, then its due dates in order.
std::unique_ptr<TableRows> previsions(TDataFinance &finance, const ReportCriteria &criteria);
PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria);
ReportCommand command();

} // namespace EngagementsComptes
