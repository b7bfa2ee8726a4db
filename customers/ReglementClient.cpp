/*
 * Implements the customer side of a payment on top of Reglement: it gives the base the customer
 * tables, and adds credit notes and unpaid items. A credit note is chosen for an "Avoir" line by
 * takeCreditNote. It is tied to the payment in CLIAVOIR only by syncCreditNotes, the
 * afterLineWrite hook, so the stored lines alone decide which notes are consumed. Unpaid items
 * come from the REGIMPAYE procedure for the current customer and payment. regularise moves part of
 * the payment's IMPUTATION onto one of them in CLIENTREGIMPAYE, then reloads the list.
 */
#include "ReglementClient.h"

#include "Dataset.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// The NATURE of a payment line that consumes a credit note; such a line carries the note's
// reference in NUMEROAVOIR.
const QString avoir = QStringLiteral("Avoir");
// A credit note no payment uses.
const QString freeNote = QStringLiteral("NUMREGLEMENT is null");

// Amounts are compared to the millime: anything smaller is a rounding residue.
constexpr double millime = 0.0005;

} // namespace

// Built on first call and kept for the program's life, so the reference handed to Reglement stays
// valid.
const PaymentSide &ReglementClient::customerSide()
{
    static const PaymentSide side{
        .headers = "Iregclient",
        .lines = "ICLIENTREGDETAIL",
        .allocations = "IfactureRegClient",
        .openInvoices = "IfactureImpaye",
        .parties = "Iclient",
        .partyTable = "CLIENT",
        .partyColumn = "CLIENT",
        .partyOrder = "select * from CLIENT order by client",
        .headerTable = "CLIENTREG",
        .lineTable = "CLIENTREGDETAIL",
        .allocationTable = "CLIENTREGFACT",
        .invoiceTable = "CLIFACTURE",
        .amountColumn = "MOTANT",
        .situation = "SITUATIONCLIENT",
        .copied = {"IDENTITE", "ADRESSE", "REPRESENTANT", "NOMREPRESENTANT"},
        .duplicated = {"PIECE", "NATURE", "COMPTE", "NUMEROPIECE", "BANQUE", "TITULAIRECHEQUE"},
    };
    return side;
}

ReglementClient::ReglementClient(TDataFinance &finance, QObject *parent)
    : Reglement(finance, customerSide(), parent),
      unpaid(std::make_unique<Dataset>(QStringLiteral("REGIMPAYE"), finance.session()))
{
    // Adds a CLIENT1 lookup on the payments, keyed on CLIENT against partyRows; the unpaid dataset
    // stays closed until reloadUnpaid binds its two parameters.
    payments.addLookup(QStringLiteral("CLIENT1"), QStringLiteral("CLIENT"), partyRows, QStringLiteral("CLIENT"),
                       QStringLiteral("CLIENT1"));
    unpaid->setSql(QStringLiteral("select * from REGIMPAYE(:client, :nreglement)"));
    // RESTE is computed per row, not stored: an item with RMONTANT 120 and RREGLE 45 shows 75.
    unpaid->addCalculated(QStringLiteral("RESTE"), [](const Dataset &d, int row) {
        return d.value(row, QStringLiteral("RMONTANT")).toDouble() - d.value(row, QStringLiteral("RREGLE")).toDouble();
    });
}

ReglementClient::~ReglementClient() = default;

void ReglementClient::closeExtras()
{
    unpaid->close();
}

QStringList ReglementClient::freeCreditNotes()
{
    QStringList references;
    attempt([this, &references] {
        QSqlQuery query = session.exec(
            QStringLiteral("select REFERENCECOM from CLIAVOIR where CLIENT = ? and %1 order by NAVOIR").arg(freeNote),
            {party()});
        while (query.next())
            if (!text(query.value(0)).isEmpty())
                references << text(query.value(0));
    });
    return references;
}

bool ReglementClient::takeCreditNote(const QString &reference)
{
    // With no line being edited, or a blank reference, there is nothing to look up, and this
    // counts as success.
    if (!pending(details) || reference.trimmed().isEmpty())
        return true;
    return attempt([this, reference] {
        // A free credit note, or the one this line holds already.
        const QString held = text(session.scalar(
            QStringLiteral("select NUMEROAVOIR from CLIENTREGDETAIL where NREGLEMENT = ? and LG = ? and NATURE = ?"),
            {details.value(QStringLiteral("NREGLEMENT")), details.value(QStringLiteral("LG")), avoir}));
        QSqlQuery query = session.exec(
            QStringLiteral(
                "select REFERENCECOM, TOTAL, DATELE, NUMREGLEMENT from CLIAVOIR where CLIENT = ? order by NAVOIR"),
            {party()});
        while (query.next()) {
            const QString candidate = text(query.value(0));
            // A note tied to another payment, or to this payment through another line, is skipped;
            // the first match in NAVOIR order wins when two notes share a reference.
            const bool free = query.value(3).isNull()
                || (query.value(3).toInt() == payment && !held.isEmpty() && sameText(held, candidate));
            if (!free || !sameText(candidate, reference))
                continue;
            // Only the line is filled here; the note is tied to the payment later, by
            // syncCreditNotes.
            details.setValue(QStringLiteral("NUMEROAVOIR"), candidate);
            details.setValue(QStringLiteral("MOTANT"), round3(query.value(1).toDouble()));
            details.setValue(QStringLiteral("DATEAVOIR"), query.value(2).toDate());
            return;
        }
        // Reached only when no free note of the customer has this reference.
        throw StoreError(QStringLiteral("Aucun avoir disponible de ce client ne porte la référence « %1 ».")
                             .arg(reference.trimmed()));
    });
}

// Within the write of a line: the payment's credit notes are those its "Avoir" lines
// name, and no other, so a line deleted or changed gives its note back.
void ReglementClient::syncCreditNotes()
{
    // Releasing first makes the notes of deleted or changed lines free again, so the search below
    // can hand them out anew.
    session.exec(QStringLiteral("update CLIAVOIR set NUMREGLEMENT = null where NUMREGLEMENT = ?"), {payment});
    QStringList used;
    QSqlQuery lines = session.exec(
        QStringLiteral("select NUMEROAVOIR from CLIENTREGDETAIL where NREGLEMENT = ? and NATURE = ? order by LG"),
        {payment, avoir});
    while (lines.next())
        if (!text(lines.value(0)).isEmpty())
            used << text(lines.value(0));
    if (used.isEmpty())
        return;
    std::vector<std::pair<int, QString>> notes; // free notes of the customer
    QSqlQuery query =
        session.exec(QStringLiteral("select NAVOIR, REFERENCECOM from CLIAVOIR where CLIENT = ? and %1 order by NAVOIR")
                         .arg(freeNote),
                     {party()});
    while (query.next())
        notes.emplace_back(query.value(0).toInt(), text(query.value(1)));
    // Each reference takes the first free note with that text and leaves the pool, so two lines
    // naming one reference need two notes; a reference with no free note left is passed over and
    // its line stays untied.
    for (const QString &reference : used) {
        const auto it
            = std::find_if(notes.begin(), notes.end(), [&](const auto &n) { return sameText(n.second, reference); });
        if (it == notes.end())
            continue;
        session.exec(QStringLiteral("update CLIAVOIR set NUMREGLEMENT = ? where NAVOIR = ?"), {payment, it->first});
        notes.erase(it);
    }
}

bool ReglementClient::reloadUnpaid()
{
    return attempt([this] {
        // Closing before binding makes the reopen use the current customer and payment number.
        unpaid->close();
        unpaid->setParam(QStringLiteral("client"), party());
        unpaid->setParam(QStringLiteral("nreglement"), payment);
        check(*unpaid, unpaid->open());
    });
}

bool ReglementClient::regularise(int row)
{
    // A header that cannot be saved stops the regularisation before anything is written.
    if (!saveHeader())
        return false;
    const bool ok = attempt([this, row] {
        // An invalid row leaves everything untouched and still counts as done.
        if (!unpaid->setCurrentRow(row))
            return;
        double imputation = round3(payments.value(QStringLiteral("IMPUTATION")).toDouble());
        const double reste = round3(unpaid->value(QStringLiteral("RMONTANT")).toDouble()
                                    - unpaid->value(QStringLiteral("RREGLE")).toDouble());
        if (imputation <= millime || reste <= millime)
            return;
        const QVariantList key{unpaid->value(QStringLiteral("RREGLEMENT")), unpaid->value(QStringLiteral("RLG")),
                               payment};
        Session::Write write(session);
        const QVariant before = session.scalar(
            QStringLiteral(
                "select MONTANT from CLIENTREGIMPAYE where NREGLEMENT = ? and LG = ? and NREGLEMENTENCOURS = ?"),
            key);
        double amount = before.toDouble();
        // The smaller of the two moves: with 150 to allocate and 100 unpaid, 100 goes to the item
        // and 50 stays; with 80 to allocate, all 80 goes and nothing stays.
        if (reste >= imputation) {
            amount += imputation;
            imputation = 0;
        } else {
            amount += reste;
            imputation -= reste;
        }
        // A key this payment already regularised gets its amount raised; otherwise a row is
        // created, the missing value having added 0.
        if (before.isValid())
            session.exec(
                QStringLiteral(
                    "update CLIENTREGIMPAYE set MONTANT = ? where NREGLEMENT = ? and LG = ? and NREGLEMENTENCOURS = ?"),
                QVariantList{round3(amount)} + key);
        else
            session.exec(
                QStringLiteral(
                    "insert into CLIENTREGIMPAYE (MONTANT, NREGLEMENT, LG, NREGLEMENTENCOURS) values (?, ?, ?, ?)"),
                QVariantList{round3(amount)} + key);
        // Lowering IMPUTATION inside the same write keeps the item's gain and the payment's loss
        // together: both are committed or neither.
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("IMPUTATION"), round3(imputation));
        check(payments, payments.post());
        write.commit();
        keepOnPayment();
    });
    // On failure the header goes back to its state before saveHeader.
    if (!ok)
        undoHeader();
    // The reload runs in every case so the list shows the stored amounts, but it may set error
    // itself; the message of a failed regularisation is kept over the reload's.
    const QString message = error;
    const bool reloaded = reloadUnpaid();
    if (!ok)
        error = message;
    return ok && reloaded;
}
