/*
 * Seeds the demonstration database with bank accounts, one cheque book and its cheques per
 * account, then the cheques and bills issued, cheque cancellations, later cheque states, credit
 * authorisations and guarantees. accounts must run before instruments, because the issues update
 * the CHEQUE rows that accountsWithBooks inserts. issued() also reads the supplier payment lines,
 * so those must already be written. Each table's LG numbering restarts at 1, and dates come from
 * rows.day given a day count.
 */
#include "BankDemo.h"

#include "DemoRows.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

using namespace Demo;

namespace {

// obligations and guarantees fill the account's OBLIGATIONS and CAUTION columns. The book runs
// from firstCheque to firstCheque + 24: for BIAT, 4501 to 4525.
struct Account {
    const char *code, *bank, *branch, *number;
    double obligations, guarantees;
    int firstCheque;  // of its cheque book of 25
};

const Account accounts[] = {
    {"BIAT", "BIAT", "Charguia", "08 006 0001234567890 12", 100000, 40000, 4501},
    {"STB", "STB", "Ariana", "10 201 0123456789012 45", 80000, 30000, 1201},
    {"AMEN", "Amen Bank", "Sfax Centre", "07 015 0098765432101 33", 50000, 20000, 7301},
};

// cheque is the text stored in CHEQUE.NUMERO, and ago is the day count of the cancellation date.
struct Cancellation {
    const char *account, *cheque;
    int ago;
};

// Each number lies inside its account's book: 4504 in 4501–4525 and 7301 in 7301–7325.
const Cancellation cancelledCheques[] = {{"BIAT", "4504", 105}, {"AMEN", "7301", 96}};

// Issued cheques the bank has since cashed, announced or returned, as set in the cheque pane.
struct ChequeState {
    // state overwrites ETAT after the issues have set it to "En circulation".
    const char *account, *cheque, *state;
};

const ChequeState laterStates[] = {
    {"BIAT", "4501", "Validé"},            {"BIAT", "4502", "Validé"}, {"BIAT", "4503", "Impayé Régularisé"},
    {"STB", "1201", "Préavis Régularisé"}, {"STB", "1202", "Impayé"},  {"AMEN", "7302", "Préavis"},
};

// A cheque or bill the company issues.
struct Issue {
    QString account;
    QDate issued;
    QString label;
    double amount;
    QString number;
    QDate due;
    QVariant expenseType;
    int commitment = 0;  // the commitment it pays
    QString payee = {};
};

// ago and due are day counts passed to rows.day, and number must be a cheque of the account's book
// for a cheque to change state.
struct OwnIssue {
    const char *account;
    int ago;
    const char *label;
    double amount;
    const char *number;
    int due;
    const char *expenseType;
    int commitment = 0;
    const char *payee = nullptr;
};

// Besides those paying suppliers.
const OwnIssue ownCheques[] = {
    {"BIAT", 140, "Loyer dépôt Charguia", 1800.000, "4502", 140, "Loyer"},
    {"STB", 130, "Cotisations CNSS", 2450.000, "1201", 130, "Charges sociales"},
    {"BIAT", 110, "Loyer dépôt Charguia", 1800.000, "4503", 110, "Loyer"},
    {"STB", 60, "Facture STEG", 640.250, "1202", 60, "Électricité et eau"},
    {"BIAT", 20, "Assurance flotte véhicules", 2100.000, "4507", 20, "Assurances", 2},
};

// The first bill settles commitment 1, and both bills carry a payee for ALORDREDE.
const OwnIssue ownBills[] = {
    {"BIAT", 45, "Échéance leasing camion", 1250.000, "EF-L0112", 40, "Leasing", 1, "Tunisie Leasing"},
    // Due after the bank's overdraft facility ends: the forecast goes beyond it.
    {"BIAT", 6, "Chariot élévateur", 40000.000, "EF-M0217", -25, "Leasing", 0, "Tunisie Leasing"},
};

// Serves both authorisations and guarantees: untilAgo gives the expiry (authorisation) or validity
// (guarantee) date, and blocked is the amount held back.
struct Guarantee {
    const char *account;
    int ago;
    const char *label;
    double amount, blocked;
    int untilAgo;
};

const Guarantee authorisations[] = {
    {"BIAT", 170, "Facilité de caisse", 30000.000, 0, -40},
    {"STB", 120, "Crédit de gestion", 50000.000, 10000.000, -245},
};

const Guarantee guarantees[] = {
    {"BIAT", 90, "Caution provisoire, appel d'offres du Ministère de la Santé", 5000.000, 500.000, -90},
    {"AMEN", 45, "Caution définitive, marché de l'Office du Commerce de Tunisie", 12000.000, 1200.000, -320},
};

// The cheques or bills of the supplier payments, each charged to the expense type of the
// first invoice it pays, then the company's own, in the order they were issued.
std::vector<Issue> issued(const Rows &rows, const char *nature, const OwnIssue *own, const OwnIssue *ownEnd)
{
    // Supplier issues are collected first and own issues after, which the stable sort below relies
    // on.
    std::vector<Issue> all;
    // Reads the lines of the given nature, with each payment's date and trimmed payee. The
    // sub-select takes the expense type of the lowest-numbered invoice the payment settles, and
    // yields null when it settles none.
    QSqlQuery line = rows.select(
        "select D.COMPTE, R.DATELE, trim(R.IDENTITE), D.MONTANT, D.NUMEROPIECE, D.ECHEANCE, "
        "(select first 1 F.TYPEDEPENSE from FRSREGFACT A join FRSFACTURE F on F.NFACTURE = A.NFACTURE "
        "where A.NREGLEMENT = D.NREGLEMENT order by A.NFACTURE) "
        "from FRSREGDETAIL D join FRSREG R on R.NREGLEMENT = D.NREGLEMENT "
        "where D.NATURE = ? order by D.NREGLEMENT, D.LG",
        {text(nature)});
    while (line.next()) {
        // The label "Règl. <payee>" is cut to 30 characters; supplier issues carry no commitment
        // (0).
        const QString payee = line.value(2).toString();
        all.push_back({line.value(0).toString().trimmed(), line.value(1).toDate(),
                       QStringLiteral("Règl. %1").arg(payee).left(30), line.value(3).toDouble(),
                       line.value(4).toString(), line.value(5).toDate(), line.value(6), 0, payee});
    }
    // Own issues take their dates and due dates from day counts, and their payee only when one is
    // set.
    for (const OwnIssue *i = own; i != ownEnd; ++i)
        all.push_back({text(i->account), rows.day(i->ago).toDate(), text(i->label), i->amount, text(i->number),
                       rows.day(i->due).toDate(), text(i->expenseType), i->commitment,
                       i->payee ? text(i->payee) : QString()});
    // Sorting on the issue date alone keeps equal dates in insertion order, so supplier issues
    // precede own ones on the same day. The LG numbers given later therefore follow the dates.
    std::stable_sort(all.begin(), all.end(), [](const Issue &a, const Issue &b) { return a.issued < b.issued; });
    return all;
}

void accountsWithBooks(const Rows &rows)
{
    Insert bankAccount = rows.insert("COMPTE_BANCAIRE",
                                     "CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE, OBLIGATIONS, CAUTION");
    Insert book = rows.insert("CARNET_CHEQUE",
                              "NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN, BANQUE, LIBELLECOMPTE, DATELE, NCOMPTE");
    Insert cheque = rows.insert("CHEQUE", "NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT");
    // One book per account numbered across all accounts (BIAT 1, STB 2, AMEN 3); cheques point to
    // it through CODE_CARNET.
    int number = 0;
    for (const Account &a : accounts) {
        bankAccount({text(a.code), text(a.bank), text(a.branch), text(a.number), a.obligations, a.guarantees});
        // Book numbers carry leading zeros; the cheques do not.
        const int last = a.firstCheque + 24;
        // Padding to 7 digits turns 4501 into "0004501" for the book's range, while each cheque
        // keeps "4501".
        book({++number, text(a.code), QStringLiteral("%1").arg(a.firstCheque, 7, 10, QLatin1Char('0')),
              QStringLiteral("%1").arg(last, 7, 10, QLatin1Char('0')), text(a.bank), text(a.number),
              rows.day(openingBalanceAgo), text(a.number)});
        // Every cheque of the book starts as "Valable"; NUMEROCOMPTE holds the account code, which
        // the updates below match on.
        for (int n = a.firstCheque; n <= last; ++n)
            cheque({text(a.code), number, QString::number(n), text("Valable")});
    }
}

void issuesAndCancellations(const Rows &rows)
{
    Insert cheque = rows.insert("EMISSION_CHEQUE",
                                "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE, DATE_EMISSION, "
                                "DATE_ECHEANCE, BANQUE, NCOMPTE, TYPEDEPENSE, NUMENGAGEMENT");
    // An issued cheque leaves the book's "Valable" cheques and circulates.
    QSqlQuery circulate = rows.statement("update CHEQUE set ETAT = ?, LIBELLE = ?, DATELE = ?, MONTANT = ?, "
                                         "ECHEANCE = ? where NUMEROCOMPTE = ? and NUMERO = ?");
    // Marks a commitment as paid, used for both cheques and bills.
    QSqlQuery settle = rows.statement("update ENGAGEMENTS set ETAT = ? where LG = ?");
    const auto pays = [&](const Issue &i) {
        if (i.commitment)
            run(settle, {text("Réglé"), i.commitment});
    };
    int number = 0;
    // LG follows the date order that issued() returns.
    for (const Issue &i : issued(rows, "Chèque", std::begin(ownCheques), std::end(ownCheques))) {
        const Rows::Account a = rows.account(i.account);
        // NUMENGAGEMENT is stored as null rather than 0 when the issue pays no commitment.
        cheque({++number, i.account, i.label, i.amount, i.number, i.issued, i.due, a.bank, a.number, i.expenseType,
                i.commitment ? QVariant(i.commitment) : QVariant()});
        // Matches on account code and cheque number; an issue whose number is not in the account's
        // book changes no row.
        run(circulate, {text("En circulation"), i.label, i.issued, i.amount, i.due, i.account, i.number});
        pays(i);
    }
    // Runs after all issues are in circulation, so these states replace "En circulation" for the
    // cheques listed.
    QSqlQuery moveOn = rows.statement("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ?");
    for (const ChequeState &c : laterStates)
        run(moveOn, {text(c.state), text(c.account), text(c.cheque)});

    Insert bill = rows.insert("EMISSION_EFFET",
                              "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_EMISSION, BANQUE, NCOMPTE, ECHEANCE, "
                              "LIEU, NUMEROEFFET, TYPEDEPENSE, ALORDREDE, NUMENGAGEMENT");
    number = 0;
    // Bills touch no CHEQUE row; they only settle their commitment.
    for (const Issue &i : issued(rows, "Effet", std::begin(ownBills), std::end(ownBills))) {
        const Rows::Account a = rows.account(i.account);
        bill({++number, i.account, i.label, i.amount, i.issued, a.bank, a.number, i.due, text("Tunis"), i.number,
              i.expenseType, i.payee, i.commitment ? QVariant(i.commitment) : QVariant()});
        pays(i);
    }

    // Cheques of the book cancelled before use: deleting a cancellation makes them "Valable" again.
    Insert cancellation = rows.insert(
        "CHEQUE_ANNULER", "LG, CODE_COMPTE, NUMEROCHEQUE, DATE_ANNULATION, BANQUE, NCOMPTE, ETAT_PRECEDENT");
    number = 0;
    for (const Cancellation &c : cancelledCheques) {
        const Rows::Account a = rows.account(text(c.account));
        // ETAT_PRECEDENT records "Valable" as the state held before cancellation.
        cancellation({++number, text(c.account), text(c.cheque), rows.day(c.ago), a.bank, a.number, text("Valable")});
        // Reuses the circulation update to set "Annulé", clearing the amount and due date with
        // nulls.
        run(circulate, {text("Annulé"), text("Chèque annulé"), rows.day(c.ago), QVariant(), QVariant(),
                        text(c.account), text(c.cheque)});
    }
}

void guaranteesAndAuthorisations(const Rows &rows)
{
    Insert authorisation = rows.insert("AUTORISATION",
                                       "LG, COMPTE, DATE_AUTORISATION, MONTANT_AUTORISE, MONTANT_BLOQUE, LIBELLE, "
                                       "DATE_ECHEANCE, BANQUE, NCOMPTE");
    int number = 0;
    for (const Guarantee &g : authorisations) {
        const Rows::Account a = rows.account(text(g.account));
        // DATE_ECHEANCE comes from untilAgo, and the bank and account number are copied from the
        // account.
        authorisation({++number, text(g.account), rows.day(g.ago), g.amount, g.blocked, text(g.label),
                       rows.day(g.untilAgo), a.bank, a.number});
    }

    Insert guarantee = rows.insert("CAUTION",
                                   "LG, DATELE, BANQUE, CODECOMPTE, NUMEROCOMPTE, LIBELLE, DATEEFFET, DATEVALIDITE, "
                                   "MONTANTBLOQUE, MONTANCAUTION");
    number = 0;
    for (const Guarantee &g : guarantees) {
        const Rows::Account a = rows.account(text(g.account));
        // The effective date is the guarantee's own date (g.ago is used twice), and validity comes
        // from untilAgo; the blocked amount precedes the guarantee amount, as the column list
        // orders them.
        guarantee({++number, rows.day(g.ago), a.bank, text(g.account), a.number, text(g.label), rows.day(g.ago),
                   rows.day(g.untilAgo), g.blocked, g.amount});
    }
}

} // namespace

// Only the accounts, books and cheques, which the parties' payments and the later instruments
// refer to.
void BankDemo::accounts(const Rows &rows)
{
    accountsWithBooks(rows);
}

// Issues and cancellations come first, then authorisations and guarantees.
void BankDemo::instruments(const Rows &rows)
{
    issuesAndCancellations(rows);
    guaranteesAndAuthorisations(rows);
}
