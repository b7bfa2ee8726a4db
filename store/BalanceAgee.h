#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Session;

// The aged balance of customers or suppliers at a date: what each party owes (or is owed),
// not yet due or overdue by age, and what it paid that no invoice took yet. Both sides are
// one computation over the declaration of their tables.
namespace BalanceAgee {

// The columns, left to right. NonImpute is paid and not yet allocated: a credit, negative.
enum Colonne { NonEchu, Retard1a30, Retard31a60, Retard61a90, RetardPlus90, NonImpute, NombreColonnes };

// Captions of the columns, in order.
const std::array<QString, NombreColonnes> &titres();

// The column of an amount overdue by `jours` days (0 or less: not yet due).
Colonne colonneDuRetard(int jours);

// Where a side keeps its parties, documents and payments. The amounts read are in the
// party's favour as it owes them: what a customer owes us, what we owe a supplier.
struct Cote {
    QString tiers;          // the party table and its numeric code: "CLIENT"
    QString codeImprime;    // the code the reports print: "CLIENT1"
    QString factures;       // "CLIFACTURE"
    QString avoirs;         // "CLIAVOIR"
    QString reglements;     // "CLIENTREG"
    QString lignes;         // "CLIENTREGDETAIL"
    QString montantLigne;   // "MOTANT"
    QString affectations;   // "CLIENTREGFACT": a payment's share of an invoice
    // What regularised an unpaid instrument (line D of payment R) by payments dated on or
    // before :au; empty when the side keeps no such allocation.
    QString regularisations = {};
    // The sign that turns what the party owes into its balance as the balances report
    // prints it (debit − credit): 1 for a customer, −1 for a supplier.
    int signeSolde = 1;
};

const Cote &clients();
const Cote &fournisseurs();

// One party with something open at the date.
struct Ligne {
    int tiers = 0;        // numeric code
    QString code;         // printed code
    QString nom;
    std::array<double, NombreColonnes> montants{};
    // Days overdue of its oldest overdue open amount, 0 when nothing is overdue: the
    // report lists the parties from the largest.
    int retardMax = 0;
    double total() const;
};

// Every party with something open at `au`, or only `tiers`, ordered by retardMax (largest
// first) then code; the amounts are rounded to the millime. An invoice falls due after the
// party's payment term (the company's when the party has none); an unpaid instrument is due
// from its return. Only allocations of payments dated on or before `au` count. Throws
// StoreError.
std::vector<Ligne> calculer(Session &session, const Cote &cote, const QDate &au, std::optional<int> tiers = {});

// Totals per column of the given lines.
std::array<double, NombreColonnes> totaux(const std::vector<Ligne> &lignes);

} // namespace BalanceAgee
