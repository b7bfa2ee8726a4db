// The supplier side of the bulk generator: invoices, commitments, payments and their
// allocations. A cheque paid takes the next leaf of its account's book and is issued.
#include "BulkSides.h"

#include <QStringList>

namespace BulkRows {

namespace {

// partyName and partyAddress take this salt; changing it changes every supplier's name and address
// on the invoice and payment rows.
constexpr quint64 supplierSalt = 7; // the suppliers' names, as written by the customer side
const char *const expenseTypes[] = {"Marchandises", "Transport", "Loyer", "Électricité", "Entretien"};

// Natures of a supplier payment line, with their share in percent.
struct Nature {
    const char *name;
    int share;
};
// The shares add up to 100, so any roll from 0 to 99 in drawNature() lands on one of these
// natures.
constexpr Nature natures[] = {{"Espèce", 20}, {"Chèque", 45}, {"Effet", 15}, {"Virement", 20}};

// run() calls its steps in this order on purpose. payments() reads the ledger that invoices()
// fills, and the cheque leaves taken by commitments() come before those taken by payments in each
// book.
class SupplierSide {
public:
    SupplierSide(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books)
        : w(writer), sizes(sizes), random(random), books(books)
    {
    }

    void run(const Progress &progress)
    {
        // With no suppliers nothing is written, not even the expense types.
        if (sizes.suppliers == 0)
            return;
        const int types = w.insert("TYPE_DEPENSE", "LIBELLE");
        for (const char *type : expenseTypes)
            w.row(types, {QString::fromUtf8(type)});
        invoices();
        progress(QStringLiteral("Factures fournisseurs : %1").arg(sizes.supplierInvoices));
        commitments();
        progress(QStringLiteral("Engagements : %1").arg(sizes.commitments));
        const int payments = this->payments();
        progress(QStringLiteral("Règlements fournisseurs : %1 (%2 lignes)").arg(payments).arg(sizes.supplierPaymentLines));
    }

private:
    Writer &w;
    const BulkGenerator::Sizes &sizes;
    Random &random;
    ChequeBooks &books;
    // The ledger is built empty here and replaced in invoices() once the counts are known.
    Invoices ledger{0, 0};
    // Both counters persist across commitments() and payments(), so EMISSION_CHEQUE line numbers
    // run on from the commitments' cheques into the payments' cheques without restarting.
    int emittedCheques = 0, emittedBills = 0;

    QString expenseType() { return QString::fromUtf8(expenseTypes[random.below(int(std::size(expenseTypes)))]); }

    void invoices()
    {
        const int statement = w.insert("FRSFACTURE", "NFACTURE, FOURNIS, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, "
                                                     "REFERENCE, TYPEDEPENSE");
        const int count = sizes.supplierInvoices;
        ledger = Invoices(count, sizes.suppliers);
        // Invoice dates rise with their numbers, so each supplier's list in the ledger is in date
        // order. REGLE is written as 0, and the reference is padded to seven digits: invoice 42
        // becomes FA0000042.
        for (int number = 1; number <= count; ++number) {
            const int supplier = 1 + random.below(sizes.suppliers);
            const double total = random.amount(500, 40000);
            ledger.add(number, supplier, total);
            w.row(statement, {number, supplier, spread(number - 1, count), total,
                              partyName(supplier, supplierSalt).left(30), partyAddress(supplier, supplierSalt), 0.0,
                              QStringLiteral("FA%1").arg(number, 7, 10, QLatin1Char('0')), expenseType()});
        }
    }

    // Commitments to pay, spread over the period; most of the older ones are paid by an
    // issued cheque of their own.
    void commitments()
    {
        const int statement = w.insert("ENGAGEMENTS", "LG, DATELE, LIBELLE, MONTANT, DATEENGAGEMENT, ETAT, "
                                                      "TYPEDEPENSE, CHEQUEEFFET");
        const int issue = w.insert("EMISSION_CHEQUE", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE, "
                                                      "DATE_EMISSION, DATE_ECHEANCE, BANQUE, NCOMPTE, TYPEDEPENSE, "
                                                      "NUMENGAGEMENT, DATEVALEUR, DATEPOINTAGE");
        // Only commitments due more than 60 days before the period's end can be paid, and then 85
        // times in 100.
        const QDate recent = periodStart.addDays(periodDays - 60);
        for (int lg = 1; lg <= sizes.commitments; ++lg) {
            const QDate date = spread(lg - 1, sizes.commitments);
            // The due date falls 15 to 74 days after the commitment.
            const QDate due = date.addDays(15 + random.below(60));
            const double amount = random.amount(300, 20000);
            const QString type = expenseType();
            const QString libelle = QStringLiteral("%1 échéance %2").arg(type, due.toString(QStringLiteral("MM/yyyy")));
            const bool paid = due < recent && random.chance(85);
            // ETAT is "Réglé" for a paid commitment and null otherwise.
            w.row(statement, {lg, date, libelle, amount, due, paid ? QVariant(QStringLiteral("Réglé")) : QVariant(),
                              type, QStringLiteral("C")});
            if (paid)
                issueCheque(issue, drawAccount(random), due, amount, libelle.left(30), type, lg);
        }
    }

    void issueCheque(int statement, const Account &a, const QDate &date, double amount, const QString &libelle,
                     const QString &type, const QVariant &commitment)
    {
        // A non-null result marks the cheque as confirmed in its book and is written both as
        // DATEVALEUR and as DATEPOINTAGE.
        const QVariant confirmed = pointage(random, date);
        const QString leaf = books.take(a, date, amount, libelle, !confirmed.isNull());
        w.row(statement, {++emittedCheques, QString::fromUtf8(a.code), libelle, amount, leaf, date, date,
                          QString::fromUtf8(a.bank), QString::fromUtf8(a.number), type, commitment, confirmed,
                          confirmed});
    }

    const char *drawNature()
    {
        // Example: a roll of 50 is not below 20 and leaves 30, which is below 45, so the nature is
        // "Chèque".
        int roll = random.below(100);
        for (const Nature &n : natures) {
            if (roll < n.share)
                return n.name;
            roll -= n.share;
        }
        return natures[0].name;
    }

    int payments()
    {
        const int header = w.insert("FRSREG", "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, FOURNIS, IDENTITE, ADRESSE, "
                                              "REPORT, MTREGSOLDE, ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL");
        const int detail = w.insert("FRSREGDETAIL", "NREGLEMENT, LG, PIECE, NATURE, MONTANT, REMISE, ECHEANCE, COMPTE, "
                                                    "DTVIREMENT, LIBELLECOMPTE, NUMEROCOMPTE, NUMEROPIECE");
        const int allocation = w.insert("FRSREGFACT", "NREGLEMENT, NFACTURE, DATELE, IMPUTATION, MONTANTFACTURE, "
                                                      "MONTANTREGLE");
        const int cheque = w.insert("EMISSION_CHEQUE", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE, "
                                                       "DATE_EMISSION, DATE_ECHEANCE, BANQUE, NCOMPTE, TYPEDEPENSE, "
                                                       "NUMENGAGEMENT, DATEVALEUR, DATEPOINTAGE");
        const int bill = w.insert("EMISSION_EFFET", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_EMISSION, "
                                                    "BANQUE, NCOMPTE, ECHEANCE, NUMEROEFFET, ALORDREDE, DATEVALEUR, "
                                                    "DATEPOINTAGE");
        // The leaves of the commitments come first in the books: the payments continue them.
        const int lines = sizes.supplierPaymentLines;
        // Lines per payment are drawn from 1 to 5, three on average, so lines/3 estimates the
        // number of payments. Payment n is dated like index n−1 of that many, and any payment past
        // the estimate shares the last date.
        const int expected = std::max(1, lines / 3);
        const int invoiceCount = sizes.supplierInvoices;
        const QString no = QStringLiteral("N");
        int lg = 0, number = 0;
        while (lg < lines) {
            ++number;
            const QDate date = spread(std::min(number - 1, expected - 1), expected);
            // A supplier with an invoice by then, or any when none is.
            const int issued = int(qint64(invoiceCount) * std::min(number, expected) / expected);
            const int supplier =
                issued > 0 ? ledger.partyOf(1 + random.below(issued)) : 1 + random.below(sizes.suppliers);
            const QString name = partyName(supplier, supplierSalt).left(30);
            // Capped by the lines still to write, so the detail lines add up exactly to
            // supplierPaymentLines.
            const int count = std::min(lines - lg, 1 + random.below(5));
            double paid = 0;
            // The header is written before its lines, and its totals stay at 0.
            w.row(header, {number, date, 0.0, 0.0, supplier, name, partyAddress(supplier, supplierSalt), 0.0, 0.0, 0.0,
                           0.0, 0.0, 0.0, no});
            for (int i = 0; i < count; ++i) {
                const QString nature = QString::fromUtf8(drawNature());
                const double amount = random.amount(200, 12000);
                paid += amount;
                const Account &a = drawAccount(random);
                const QString code = QString::fromUtf8(a.code), bank = QString::fromUtf8(a.bank),
                              account = QString::fromUtf8(a.number);
                QVariant due, piece, compte, transfer;
                if (nature == QStringLiteral("Chèque")) {
                    // A cheque falls due 0 to 44 days after the payment, and its confirmation is
                    // drawn from that due date.
                    due = date.addDays(random.below(45));
                    const QVariant confirmed = pointage(random, due.toDate());
                    piece = books.take(a, date, amount, name, !confirmed.isNull());
                    w.row(cheque, {++emittedCheques, code, name, amount, piece, date, due, bank, account, QVariant(),
                                   QVariant(), confirmed, confirmed});
                } else if (nature == QStringLiteral("Effet")) {
                    // A bill falls due 30 to 119 days after the payment. Its number is its new LG
                    // padded to seven digits after LCF.
                    due = date.addDays(30 + random.below(90));
                    piece = QStringLiteral("LCF%1").arg(++emittedBills, 7, 10, QLatin1Char('0'));
                    const QVariant confirmed = pointage(random, due.toDate());
                    w.row(bill, {emittedBills, code, name, amount, date, bank, account, due, piece, name, confirmed,
                                 confirmed});
                } else if (nature == QStringLiteral("Virement")) {
                    transfer = date;
                    // Every transfer in one payment shares the payment's number as its piece.
                    piece = QStringLiteral("VF%1").arg(number);
                }
                // Cash lines get no account, so their COMPTE, LIBELLECOMPTE and NUMEROCOMPTE stay
                // null.
                if (!piece.isNull() || nature == QStringLiteral("Virement"))
                    compte = code;
                // LG runs on across all payments rather than restarting with each one; PIECE reads
                // as the nature followed by the piece, or the nature alone.
                w.row(detail, {number, ++lg, nature + (piece.isNull() ? QString() : u' ' + piece.toString()), nature,
                               amount, 0.0, due, compte, transfer, compte.isNull() ? QVariant() : bank,
                               compte.isNull() ? QVariant() : account, piece});
            }
            // One payment in four settles the supplier's oldest invoices.
            double rest = round3(paid);
            if (number % 4 == 0)
                for (const Invoices::Part &p : ledger.allocate(supplier, date, rest))
                    w.row(allocation, {number, p.invoice, date, p.amount, ledger.totalOf(p.invoice),
                                       ledger.settledOf(p.invoice)});
        }
        // Runs after every allocation is made, so each supplier's total is final; the return value
        // is the number of payments written.
        settledTotals();
        return number;
    }

    void settledTotals()
    {
        // Goes through add() because this is an update, not an insert. Only suppliers with
        // something settled are updated.
        const int statement = w.add(QStringLiteral("update FOURNIS set REGLEMENT = ? where FOURNIS = ?"));
        for (int supplier = 1; supplier <= sizes.suppliers; ++supplier)
            if (ledger.settledFor(supplier) != 0)
                w.row(statement, {round3(ledger.settledFor(supplier)), supplier});
    }
};

} // namespace

void fillSuppliers(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books,
                   const Progress &progress)
{
    // A temporary side object: run() writes everything before it is destroyed.
    SupplierSide(writer, sizes, random, books).run(progress);
}

} // namespace BulkRows
