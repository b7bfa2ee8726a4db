#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TDataFinance;

// The treasury of the bank accounts around a date, day by day: the book balance of the
// days before it as the account statement runs it, then the forecast of the days after it
// as "Engagements / Comptes" draws it, and the overdraft authorised on each day. Widget-free:
// the dashboard draws it, the tests read it.
namespace TresorerieSeries {

constexpr int joursPasses = 90;
constexpr int joursPrevus = 60;

struct Jour {
    QDate date;
    std::optional<double> solde;     // the book balance at the end of the day, up to the date
    std::optional<double> prevision; // the money available, from the date on
    double autorisation = 0;         // the overdraft authorised that day

    // Beyond the authorised overdraft, by the book or by the forecast.
    bool sousAutorisation() const;
};

// One account, or all of them together (no code).
struct Courbe {
    QString compte;
    std::vector<Jour> jours; // from joursPasses before `au` to joursPrevus after it
};

// Every account in code order, then their sum. Throws StoreError.
std::vector<Courbe> calculer(TDataFinance &finance, const QDate &au);

} // namespace TresorerieSeries
