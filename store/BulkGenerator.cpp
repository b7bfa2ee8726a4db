/*
 * Writes a whole measurement database through one Writer: representatives and bank accounts,
 * customers and suppliers, customer invoices and payments. It then hands the same Writer, Random
 * and a single ChequeBooks to the supplier and bank sides. Generator keeps a ledger of invoices
 * and a running balance per customer, so each payment goes to a customer who owes, every tenth
 * payment is allocated to invoices, and the settled totals are written last from the ledger. fill
 * derives the missing sizes first, logs the run, and either finishes the Writer or abandons it on
 * any exception.
 */
#include "BulkGenerator.h"

#include "BulkSides.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

using namespace BulkRows;

namespace {

// Every Generator starts its Random from this one value.
constexpr quint64 seed = 20240101;
constexpr int allocationEvery = 10;  // one payment in ten is allocated to invoices

// A representative's code and name, written into REPRESENTANT and copied onto customers, invoices
// and payments.
struct Representative {
    const char *code, *name;
};
const Representative representatives[] = {
    {"R01", "Karim Ben Salah"}, {"R02", "Sonia Trabelsi"}, {"R03", "Mehdi Jaziri"},
    {"R04", "Amel Ferchichi"}, {"R05", "Walid Chaabane"},
};

class Generator {
public:
    // Keeps a copy of the sizes but only a reference to progress, which must outlive the
    // Generator.
    Generator(Writer &writer, const BulkGenerator::Sizes &sizes, const std::function<void(const QString &)> &progress)
        : w(writer), sizes(sizes), progress(progress)
    {
    }

    // The order is required. invoices needs the customer count, payments reads the ledger and the
    // balances that customers seeded, settledTotals reads the allocations that payments made, and
    // the bank side reads the payment lines already written. One ChequeBooks serves both remaining
    // sides, so any books the supplier side opens are continued by the bank side.
    void run()
    {
        fixedRows();
        customers();
        suppliers();
        invoices();
        payments();
        settledTotals();
        ChequeBooks books(w);
        fillSuppliers(w, sizes, random, books, progress);
        fillBank(w, sizes, random, books, progress);
    }

private:
    Writer &w;
    const BulkGenerator::Sizes sizes;
    const std::function<void(const QString &)> &progress;
    Random random{seed};

    // Replaced by the real ledger in invoices; it is empty until then.
    Invoices ledger{0, 0};
    std::vector<double> balance;               // per customer, as payments are written
    int counted = 0;                           // invoices already in `balance`
    double invoiced = 0;

    void fixedRows()
    {
        const int representative = w.insert("REPRESENTANT", "CODE, NOMPRENOM");
        for (const Representative &r : representatives)
            w.row(representative, {QString::fromUtf8(r.code), QString::fromUtf8(r.name)});
        // Every account gets the same OBLIGATIONS and CAUTION amounts.
        const int account = w.insert("COMPTE_BANCAIRE", "CODE_COMPTE, BANQUE, NUMERO_COMPTE, OBLIGATIONS, CAUTION");
        for (const Account &a : accounts)
            w.row(account, {QString::fromUtf8(a.code), QString::fromUtf8(a.bank), QString::fromUtf8(a.number),
                            100000.0, 50000.0});
    }

    void customers()
    {
        const int statement = w.insert("CLIENT",
                                       "CLIENT, IDENTITE, ADRESSE, TELEPHONE, CONTACTER, ACTIVITE, REPORT, REPRESENTANT, "
                                       "NOMREPRESENTANT, REGLEMENT, REGSOLDEINITIAL, DATEREPORT, CLIENT1");
        const QDate openingDate = periodStart.addDays(-1);
        const QString contact = QStringLiteral("Gérant");
        // Index 0 is unused, so customer codes 1..N index `balance` directly; each entry starts at
        // the customer's opening balance.
        balance.assign(1, 0.0);
        for (int code = 1; code <= sizes.customers; ++code) {
            // The customer record draws its representative at random, while invoices and payments
            // use representatives[customer % 5], so the two can differ.
            const Representative &r = representatives[random.below(std::size(representatives))];
            // About one customer in five opens with a balance between 100 and 5000, dated the day
            // before the period. REGLEMENT stays 0 until settledTotals.
            const double opening = random.chance(20) ? random.amount(100, 5000) : 0.0;
            balance.push_back(opening);
            // The printed code is C followed by the code padded to six digits: customer 42 prints
            // as C000042.
            w.row(statement, {code, partyName(code, 0), partyAddress(code, 0), phone(code, 0),
                              family(code, 0), contact, opening, QString::fromUtf8(r.code),
                              QString::fromUtf8(r.name), 0.0, 0.0, opening != 0 ? QVariant(openingDate) : QVariant(),
                              QStringLiteral("C%1").arg(code, 6, 10, QLatin1Char('0'))});
        }
        progress(QStringLiteral("Clients : %1").arg(sizes.customers));
    }

    void suppliers()
    {
        const int statement = w.insert("FOURNIS",
                                       "FOURNIS, IDENTITE, ADRESSE, TELEPHONE, CONTACTER, FONCTION, REPORT, REGLEMENT, "
                                       "DATEREPORT, REGSOLDEINITIAL");
        const QString function = QStringLiteral("Commercial");
        for (int code = 1; code <= sizes.suppliers; ++code) {
            // About one supplier in five opens with a balance between 500 and 20000, dated the day
            // before the period.
            const double opening = random.chance(20) ? random.amount(500, 20000) : 0.0;
            w.row(statement, {code, partyName(code, 7), partyAddress(code, 7), phone(code, 7),
                              family(code, 7), function, opening, 0.0,
                              opening != 0 ? QVariant(periodStart.addDays(-1)) : QVariant(), 0.0});
        }
        progress(QStringLiteral("Fournisseurs : %1").arg(sizes.suppliers));
    }

    void invoices()
    {
        // No invoices are written without customers, since each invoice's customer is drawn with
        // random.below(sizes.customers).
        const int count = sizes.customers > 0 ? sizes.invoices : 0;
        const int statement = w.insert("CLIFACTURE",
                                       "NFACTURE, CLIENT, DATELE, TOTAL, IDENTITE, ADRESSE, REGLE, REPRESENTANT, "
                                       "NOMREPRESENTANT, REFERENCE, CLIENT1");
        ledger = Invoices(count, sizes.customers);
        for (int number = 1; number <= count; ++number) {
            const int customer = 1 + random.below(sizes.customers);
            const double total = random.amount(200, 15000);
            // The representative follows the customer code, so all of one customer's invoices
            // share it: customer 7 gets representatives[2].
            const Representative &r = representatives[customer % std::size(representatives)];
            ledger.add(number, customer, total);
            invoiced += total;
            // Dated by spread from its rank, the same spreading that payments use, which
            // chooseCustomer relies on. The reference is FV followed by the number on seven
            // digits, such as FV0000042.
            w.row(statement, {number, customer, spread(number - 1, count), total, partyName(customer, 0),
                              partyAddress(customer, 0), 0.0, QString::fromUtf8(r.code), QString::fromUtf8(r.name),
                              QStringLiteral("FV%1").arg(number, 7, 10, QLatin1Char('0')),
                              QStringLiteral("C%1").arg(customer, 6, 10, QLatin1Char('0'))});
        }
        progress(QStringLiteral("Factures clients : %1").arg(count));
    }

    // One payment line. The QVariant fields stay null unless its nature fills them, and are
    // written that way.
    struct Line {
        int nature;
        double amount, discount;
        QVariant due, transferDate, account, number, holder, bank, accountNumber;
    };

    // Natures in the payment screen's order, with their share of the lines in percent.
    static constexpr const char *natureNames[] = {"Espèce", "Chèque", "Effet", "Virement", "Impayé"};
    // The shares sum to 100, the bound of drawNature's roll.
    static constexpr int natureShares[] = {35, 30, 15, 18, 2};

    int drawNature()
    {
        // Walks the cumulative shares: a roll of 70 passes Espèce (35 left) and Chèque (5 left),
        // then lands on Effet.
        int roll = random.below(100);
        for (int nature = 0; nature < int(std::size(natureShares)); ++nature) {
            if (roll < natureShares[nature])
                return nature;
            roll -= natureShares[nature];
        }
        return 0;
    }

    Line drawLine(const QDate &date, const QString &holder, double mean)
    {
        Line l{};
        l.nature = drawNature();
        // Line amounts are drawn between 0.3 and 1.7 times the mean.
        l.amount = random.amount(mean * 0.3, mean * 1.7);
        // On about 5% of lines, the discount is 1% of the amount rounded to the millime: 123.456
        // gives 1234.56, rounded to 1235, so 1.235.
        l.discount = random.chance(5) ? std::round(l.amount * 10.0) / 1000.0 : 0.0;
        // Drawn for every line whatever its nature, so each line consumes this draw before the
        // switch.
        const QString number = QString::number(1000000 + random.below(9000000));
        switch (l.nature) {
        case 1:  // cheque
        case 2:  // bill
            // A cheque falls due within 60 days of the payment and a bill within 120; a bill's
            // number is prefixed with LC.
            l.due = date.addDays(random.below(l.nature == 1 ? 60 : 120));
            l.number = l.nature == 1 ? number : QStringLiteral("LC ") + number;
            l.holder = holder;
            l.bank = drawerBank(random.next());
            break;
        case 3: {  // transfer to one of the company's accounts
            const Account &a = accounts[random.below(std::size(accounts))];
            l.transferDate = date;
            l.account = QString::fromUtf8(a.code);
            l.accountNumber = QString::fromUtf8(a.number);
            break;
        }
        // An unpaid cheque keeps its number, holder and bank but gets no due date.
        case 4:  // a cheque that came back unpaid
            l.number = number;
            l.holder = holder;
            l.bank = drawerBank(random.next());
            break;
        }
        return l;
    }

    // The customer of a new payment: the most indebted of a few customers already invoiced,
    // so that balances stay mostly positive; `issued` invoices are dated on or before it.
    int chooseCustomer(int issued)
    {
        // Adds each newly issued invoice to its customer's balance once. `counted` only grows, so
        // callers must pass a non-decreasing `issued` no larger than the ledger's count.
        while (counted < issued) {
            ++counted;
            balance[ledger.partyOf(counted)] += ledger.totalOf(counted);
        }
        if (issued == 0)
            return 1 + random.below(sizes.customers);
        // Three draws among the issued invoices' customers keep the largest balance; on a tie, the
        // earlier draw stays.
        int best = ledger.partyOf(1 + random.below(issued));
        for (int candidate = 0; candidate < 2; ++candidate) {
            const int other = ledger.partyOf(1 + random.below(issued));
            if (balance[other] > balance[best])
                best = other;
        }
        return best;
    }

    QString wording(const Line &l, const QString &nature) const
    {
        switch (l.nature) {
        case 0:
            return QStringLiteral("Espèces");
        case 3:
            return QStringLiteral("Virement reçu");
        case 4:
            return QStringLiteral("Chèque n° %1 impayé").arg(l.number.toString());
        default:
            // Cheques and bills read like 'Chèque n° 1234567' or 'Effet n° LC 1234567'.
            return nature + QStringLiteral(" n° ") + l.number.toString();
        }
    }

    void payments()
    {
        const int header = w.insert("CLIENTREG",
                                    "NREGLEMENT, DATELE, TOTALREG, TOTALREMISE, CLIENT, IDENTITE, ADRESSE, REPORT, "
                                    "MTREGSOLDE, ENCOURS, SOLDE, ECHEANCE, IMPUTATION, SOLDEINITIAL, REPRESENTANT, "
                                    "NOMREPRESENTANT");
        const int detail = w.insert("CLIENTREGDETAIL",
                                    "NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, DTVIREMENT, COMPTE, "
                                    "NUMEROPIECE, TITULAIRECHEQUE, BANQUE, LIBELLECOMPTE");
        const int allocation = w.insert("CLIENTREGFACT",
                                        "NREGLEMENT, NFACTURE, DATELE, IMPUTATION, MONTANTFACTURE, MONTANTREGLE");

        // Without customers no lines are written, since chooseCustomer would have no customer to
        // draw.
        const qint64 lines = sizes.customers > 0 ? sizes.paymentLines : 0;
        // A payment has 3 to 7 lines, five on average, which gives this estimate of the number of
        // payments.
        const qint64 expectedPayments = std::max<qint64>(1, lines / 5);
        const int invoiceCount = ledger.count();
        // The lines together settle most of what was invoiced.
        const double mean = lines > 0 ? std::max(20.0, invoiced * 0.85 / double(lines)) : 0.0;
        const QString no = QStringLiteral("N");
        QStringList natures;
        for (const char *name : natureNames)
            natures << QString::fromUtf8(name);

        std::vector<Line> drawn;
        qint64 lg = 0;
        int number = 0, allocations = 0;
        while (lg < lines) {
            ++number;
            // Payments past the expected count keep the last rank, so they share its date and see
            // every invoice.
            const qint64 rank = std::min<qint64>(number - 1, expectedPayments - 1);
            const QDate date = spread(rank, expectedPayments);
            // Counts the invoices issued by this payment's rank, in proportion: with 1000
            // invoices, 200 expected payments and rank 9, that is 1000 × 10 / 200 = 50. The
            // product is taken in 64 bits.
            const int customer = chooseCustomer(int(qint64(invoiceCount) * (rank + 1) / expectedPayments));
            const QString name = partyName(customer, 0);
            const Representative &r = representatives[customer % std::size(representatives)];

            drawn.clear();
            double toAllocate = 0;
            // The last payment is cut to the lines left, so exactly `lines` lines are written.
            const int count = int(std::min<qint64>(lines - lg, 3 + random.below(5)));
            // A payment rarely exceeds what the customer owes.
            const double lineMean = std::max(5.0, std::min(mean, balance[customer] * 0.6 / count));
            for (int i = 0; i < count; ++i) {
                const Line &l = drawn.emplace_back(drawLine(date, name, lineMean));
                // Every line, unpaid ones included, adds its amount and discount to the total to
                // allocate.
                toAllocate += l.amount + l.discount;
                // An unpaid instrument is owed again; everything else is received.
                balance[customer] += l.nature == 4 ? l.amount : -(l.amount + l.discount);
            }
            double rest = round3(toAllocate);
            // Only every allocationEvery-th payment number is allocated. The header's IMPUTATION
            // receives rest as it stands after this call.
            const std::vector<Invoices::Part> parts =
                number % allocationEvery == 0 ? ledger.allocate(customer, date, rest) : std::vector<Invoices::Part>();

            // The header is written before its lines and allocations; its totals are 0 and
            // SOLDEINITIAL is N.
            w.row(header, {number, date, 0.0, 0.0, customer, name, partyAddress(customer, 0), 0.0, 0.0, 0.0, 0.0, 0.0,
                           rest, no, QString::fromUtf8(r.code), QString::fromUtf8(r.name)});
            for (const Line &l : drawn)
                w.row(detail, {number, ++lg, wording(l, natures[l.nature]), natures[l.nature], l.amount, l.discount,
                               l.due, l.transferDate, l.account, l.number, l.holder, l.bank, l.accountNumber});
            for (const Invoices::Part &p : parts)
                w.row(allocation,
                      {number, p.invoice, date, p.amount, ledger.totalOf(p.invoice), ledger.settledOf(p.invoice)});
            allocations += int(parts.size());
        }
        progress(QStringLiteral("Règlements clients : %1 (%2 lignes)").arg(number).arg(lg));
        progress(QStringLiteral("Imputations : %1").arg(allocations));
    }

    // A customer's settled total is what its payments put on invoices.
    void settledTotals()
    {
        // Customers with nothing settled keep the 0 written by customers(); the others get their
        // total rounded to the millime.
        const int statement = w.add(QStringLiteral("update CLIENT set REGLEMENT = ? where CLIENT = ?"));
        int updated = 0;
        for (int customer = 1; customer <= sizes.customers; ++customer) {
            if (ledger.settledFor(customer) == 0)
                continue;
            w.row(statement, {round3(ledger.settledFor(customer)), customer});
            ++updated;
        }
        progress(QStringLiteral("Clients réglés : %1").arg(updated));
    }
};

} // namespace

void BulkGenerator::fill(QSqlDatabase db, const Sizes &sizes, const std::function<void(const QString &)> &progress)
{
    // Any exception abandons the Writer and is rethrown, so the duration is reported only on
    // success. The statistics are refreshed only after the Writer has finished.
    QElapsedTimer clock;
    clock.start();
    Writer writer(db);
    try {
        // The generator, the log line and the reported sizes all use the derived sizes, not the
        // ones passed in.
        const Sizes made = sizes.inProportion();
        Generator(writer, made, progress).run();
        // Logs the run through the JOURNALISER procedure, with the derived counts in its text.
        writer.row(writer.add(QStringLiteral("execute procedure JOURNALISER(null, ?, 'E', ?)")),
                   {QStringLiteral("Génération"),
                    QStringLiteral("Base de mesure : %1 clients, %2 lignes de règlement, %3 opérations bancaires")
                        .arg(made.customers)
                        .arg(made.paymentLines)
                        .arg(made.bankOperations)});
        writer.finish();
        Schema::refreshStatistics(db);
    } catch (...) {
        writer.abandon();
        throw;
    }
    // Seconds with one decimal in French notation: 12345 ms prints as 12,3.
    progress(QStringLiteral("Durée : %1 s").arg(QLocale(QLocale::French).toString(clock.elapsed() / 1000.0, 'f', 1)));
}

// Only negative sizes are derived; zero or positive ones are kept as given. commitments is derived
// after supplierInvoices, so it uses the derived value: 10000 invoices give 2000 supplier invoices
// and 500 commitments.
BulkGenerator::Sizes BulkGenerator::Sizes::inProportion() const
{
    Sizes s = *this;
    auto share = [](int &value, int of, int divisor) {
        if (value < 0)
            value = of / divisor;
    };
    share(s.supplierInvoices, s.invoices, 5);
    share(s.supplierPaymentLines, s.paymentLines, 5);
    share(s.commitments, s.supplierInvoices, 4);
    share(s.bankOperations, s.paymentLines, 4);
    return s;
}
