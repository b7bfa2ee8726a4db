/*
 * Fills a company database with a sample company, in one transaction: parties, invoices, credit
 * notes, customer and supplier payments with their lines and allocations, bank accounts with
 * cheque books, issued cheques and bills, deposits, bank operations, guarantees, cash registers,
 * agenda and directory. The data lives in constant tables whose dates are day counts before a
 * given today, and Demo writes it step by step through prepared Insert statements. The payment
 * steps fill Demo's vectors of cheques, bills, transfers and cash expenses and its map of customer
 * line numbers, which later steps read, so the order of steps in Demo::fill must be kept. Any
 * failure rolls the whole transaction back.
 */
#include "DemoCompany.h"

#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

// The demonstration company is written as a story: every amount that moves is entered once,
// on the side where the user would type it (a supplier payment by cheque, a customer
// transfer), and the rows it implies elsewhere (the issued cheque, the bank transfer, the
// cash expense) are derived from it, so that parties, banks and registers tell the same story.
// Dates are given in days before `today`; a negative count lies in the future.

namespace {

// Marks a missing date: day() turns it into a null value, and no real day count can equal it.
constexpr int noDate = INT_MIN;
// Opening balances and cheque books are dated this many days before today.
constexpr int openingBalanceAgo = 185;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QVariant textOrNull(const char *utf8)
{
    // A null pointer becomes a SQL null rather than an empty string.
    return utf8 ? QVariant(text(utf8)) : QVariant();
}

QVariant textOrNull(const QString &value)
{
    // An empty string is written as null, for example a line without an account number.
    return value.isEmpty() ? QVariant() : QVariant(value);
}

double round3(double amount)
{
    // Amounts carry three decimals. Rounding after each sum or difference keeps a settled invoice
    // at exactly 0 left, where raw doubles could leave a tiny residue that would count as money
    // still open.
    return std::round(amount * 1000.0) / 1000.0;
}

void prepare(QSqlQuery &query, const QString &sql)
{
    // A statement that fails to prepare becomes a StoreError, which aborts the fill and rolls it
    // back.
    if (!query.prepare(sql))
        throw StoreError(query.lastError().text());
}

void run(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    // Values are bound by position from 0 in the order given, so their count and order must follow
    // the statement's markers.
    int position = 0;
    for (const QVariant &value : values)
        query.bindValue(position++, value);
    if (!query.exec())
        throw StoreError(query.lastError().text());
}

// A prepared insert into one table, its values bound in the order of `columns`.
class Insert {
public:
    Insert(const QSqlDatabase &db, const char *table, const char *columns) : query(db)
    {
        const QString names = text(columns);
        QStringList marks;
        // One marker per comma-separated name: four names hold three commas and give four markers.
        for (qsizetype i = names.count(u',') + 1; i > 0; --i)
            marks << QStringLiteral("?");
        prepare(query, QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(text(table), names, marks.join(QStringLiteral(", "))));
    }
    // Each call runs the same prepared statement again with new values.
    void operator()(std::initializer_list<QVariant> values) { run(query, values); }

private:
    QSqlQuery query;
};

// ---- The company's data -------------------------------------------------------------

struct Representative {
    const char *code, *name, *cin, *phone;
};

// Customers refer to these by a 0-based index; their codes are written as given.
const Representative representatives[] = {
    {"R01", "Karim Ben Salah", "05123456", "98 456 123"},
    {"R02", "Sonia Trabelsi", "07654321", "22 318 947"},
    {"R03", "Mehdi Jaziri", "08876543", "55 702 418"},
};

struct Customer {
    const char *name, *address, *city, *phone, *fax, *contact, *function;
    // 0-based, unlike the 1-based party numbers used by invoices and payments.
    int representative;  // index in representatives
    // A nonzero opening balance also gives the customer a balance date, openingBalanceAgo days
    // back.
    double opening = 0;
};

// Codes are their rank, from 1. Names fit the 30 characters of the copies made on deposit
// lines, supplier invoices and payments.
const Customer customers[] = {
    {"Dar d'Or", "12 Rue de Marseille, 1000 Tunis", "Tunis", "71 334 210", "71 334 211", "Hédi Mansour", "Gérant", 0, 2350.000},
    {"Épicerie Fine El Manar", "Centre Commercial El Manar, 2092 Tunis", "Tunis", "71 887 402", nullptr, "Leïla Gharbi", "Acheteuse", 0},
    {"Supérette Ennasr", "88 Avenue Hédi Nouira, 2037 Ariana", "Ariana", "70 836 115", "70 836 116", "Walid Chaabane", "Gérant", 1},
    {"Comptoir du Sahel", "Route de Monastir km 3, 4000 Sousse", "Sousse", "73 226 940", "73 226 941", "Fethi Hamrouni", "Directeur", 2, 4120.500},
    {"Alimentation Ben Youssef", "7 Rue Ali Belhouane, 8000 Nabeul", "Nabeul", "72 285 630", nullptr, "Mourad Ben Youssef", "Gérant", 2},
    {"Hôtel Les Jasmins", "Zone Touristique, 8050 Hammamet", "Hammamet", "72 280 500", "72 280 501", "Inès Khelifi", "Économe", 1, 1780.000},
    {"Sté Sfaxienne de Distribution", "Route de Tunis km 5, 3000 Sfax", "Sfax", "74 462 318", "74 462 319", "Anis Kammoun", "Dir. achats", 2},
    {"Restaurant La Médina", "21 Rue Jamaa Zitouna, 1008 Tunis", "Tunis", "71 563 207", nullptr, "Slim Baccouche", "Gérant", 0},
    {"Marché Frais du Lac", "Rue du Lac Léman, Les Berges du Lac, 1053 Tunis", "Tunis", "71 965 480", "71 965 481", "Amel Ferchichi", "Acheteuse", 1},
    {"Boulangerie Pâtisserie Zied", "30 Avenue de la République, 7000 Bizerte", "Bizerte", "72 431 596", nullptr, "Zied Mabrouk", "Gérant", 0},
    {"Cafés Ennakhla", "5 Rue de Kairouan, 3100 Kairouan", "Kairouan", "77 231 874", nullptr, "Hichem Saidi", "Gérant", 2, 950.000},
    {"Groupe Carthage Traiteur", "14 Rue Hannibal, 2016 Carthage", "Carthage", "71 733 052", "71 733 053", "Rym Bouzid", "Comptable", 1},
};

struct Supplier {
    const char *name, *address, *phone, *fax, *contact, *function;
    double opening = 0;
};

// Suppliers are coded by rank from 1, as customers are, and invoices and payments name them by
// that rank.
const Supplier suppliers[] = {
    {"Huilerie Zitouna", "Route de Gabès km 8, 3083 Sfax", "74 681 220", "74 681 221", "Nabil Ellouze", "Commercial", 5600.000},
    {"Minoterie du Nord", "Zone Industrielle, 9000 Béja", "78 455 310", "78 455 311", "Samir Ayari", "Directeur"},
    {"Conserverie Cap Bon", "Route de Menzel Temime, 8070 Korba", "72 389 145", nullptr, "Olfa Ben Amor", "Commerciale"},
    {"Transports Ben Ammar", "Rue du Port, 2040 Radès", "71 448 902", nullptr, "Lotfi Ben Ammar", "Gérant"},
    {"Emballages Modernes", "Zone Industrielle, 2013 Ben Arous", "71 381 644", "71 381 645", "Karima Jlassi", "Comptable"},
    {"Torréfaction Ben Yedder", "12 Rue d'Angleterre, 1000 Tunis", "71 245 870", nullptr, "Mehrez Ben Yedder", "Gérant"},
    {"Dattes Kébili Export", "Route de Douz, 4200 Kébili", "75 491 206", "75 491 207", "Adel Hamdi", "Directeur", 2450.000},
    {"Papeterie Centrale", "45 Avenue de Paris, 1000 Tunis", "71 332 517", nullptr, "Sana Riahi", "Vendeuse"},
};

struct Account {
    const char *code, *bank, *branch, *number;
    double obligations, guarantees;
    // Each book runs from firstCheque to firstCheque + 24; for example 4501 gives cheques 4501 to
    // 4525.
    int firstCheque;  // of its cheque book of 25
};

const Account accounts[] = {
    {"BIAT", "BIAT", "Charguia", "08 006 0001234567890 12", 100000, 40000, 4501},
    {"STB", "STB", "Ariana", "10 201 0123456789012 45", 80000, 30000, 1201},
    {"AMEN", "Amen Bank", "Sfax Centre", "07 015 0098765432101 33", 50000, 20000, 7301},
};

// Written as the expense type list; invoices, issued cheques, commitments and cash expenses name
// them by their text.
const char *const expenseTypes[] = {
    "Achats marchandises", "Frais de transport", "Emballages", "Loyer", "Électricité et eau",
    "Téléphone et internet", "Carburant", "Fournitures de bureau", "Charges sociales", "Assurances",
    "Impôts et taxes", "Entretien et réparations", "Leasing", "Informatique", "Frais divers",
};

// Invoices and credit notes are numbered by rank, from 1.
struct Invoice {
    // party is a 1-based rank among customers or suppliers; ago counts days before today.
    int party, ago;
    double total;
    const char *reference = nullptr;  // generated for customer invoices
    const char *expenseType = nullptr;
};

// Invoice n sits at index n - 1, and payments name invoices by n.
const Invoice customerInvoices[] = {
    {1, 172, 3240.500}, {4, 168, 5870.000}, {7, 165, 9412.750}, {2, 160, 1265.400}, {6, 155, 4380.000},
    {3, 150, 2145.800}, {9, 146, 6730.200}, {12, 141, 3980.000}, {1, 137, 2760.000}, {5, 132, 1890.300},
    {8, 128, 1245.600}, {10, 121, 985.450}, {4, 116, 7215.000}, {7, 110, 8640.900}, {11, 104, 1530.000},
    {6, 98, 3960.000}, {2, 92, 1410.250}, {3, 85, 2870.000}, {9, 79, 5125.600}, {12, 73, 4450.000},
    {1, 66, 3015.750}, {4, 60, 6320.000}, {7, 53, 10275.400}, {5, 47, 2340.000}, {8, 40, 1685.200},
    {6, 34, 4790.000}, {10, 27, 1120.800}, {3, 20, 3340.000}, {11, 13, 2260.500}, {9, 6, 4875.300},
};

const Invoice supplierInvoices[] = {
    {1, 170, 8450.000, "HZ-2291", "Achats marchandises"},
    {2, 162, 4320.600, "MN/0412", "Achats marchandises"},
    {3, 155, 6780.000, "CCB-1187", "Achats marchandises"},
    {4, 150, 1150.000, "TBA-077", "Frais de transport"},
    {5, 140, 2340.800, "EM-3310", "Emballages"},
    {1, 128, 7920.000, "HZ-2354", "Achats marchandises"},
    {6, 120, 3560.000, "TBY-0981", "Achats marchandises"},
    {7, 110, 5240.000, "DKE-456", "Achats marchandises"},
    {2, 98, 3250.000, "MN/0467"},
    {4, 85, 980.000, "TBA-091", "Frais de transport"},
    {3, 72, 4410.500, "CCB-1242"},
    {8, 60, 645.300, "PC-1120", "Fournitures de bureau"},
    {5, 45, 1870.000, "EM-3398", "Emballages"},
    {6, 30, 2980.000, "TBY-1032"},
    {7, 14, 4120.000, "DKE-502", "Achats marchandises"},
    {1, 9, 6300.000, "HZ-2410", "Achats marchandises"},
};

// Payment lines name a credit note by its 1-based rank in the customer or supplier table.
struct CreditNote {
    int party, ago;
    double total;
    const char *reference;
};

const CreditNote customerCreditNotes[] = {
    {4, 120, 640.000, "AV-0001"},
    {7, 95, 1150.000, "AV-0002"},
    {6, 45, 380.000, "AV-0003"},
};

const CreditNote supplierCreditNotes[] = {
    {1, 118, 420.000, "AV-HZ-031"},
    {3, 100, 310.000, "AV-CCB-12"},
};

// One instrument of a payment. For a supplier, a cheque is a cheque of the account's book,
// and a bill, a transfer or cash is issued from `account` or the main register.
struct Line {
    const char *nature;
    // For an "Avoir" line the amount stays 0 and the credit note's total is used in its place.
    double amount = 0;
    // Counts toward the money a payment allocates: lineTotal adds it to the amount.
    double discount = 0;
    int due = noDate;               // cheques and bills
    const char *number = nullptr;   // cheque or bill number
    const char *bank = nullptr;     // drawer's bank (customers)
    const char *account = nullptr;  // the company's account concerned
    int creditNote = 0;             // "Avoir": the credit note used
};

struct Payment {
    int party, ago;
    std::vector<Line> lines;
    std::vector<int> invoices = {};  // allocated in this order while money is left
    double carried = 0;         // left unallocated by the party's previous payment
    double openingBalance = 0;  // part applied to the party's opening balance
    int settlesUnpaidOf = 0;    // the payment whose "Impayé" line this one regularises
};

// Numbered by rank, in date order, so that each payment sees the situation before it.
const std::vector<Payment> customerPayments = {
    {1, 150, {{"Chèque", 3240.500, 0, 140, "4471203", "BNA"}}, {1}},
    {4, 146, {{.nature = "Virement", .amount = 4120.500, .account = "BIAT"}}, {}, 0, 4120.500},
    {7, 130, {{"Effet", 5000.000, 0, 70, "LC 209314", "Amen Bank"}, {"Espèce", 4400.000, 12.750}}, {3}},
    {2, 125, {{"Espèce", 1265.400}}, {4}},
    {5, 124, {{"Chèque", 1890.300, 0, 120, "5520314", "STB"}}, {10}},
    {6, 118, {{"Chèque", 2000.000, 0, 110, "0918275", "BH Bank"}, {"Chèque", 2380.000, 0, 80, "0918276", "BH Bank"}}, {5}},
    {3, 112, {{.nature = "Virement", .amount = 2145.800, .account = "STB"}}, {6}},
    {9, 100, {{"Effet", 4000.000, 0, 60, "LC 774120", "UIB"}}, {7}},
    // The cheque of payment 5 came back unpaid after its deposit.
    {5, 99, {{"Impayé", 1890.300, 0, noDate, "5520314", "STB", "BIAT"}}},
    {7, 90, {{.nature = "Avoir", .creditNote = 2}, {"Chèque", 7490.900, 0, 75, "3309127", "Zitouna Banque"}}, {14}},
    {12, 85, {{"Espèce", 1500.000}, {"Effet", 2480.000, 0, -20, "LC 118532", "BNA"}}, {8}},
    {4, 66, {{"Chèque", 5870.000, 0, 50, "6602481", "Attijari Bank"}}, {2}},
    {1, 58, {{"Chèque", 2740.000, 20.000, -25, "4471388", "BNA"}}, {9}},
    {5, 45, {{"Espèce", 1890.300}, {"Chèque", 2340.000, 0, -10, "5520377", "STB"}}, {24}, 0, 0, 9},
    {3, 30, {{"Chèque", 2870.000, 0, -5, "2210654", "Amen Bank"}}, {18}},
    {11, 20, {{"Espèce", 2000.000}}, {15}},
    {11, 8, {{"Espèce", 1790.500}}, {29}, 470.000},
};

// The "Impayé" payment lists no invoices, so spend leaves its whole 6470.000 as IMPUTATION, and it
// feeds no cheque, bill, transfer or expense.
const std::vector<Payment> supplierPayments = {
    {1, 150, {{"Chèque", 8450.000, 0, 120, "4501", nullptr, "BIAT"}}, {1}},
    {2, 140, {{"Effet", 4320.600, 0, 80, "EF-0001", nullptr, "STB"}}, {2}},
    {1, 100, {{.nature = "Virement", .amount = 5600.000, .account = "BIAT"}}, {}, 0, 5600.000},
    {3, 95, {{"Chèque", 6470.000, 0, 95, "7302", nullptr, "AMEN"}, {.nature = "Avoir", .creditNote = 2}}, {3}},
    {4, 80, {{"Espèce", 2130.000}}, {4, 10}},
    {2, 50, {{.nature = "Virement", .amount = 3250.000, .account = "STB"}}, {9}},
    {6, 40, {{"Effet", 3560.000, 0, -30, "EF-0002", nullptr, "AMEN"}}, {7}},
    {5, 38, {{"Effet", 2340.800, 0, -25, "EF-0003", nullptr, "BIAT"}}, {5}},
    // The cheque of payment 4 came back unpaid: the supplier claims it again.
    {3, 30, {{"Impayé", 6470.000, 0, noDate, "7302", "AMEN"}}},
    {1, 25, {{"Chèque", 7500.000, 0, -15, "4506", nullptr, "BIAT"}, {.nature = "Avoir", .creditNote = 1}}, {6}},
};

// Customer cheques and bills taken to the bank: (payment, line) from 1 and 0.
struct LineRef {
    // payment is 1-based like payment numbers; line is a 0-based index into that payment's lines.
    int payment, line;
};

struct Deposit {
    const char *account;
    int ago;
    const char *slip;
    std::vector<LineRef> lines;
};

// Each line referenced here becomes "Versé" on its customer line, and its amount adds to the
// deposit total.
const Deposit chequeDeposits[] = {
    {"BIAT", 108, "BV-1021", {{1, 0}, {6, 0}, {5, 0}}},
    {"STB", 48, "BV-2207", {{6, 1}, {10, 1}, {12, 0}}},
};

// The single bill remittance; its lines are customer bills, numbered apart from the cheque
// deposits.
const Deposit billRemittance = {"AMEN", 72, "BE-0315", {{3, 0}, {8, 0}}};

// The unpaid cheque's notice, kept on its deposit line.
constexpr LineRef bouncedCheque = {5, 0};
// Written as DATEPREAVIS on the deposit line of the bounced cheque only.
constexpr int bouncedNoticeAgo = 102;

struct Operation {
    const char *account;
    int ago;
    const char *label;
    double amount;
    const char *reference = nullptr;
};

// Each deposit's value date is one day after it.
const Operation cashDeposits[] = {
    {"BIAT", 178, "Versement fonds de roulement", 40000.000, "VE-0001"},
    {"STB", 176, "Versement fonds de roulement", 25000.000, "VE-0002"},
    {"AMEN", 170, "Versement fonds de roulement", 15000.000, "VE-0003"},
    {"BIAT", 115, "Versement recettes clients", 5665.400, "VE-0004"},
};

// Each withdrawal funds the main cash register the same day.
const Operation withdrawals[] = {
    {"BIAT", 160, "Retrait alimentation caisse", 3000.000},
    {"STB", 95, "Retrait alimentation caisse", 2000.000},
    {"BIAT", 35, "Retrait alimentation caisse", 2500.000},
};

// Fee operations name their type by this text in their reference.
const char *const feeTypes[] = {
    "Frais de tenue de compte", "Commission sur remise", "Frais de virement", "Agios débiteurs", "Frais de chéquier",
};

// `reference` is the fee type here.
const Operation fees[] = {
    {"BIAT", 150, "Frais de tenue de compte", 35.400, "Frais de tenue de compte"},
    {"BIAT", 107, "Commission remise chèques", 12.500, "Commission sur remise"},
    {"BIAT", 90, "Frais de tenue de compte", 35.400, "Frais de tenue de compte"},
    {"AMEN", 71, "Commission remise effets", 18.750, "Commission sur remise"},
    {"STB", 50, "Frais de virement", 8.850, "Frais de virement"},
};

struct Cancellation {
    const char *account, *cheque;
    int ago;
};

// Each is written to CHEQUE_ANNULER and set "Annulé" in the cheque book, the cheque matched by
// account code and number.
const Cancellation cancelledCheques[] = {{"BIAT", "4504", 105}, {"AMEN", "7301", 96}};

// Issued cheques the bank has since cashed, announced or returned, as set in the cheque pane.
struct ChequeState {
    const char *account, *cheque, *state;
};

// Applied after every issued cheque is set "En circulation", so these states replace it.
const ChequeState laterStates[] = {
    {"BIAT", "4501", "Validé"},            {"BIAT", "4502", "Validé"}, {"BIAT", "4503", "Impayé Régularisé"},
    {"STB", "1201", "Préavis Régularisé"}, {"STB", "1202", "Impayé"},  {"AMEN", "7302", "Préavis"},
};

// A cheque or bill the company issues; cheques and bills paying suppliers are added from
// the supplier payments.
struct Issue {
    QString account;
    int ago;
    QString label;
    double amount;
    QString number;
    int due;
    QString expenseType;
    // 1-based rank in commitments; 0 for none, written as null.
    int commitment = 0;
    // Written as the bill's payee; cheques do not write it.
    QString payee = {};
};

struct Commitment {
    int ago;
    const char *label;
    double amount;
    // Due date in days before today; negative lies in the future.
    int dueAgo;
    const char *expenseType;
};

// Numbered by rank; a commitment paid by an issued cheque is marked settled.
const Commitment commitments[] = {
    {100, "Échéance leasing camion Isuzu", 1250.000, -20, "Leasing"},
    {60, "Assurance flotte véhicules", 2100.000, 20, "Assurances"},
    {30, "Loyer dépôt Charguia, trimestre suivant", 5400.000, -15, "Loyer"},
    {20, "Acompte provisionnel impôt sur les sociétés", 3800.000, -40, "Impôts et taxes"},
    {10, "Renouvellement licence logiciel de gestion", 1450.000, -25, "Informatique"},
};

struct Guarantee {
    const char *account;
    int ago;
    const char *label;
    double amount, blocked;
    // End of validity in days before today; negative lies in the future.
    int untilAgo;
};

const Guarantee authorisations[] = {
    {"BIAT", 170, "Facilité de caisse", 30000.000, 0, -195},
    {"STB", 120, "Crédit de gestion", 50000.000, 10000.000, -245},
};

const Guarantee guarantees[] = {
    {"BIAT", 90, "Caution provisoire, appel d'offres du Ministère de la Santé", 5000.000, 500.000, -90},
    {"AMEN", 45, "Caution définitive, marché de l'Office du Commerce de Tunisie", 12000.000, 1200.000, -320},
};

// Must equal one of the register names, since supplier cash payments and bank withdrawals are
// booked to it by that text.
const char *const mainRegister = "Caisse principale";
const char *const registers[] = {"Caisse principale", "Caisse dépôt Sfax"};

struct CashMovement {
    const char *till;
    int ago;
    const char *label;
    double amount;
    const char *expenseType = nullptr;
};

// Merged with the withdrawals into the register fundings, all sorted by date.
const CashMovement fundings[] = {
    {"Caisse principale", 178, "Fonds de caisse initial", 1500.000},
    {"Caisse dépôt Sfax", 150, "Fonds de caisse initial", 800.000},
    {"Caisse dépôt Sfax", 70, "Alimentation caisse", 600.000},
};

// Appended after the cash payments to suppliers, then all sorted by date before writing.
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

const char *const agendaTypes[] = {"RENDEZ-VOUS", "APPEL", "RÉUNION", "RELANCE", "VISITE CLIENT", "ÉCHÉANCE"};

struct AgendaEntry {
    const char *nature;
    int ago;
    double hour;  // 9.30 is half past nine
    const char *subject, *action;
    const char *outcome;  // none while pending
    const char *urgency;
};

// An entry without an outcome gets no DATEPOINTAGE; the others are marked done on their own day.
const AgendaEntry agenda[] = {
    {"RENDEZ-VOUS", 150, 9.30, "Négociation tarifs Huilerie Zitouna", "Remise de 2 % obtenue", "Trés bien réalisée", "Urgent"},
    {"RELANCE", 120, 14.00, "Relance solde Comptoir du Sahel", "Virement reçu", "réalisée", "Ordinaire"},
    {"APPEL", 102, 10.15, "Chèque impayé Ben Youssef", "Régularisation promise", "bien réalisée", "Trés Urgent"},
    {"RÉUNION", 75, 11.00, "Point trésorerie avec la BIAT", "Facilité de caisse maintenue", "réalisée", "Ordinaire"},
    {"VISITE CLIENT", 50, 16.30, "Visite Hôtel Les Jasmins", "À replanifier", "Reportée", "Ordinaire"},
    {"RÉUNION", 30, 9.00, "Comité de direction mensuel", nullptr, "Annulée", "Ordinaire"},
    {"RELANCE", 5, 15.00, "Relance Dar d'Or, solde ancien", "Rendez-vous fixé", "bien réalisée", "Urgent"},
    {"APPEL", 0, 10.00, "Confirmer la livraison Sotudis", nullptr, nullptr, "Urgent"},
    {"RENDEZ-VOUS", -7, 11.30, "Chargé de clientèle STB", nullptr, nullptr, "Urgent"},
    {"VISITE CLIENT", -14, 14.30, "Visite Sté Sfaxienne de Distribution", nullptr, nullptr, "Ordinaire"},
    {"ÉCHÉANCE", -15, 9.00, "Échéance chèque BIAT n° 4506", nullptr, nullptr, "Trés Urgent"},
};

struct Contact {
    const char *number, *name, *relation, *company, *email, *messaging;
};

const Contact directory[] = {
    {"71 334 210", "Hédi Mansour", "Client", "Dar d'Or", "h.mansour@dardor.tn", nullptr},
    {"98 452 117", "Fethi Hamrouni", "Client", "Comptoir du Sahel", "f.hamrouni@csahel.tn", "fethi.hamrouni"},
    {"72 280 500", "Inès Khelifi", "Client", "Hôtel Les Jasmins", "economat@lesjasmins.tn", nullptr},
    {"74 462 318", "Anis Kammoun", "Client", "Sté Sfaxienne de Distribution", "achats@ssd.com.tn", "anis.kammoun"},
    {"74 681 220", "Nabil Ellouze", "Fournisseur", "Huilerie Zitouna", "commercial@zitouna-huile.tn", nullptr},
    {"78 455 310", "Samir Ayari", "Fournisseur", "Minoterie du Nord", "s.ayari@minoterie-nord.tn", nullptr},
    {"71 448 902", "Lotfi Ben Ammar", "Transporteur", "Transports Ben Ammar", "lotfi@tba.tn", nullptr},
    {"71 940 600", "Rania Oueslati", "Banque", "BIAT Charguia", "rania.oueslati@biat.com.tn", nullptr},
    {"70 145 220", "Moez Dridi", "Banque", "STB Ariana", "m.dridi@stb.com.tn", nullptr},
    {"74 228 310", "Yosra Chtourou", "Banque", "Amen Bank Sfax Centre", "y.chtourou@amenbank.com.tn", nullptr},
    {"71 255 300", "Mohamed Ghannouchi", "Expert-comptable", "Cabinet Ghannouchi & Associés", "contact@ghannouchi-audit.tn", nullptr},
    {"80 100 321", "Service clients STEG", "Administration", "STEG", nullptr, nullptr},
};

// Linear search by code; an unknown code throws, which aborts the fill.
const Account &account(const QString &code)
{
    for (const Account &candidate : accounts)
        if (code == text(candidate.code))
            return candidate;
    throw StoreError(QStringLiteral("Compte inconnu : %1").arg(code));
}

QString invoiceReference(int number)
{
    // For example invoice 7 gives FV-0007.
    return QStringLiteral("FV-%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The "Libellé Pièce" of a payment line, as a user would type it.
QString wording(const Line &l, const CreditNote *note, bool received)
{
    // note must be given for an "Avoir" line, since its reference is read through it.
    const QString nature = text(l.nature);
    if (nature == QStringLiteral("Espèce"))
        return QStringLiteral("Espèces");
    if (nature == QStringLiteral("Avoir"))
        return QStringLiteral("Avoir %1").arg(text(note->reference));
    if (nature == QStringLiteral("Virement"))
        return received ? QStringLiteral("Virement reçu") : QStringLiteral("Virement émis");
    if (nature == QStringLiteral("Impayé"))
        return QStringLiteral("Chèque %1 n° %2 impayé").arg(text(l.bank), text(l.number));
    // A customer cheque with its drawer's bank reads "Chèque <bank> n° <number>"; a supplier
    // cheque has no bank and reads "Chèque n° 4501".
    return l.bank ? QStringLiteral("%1 %2 n° %3").arg(nature, text(l.bank), text(l.number))
                  : QStringLiteral("%1 n° %2").arg(nature, text(l.number));
}

bool isInstrument(const QString &nature)
{
    // Cheques and bills carry a due date and a drawer, and only they name the customer as holder.
    return nature == QStringLiteral("Chèque") || nature == QStringLiteral("Effet");
}

// ---- Writing it ---------------------------------------------------------------------

class Demo {
public:
    Demo(const QSqlDatabase &db, const QDate &today) : db(db), today(today) {}

    // The payment steps fill cheques, bills, transfers, cashExpenses and customerLineLg before the
    // bank, deposit and cash steps read them. settledTotals sums allocations written earlier, and
    // each situation query sees the invoices and payments inserted before it.
    void fill()
    {
        company();
        parties();
        invoicesAndCreditNotes();
        customerPaymentsWithLines();
        supplierPaymentsWithLines();
        bankAccounts();
        issuedInstruments();
        deposits();
        bankOperations();
        guaranteesAndAuthorisations();
        cash();
        agendaAndDirectory();
        settledTotals();
    }

private:
    QSqlDatabase db;
    QDate today;

    // Filled while the payments are written, written with the bank and cash.
    std::vector<Issue> cheques, bills;
    // A transfer met while writing payments, written to VIREMENT in date order.
    struct Transfer {
        QString account;
        int ago;
        QString label;
        double amount;
        // True for money received from a customer, false for one sent to a supplier.
        bool received;
    };
    std::vector<Transfer> transfers;
    // A cash expense from a supplier payment or from the expense table, written to DEPENSE in date
    // order.
    struct Expense {
        QString till;
        int ago;
        QString label, type;
        double amount;
    };
    std::vector<Expense> cashExpenses;
    // deposits() reads it with at(), so a deposit naming a line never written throws and aborts
    // the fill.
    std::map<std::pair<int, int>, int> customerLineLg;  // (payment, line) -> LG

    // For example ago 10 gives ten days before today, ago -7 a week ahead, and noDate a null date.
    QVariant day(int ago) const { return ago == noDate ? QVariant() : QVariant(today.addDays(-ago)); }

    // Prepared once; callers run it again with new values for each row.
    QSqlQuery statement(const char *sql)
    {
        QSqlQuery query(db);
        prepare(query, text(sql));
        return query;
    }

    // The update has no where clause, so every row of SOCIETE is set; no row is inserted.
    void company()
    {
        QSqlQuery update = statement(
            "update SOCIETE set RAISON_SOCIAL = ?, ADRESSE = ?, TELEPHONE = ?, FAXE = ?, ACTIVITE = ?, BANQUE = ?, "
            "TVA = ?, FORME_JURIDIQUE = ?, REGISTRE_COMMERCE = ?, INTEGRATION = ?, CHEMINBASE = ?, INTEGRATIONACHAT = ?");
        run(update, {text("Société Méditerranéenne de Négoce"), text("Zone Industrielle Charguia II, 2035 Tunis"),
                     text("71 940 512"), text("71 940 513"), text("Négoce"), text("BIAT Charguia"),
                     text("1234567/A/M/000"), text("SARL"), text("B0123452015"), text("N"), QVariant(), text("N")});
    }

    void parties()
    {
        Insert representative(db, "REPRESENTANT", "CODE, NOMPRENOM, CIN, TELEPHONE");
        for (const Representative &r : representatives)
            representative({text(r.code), text(r.name), text(r.cin), text(r.phone)});

        Insert customer(db, "CLIENT",
                        "CLIENT, IDENTITE, ADRESSE, TELEPHONE, TELEFAX, CONTACTER, ACTIVITE, REPORT, REPRESENTANT, "
                        "NOMREPRESENTANT, REGLEMENT, REGSOLDEINITIAL, DATEREPORT, CLIENT1");
        // Codes follow rank from 1 to match the party numbers of invoices and payments; CLIENT1 is
        // C with the code on three digits, so 3 gives C003.
        int code = 0;
        for (const Customer &c : customers) {
            ++code;
            const Representative &r = representatives[c.representative];
            // The settled totals start at 0 and are filled by settledTotals once the allocations
            // exist.
            customer({code, text(c.name), text(c.address), text(c.phone), textOrNull(c.fax), text(c.contact),
                      text(c.function), c.opening, text(r.code), text(r.name), 0.0, 0.0,
                      c.opening != 0 ? day(openingBalanceAgo) : QVariant(),
                      QStringLiteral("C%1").arg(code, 3, 10, QLatin1Char('0'))});
        }

        Insert supplier(db, "FOURNIS",
                        "FOURNIS, IDENTITE, ADRESSE, TELEPHONE, TELFAX, CONTACTER, FONCTION, REPORT, REGLEMENT, "
                        "DATEREPORT, REGSOLDEINITIAL");
        code = 0;
        for (const Supplier &s : suppliers) {
            ++code;
            supplier({code, text(s.name), text(s.address), text(s.phone), textOrNull(s.fax), text(s.contact),
                      text(s.function), s.opening, 0.0, s.opening != 0 ? day(openingBalanceAgo) : QVariant(), 0.0});
        }
    }

    void invoicesAndCreditNotes()
    {
        Insert customerInvoice(db, "CLIFACTURE",
                               "NFACTURE, CLIENT, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, REPRESENTANT, "
                               "NOMREPRESENTANT, REFERENCE, CLIENT1");
        int number = 0;
        for (const Invoice &i : customerInvoices) {
            ++number;
            const Customer &c = customers[i.party - 1];
            const Representative &r = representatives[c.representative];
            // REGLE starts at 0 for every invoice; the customer's code is written again in CLIENT1
            // in its C003 form.
            customerInvoice({number, i.party, day(i.ago), i.total, text(c.name), text(c.address), 0.0, text(r.code),
                             text(r.name), invoiceReference(number),
                             QStringLiteral("C%1").arg(i.party, 3, 10, QLatin1Char('0'))});
        }

        Insert supplierInvoice(db, "FRSFACTURE",
                               "NFACTURE, FOURNIS, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, REFERENCE, TYPEDEPENSE");
        number = 0;
        for (const Invoice &i : supplierInvoices) {
            const Supplier &s = suppliers[i.party - 1];
            // The increment runs inside the value list, before binding, so invoices are numbered
            // 1, 2 and so on.
            supplierInvoice({++number, i.party, day(i.ago), i.total, text(s.name), text(s.address), 0.0,
                             text(i.reference), textOrNull(i.expenseType)});
        }

        // Credit notes used by a payment get its number there.
        Insert customerNote(db, "CLIAVOIR",
                            "NAVOIR, DATELE, CLIENT, IDENTITE, REPRESENTANT, NOMREPRESENTANT, TOTAL, REFERENCECOM");
        number = 0;
        for (const CreditNote &n : customerCreditNotes) {
            const Customer &c = customers[n.party - 1];
            const Representative &r = representatives[c.representative];
            customerNote({++number, day(n.ago), n.party, text(c.name), text(r.code), text(r.name), n.total,
                          text(n.reference)});
        }

        Insert supplierNote(db, "FRSAVOIR", "NUMERO, REFERENCE, DATELE, FOURNIS, IDENTITE, ADRESSE, TOTAL");
        number = 0;
        for (const CreditNote &n : supplierCreditNotes) {
            const Supplier &s = suppliers[n.party - 1];
            supplierNote({++number, text(n.reference), day(n.ago), n.party, text(s.name), text(s.address), n.total});
        }
    }

    // What a payment spends, in the order a user would: the unpaid item it regularises,
    // the opening balance, then the listed invoices while money is left.
    struct Spending {
        double toAllocate = 0;   // REPORT + TOTALREG + TOTALREMISE
        double regularised = 0;  // on the unpaid item
        std::vector<std::pair<int, double>> invoices;  // invoice, amount
        double left = 0;         // IMPUTATION
    };

    // Money to spend is carried plus lineTotal. It goes first to the unpaid item, then to the
    // opening balance, then to each listed invoice up to what is still open on it. settled lasts
    // across the payments of one kind, so an invoice paid in parts takes only its rest. For
    // example customer payment 17 has 470.000 carried and 1790.500 in cash, 2260.500 in all, which
    // settles invoice 29 (2260.500) and leaves 0.
    static Spending spend(const Payment &p, double lineTotal, double unpaidLeft, std::map<int, double> &settled,
                          const Invoice *invoiceTable)
    {
        Spending s;
        s.toAllocate = round3(p.carried + lineTotal);
        double rest = s.toAllocate;
        s.regularised = std::min(unpaidLeft, rest);
        rest = round3(rest - s.regularised - p.openingBalance);
        for (int number : p.invoices) {
            const double open = round3(invoiceTable[number - 1].total - settled[number]);
            const double part = std::min(open, rest);
            // An invoice already settled, or no money left, adds no allocation.
            if (part <= 0)
                continue;
            settled[number] = round3(settled[number] + part);
            s.invoices.emplace_back(number, part);
            rest = round3(rest - part);
        }
        s.left = rest;
        return s;
    }

    // The situation a new payment shows, as the payment screen reads it for its party.
    struct Situation {
        // Written to the payment header as SOLDE, ENCOURS and ECHEANCE.
        double balance, outstanding, falling;
    };

    // Runs the database's situation procedure for the party and date and reads its first row; no
    // row counts as a failure. finish() releases the result so the same prepared query can run
    // again for the next payment.
    Situation situation(QSqlQuery &procedure, int party, const QVariant &date)
    {
        run(procedure, {party, date});
        if (!procedure.next())
            throw StoreError(procedure.lastError().text());
        Situation s{round3(procedure.value(0).toDouble()), round3(procedure.value(1).toDouble()),
                    round3(procedure.value(2).toDouble())};
        procedure.finish();
        return s;
    }

    // Looks in the cheque deposits first, then in the bill remittance; null means the line was
    // never taken to the bank.
    static const Deposit *depositHolding(int payment, int line)
    {
        for (const Deposit &d : chequeDeposits)
            for (const LineRef &ref : d.lines)
                if (ref.payment == payment && ref.line == line)
                    return &d;
        for (const LineRef &ref : billRemittance.lines)
            if (ref.payment == payment && ref.line == line)
                return &billRemittance;
        return nullptr;
    }

    // Credit note lines count the note's total. For example supplier payment 4: cheque 6470.000
    // plus credit note 2 of 310.000 gives 6780.000, the total of invoice 3.
    static double lineTotal(const Payment &p, const CreditNote *notes)
    {
        double total = 0;
        for (const Line &l : p.lines)
            total += (l.creditNote ? notes[l.creditNote - 1].total : l.amount) + l.discount;
        return round3(total);
    }

    void customerPaymentsWithLines()
    {
        Insert header(db, "CLIENTREG",
                      "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, CLIENT, IDENTITE, ADRESSE, REPORT, MTREGSOLDE, "
                      "ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL, REPRESENTANT, NOMREPRESENTANT");
        Insert line(db, "CLIENTREGDETAIL",
                    "NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, DTVIREMENT, COMPTE, ETATPIECE, "
                    "NUMEROPIECE, TITULAIRECHEQUE, BANQUE, LIBELLECOMPTE, NUMEROCOMPTE, DATEREGIMPAYE, DATEAVOIR, "
                    "NUMEROAVOIR");
        Insert allocation(db, "CLIENTREGFACT", "NREGLEMENT, NFACTURE, DATELE, IMPUTATION, MONTANTFACTURE, MONTANTREGLE");
        Insert regularisation(db, "CLIENTREGIMPAYE", "NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT");
        QSqlQuery useNote = statement("update CLIAVOIR set NUMREGLEMENT = ? where NAVOIR = ?");
        QSqlQuery procedure = statement("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONCLIENT(?, ?)");

        std::map<int, double> settled;
        std::map<int, std::pair<int, double>> unpaid;  // payment -> its "Impayé" line and what is left of it
        // Runs across every payment rather than restarting per payment, so each line gets its own
        // number in CLIENTREGDETAIL.
        int lg = 0;
        for (int number = 1; number <= int(customerPayments.size()); ++number) {
            const Payment &p = customerPayments[number - 1];
            const Customer &c = customers[p.party - 1];
            const Representative &r = representatives[c.representative];
            const QVariant date = day(p.ago);
            // settlesUnpaidOf 0 matches no payment, since payments count from 1, so no unpaid
            // money is regularised.
            const auto item = unpaid.find(p.settlesUnpaidOf);
            // For example payment 14 has 4230.300 of lines against the 1890.300 left unpaid from
            // payment 9: 1890.300 is regularised and 2340.000 settles invoice 24, leaving 0.
            const Spending s = spend(p, lineTotal(p, customerCreditNotes),
                                     item == unpaid.end() ? 0.0 : item->second.second, settled, customerInvoices);
            // Read before this payment's header is inserted, so it shows the situation just before
            // this payment.
            const Situation now = situation(procedure, p.party, date);
            header({number, date, 0.0, 0.0, p.party, text(c.name), text(c.address), p.carried, p.openingBalance,
                    now.outstanding, now.balance, now.falling, s.left, text("N"), text(r.code), text(r.name)});

            for (int index = 0; index < int(p.lines.size()); ++index) {
                const Line &l = p.lines[index];
                const QString nature = text(l.nature);
                const Deposit *deposit = depositHolding(number, index);
                const CreditNote *note = l.creditNote ? &customerCreditNotes[l.creditNote - 1] : nullptr;
                const QString piece = wording(l, note, true);
                QVariant settledOn;
                if (nature == QStringLiteral("Impayé")) {
                    // lg + 1 is the number this line is about to get, kept so the regularising
                    // payment can name it; the date of the later payment that settles it becomes
                    // DATEREGIMPAYE.
                    unpaid[number] = {lg + 1, l.amount};
                    for (const Payment &later : customerPayments)
                        if (later.settlesUnpaidOf == number)
                            settledOn = day(later.ago);
                }
                const QString accountNumber = l.account ? text(account(text(l.account)).number) : QString();
                // Values follow the table's column order: LIBELLECOMPTE takes the number of the
                // line's own account, and NUMEROCOMPTE the number of the account it was deposited
                // on. DTVIREMENT is set only for transfers; TITULAIRECHEQUE holds the customer's
                // name for cheques, bills and unpaid lines.
                line({number, ++lg, piece, nature, note ? note->total : l.amount, l.discount, day(l.due),
                      nature == QStringLiteral("Virement") ? date : QVariant(), textOrNull(l.account),
                      deposit ? QVariant(QStringLiteral("Versé")) : QVariant(), textOrNull(l.number),
                      isInstrument(nature) || nature == QStringLiteral("Impayé") ? QVariant(text(c.name)) : QVariant(),
                      textOrNull(l.bank), textOrNull(accountNumber),
                      deposit ? QVariant(text(account(text(deposit->account)).number)) : QVariant(), settledOn,
                      note ? day(note->ago) : QVariant(), note ? QVariant(text(note->reference)) : QVariant()});
                // deposits() cites the line by this number as LGREGLEMENT.
                customerLineLg[{number, index}] = lg;
                // Marks the credit note as used by this payment.
                if (note)
                    run(useNote, {number, l.creditNote});
                // The bank side of a received transfer, later written to VIREMENT.
                if (nature == QStringLiteral("Virement"))
                    transfers.push_back({text(l.account), p.ago, QStringLiteral("Virement reçu %1").arg(text(c.name)),
                                         l.amount, true});
            }

            // Only when unpaid money was found, in which case item is valid. What is left of the
            // unpaid item drops, so a later payment could settle only the rest.
            if (s.regularised > 0) {
                regularisation({p.settlesUnpaidOf, item->second.first, number, s.regularised});
                item->second.second = round3(item->second.second - s.regularised);
            }
            for (const auto &[invoice, amount] : s.invoices)
                allocation({number, invoice, date, amount, customerInvoices[invoice - 1].total, settled[invoice]});
        }
    }

    // Mirrors the customer payments without unpaid regularisation. Each line also feeds the bank
    // or cash side: cheques and bills to issue, transfers to book, or cash expenses on the main
    // register.
    void supplierPaymentsWithLines()
    {
        Insert header(db, "FRSREG",
                      "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, FOURNIS, IDENTITE, ADRESSE, REPORT, MTREGSOLDE, "
                      "ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL");
        Insert line(db, "FRSREGDETAIL",
                    "NREGLEMENT, LG, PIECE, NATURE, MONTANT, REMISE, ECHEANCE, COMPTE, DTVIREMENT, LIBELLECOMPTE, "
                    "NUMEROPIECE, NUMEROAVOIR, DATEAVOIR, DATEVALEUR");
        Insert allocation(db, "FRSREGFACT", "NREGLEMENT, NFACTURE, DATELE, MONTANTFACTURE, IMPUTATION, MONTANTREGLE");
        QSqlQuery procedure = statement("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONFRS(?, ?)");

        std::map<int, double> settled;
        int lg = 0;
        for (int number = 1; number <= int(supplierPayments.size()); ++number) {
            const Payment &p = supplierPayments[number - 1];
            const Supplier &supplier = suppliers[p.party - 1];
            const QString name = text(supplier.name);
            const QVariant date = day(p.ago);
            const Spending s = spend(p, lineTotal(p, supplierCreditNotes), 0.0, settled, supplierInvoices);
            const Situation now = situation(procedure, p.party, date);
            header({number, date, 0.0, 0.0, p.party, name, text(supplier.address), p.carried, p.openingBalance,
                    now.outstanding, now.balance, now.falling, s.left, text("N")});

            for (const Line &l : p.lines) {
                const QString nature = text(l.nature);
                const CreditNote *note = l.creditNote ? &supplierCreditNotes[l.creditNote - 1] : nullptr;
                // Cut to 30 characters, so a long supplier name is truncated.
                const QString payTo = QStringLiteral("Règl. %1").arg(name).left(30);
                const QString piece = wording(l, note, false);
                // Lines without a due date fall due on the payment day, as the payment screen posts them.
                const QVariant due = l.due == noDate ? date : day(l.due);
                const QString accountNumber = l.account ? text(account(text(l.account)).number) : QString();
                // DATEVALEUR repeats the due date; the account code goes to COMPTE and its number
                // to LIBELLECOMPTE.
                line({number, ++lg, piece, nature, note ? note->total : l.amount, l.discount, due, textOrNull(l.account),
                      nature == QStringLiteral("Virement") ? date : QVariant(), textOrNull(accountNumber),
                      textOrNull(l.number), note ? QVariant(text(note->reference)) : QVariant(),
                      note ? day(note->ago) : QVariant(), due});

                // Cheque, bill and cash lines take the expense type of the payment's first listed
                // invoice, so such payments must list one. "Avoir" and "Impayé" lines feed
                // nothing.
                if (nature == QStringLiteral("Chèque"))
                    cheques.push_back({text(l.account), p.ago, payTo, l.amount, text(l.number), l.due,
                                       text(supplierInvoices[p.invoices.front() - 1].expenseType), 0, name});
                else if (nature == QStringLiteral("Effet"))
                    bills.push_back({text(l.account), p.ago, payTo, l.amount, text(l.number), l.due,
                                     text(supplierInvoices[p.invoices.front() - 1].expenseType), 0, name});
                else if (nature == QStringLiteral("Virement"))
                    transfers.push_back({text(l.account), p.ago, QStringLiteral("Virement %1").arg(name), l.amount, false});
                else if (nature == QStringLiteral("Espèce"))
                    cashExpenses.push_back({text(mainRegister), p.ago, payTo,
                                            text(supplierInvoices[p.invoices.front() - 1].expenseType), l.amount});
            }
            for (const auto &[invoice, amount] : s.invoices)
                allocation({number, invoice, date, supplierInvoices[invoice - 1].total, amount, settled[invoice]});
        }
    }

    void bankAccounts()
    {
        Insert bankAccount(db, "COMPTE_BANCAIRE", "CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE, OBLIGATIONS, CAUTION");
        Insert book(db, "CARNET_CHEQUE",
                    "NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN, BANQUE, LIBELLECOMPTE, DATELE, NCOMPTE");
        Insert cheque(db, "CHEQUE", "NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT");
        // Books are numbered from 1, and each cheque carries its book's number as CODE_CARNET.
        int number = 0;
        for (const Account &a : accounts) {
            bankAccount({text(a.code), text(a.bank), text(a.branch), text(a.number), a.obligations, a.guarantees});
            // Book numbers carry leading zeros; the cheques do not.
            const int last = a.firstCheque + 24;
            // For example 4501 becomes 0004501 on the book, while its cheques are written as 4501
            // to 4525.
            book({++number, text(a.code), QStringLiteral("%1").arg(a.firstCheque, 7, 10, QLatin1Char('0')),
                  QStringLiteral("%1").arg(last, 7, 10, QLatin1Char('0')), text(a.bank), text(a.number),
                  day(openingBalanceAgo), text(a.number)});
            for (int n = a.firstCheque; n <= last; ++n)
                cheque({text(a.code), number, QString::number(n), text("Valable")});
        }
    }

    void issuedInstruments()
    {
        // Cheques issued outside supplier payments; the last one pays commitment 2.
        const Issue otherCheques[] = {
            {text("BIAT"), 140, text("Loyer dépôt Charguia"), 1800.000, text("4502"), 140, text("Loyer")},
            {text("STB"), 130, text("Cotisations CNSS"), 2450.000, text("1201"), 130, text("Charges sociales")},
            {text("BIAT"), 110, text("Loyer dépôt Charguia"), 1800.000, text("4503"), 110, text("Loyer")},
            {text("STB"), 60, text("Facture STEG"), 640.250, text("1202"), 60, text("Électricité et eau")},
            {text("BIAT"), 20, text("Assurance flotte véhicules"), 2100.000, text("4507"), 20, text("Assurances"), 2},
        };
        cheques.insert(cheques.end(), std::begin(otherCheques), std::end(otherCheques));
        // This bill pays commitment 1, which is then marked settled.
        bills.push_back({text("BIAT"), 45, text("Échéance leasing camion"), 1250.000, text("EF-L0112"), 40,
                         text("Leasing"), 1, text("Tunisie Leasing")});
        // A larger ago comes first, so the oldest is written first; the sort is stable, so on the
        // same day supplier payment cheques stay ahead of the others.
        const auto byDate = [](const Issue &a, const Issue &b) { return a.ago > b.ago; };
        std::stable_sort(cheques.begin(), cheques.end(), byDate);
        std::stable_sort(bills.begin(), bills.end(), byDate);

        Insert cheque(db, "EMISSION_CHEQUE",
                      "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE, DATE_EMISSION, DATE_ECHEANCE, "
                      "BANQUE, NCOMPTE, TYPEDEPENSE, NUMENGAGEMENT");
        // An issued cheque leaves the book's "Valable" cheques and circulates.
        QSqlQuery circulate = statement("update CHEQUE set ETAT = ?, LIBELLE = ?, DATELE = ?, MONTANT = ?, ECHEANCE = ? "
                                        "where NUMEROCOMPTE = ? and NUMERO = ?");
        int number = 0;
        for (const Issue &i : cheques) {
            const Account &a = account(i.account);
            cheque({++number, i.account, i.label, i.amount, i.number, day(i.ago), day(i.due), text(a.bank),
                    text(a.number), textOrNull(i.expenseType), i.commitment ? QVariant(i.commitment) : QVariant()});
            // The book cheque is found by account code and by number as text, so the number must
            // be written as in CHEQUE, without leading zeros.
            run(circulate, {text("En circulation"), i.label, day(i.ago), i.amount, day(i.due), i.account, i.number});
        }
        // Runs after every cheque is in circulation, so these states stand last.
        QSqlQuery moveOn = statement("update CHEQUE set ETAT = ? where NUMEROCOMPTE = ? and NUMERO = ?");
        for (const ChequeState &c : laterStates)
            run(moveOn, {text(c.state), text(c.account), text(c.cheque)});

        Insert bill(db, "EMISSION_EFFET",
                    "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_EMISSION, BANQUE, NCOMPTE, ECHEANCE, LIEU, "
                    "NUMEROEFFET, TYPEDEPENSE, ALORDREDE, NUMENGAGEMENT");
        number = 0;
        for (const Issue &i : bills) {
            const Account &a = account(i.account);
            bill({++number, i.account, i.label, i.amount, day(i.ago), text(a.bank), text(a.number), day(i.due),
                  text("Tunis"), i.number, textOrNull(i.expenseType), i.payee,
                  i.commitment ? QVariant(i.commitment) : QVariant()});
        }

        Insert cancellation(db, "CHEQUE_ANNULER", "LG, CODE_COMPTE, NUMEROCHEQUE, DATE_ANNULATION, BANQUE, NCOMPTE");
        number = 0;
        for (const Cancellation &c : cancelledCheques) {
            const Account &a = account(text(c.account));
            cancellation({++number, text(c.account), text(c.cheque), day(c.ago), text(a.bank), text(a.number)});
            // Reuses the circulation update, with amount and due date set to null.
            run(circulate, {text("Annulé"), text("Chèque annulé"), day(c.ago), QVariant(), QVariant(), text(c.account),
                            text(c.cheque)});
        }

        Insert commitment(db, "ENGAGEMENTS", "LG, DATELE, LIBELLE, MONTANT, DATEENGAGEMENT, ETAT, TYPEDEPENSE");
        number = 0;
        for (const Commitment &c : commitments) {
            ++number;
            const auto paysIt = [number](const Issue &i) { return i.commitment == number; };
            // A commitment is paid when any issued cheque or bill names its rank; it is then
            // marked "Réglé", otherwise ETAT stays null.
            const bool paid = std::any_of(cheques.begin(), cheques.end(), paysIt)
                || std::any_of(bills.begin(), bills.end(), paysIt);
            commitment({number, day(c.ago), text(c.label), c.amount, day(c.dueAgo),
                        paid ? QVariant(QStringLiteral("Réglé")) : QVariant(), text(c.expenseType)});
        }
    }

    void deposits()
    {
        Insert chequeDeposit(db, "VERSEMENTCHEQUE", "LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL, BANQUE, NCOMPTE");
        Insert chequeLine(db, "VERSEMENTCHEQUEDETAIL",
                          "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, NUMEROCHEQUE, "
                          "BANQUETIRE, NUMEROREGLEMENT, TITULAIREDUCHEQUE, DATEPREAVIS");
        Insert remittance(db, "VERSEMENTEFFET", "LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TYPEE, TOTAL, BANQUE, NCOMPTE");
        Insert billLine(db, "VERSEMENTEFFETDETAIL",
                        "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, NUMEROREGLEMENT, "
                        "BANQUETIRE, DATECREATION, NUMEROEFFET");

        // Sums the amounts of the referenced lines; for example the first cheque deposit gives
        // 3240.500 + 2000.000 + 1890.300 = 7130.800.
        const auto total = [](const Deposit &d) {
            double sum = 0;
            for (const LineRef &ref : d.lines)
                sum += customerPayments[ref.payment - 1].lines[ref.line].amount;
            return round3(sum);
        };
        // Cheque line numbers run across both cheque deposits; bill lines start again at 1 for the
        // single remittance.
        int number = 0, lineNumber = 0;
        for (const Deposit &d : chequeDeposits) {
            const Account &a = account(text(d.account));
            chequeDeposit({++number, text(d.account), text(d.slip), day(d.ago), total(d), text(a.bank), text(a.number)});
            for (const LineRef &ref : d.lines) {
                const Payment &p = customerPayments[ref.payment - 1];
                const Line &l = p.lines[ref.line];
                const Customer &c = customers[p.party - 1];
                // Only this line gets a notice date.
                const bool bounced = ref.payment == bouncedCheque.payment && ref.line == bouncedCheque.line;
                chequeLine({number, ++lineNumber, p.party, text(c.name), text(c.city), l.amount,
                            customerLineLg.at({ref.payment, ref.line}), day(l.due), text(l.number), text(l.bank),
                            ref.payment, text(c.name), bounced ? day(bouncedNoticeAgo) : QVariant()});
            }
        }

        const Deposit &d = billRemittance;
        const Account &a = account(text(d.account));
        // Bills remitted for collection ("2"), not for discount.
        remittance({1, text(d.account), text(d.slip), day(d.ago), text("2"), total(d), text(a.bank), text(a.number)});
        lineNumber = 0;
        for (const LineRef &ref : d.lines) {
            const Payment &p = customerPayments[ref.payment - 1];
            const Line &l = p.lines[ref.line];
            const Customer &c = customers[p.party - 1];
            // DATECREATION is the day of the payment that brought the bill.
            billLine({1, ++lineNumber, p.party, text(c.name), text(c.city), l.amount,
                      customerLineLg.at({ref.payment, ref.line}), day(l.due), ref.payment, text(l.bank), day(p.ago),
                      text(l.number)});
        }
    }

    void bankOperations()
    {
        Insert cashDeposit(db, "VERSEMENT",
                           "LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT, DATE_VALEUR, NUMERO_BORDEREAU, "
                           "BANQUE, NCOMPTE");
        int number = 0;
        for (const Operation &o : cashDeposits) {
            const Account &a = account(text(o.account));
            // The value date is one day after the deposit: ago 178 gives 177 days back.
            cashDeposit({++number, text(o.account), text(o.label), o.amount, day(o.ago), day(o.ago - 1),
                         text(o.reference), text(a.bank), text(a.number)});
        }

        Insert withdrawal(db, "RETRET",
                          "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET, DATE_VALEUR, BANQUE, NCOMPTE");
        number = 0;
        for (const Operation &o : withdrawals) {
            const Account &a = account(text(o.account));
            withdrawal({++number, text(o.account), text(o.label), o.amount, day(o.ago), day(o.ago), text(a.bank),
                        text(a.number)});
        }

        // Customer and supplier transfers are sorted into one date order, oldest first, before
        // being numbered.
        std::stable_sort(transfers.begin(), transfers.end(), [](const Transfer &a, const Transfer &b) { return a.ago > b.ago; });
        Insert transfer(db, "VIREMENT",
                        "LG, DATELE, LIBELLE, MONTANT, EMISRECU, COMPTE, BANQUE, NUMEROCOMPTE, DATEVALEUR, NUMEROPIECE");
        number = 0;
        for (const Transfer &t : transfers) {
            const Account &a = account(t.account);
            ++number;
            // Labels are cut to 40 characters; EMISRECU is "2" for received and "1" for sent; the
            // piece number follows the sorted rank, so the first is VIR-0001.
            transfer({number, day(t.ago), t.label.left(40), t.amount, t.received ? text("2") : text("1"), t.account,
                      text(a.bank), text(a.number), day(t.ago), QStringLiteral("VIR-%1").arg(number, 4, 10, QLatin1Char('0'))});
        }

        Insert feeType(db, "FRAISBANCAIRES", "LIBELLE");
        for (const char *type : feeTypes)
            feeType({text(type)});
        Insert fee(db, "IMPUTATION_FRAIS",
                   "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_IMPUTATION, DATE_VALEUR, BANQUE, NCOMPTE, TYPEFRAIS");
        number = 0;
        for (const Operation &o : fees) {
            const Account &a = account(text(o.account));
            // TYPEFRAIS takes the reference, which holds the fee type.
            fee({++number, text(o.account), text(o.label), o.amount, day(o.ago), day(o.ago), text(a.bank),
                 text(a.number), text(o.reference)});
        }
    }

    void guaranteesAndAuthorisations()
    {
        Insert authorisation(db, "AUTORISATION",
                             "LG, COMPTE, DATE_AUTORISATION, MONTANT_AUTORISE, MONTANT_BLOQUE, LIBELLE, DATE_ECHEANCE, "
                             "BANQUE, NCOMPTE");
        int number = 0;
        for (const Guarantee &g : authorisations) {
            const Account &a = account(text(g.account));
            authorisation({++number, text(g.account), day(g.ago), g.amount, g.blocked, text(g.label), day(g.untilAgo),
                           text(a.bank), text(a.number)});
        }

        Insert guarantee(db, "CAUTION",
                         "LG, DATELE, BANQUE, CODECOMPTE, NUMEROCOMPTE, LIBELLE, DATEEFFET, DATEVALIDITE, MONTANTBLOQUE, "
                         "MONTANCAUTION");
        number = 0;
        for (const Guarantee &g : guarantees) {
            const Account &a = account(text(g.account));
            // DATEEFFET repeats the guarantee's own date.
            guarantee({++number, day(g.ago), text(a.bank), text(g.account), text(a.number), text(g.label), day(g.ago),
                       day(g.untilAgo), g.blocked, g.amount});
        }
    }

    void cash()
    {
        Insert till(db, "CAISSE", "LIBELLE");
        for (const char *name : registers)
            till({text(name)});
        Insert type(db, "TYPE_DEPENSE", "LIBELLE");
        for (const char *name : expenseTypes)
            type({text(name)});

        struct Funding {
            QString till;
            int ago;
            QString label;
            double amount;
        };
        std::vector<Funding> all;
        for (const CashMovement &f : fundings)
            all.push_back({text(f.till), f.ago, text(f.label), f.amount});
        // Each bank withdrawal also funds the main register the same day, labelled with the bank's
        // name.
        for (const Operation &w : withdrawals)
            all.push_back({text(mainRegister), w.ago, QStringLiteral("Retrait %1").arg(text(account(text(w.account)).bank)),
                           w.amount});
        // Stable by date, oldest first; LG follows this order.
        std::stable_sort(all.begin(), all.end(), [](const Funding &a, const Funding &b) { return a.ago > b.ago; });
        Insert funding(db, "ALIMENTATION_CAISSE", "LG, CODE_CAISSE, DATE_ALIMENTATION, MONTANT, LIBELLE");
        int number = 0;
        for (const Funding &f : all)
            funding({++number, f.till, day(f.ago), f.amount, f.label});

        for (const CashMovement &e : expenses)
            cashExpenses.push_back({text(e.till), e.ago, text(e.label), text(e.expenseType), e.amount});
        // Supplier cash payments and the expense table are merged into one date order before
        // numbering.
        std::stable_sort(cashExpenses.begin(), cashExpenses.end(),
                         [](const Expense &a, const Expense &b) { return a.ago > b.ago; });
        Insert expense(db, "DEPENSE", "LG, CODE_CAISSE, LIBELLE, TYPE_DEPENSE, MONTANT, DATE_IMPUTATION");
        number = 0;
        for (const Expense &e : cashExpenses)
            expense({++number, e.till, e.label, e.type, e.amount, day(e.ago)});
    }

    void agendaAndDirectory()
    {
        Insert type(db, "TYPEAGENDA", "TYPEAGENDA");
        for (const char *name : agendaTypes)
            type({text(name)});
        Insert entry(db, "AGENDA", "NUMERO, NATURE, HEURE, OBJET, DATEPOINTAGE, ACTION, SATISFAIT, URGENCE, DATELE");
        int number = 0;
        for (const AgendaEntry &a : agenda)
            entry({++number, text(a.nature), a.hour, text(a.subject), a.outcome ? day(a.ago) : QVariant(),
                   textOrNull(a.action), textOrNull(a.outcome), text(a.urgency), day(a.ago)});

        Insert contact(db, "REPERTOIRETELEPHONE", "NUMERO, NOMPRENOM, NATURERELATION, SOCIETE, EMAIL, MSNSKYPE");
        for (const Contact &c : directory)
            contact({text(c.number), text(c.name), text(c.relation), text(c.company), textOrNull(c.email),
                     textOrNull(c.messaging)});
    }

    // A party's settled total is what its payments put on invoices; the part put on the
    // opening balance is kept apart.
    void settledTotals()
    {
        QSqlQuery query(db);
        // Runs after every allocation is written. REGLEMENT sums each party's IMPUTATION over its
        // allocations, and REGSOLDEINITIAL sums MTREGSOLDE over its payments; coalesce gives 0 to
        // a party with none.
        for (const char *sql : {
                 "update CLIENT C set "
                 "REGLEMENT = (select coalesce(sum(F.IMPUTATION), 0) from CLIENTREGFACT F "
                 "join CLIENTREG R on R.NREGLEMENT = F.NREGLEMENT where R.CLIENT = C.CLIENT), "
                 "REGSOLDEINITIAL = (select coalesce(sum(R.MTREGSOLDE), 0) from CLIENTREG R where R.CLIENT = C.CLIENT)",
                 "update FOURNIS S set "
                 "REGLEMENT = (select coalesce(sum(F.IMPUTATION), 0) from FRSREGFACT F "
                 "join FRSREG R on R.NREGLEMENT = F.NREGLEMENT where R.FOURNIS = S.FOURNIS), "
                 "REGSOLDEINITIAL = (select coalesce(sum(R.MTREGSOLDE), 0) from FRSREG R where R.FOURNIS = S.FOURNIS)",
             }) {
            // Executed without binding, since these statements take no values.
            if (!query.exec(text(sql)))
                throw StoreError(query.lastError().text());
        }
    }
};

} // namespace

void DemoCompany::fill(QSqlDatabase db, const QDate &today)
{
    // The whole fill is one transaction on the given connection.
    if (!db.transaction())
        throw StoreError(db.lastError().text());
    try {
        Demo(db, today).fill();
        if (!db.commit())
            throw StoreError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}
