/*
 * Fills the demo cash tables: registers, expense types, then fundings and expenses. Fundings join
 * the fixed list with every bank withdrawal in RETRET, all credited to the main register. Expenses
 * join every cash supplier payment line with the fixed list. Each set is gathered as Movement
 * values, stable-sorted by day and inserted with LG counted from 1, so number order is date order.
 * The withdrawals and supplier payments must already be written, and the registers and types are
 * inserted first because movements name them by their LIBELLE text.
 */
#include "CashDemo.h"

#include "DemoRows.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

using namespace Demo;

namespace {

// Must equal an entry of registers exactly, since movements refer to a register by that text.
const char *const mainRegister = "Caisse principale";
const char *const registers[] = {"Caisse principale", "Caisse dépôt Sfax"};

// A fixed movement: ago counts days back through rows.day, and amounts carry three decimals.
struct CashMovement {
    const char *till;
    int ago;
    const char *label;
    double amount;
    // Left null by the fundings, which have no type.
    const char *expenseType = nullptr;
};

const CashMovement fundings[] = {
    {"Caisse principale", 178, "Fonds de caisse initial", 1500.000},
    {"Caisse dépôt Sfax", 150, "Fonds de caisse initial", 800.000},
    {"Caisse dépôt Sfax", 70, "Alimentation caisse", 600.000},
};

// Every expenseType here must spell an entry of expenseTypes.
const CashMovement expenses[] = {
    {"Caisse principale", 170, "Carburant camionnette", 180.000, "Carburant"},
    {"Caisse principale", 155, "Ramettes papier et toner", 245.600, "Fournitures de bureau"},
    {"Caisse principale", 140, "Facture Tunisie Telecom", 189.400, "Téléphone et internet"},
    {"Caisse principale", 120, "Réparation chariot élévateur", 620.000, "Entretien et réparations"},
    {"Caisse principale", 100, "Carburant camionnette", 210.000, "Carburant"},
    {"Caisse principale", 65, "Timbres fiscaux", 60.000, "Impôts et taxes"},
    {"Caisse principale", 45, "Facture Ooredoo", 95.300, "Téléphone et internet"},
    {"Caisse principale", 20, "Carburant camionnette", 195.000, "Carburant"},
    {"Caisse dépôt Sfax", 140, "Nettoyage dépôt", 120.000, "Frais divers"},
    {"Caisse dépôt Sfax", 90, "Transport local Sfax", 85.000, "Frais de transport"},
    {"Caisse dépôt Sfax", 50, "Petit matériel dépôt", 154.750, "Entretien et réparations"},
    {"Caisse dépôt Sfax", 15, "Carburant fourgon", 90.000, "Carburant"},
};

const char *const expenseTypes[] = {
    "Achats marchandises", "Frais de transport", "Emballages", "Loyer", "Électricité et eau",
    "Téléphone et internet", "Carburant", "Fournitures de bureau", "Charges sociales", "Assurances",
    "Impôts et taxes", "Entretien et réparations", "Leasing", "Informatique", "Frais divers",
};

// A movement of a register, in the order the registers received or spent it.
struct Movement {
    QString till;
    QDate day;
    QString label;
    double amount;
    // A QVariant, so a supplier payment whose subquery finds no invoice carries a null type;
    // fundings keep the empty default.
    QVariant type = {};
};

void sortByDay(std::vector<Movement> &all)
{
    // Stable, so same-day movements keep their push order: fixed movements ahead of queried ones,
    // and queried rows in the order the query returned them.
    std::stable_sort(all.begin(), all.end(), [](const Movement &a, const Movement &b) { return a.day < b.day; });
}

// The registers' own fundings, and the bank withdrawals that fund the main register.
void fundingsWithWithdrawals(const Rows &rows)
{
    std::vector<Movement> all;
    for (const CashMovement &f : fundings)
        all.push_back({text(f.till), rows.day(f.ago).toDate(), text(f.label), f.amount});
    // Rows come in LG order; the bank name is trimmed before it goes into "Retrait %1".
    QSqlQuery withdrawal = rows.select("select DATE_RETRET, trim(BANQUE), MONTANT from RETRET order by LG");
    while (withdrawal.next())
        all.push_back({text(mainRegister), withdrawal.value(0).toDate(),
                       QStringLiteral("Retrait %1").arg(withdrawal.value(1).toString()), withdrawal.value(2).toDouble()});
    sortByDay(all);
    Insert funding = rows.insert("ALIMENTATION_CAISSE", "LG, CODE_CAISSE, DATE_ALIMENTATION, MONTANT, LIBELLE");
    // Numbers are given after the sort, e.g. the register's opening fund 178 days back gets LG 1
    // unless a withdrawal is older.
    int number = 0;
    for (const Movement &f : all)
        funding({++number, f.till, f.day, f.amount, f.label});
}

// The suppliers paid in cash from the main register, each charged to the expense type of
// the first invoice it pays, and the registers' own expenses.
void expensesWithSupplierPayments(const Rows &rows)
{
    std::vector<Movement> all;
    // Only cash lines ('Espèce'); the subquery takes TYPEDEPENSE from the lowest-numbered invoice
    // the payment settles, or null if it settles none.
    QSqlQuery line = rows.select(
        "select R.DATELE, trim(R.IDENTITE), D.MONTANT, "
        "(select first 1 F.TYPEDEPENSE from FRSREGFACT A join FRSFACTURE F on F.NFACTURE = A.NFACTURE "
        "where A.NREGLEMENT = D.NREGLEMENT order by A.NFACTURE) "
        "from FRSREGDETAIL D join FRSREG R on R.NREGLEMENT = D.NREGLEMENT "
        "where D.NATURE = 'Espèce' order by D.NREGLEMENT, D.LG");
    while (line.next())
        all.push_back({text(mainRegister), line.value(0).toDate(),
                       QStringLiteral("Règl. %1").arg(line.value(1).toString()).left(30), line.value(2).toDouble(),
                       line.value(3)});
    for (const CashMovement &e : expenses)
        all.push_back({text(e.till), rows.day(e.ago).toDate(), text(e.label), e.amount, text(e.expenseType)});
    sortByDay(all);
    Insert expense = rows.insert("DEPENSE", "LG, CODE_CAISSE, LIBELLE, TYPE_DEPENSE, MONTANT, DATE_IMPUTATION");
    int number = 0;
    for (const Movement &e : all)
        expense({++number, e.till, e.label, e.type, e.amount, e.day});
}

} // namespace

// Registers and types first, since every movement below refers to them by name.
void CashDemo::fill(const Rows &rows)
{
    Insert till = rows.insert("CAISSE", "LIBELLE");
    for (const char *name : registers)
        till({text(name)});
    Insert type = rows.insert("TYPE_DEPENSE", "LIBELLE");
    for (const char *name : expenseTypes)
        type({text(name)});
    fundingsWithWithdrawals(rows);
    expensesWithSupplierPayments(rows);
}
