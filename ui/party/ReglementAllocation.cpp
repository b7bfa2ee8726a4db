// How a payment's amount is spent: on marked open invoices and on the opening balance.
#include "Reglement.h"

#include "Dataset.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>

namespace {

// The text written into an invoice's IMPUTATION column to mark it for allocation. An invoice's
// IMPUTATION holds either null or this marker, and the marked invoices are selected by it.
const QString marker = QStringLiteral("-->");

// Amounts are compared to the millime: anything smaller is a rounding residue.
constexpr double millime = 0.0005;

} // namespace

// If the allocation rows are already open on this payment, they are refreshed in place. Otherwise
// they are closed and reopened with the payment's number as the parameter, so locate() in
// allocate() searches only this payment's rows.
void Reglement::openAllocations()
{
    if (settled.isOpen() && settled.param(QStringLiteral("reglement")).toInt() == payment) {
        check(settled, settled.refresh());
        return;
    }
    settled.close();
    settled.setParam(QStringLiteral("reglement"), payment);
    check(settled, settled.open());
}

void Reglement::clearMarks(const QVariant &code)
{
    // A null code means no party has been shown yet, so there are no markers to clear.
    if (code.isNull())
        return;
    Session::Write write(session);
    session.exec(sql("update $invoices set IMPUTATION = null where $party = ? and IMPUTATION = ?"), {code, marker});
    write.commit();
}

// The list's parameter is named after the party column in lower case, and it still holds the party
// of the last showing.
bool Reglement::reloadOpenInvoices()
{
    return attempt([this] {
        // Markers never outlive one showing of the list.
        const QString param = declared.partyColumn.toLower();
        const QVariant before = invoices.param(param);
        clearMarks(before);
        // When the party is unchanged, the first clear has already covered it.
        if (party() != before)
            clearMarks(party());
        invoices.close();
        invoices.setParam(param, party());
        check(invoices, invoices.open());
    });
}

bool Reglement::toggleMark(int row)
{
    return attempt([this, row] {
        if (!invoices.setCurrentRow(row))
            return;
        // Any non-empty IMPUTATION counts as marked, so the update flips it between null and the
        // marker.
        const bool marked = !text(invoices.value(QStringLiteral("IMPUTATION"))).isEmpty();
        // The marker alone: the invoice's settled amount is the database's to keep.
        Session::Write write(session);
        session.exec(sql("update $invoices set IMPUTATION = ? where NFACTURE = ?"),
                     {marked ? QVariant() : QVariant(marker), invoices.value(QStringLiteral("NFACTURE"))});
        write.commit();
        // Refreshed so the list shows the marker just written.
        check(invoices, invoices.refresh());
    });
}

bool Reglement::anyMarked()
{
    if (!invoices.isOpen())
        return false;
    // Every row is fetched first, so the scan covers the whole list and not only the rows read so
    // far.
    invoices.fetchAll();
    for (int row = 0; row < invoices.rowCount(); ++row)
        if (text(invoices.value(row, QStringLiteral("IMPUTATION"))) == marker)
            return true;
    return false;
}

bool Reglement::allocate()
{
    if (!saveHeader())
        return false;
    const bool ok = attempt([this] {
        check(payments, payments.edit());
        // The payment's IMPUTATION is the amount still left to spend. Allocation lowers it and
        // writes it back at the end.
        double rest = round3(payments.value(QStringLiteral("IMPUTATION")).toDouble());
        const QVariant date = payments.value(QStringLiteral("DATELE"));
        Session::Write write(session);
        struct Invoice {
            QVariant number;
            double total, regle;
        };
        std::vector<Invoice> marked;
        // Only marked invoices still open by more than 0.001 are taken, oldest first. Example:
        // rest 150, invoice A with total 100 and regle 20, then B with total 200 and regle 0. A is
        // open by 80: 80 is received, A's regle becomes 100 and rest drops to 70. B is open by
        // 200, more than rest: 70 is received, B's regle becomes 70 and rest drops to 0.
        QSqlQuery query = session.exec(sql("select NFACTURE, TOTAL, REGLE from $invoices where $party = ? and "
                                           "IMPUTATION = ? and TOTAL > REGLE + 0.001 order by DATELE, NFACTURE"),
                                       {party(), marker});
        while (query.next())
            marked.push_back({query.value(0), query.value(1).toDouble(), query.value(2).toDouble()});
        openAllocations();
        // Only what is left is spent: a negative amount would unsettle the invoices.
        for (const Invoice &invoice : marked) {
            if (rest <= millime)
                break;
            const double open = round3(invoice.total - invoice.regle);
            const double received = open > rest ? rest : open;
            const double regle = open > rest ? round3(invoice.regle + rest) : invoice.total;
            rest = round3(rest - received);
            // Only invoices that receive an amount lose their marker here. Those left once rest
            // runs out are cleared by the reload below.
            session.exec(sql("update $invoices set IMPUTATION = null where NFACTURE = ?"), {invoice.number});
            // A second allocation to the same invoice adds to this payment's existing row instead
            // of adding another row.
            if (settled.locate({QStringLiteral("NFACTURE")}, {invoice.number})) {
                check(settled, settled.edit());
                settled.setValue(QStringLiteral("IMPUTATION"),
                                 round3(settled.value(QStringLiteral("IMPUTATION")).toDouble() + received));
            } else {
                check(settled, settled.append());
                settled.setValue(QStringLiteral("NREGLEMENT"), payment);
                settled.setValue(QStringLiteral("NFACTURE"), invoice.number);
                settled.setValue(QStringLiteral("DATELE"), date);
                settled.setValue(QStringLiteral("IMPUTATION"), received);
            }
            settled.setValue(QStringLiteral("MONTANTFACTURE"), invoice.total);
            settled.setValue(QStringLiteral("MONTANTREGLE"), regle);
            check(settled, settled.post());
        }
        // The remainder stays on the payment for a later allocation or for the opening balance.
        payments.setValue(QStringLiteral("IMPUTATION"), rest);
        check(payments, payments.post());
        write.commit();
        keepOnPayment();
    });
    if (!ok) {
        // Drops the allocation row being edited, then puts the header back, because the
        // transaction was not committed.
        settled.cancel();
        undoHeader();
    }
    // Reloading clears every marker but may overwrite error, so the allocation's own message is
    // kept and put back. The result is true only when both steps succeed.
    const QString message = error;
    const bool reloaded = reloadOpenInvoices();
    if (!ok)
        error = message;
    return ok && reloaded;
}

void Reglement::cancelAllocationRows(bool resetHeader)
{
    {
        Session::Write write(session);
        // Every allocation row of the payment goes, in the same transaction as the header reset.
        session.exec(sql("delete from $allocations where NREGLEMENT = ?"), {payment});
        if (resetHeader) {
            keepOnPayment();
            check(payments, payments.edit());
            // With "N" the opening balance can be imputed again, and the amount put on it goes
            // back to 0.
            payments.setValue(QStringLiteral("SOLDEINITIAL"), QStringLiteral("N"));
            payments.setValue(QStringLiteral("MTREGSOLDE"), 0.0);
            check(payments, payments.post());
        }
        write.commit();
    }
    keepOnPayment();
    openAllocations();
    // The settled amounts went back; the markers of the list stay.
    if (invoices.isOpen())
        check(invoices, invoices.refresh());
}

bool Reglement::cancelAllocation()
{
    return cancelAllocations(true);
}

bool Reglement::cancelLastAllocation()
{
    return cancelAllocations(false);
}

// cancelAllocation() also resets the opening balance, while cancelLastAllocation() removes the
// rows but leaves the opening balance imputed.
bool Reglement::cancelAllocations(bool resetOpeningBalance)
{
    if (!saveHeader())
        return false;
    const bool ok = attempt([this, resetOpeningBalance] { cancelAllocationRows(resetOpeningBalance); });
    if (!ok)
        resyncAfterFailure();
    return ok;
}

bool Reglement::canImputeOpeningBalance() const
{
    // Any value other than "O", empty included, allows the imputation.
    return text(payments.value(QStringLiteral("SOLDEINITIAL"))) != QLatin1String("O");
}

std::optional<double> Reglement::imputeOpeningBalance()
{
    if (!saveHeader())
        return std::nullopt;
    std::optional<double> reste;
    const bool ok = attempt([this, &reste] {
        const double earlier = earlierOnOpeningBalance();
        const OpeningBalance balance = openingBalance();
        // These two report failure through error instead of throwing, so it is raised here to make
        // attempt() fail.
        if (!error.isEmpty())
            throw StoreError(error);
        check(payments, payments.edit());
        const double current = payments.value(QStringLiteral("MTREGSOLDE")).toDouble();
        double imputation = payments.value(QStringLiteral("IMPUTATION")).toDouble();
        // Example: report 500, current 200, earlier 100. Since 500 > 300, imputation is lowered by
        // 200 and 300 remains. With report 250, imputation is lowered by report − settled instead,
        // and nothing remains.
        if (round3(balance.report) <= round3(current + earlier)) {
            imputation -= balance.report - balance.settled;
            reste = 0.0;
        } else {
            imputation -= current;
            reste = round3(balance.report - current);
        }
        payments.setValue(QStringLiteral("IMPUTATION"), round3(imputation));
        // Done once until the allocation is next cancelled, which puts "N" back.
        payments.setValue(QStringLiteral("SOLDEINITIAL"), QStringLiteral("O"));
        Session::Write write(session);
        check(payments, payments.post());
        write.commit();
        keepOnPayment();
    });
    if (!ok) {
        undoHeader();
        return std::nullopt;
    }
    return reste;
}
