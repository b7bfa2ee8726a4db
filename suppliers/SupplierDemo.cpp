/*
 * Writes the demonstration supplier data through the Rows helpers: the constant tables below
 * become rows of FOURNIS, FRSFACTURE, FRSAVOIR, FRSREG with its lines and allocations, and
 * ENGAGEMENTS. Every cross-reference is a 1-based rank. An invoice, credit note or payment names
 * its supplier by its place in suppliers, a payment names its invoices by their place in invoices,
 * and a credit-note line names its note by its place in creditNotes. Payments are written in rank
 * order with one map of settled amounts carried through the loop, and a final update sums the
 * allocations back onto the suppliers.
 */
#include "SupplierDemo.h"

#include "PaymentStory.h"

#include <QSqlQuery>

using namespace Demo;

namespace {

// A supplier row's source. Each pointer is written as text, except fax, which may be null and then
// becomes a SQL null. A nonzero opening balance also gets a carried-forward date.
struct Supplier {
    const char *name, *address, *phone, *fax, *contact, *function;
    double opening = 0;
};

// A supplier's code is its rank here, starting at 1. Reordering these rows changes which supplier
// every invoice, note and payment below points at.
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

// Each row gives the supplier rank, the age handed to rows.day, the total, the supplier's
// reference and an optional expense type. Rows without an expense type get a null TYPEDEPENSE. The
// invoice number is the rank, which the payments' invoice lists use.
const std::vector<Invoice> invoices = {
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


// Numbered by rank from 1, apart from the invoices. A payment line with creditNote 2 stands for
// the second note here, and it takes that note's total as its amount.
const std::vector<CreditNote> creditNotes = {
    {1, 118, 420.000, "AV-HZ-031"},
    {3, 100, 310.000, "AV-CCB-12"},
};

// Numbered by rank, in date order. The bank's issued cheques and bills, its transfers and
// the main register's expenses are derived from their lines.
const std::vector<Payment> payments = {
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

// A commitment row's source: both its date and its due date come from rows.day, one from ago and
// one from dueAgo, and its rank becomes LG.
struct Commitment {
    int ago;
    const char *label;
    double amount;
    int dueAgo;
    const char *expenseType;
};

// Numbered by rank; the issued cheque or bill that pays one marks it settled.
const Commitment engagements[] = {
    {100, "Échéance leasing camion Isuzu", 1250.000, -20, "Leasing"},
    {60, "Assurance flotte véhicules", 2100.000, 20, "Assurances"},
    {30, "Loyer dépôt Charguia, trimestre suivant", 5400.000, -15, "Loyer"},
    {20, "Acompte provisionnel impôt sur les sociétés", 3800.000, -40, "Impôts et taxes"},
    {10, "Renouvellement licence logiciel de gestion", 1450.000, -25, "Informatique"},
};

// Inserts one FOURNIS row per supplier, with the opening balance in REPORT. REGLEMENT and
// REGSOLDEINITIAL start at zero and are recomputed at the end of paymentsWithLines. DATEREPORT is
// set only for a nonzero opening balance, so six of the eight suppliers have none.
void parties(const Rows &rows)
{
    Insert supplier = rows.insert("FOURNIS",
                                  "FOURNIS, IDENTITE, ADRESSE, TELEPHONE, TELFAX, CONTACTER, FONCTION, REPORT, "
                                  "REGLEMENT, DATEREPORT, REGSOLDEINITIAL");
    int code = 0;
    for (const Supplier &s : suppliers) {
        ++code;
        supplier({code, text(s.name), text(s.address), text(s.phone), textOrNull(s.fax), text(s.contact),
                  text(s.function), s.opening, 0.0, s.opening != 0 ? rows.day(openingBalanceAgo) : QVariant(), 0.0});
    }
}

// Invoices copy their supplier's name and address from the table above, not from the database, and
// start with REGLE at zero. Each party must lie between 1 and the number of suppliers, since it
// indexes the array directly.
void invoicesAndCreditNotes(const Rows &rows)
{
    Insert invoice = rows.insert("FRSFACTURE",
                                 "NFACTURE, FOURNIS, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, REFERENCE, TYPEDEPENSE");
    int number = 0;
    for (const Invoice &i : invoices) {
        const Supplier &s = suppliers[i.party - 1];
        invoice({++number, i.party, rows.day(i.ago), i.total, text(s.name), text(s.address), 0.0, text(i.reference),
                 textOrNull(i.expenseType)});
    }

    Insert note = rows.insert("FRSAVOIR", "NUMERO, REFERENCE, DATELE, FOURNIS, IDENTITE, ADRESSE, TOTAL");
    // Credit-note numbers restart at 1, independent of invoice numbers.
    number = 0;
    for (const CreditNote &n : creditNotes) {
        const Supplier &s = suppliers[n.party - 1];
        note({++number, text(n.reference), rows.day(n.ago), n.party, text(s.name), text(s.address), n.total});
    }
}

// Writes one FRSREG header per payment, one FRSREGDETAIL row per line and one FRSREGFACT row per
// invoice the payment is spread on. Payment 4 pays invoice 3 (6780.000) with a 6470.000 cheque and
// the second credit note (310.000). Payment 5 pays invoices 4 and 10 (1150.000 plus 980.000) with
// 2130.000 in cash. Payment 3 names no invoice and puts 5600.000, supplier 1's opening balance, in
// MTREGSOLDE.
void paymentsWithLines(const Rows &rows)
{
    Insert header = rows.insert("FRSREG",
                                "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, FOURNIS, IDENTITE, ADRESSE, REPORT, "
                                "MTREGSOLDE, ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL");
    Insert line = rows.insert("FRSREGDETAIL",
                              "NREGLEMENT, LG, PIECE, NATURE, MONTANT, REMISE, ECHEANCE, COMPTE, DTVIREMENT, "
                              "LIBELLECOMPTE, NUMEROPIECE, NUMEROAVOIR, DATEAVOIR, DATEVALEUR");
    Insert allocation = rows.insert("FRSREGFACT",
                                    "NREGLEMENT, NFACTURE, DATELE, MONTANTFACTURE, IMPUTATION, MONTANTREGLE");
    // Prepared once and run for each payment with the supplier and date. situation reads the
    // balance, the outstanding amount and the falling-due amount from its result.
    QSqlQuery procedure = rows.statement("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONFRS(?, ?)");

    // Kept across all payments and handed to spend each time. Its entry for an invoice is what
    // goes into MONTANTREGLE of that invoice's allocation row.
    std::map<int, double> settled;
    // Line numbers run on across payments instead of restarting for each one, so every
    // FRSREGDETAIL row gets its own LG.
    int lg = 0;
    for (int number = 1; number <= int(payments.size()); ++number) {
        const Payment &p = payments[number - 1];
        const Supplier &supplier = suppliers[p.party - 1];
        const QVariant date = rows.day(p.ago);
        const Spending s = spend(p, creditNotes, 0.0, settled, invoices);
        // Runs before this payment's own rows are inserted.
        const Situation now = situation(procedure, p.party, date);
        // TOTALREG and TOTALREMISE are written as zero. ENCOURS, SOLDE and ECHEANCE take the
        // situation's values, and IMPUTATION takes what spend reports as left.
        header({number, date, 0.0, 0.0, p.party, text(supplier.name), text(supplier.address), p.carried,
                p.openingBalance, now.outstanding, now.balance, now.falling, s.left, text("N")});

        for (const Line &l : p.lines) {
            const QString nature = text(l.nature);
            const CreditNote *note = noteOf(l, creditNotes);
            // Lines without a due date fall due on the payment day, as the payment screen posts them.
            const QVariant due = l.due == noDate ? date : rows.day(l.due);
            // Lines naming an account look up its number through rows.account and store it in
            // LIBELLECOMPTE, beside the account code in COMPTE.
            const QString accountNumber = l.account ? rows.account(text(l.account)).number : QString();
            // A credit-note line takes the note's total as its amount, plus its reference and
            // date. Only a transfer gets a DTVIREMENT, which is the payment day. ECHEANCE and
            // DATEVALEUR both receive the same due date.
            line({number, ++lg, wording(l, note, false), nature, note ? note->total : l.amount, l.discount, due,
                  textOrNull(l.account), nature == QStringLiteral("Virement") ? date : QVariant(),
                  textOrNull(accountNumber), textOrNull(l.number), note ? QVariant(text(note->reference)) : QVariant(),
                  note ? rows.day(note->ago) : QVariant(), due});
        }
        // Each allocation records the invoice's full total beside the part of this payment put on
        // it.
        for (const auto &[invoice, amount] : s.invoices)
            allocation({number, invoice, date, invoices[invoice - 1].total, amount, settled[invoice]});
    }

    // A supplier's settled total is what its payments put on invoices; the part put on the
    // opening balance is kept apart.
    rows.exec("update FOURNIS S set "
              "REGLEMENT = (select coalesce(sum(F.IMPUTATION), 0) from FRSREGFACT F "
              "join FRSREG R on R.NREGLEMENT = F.NREGLEMENT where R.FOURNIS = S.FOURNIS), "
              "REGSOLDEINITIAL = (select coalesce(sum(R.MTREGSOLDE), 0) from FRSREG R where R.FOURNIS = S.FOURNIS)");
}

// Commitments are numbered from 1 in LG and keep their label and expense type as text.
void commitments(const Rows &rows)
{
    Insert commitment = rows.insert("ENGAGEMENTS", "LG, DATELE, LIBELLE, MONTANT, DATEENGAGEMENT, TYPEDEPENSE");
    int number = 0;
    for (const Commitment &c : engagements)
        commitment({++number, rows.day(c.ago), text(c.label), c.amount, rows.day(c.dueAgo), text(c.expenseType)});
}

} // namespace

// Suppliers go first because every later row names a supplier code. Payments come after invoices
// and notes because their lines and allocations name them, and their closing update totals the
// allocations just written.
void SupplierDemo::fill(const Rows &rows)
{
    parties(rows);
    invoicesAndCreditNotes(rows);
    paymentsWithLines(rows);
    commitments(rows);
}
