#include "BankDemo.h"

#include "DemoRows.h"
#include "ReleveBancaire.h"

#include <QSqlQuery>

#include <vector>

using namespace Demo;

namespace {

// Customer cheques and bills taken to the bank: (payment, line) from 1 and 0.
struct LineRef {
    int payment, line;
};

struct Deposit {
    const char *account;
    int ago;
    const char *slip;
    std::vector<LineRef> lines;
};

const Deposit chequeDeposits[] = {
    {"BIAT", 108, "BV-1021", {{1, 0}, {6, 0}, {5, 0}}},
    {"STB", 48, "BV-2207", {{6, 1}, {10, 1}, {12, 0}}},
};

// Bills remitted for collection ("2") are credited the day after they fall due; those
// remitted for discount ("1"), the day after the remittance.
struct Remittance {
    Deposit bills;
    const char *type;
};

const Remittance billRemittances[] = {
    {{"AMEN", 72, "BE-0315", {{3, 0}, {8, 0}}}, "2"},
    {{"BIAT", 80, "BE-0412", {{11, 1}}}, "1"},
};

// A deposit older than the sample bank statement the demonstration writes was reconciled
// with an earlier one: its cheques were credited two days after it.
constexpr int chequeCreditDelay = 2;

// The unpaid cheque's notice, kept on its deposit line.
constexpr LineRef bouncedCheque = {5, 0};
constexpr int bouncedNoticeAgo = 102;

struct Operation {
    const char *account;
    int ago;
    const char *label;
    double amount;
    const char *reference = nullptr;
};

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

// A customer's cheque or bill, as its deposit line copies it.
struct Instrument {
    int party;
    QString name, place;
    QDate paid;
    int lg;
    double amount;
    QDate due;
    QString number, bank;
};

// The instrument of line `index` (from 0) of a customer payment; its place is the town that
// ends the customer's address.
Instrument instrument(const Rows &rows, const LineRef &ref)
{
    QSqlQuery line = rows.select(
        "select R.CLIENT, trim(R.IDENTITE), trim(R.ADRESSE), R.DATELE, D.LG, D.MOTANT, D.ECHEANCE, D.NUMEROPIECE, "
        "D.BANQUE from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT "
        "where D.NREGLEMENT = ? order by D.LG",
        {ref.payment});
    for (int i = 0; i <= ref.line; ++i)
        line.next();
    const QString town = line.value(2).toString().section(QLatin1Char(','), -1).trimmed().section(QLatin1Char(' '), 1);
    return {line.value(0).toInt(), line.value(1).toString(), town, line.value(3).toDate(), line.value(4).toInt(),
            line.value(5).toDouble(), line.value(6).toDate(), line.value(7).toString().trimmed(),
            line.value(8).toString().trimmed()};
}

// Writes the lines of a deposit through `write` and takes each instrument out of the
// portfolio; the database sums the lines into the deposit's total.
template <typename Write>
void deposit(const Rows &rows, const Deposit &d, Write write)
{
    const QString accountNumber = rows.account(text(d.account)).number;
    for (const LineRef &ref : d.lines) {
        const Instrument i = instrument(rows, ref);
        write(ref, i);
        rows.exec("update CLIENTREGDETAIL set ETATPIECE = ?, NUMEROCOMPTE = ? where NREGLEMENT = ? and LG = ?",
                  {text("Versé"), accountNumber, ref.payment, i.lg});
    }
}

void deposits(const Rows &rows)
{
    Insert chequeDeposit = rows.insert("VERSEMENTCHEQUE",
                                       "LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL, BANQUE, NCOMPTE");
    Insert chequeLine = rows.insert("VERSEMENTCHEQUEDETAIL",
                                    "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, "
                                    "NUMEROCHEQUE, BANQUETIRE, NUMEROREGLEMENT, TITULAIREDUCHEQUE, DATEPREAVIS, "
                                    "DATEVALEUR");
    int number = 0, lineNumber = 0;
    for (const Deposit &d : chequeDeposits) {
        const Rows::Account a = rows.account(text(d.account));
        chequeDeposit({++number, text(d.account), text(d.slip), rows.day(d.ago), 0.0, a.bank, a.number});
        deposit(rows, d, [&](const LineRef &ref, const Instrument &i) {
            const bool bounced = ref.payment == bouncedCheque.payment && ref.line == bouncedCheque.line;
            const bool credited = !bounced && d.ago > ReleveBancaire::joursExemple;
            chequeLine({number, ++lineNumber, i.party, i.name, i.place, i.amount, i.lg, i.due, i.number, i.bank,
                        ref.payment, i.name, bounced ? rows.day(bouncedNoticeAgo) : QVariant(),
                        credited ? rows.day(d.ago - chequeCreditDelay) : QVariant()});
        });
    }

    Insert remittance = rows.insert("VERSEMENTEFFET",
                                    "LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TYPEE, TOTAL, BANQUE, NCOMPTE");
    Insert billLine = rows.insert("VERSEMENTEFFETDETAIL",
                                  "LGVERSEMENT, LG, TIREUR, NOMTIREUR, LIEU, MONTANT, LGREGLEMENT, ECHEANCE, "
                                  "NUMEROREGLEMENT, BANQUETIRE, DATECREATION, NUMEROEFFET, DATEVALEUR");
    // Line numbers run over all the remittances, as over all the cheque deposits.
    number = lineNumber = 0;
    for (const Remittance &r : billRemittances) {
        const Deposit &d = r.bills;
        const Rows::Account a = rows.account(text(d.account));
        const bool discounted = text(r.type) == QStringLiteral("1");
        remittance({++number, text(d.account), text(d.slip), rows.day(d.ago), text(r.type), 0.0, a.bank, a.number});
        deposit(rows, d, [&](const LineRef &ref, const Instrument &i) {
            const QDate credited = discounted ? rows.day(d.ago - 1).toDate() : i.due.addDays(1);
            billLine({number, ++lineNumber, i.party, i.name, i.place, i.amount, i.lg, i.due, ref.payment, i.bank,
                      i.paid, i.number, credited <= rows.day(0).toDate() ? QVariant(credited) : QVariant()});
        });
    }
}

// The transfers the parties' payments name: received from customers, issued to suppliers.
void transfers(const Rows &rows)
{
    Insert transfer = rows.insert("VIREMENT",
                                  "LG, DATELE, LIBELLE, MONTANT, EMISRECU, COMPTE, BANQUE, NUMEROCOMPTE, DATEVALEUR, "
                                  "NUMEROPIECE");
    QSqlQuery line = rows.select(
        "select D.COMPTE, R.DATELE, trim(R.IDENTITE), D.MOTANT, 2, R.NREGLEMENT, D.LG from CLIENTREGDETAIL D "
        "join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT where D.NATURE = 'Virement' "
        "union all "
        "select D.COMPTE, R.DATELE, trim(R.IDENTITE), D.MONTANT, 1, R.NREGLEMENT, D.LG from FRSREGDETAIL D "
        "join FRSREG R on R.NREGLEMENT = D.NREGLEMENT where D.NATURE = 'Virement' "
        "order by 2, 5 desc, 6, 7");
    int number = 0;
    while (line.next()) {
        const QString code = line.value(0).toString().trimmed();
        const bool received = line.value(4).toInt() == 2;
        const QString label = received ? QStringLiteral("Virement reçu %1") : QStringLiteral("Virement %1");
        const Rows::Account a = rows.account(code);
        ++number;
        transfer({number, line.value(1), label.arg(line.value(2).toString()).left(40), line.value(3),
                  QString::number(line.value(4).toInt()), code, a.bank, a.number, line.value(1),
                  QStringLiteral("VIR-%1").arg(number, 4, 10, QLatin1Char('0'))});
    }
}

void cashWithdrawalsAndFees(const Rows &rows)
{
    Insert cashDeposit = rows.insert("VERSEMENT",
                                     "LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT, DATE_VALEUR, "
                                     "NUMERO_BORDEREAU, BANQUE, NCOMPTE");
    int number = 0;
    for (const Operation &o : cashDeposits) {
        const Rows::Account a = rows.account(text(o.account));
        cashDeposit({++number, text(o.account), text(o.label), o.amount, rows.day(o.ago), rows.day(o.ago - 1),
                     text(o.reference), a.bank, a.number});
    }

    Insert withdrawal = rows.insert("RETRET",
                                    "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET, DATE_VALEUR, BANQUE, "
                                    "NCOMPTE");
    number = 0;
    for (const Operation &o : withdrawals) {
        const Rows::Account a = rows.account(text(o.account));
        withdrawal({++number, text(o.account), text(o.label), o.amount, rows.day(o.ago), rows.day(o.ago), a.bank,
                    a.number});
    }

    Insert feeType = rows.insert("FRAISBANCAIRES", "LIBELLE");
    for (const char *type : feeTypes)
        feeType({text(type)});
    Insert fee = rows.insert("IMPUTATION_FRAIS",
                             "LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_IMPUTATION, DATE_VALEUR, BANQUE, "
                             "NCOMPTE, TYPEFRAIS");
    number = 0;
    for (const Operation &o : fees) {
        const Rows::Account a = rows.account(text(o.account));
        fee({++number, text(o.account), text(o.label), o.amount, rows.day(o.ago), rows.day(o.ago), a.bank, a.number,
             text(o.reference)});
    }
}

// What the bank's statements older than the sample one confirmed, on the value date they
// gave: every operation valued by then, the returned cheque with its deposit (the bank never
// credited it), and the issued cheques it debited two days after they fell due. The sample
// statement's period still awaits the bank.
void confirmations(const Rows &rows)
{
    const QVariant before = rows.day(ReleveBancaire::joursExemple);
    for (const char *update : {"update VERSEMENT set DATEPOINTAGE = DATE_VALEUR where DATE_VALEUR < ?",
                               "update VERSEMENTCHEQUEDETAIL set DATEPOINTAGE = coalesce(DATEVALEUR, DATEPREAVIS)"
                               " where coalesce(DATEVALEUR, DATEPREAVIS) < ?",
                               "update VERSEMENTEFFETDETAIL set DATEPOINTAGE = DATEVALEUR where DATEVALEUR < ?",
                               "update RETRET set DATEPOINTAGE = DATE_VALEUR where DATE_VALEUR < ?",
                               "update VIREMENT set DATEPOINTAGE = DATEVALEUR where DATEVALEUR < ?",
                               "update IMPUTATION_FRAIS set DATEPOINTAGE = DATE_VALEUR where DATE_VALEUR < ?"})
        rows.exec(update, {before});
    rows.exec("update EMISSION_CHEQUE E set DATEVALEUR = E.DATE_ECHEANCE + 2, DATEPOINTAGE = E.DATE_ECHEANCE + 2"
              " where exists (select 1 from CHEQUE C where C.NUMEROCOMPTE = E.CODE_COMPTE"
              " and C.NUMERO = E.NUMERO_CHEQUE and C.ETAT = ?)",
              {text("Validé")});
}

} // namespace

void BankDemo::operations(const Rows &rows)
{
    deposits(rows);
    transfers(rows);
    cashWithdrawalsAndFees(rows);
    confirmations(rows);
}
