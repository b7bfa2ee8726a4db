// The bank side of the bulk generator: cheque books and their leaves, the deposits of the
// customers' cheques and bills, the transfers of both parties' payments, withdrawals,
// fees and issued cheques, most of the older ones confirmed by the bank.
#include "BulkSides.h"

namespace BulkRows {

namespace {

// BankSide::run reads the customers' payment lines already written and gathers each deposited
// cheque or bill into a deposit of one account. It then writes one transfer per payment line of
// nature Virement on either side, then draws sizes.bankOperations operations of the bank's own,
// and closes the cheque books last. The Random and the ChequeBooks come from the caller, so the
// draws here continue the caller's sequence and leaves continue after any already taken. pointage
// decides for each bank row whether, and when, the bank confirmed it.
constexpr int linesPerDeposit = 10;
// Out of 100: a cheque or bill line is deposited only when random.chance(depositedPercent)
// succeeds, so about one in ten is never deposited.
constexpr int depositedPercent = 90;
// Written once into FRAISBANCAIRES and drawn again for each fee, where the caption fills both the
// wording and TYPEFRAIS.
const char *const feeTypes[] = {"Frais de tenue de compte", "Commission sur effets", "Agios", "Frais de virement"};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Falls back to the first account when no account code matches the trimmed code, for example when
// a transfer line names no account.
const Account &accountOf(const QString &code)
{
    for (const Account &a : accounts)
        if (code.trimmed() == text(a.code))
            return a;
    return accounts[0];
}

// Cheques or bills gathered into deposits of one account, several lines to a deposit.
class Deposits {
public:
    // Prepares the two insert statements once. The cheque and bill tables differ in the header's
    // slip column name, the bill header's extra TYPEE column and the cheque lines'
    // TITULAIREDUCHEQUE, so `bills` fixes the shape of every later row.
    Deposits(Writer &w, Random &random, bool bills) : w(w), random(random), bills(bills)
    {
        header = bills ? w.insert("VERSEMENTEFFET", "LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TYPEE, TOTAL, BANQUE, NCOMPTE")
                       : w.insert("VERSEMENTCHEQUE", "LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL, BANQUE, NCOMPTE");
        line = bills ? w.insert("VERSEMENTEFFETDETAIL",
                                "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, "
                                "NUMEROREGLEMENT, BANQUETIRE, NUMEROEFFET, DATEVALEUR, DATEPOINTAGE")
                     : w.insert("VERSEMENTCHEQUEDETAIL",
                                "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, "
                                "NUMEROREGLEMENT, BANQUETIRE, NUMEROCHEQUE, DATEVALEUR, DATEPOINTAGE, "
                                "TITULAIREDUCHEQUE");
    }

    // Columns of `piece`: NREGLEMENT, LG, MOTANT, ECHEANCE, NUMEROPIECE, TITULAIRECHEQUE,
    // BANQUE, CLIENT, DATELE. The deposit is written before its lines, so that each
    // line finds its deposit's day.
    void add(const QVariantList &piece)
    {
        // The account is drawn for each piece and not taken from the payment, so one account's
        // deposit mixes pieces of any customer.
        const Account &a = drawAccount(random);
        Open &open = opened[text(a.code)];
        const QDate paid = piece[8].toDate();
        // A deposit opens on an account's first piece, once it holds linesPerDeposit lines, or
        // when the piece was paid after the open deposit's day, since a deposit cannot precede its
        // payment. Pieces arrive ordered by payment date: a deposit dated 12 March takes pieces
        // paid on 11 or 12 March, and a piece paid on 13 March opens the next one.
        if (open.lines == 0 || open.lines == linesPerDeposit || open.date < paid) {
            // The new deposit is dated 0 to 3 days after the payment, but never past the period's
            // last day, and its TOTAL is written as 0. The count is kept per Deposits object, so
            // cheque and bill deposits are numbered separately from 1, with slips C000001 or
            // E000001.
            open = {++count, 0, std::min(paid.addDays(random.below(4)), periodStart.addDays(periodDays - 1))};
            const QString slip = (bills ? QStringLiteral("E%1") : QStringLiteral("C%1")).arg(count, 6, 10, QLatin1Char('0'));
            if (bills)
                w.row(header, {count, text(a.code), slip, open.date, QStringLiteral("2"), 0.0, text(a.bank),
                               text(a.number)});
            else
                w.row(header, {count, text(a.code), slip, open.date, 0.0, text(a.bank), text(a.number)});
        }
        ++open.lines;
        // A cheque is credited some days after its deposit, a bill once due.
        const QDate due = piece[3].toDate();
        // Example: a bill due 20 May and deposited on 10 May is credited on 21 May; a cheque
        // deposited on 10 May is credited between 12 and 14 May.
        const QDate credited = bills ? std::max(due, open.date).addDays(1) : open.date.addDays(2 + random.below(3));
        const QVariant confirmed = pointage(random, credited);
        const QString drawer = piece[5].toString().left(30);
        // A credit later than the day after the period gets a null value date. pointage has
        // already left such a credit unconfirmed, because it falls past the last statement.
        const QVariant value = credited <= periodStart.addDays(periodDays) ? QVariant(credited) : QVariant();
        // Piece columns map as follows: customer to TIREUR, holder to NOMTIREUR, bank to LIEU, and
        // payment number and line to NUMEROREGLEMENT and LGREGLEMENT. A bill with an empty bank
        // gets '-' as BANQUETIRE, and its number is cut to 15 characters.
        if (bills)
            w.row(line, {open.lg, ++lines, piece[7], drawer, piece[6], piece[2], piece[1], piece[3], piece[0],
                         piece[6].toString().isEmpty() ? QStringLiteral("-") : piece[6], piece[4].toString().left(15),
                         value, confirmed});
        else
            w.row(line, {open.lg, ++lines, piece[7], drawer, piece[6], piece[2], piece[1], piece[3], piece[0],
                         piece[6], piece[4], value, confirmed, drawer});
    }

    // The deposits opened and the lines written so far, used by the progress messages.
    int deposits() const { return count; }
    int deposited() const { return lines; }

private:
    // The deposit currently filling for one account: its LG, its number of lines and its day.
    struct Open {
        int lg = 0, lines = 0;
        QDate date;
    };
    Writer &w;
    Random &random;
    bool bills;
    int header, line;
    std::map<QString, Open> opened; // by account
    int count = 0, lines = 0;
};

class BankSide {
public:
    BankSide(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books)
        : w(writer), sizes(sizes), random(random), books(books)
    {
    }

    // The order matters. books.finish must follow operations, the last caller of take; a leaf
    // taken afterwards would reuse a number already written as unused.
    void run(const Progress &progress)
    {
        deposits(progress);
        paymentTransfers(progress);
        operations(progress);
        progress(QStringLiteral("Carnets de chèques : %1").arg(books.finish()));
    }

private:
    Writer &w;
    const BulkGenerator::Sizes &sizes;
    Random &random;
    ChequeBooks &books;
    // Shared by both transfer passes, so the LGs and VIR-n numbers of the bank's own transfers
    // continue after the payment transfers. The final progress message therefore counts both.
    int transfers = 0;

    void deposits(const Progress &progress)
    {
        Deposits cheques(w, random, false), bills(w, random, true);
        // Ordered by payment date, then line, which the date rule in Deposits::add relies on. Any
        // piece whose trimmed nature is not Effet goes to the cheque deposits.
        for (const QVariantList &piece :
             w.read(QStringLiteral("select D.NREGLEMENT, D.LG, D.MOTANT, D.ECHEANCE, D.NUMEROPIECE, D.TITULAIRECHEQUE,"
                                   " D.BANQUE, R.CLIENT, R.DATELE, D.NATURE from CLIENTREGDETAIL D"
                                   " join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
                                   " where D.NATURE in ('Chèque', 'Effet') order by R.DATELE, D.LG"))) {
            if (!random.chance(depositedPercent))
                continue;
            (piece[9].toString().trimmed() == QStringLiteral("Effet") ? bills : cheques).add(piece);
        }
        progress(QStringLiteral("Versements chèques : %1 (%2 chèques)").arg(cheques.deposits()).arg(cheques.deposited()));
        progress(QStringLiteral("Versements effets : %1 (%2 effets)").arg(bills.deposits()).arg(bills.deposited()));
    }

    // Each call prepares a fresh insert into VIREMENT; each of the two passes writes through its
    // own statement.
    int transferStatement()
    {
        return w.insert("VIREMENT", "LG, DATELE, LIBELLE, MONTANT, EMISRECU, COMPTE, BANQUE, NUMEROCOMPTE, DATEVALEUR, "
                                    "NUMEROPIECE, DATEPOINTAGE");
    }

    // EMISRECU is 2 for a received transfer and 1 for an issued one. The value date is the
    // operation's date, and the wording is cut to 40 characters.
    void transfer(int statement, const Account &a, const QDate &date, const QString &libelle, double amount,
                  bool received)
    {
        const QVariant confirmed = pointage(random, date);
        ++transfers;
        w.row(statement, {transfers, date, libelle.left(40), amount, received ? QStringLiteral("2") : QStringLiteral("1"),
                          text(a.code), text(a.bank), text(a.number), date, QStringLiteral("VIR-%1").arg(transfers),
                          confirmed});
    }

    // The transfers the parties' payments name: received from customers, issued to suppliers.
    void paymentTransfers(const Progress &progress)
    {
        const int statement = transferStatement();
        // The last column tells the sides apart: 1 for customer lines, 0 for supplier lines. The
        // two detail tables name the amount differently (MOTANT and MONTANT). Rows are ordered by
        // the second column, the payment date.
        for (const QVariantList &t : w.read(QStringLiteral(
                 "select D.COMPTE, R.DATELE, trim(R.IDENTITE), D.MOTANT, 1 from CLIENTREGDETAIL D"
                 " join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT where D.NATURE = 'Virement'"
                 " union all select D.COMPTE, R.DATELE, trim(R.IDENTITE), D.MONTANT, 0 from FRSREGDETAIL D"
                 " join FRSREG R on R.NREGLEMENT = D.NREGLEMENT where D.NATURE = 'Virement' order by 2")))
            transfer(statement, accountOf(t[0].toString()), t[1].toDate(),
                     (t[4].toInt() == 1 ? QStringLiteral("Virement reçu %1") : QStringLiteral("Virement %1"))
                         .arg(t[2].toString()),
                     t[3].toDouble(), t[4].toInt() == 1);
        progress(QStringLiteral("Virements des règlements : %1").arg(transfers));
    }

    // Withdrawals, fees, issued transfers and cheques of their own, spread over the period.
    void operations(const Progress &progress)
    {
        const int withdrawal = w.insert("RETRET", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET, "
                                                  "DATE_VALEUR, BANQUE, NCOMPTE, DATEPOINTAGE");
        const int feeType = w.insert("FRAISBANCAIRES", "LIBELLE");
        for (const char *type : feeTypes)
            w.row(feeType, {text(type)});
        const int fee = w.insert("IMPUTATION_FRAIS", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_IMPUTATION, "
                                                     "DATE_VALEUR, BANQUE, NCOMPTE, TYPEFRAIS, DATEPOINTAGE");
        const int issue = w.insert("EMISSION_CHEQUE", "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE, "
                                                      "DATE_EMISSION, DATE_ECHEANCE, BANQUE, NCOMPTE, DATEVALEUR, "
                                                      "DATEPOINTAGE");
        const int transferred = transferStatement();
        // Issued cheque LGs continue after the highest LG the table already holds, starting at 1
        // when it is empty.
        const int firstIssue = w.read(QStringLiteral("select coalesce(max(LG), 0) from EMISSION_CHEQUE"))[0][0].toInt();
        int withdrawals = 0, fees = 0, issued = 0;
        for (int n = 0; n < sizes.bankOperations; ++n) {
            const Account &a = drawAccount(random);
            const QDate date = spread(n, sizes.bankOperations);
            const QVariant confirmed = pointage(random, date);
            // Out of 100: 0–29 is a withdrawal, 30–69 a fee, 70–84 an issued transfer and 85–99 a
            // cheque taken from the account's book.
            const int roll = random.below(100);
            if (roll < 30) {
                w.row(withdrawal, {++withdrawals, text(a.code), QStringLiteral("Retrait espèces"),
                                   random.amount(100, 5000), date, date, text(a.bank), text(a.number), confirmed});
            } else if (roll < 70) {
                const QString type = text(feeTypes[random.below(int(std::size(feeTypes)))]);
                w.row(fee, {++fees, text(a.code), type, random.amount(2, 150), date, date, text(a.bank),
                            text(a.number), type, confirmed});
            } else if (roll < 85) {
                transfer(transferred, a, date, QStringLiteral("Virement émis"), random.amount(500, 30000), false);
            } else {
                const double amount = random.amount(100, 8000);
                const QString libelle = QStringLiteral("Chèque divers");
                // The leaf is marked validated exactly when the operation is confirmed; the
                // confirmation date also fills DATEVALEUR.
                const QString leaf = books.take(a, date, amount, libelle, !confirmed.isNull());
                w.row(issue, {firstIssue + ++issued, text(a.code), libelle, amount, leaf, date, date, text(a.bank),
                              text(a.number), confirmed, confirmed});
            }
        }
        progress(QStringLiteral("Retraits : %1, frais : %2, virements : %3, chèques émis divers : %4")
                     .arg(withdrawals)
                     .arg(fees)
                     .arg(transfers)
                     .arg(issued));
    }
};

} // namespace

// Returns a null variant for an unconfirmed row. Because of the short-circuit, the chance is drawn
// only for dates up to the last statement, so later dates consume no draw. Example: for a date
// three days before the last statement, below(5) giving 4 lands two days past it, and the result
// is capped to the statement.
QVariant pointage(Random &random, const QDate &date)
{
    // The bank's last statement is a month before the end of the period.
    const QDate lastStatement = periodStart.addDays(periodDays - 30);
    if (date > lastStatement || !random.chance(90))
        return {};
    return std::min(date.addDays(1 + random.below(5)), lastStatement);
}

ChequeBooks::ChequeBooks(Writer &writer) : w(writer)
{
    bookStatement = w.insert("CARNET_CHEQUE", "NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN, BANQUE, DATELE, NCOMPTE");
    leafStatement = w.insert("CHEQUE", "NUMEROCOMPTE, CODE_CARNET, NUMERO, LIBELLE, DATELE, MONTANT, ECHEANCE, ETAT");
}

QString ChequeBooks::take(const Account &account, const QDate &date, double amount, const QString &libelle,
                          bool confirmed)
{
    // Each account keeps one current book; a default Book with number 0 means it has none yet.
    Book &book = current[text(account.code)];
    // A book opens on the account's first leaf or once its last leaf is used. Its leaves follow
    // the previous book's, so an account's first book starts at 1000001 and its second at 1000001
    // + leavesPerBook. The book row is dated on the day of the leaf that opens it.
    if (book.number == 0 || book.next == book.first + leavesPerBook) {
        // Books are numbered over all the accounts: a leaf is known by its book and number.
        const int first = book.number == 0 ? 1000001 : book.first + leavesPerBook;
        book = {++books, first, first};
        w.row(bookStatement, {book.number, text(account.code), QString::number(first),
                              QString::number(first + leavesPerBook - 1), text(account.bank), date, text(account.number)});
    }
    const QString leaf = QString::number(book.next++);
    // ECHEANCE repeats the issue date. The state is Validé for a confirmed cheque and En
    // circulation otherwise.
    w.row(leafStatement, {text(account.code), book.number, leaf, libelle, date, amount, date,
                          confirmed ? QStringLiteral("Validé") : QStringLiteral("En circulation")});
    return leaf;
}

// Writes the unused leaves of each account's current book as Valable, with empty details; earlier
// books were full when replaced, so none of their leaves are left. Must run once and after the
// last take, or leaves would be written twice. Returns the number of books opened.
int ChequeBooks::finish()
{
    for (const auto &[code, book] : current)
        for (int leaf = book.next; leaf < book.first + leavesPerBook; ++leaf)
            w.row(leafStatement, {code, book.number, QString::number(leaf), QVariant(), QVariant(), QVariant(),
                                  QVariant(), QStringLiteral("Valable")});
    return books;
}

void fillBank(Writer &writer, const BulkGenerator::Sizes &sizes, Random &random, ChequeBooks &books,
              const Progress &progress)
{
    BankSide(writer, sizes, random, books).run(progress);
}

} // namespace BulkRows
