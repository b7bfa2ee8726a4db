/*
 * Fills the demo customer side: representatives, customers, invoices and credit notes, then
 * payments with their lines, invoice allocations and unpaid regularisations. Everything is
 * numbered by rank from 1, so customer, invoice, credit note and payment numbers are indexes plus
 * one, and table entries refer to each other by those numbers. The payment loop carries two maps
 * between iterations (what each invoice has had settled, and what is left of each unpaid line), so
 * payments must be in date order and an "Impayé" payment must come before the one that settles it.
 * Customers' settled totals are written last, from the inserted allocations and headers.
 */
#include "CustomerDemo.h"

#include "PaymentStory.h"

#include <QSqlQuery>

using namespace Demo;

namespace {

// A sales representative; customers point at one by index.
struct Representative {
    const char *code, *name, *cin, *phone;
};

const Representative representatives[] = {
    {"R01", "Karim Ben Salah", "05123456", "98 456 123"},
    {"R02", "Sonia Trabelsi", "07654321", "22 318 947"},
    {"R03", "Mehdi Jaziri", "08876543", "55 702 418"},
};

struct Customer {
    const char *name, *address, *phone, *fax, *contact, *function;
    int representative;  // index in representatives
    double opening = 0;
    int term = 0; // days of payment term
};

// Codes are their rank, from 1. Names fit the 30 characters of the copies made on deposit
// lines, supplier invoices and payments. The one with a payment term has an invoice not yet
// due, so that the aged balance shows every age.
const Customer customers[] = {
    {"Dar d'Or", "12 Rue de Marseille, 1000 Tunis", "71 334 210", "71 334 211", "Hédi Mansour", "Gérant", 0, 2350.000},
    {"Épicerie Fine El Manar", "Centre Commercial El Manar, 2092 Tunis", "71 887 402", nullptr, "Leïla Gharbi", "Acheteuse", 0},
    {"Supérette Ennasr", "88 Avenue Hédi Nouira, 2037 Ariana", "70 836 115", "70 836 116", "Walid Chaabane", "Gérant", 1},
    {"Comptoir du Sahel", "Route de Monastir km 3, 4000 Sousse", "73 226 940", "73 226 941", "Fethi Hamrouni", "Directeur", 2, 4120.500},
    {"Alimentation Ben Youssef", "7 Rue Ali Belhouane, 8000 Nabeul", "72 285 630", nullptr, "Mourad Ben Youssef", "Gérant", 2},
    {"Hôtel Les Jasmins", "Zone Touristique, 8050 Hammamet", "72 280 500", "72 280 501", "Inès Khelifi", "Économe", 1, 1780.000},
    {"Sté Sfaxienne de Distribution", "Route de Tunis km 5, 3000 Sfax", "74 462 318", "74 462 319", "Anis Kammoun", "Dir. achats", 2},
    {"Restaurant La Médina", "21 Rue Jamaa Zitouna, 1008 Tunis", "71 563 207", nullptr, "Slim Baccouche", "Gérant", 0},
    {"Marché Frais du Lac", "Rue du Lac Léman, Les Berges du Lac, 1053 Tunis", "71 965 480", "71 965 481", "Amel Ferchichi", "Acheteuse", 1, 0, 30},
    {"Boulangerie Pâtisserie Zied", "30 Avenue de la République, 7000 Bizerte", "72 431 596", nullptr, "Zied Mabrouk", "Gérant", 0},
    {"Cafés Ennakhla", "5 Rue de Kairouan, 3100 Kairouan", "77 231 874", nullptr, "Hichem Saidi", "Gérant", 2, 950.000},
    {"Groupe Carthage Traiteur", "14 Rue Hannibal, 2016 Carthage", "71 733 052", "71 733 053", "Rym Bouzid", "Comptable", 1},
};

// Each invoice is {customer code, days back, total}; its number is its rank, so {4, 168, 5870.000}
// is invoice 2 of customer 4.
const std::vector<Invoice> invoices = {
    {1, 172, 3240.500}, {4, 168, 5870.000}, {7, 165, 9412.750}, {2, 160, 1265.400}, {6, 155, 4380.000},
    {3, 150, 2145.800}, {9, 146, 6730.200}, {12, 141, 3980.000}, {1, 137, 2760.000}, {5, 132, 1890.300},
    {8, 128, 1245.600}, {10, 121, 985.450}, {4, 116, 7215.000}, {7, 110, 8640.900}, {11, 104, 1530.000},
    {6, 98, 3960.000}, {2, 92, 1410.250}, {3, 85, 2870.000}, {9, 79, 5125.600}, {12, 73, 4450.000},
    {1, 66, 3015.750}, {4, 60, 6320.000}, {7, 53, 10275.400}, {5, 47, 2340.000}, {8, 40, 1685.200},
    {6, 34, 4790.000}, {10, 27, 1120.800}, {3, 20, 3340.000}, {11, 13, 2260.500}, {9, 6, 4875.300},
};


// Each note is {customer code, days back, total, reference}; a payment line cites it by rank.
const std::vector<CreditNote> creditNotes = {
    {4, 120, 640.000, "AV-0001"},
    {7, 95, 1150.000, "AV-0002"},
    {6, 45, 380.000, "AV-0003"},
};

// Numbered by rank, in date order.
const std::vector<Payment> payments = {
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

// Lines of these natures, and "Impayé" lines, get the customer's name as cheque holder.
bool isInstrument(const QString &nature)
{
    return nature == QStringLiteral("Chèque") || nature == QStringLiteral("Effet");
}

// customerCode(7) gives "C007"; the padding is three digits, so 1000 would give "C1000".
QString customerCode(int party)
{
    return QStringLiteral("C%1").arg(party, 3, 10, QLatin1Char('0'));
}

// Representatives go in first, since each customer copies its representative's code and name.
void parties(const Rows &rows)
{
    Insert representative = rows.insert("REPRESENTANT", "CODE, NOMPRENOM, CIN, TELEPHONE");
    for (const Representative &r : representatives)
        representative({text(r.code), text(r.name), text(r.cin), text(r.phone)});

    Insert customer = rows.insert("CLIENT",
                                  "CLIENT, IDENTITE, ADRESSE, TELEPHONE, TELEFAX, CONTACTER, ACTIVITE, REPORT, "
                                  "REPRESENTANT, NOMREPRESENTANT, REGLEMENT, REGSOLDEINITIAL, DATEREPORT, CLIENT1, "
                                  "DELAIPAIEMENT");
    int code = 0;
    for (const Customer &c : customers) {
        ++code;
        // c.representative must be 0 to 2, the indexes of representatives.
        const Representative &r = representatives[c.representative];
        // REGLEMENT and REGSOLDEINITIAL start at 0 and are set once all payments are written;
        // DATEREPORT is set only when there is an opening balance.
        customer({code, text(c.name), text(c.address), text(c.phone), textOrNull(c.fax), text(c.contact),
                  text(c.function), c.opening, text(r.code), text(r.name), 0.0, 0.0,
                  c.opening != 0 ? rows.day(openingBalanceAgo) : QVariant(), customerCode(code), c.term});
    }
}

void invoicesAndCreditNotes(const Rows &rows)
{
    Insert invoice = rows.insert("CLIFACTURE",
                                 "NFACTURE, CLIENT, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, REPRESENTANT, "
                                 "NOMREPRESENTANT, REFERENCE, CLIENT1");
    // The invoice number is the rank, and the reference follows it: number 1 gives "FV-0001".
    int number = 0;
    for (const Invoice &i : invoices) {
        ++number;
        // Codes start at 1, hence the minus one.
        const Customer &c = customers[i.party - 1];
        const Representative &r = representatives[c.representative];
        // REGLE is written as 0.
        invoice({number, i.party, rows.day(i.ago), i.total, text(c.name), text(c.address), 0.0, text(r.code),
                 text(r.name), QStringLiteral("FV-%1").arg(number, 4, 10, QLatin1Char('0')), customerCode(i.party)});
    }

    // Credit notes used by a payment get its number there.
    Insert note = rows.insert("CLIAVOIR",
                              "NAVOIR, DATELE, CLIENT, IDENTITE, REPRESENTANT, NOMREPRESENTANT, TOTAL, REFERENCECOM");
    // The counter is reused for notes, which start again at 1; NUMREGLEMENT stays unset until a
    // payment uses the note.
    number = 0;
    for (const CreditNote &n : creditNotes) {
        const Customer &c = customers[n.party - 1];
        const Representative &r = representatives[c.representative];
        note({++number, rows.day(n.ago), n.party, text(c.name), text(r.code), text(r.name), n.total,
              text(n.reference)});
    }
}

// Cheques and bills are written in the portfolio: the bank's deposits take them from there.
void paymentsWithLines(const Rows &rows)
{
    Insert header = rows.insert("CLIENTREG",
                                "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, CLIENT, IDENTITE, ADRESSE, REPORT, "
                                "MTREGSOLDE, ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL, REPRESENTANT, "
                                "NOMREPRESENTANT");
    Insert line = rows.insert("CLIENTREGDETAIL",
                              "NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, DTVIREMENT, COMPTE, "
                              "NUMEROPIECE, TITULAIRECHEQUE, BANQUE, LIBELLECOMPTE, DATEREGIMPAYE, DATEAVOIR, "
                              "NUMEROAVOIR");
    Insert allocation = rows.insert("CLIENTREGFACT",
                                    "NREGLEMENT, NFACTURE, DATELE, IMPUTATION, MONTANTFACTURE, MONTANTREGLE");
    Insert regularisation = rows.insert("CLIENTREGIMPAYE", "NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT");
    // Marks a credit note with the number of the payment that uses it.
    QSqlQuery useNote = rows.statement("update CLIAVOIR set NUMREGLEMENT = ? where NAVOIR = ?");
    // Called for each payment before its header is inserted, so its figures come from earlier rows
    // only.
    QSqlQuery procedure = rows.statement("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONCLIENT(?, ?)");

    // Invoice number to amount settled so far; passed to spend and written as MONTANTREGLE.
    std::map<int, double> settled;
    std::map<int, std::pair<int, double>> unpaid;  // payment -> its "Impayé" line and what is left of it
    // Counts lines across all payments and is never reset, so each LG in CLIENTREGDETAIL is
    // distinct.
    int lg = 0;
    for (int number = 1; number <= int(payments.size()); ++number) {
        const Payment &p = payments[number - 1];
        const Customer &c = customers[p.party - 1];
        const Representative &r = representatives[c.representative];
        const QVariant date = rows.day(p.ago);
        // A payment that names no earlier unpaid payment finds nothing, and spend gets 0 to
        // regularise.
        const auto item = unpaid.find(p.settlesUnpaidOf);
        const Spending s = spend(p, creditNotes, item == unpaid.end() ? 0.0 : item->second.second, settled, invoices);
        const Situation now = situation(procedure, p.party, date);
        // TOTALREG and TOTALREMISE are written as 0, IMPUTATION takes s.left, and SOLDEINITIAL is
        // "N".
        header({number, date, 0.0, 0.0, p.party, text(c.name), text(c.address), p.carried, p.openingBalance,
                now.outstanding, now.balance, now.falling, s.left, text("N"), text(r.code), text(r.name)});

        for (const Line &l : p.lines) {
            const QString nature = text(l.nature);
            const CreditNote *note = noteOf(l, creditNotes);
            QVariant settledOn;
            // An "Impayé" line records lg + 1, its own LG since the increment comes in the insert
            // below, and its amount. The payment that settles it gives the date: payment 9's line
            // is dated by payment 14, which is 45 days back.
            if (nature == QStringLiteral("Impayé")) {
                unpaid[number] = {lg + 1, l.amount};
                for (const Payment &later : payments)
                    if (later.settlesUnpaidOf == number)
                        settledOn = rows.day(later.ago);
            }
            // A named account is written as its account number, looked up through rows.account.
            const QString accountNumber = l.account ? rows.account(text(l.account)).number : QString();
            // A credit-note line carries the note's total as its amount, its date and its
            // reference; DTVIREMENT is set only for "Virement".
            line({number, ++lg, wording(l, note, true), nature, note ? note->total : l.amount, l.discount,
                  rows.day(l.due), nature == QStringLiteral("Virement") ? date : QVariant(), textOrNull(l.account),
                  textOrNull(l.number),
                  isInstrument(nature) || nature == QStringLiteral("Impayé") ? QVariant(text(c.name)) : QVariant(),
                  textOrNull(l.bank), textOrNull(accountNumber), settledOn, note ? rows.day(note->ago) : QVariant(),
                  note ? QVariant(text(note->reference)) : QVariant()});
            // The note now belongs to this payment.
            if (note)
                run(useNote, {number, l.creditNote});
        }

        // The regularisation names the unpaid payment and its line LG; what is left is reduced and
        // rounded to three decimals.
        if (s.regularised > 0) {
            regularisation({p.settlesUnpaidOf, item->second.first, number, s.regularised});
            item->second.second = round3(item->second.second - s.regularised);
        }
        // One allocation per invoice paid, with the invoice total and settled[invoice] as it
        // stands after spend.
        for (const auto &[invoice, amount] : s.invoices)
            allocation({number, invoice, date, amount, invoices[invoice - 1].total, settled[invoice]});
    }

    // A customer's settled total is what its payments put on invoices; the part put on the
    // opening balance is kept apart.
    rows.exec("update CLIENT C set "
              "REGLEMENT = (select coalesce(sum(F.IMPUTATION), 0) from CLIENTREGFACT F "
              "join CLIENTREG R on R.NREGLEMENT = F.NREGLEMENT where R.CLIENT = C.CLIENT), "
              "REGSOLDEINITIAL = (select coalesce(sum(R.MTREGSOLDE), 0) from CLIENTREG R where R.CLIENT = C.CLIENT)");
}

} // namespace

// Order matters: invoices and payments refer to customers, and payments to invoices and credit
// notes.
void CustomerDemo::fill(const Rows &rows)
{
    parties(rows);
    invoicesAndCreditNotes(rows);
    paymentsWithLines(rows);
}
