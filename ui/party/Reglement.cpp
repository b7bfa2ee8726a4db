/*
 * Carries out the steps of one payment screen on a side's shared datasets, customers or suppliers,
 * whose table, column and procedure names sql() puts into each query. The constructor holds each
 * shared dataset and adds the invoices' RESTE; open() loads the parties, the payment's lines, open
 * invoices, allocations, the side's extras and the bank accounts; close() releases them. Most
 * steps run inside attempt(), so a StoreError from check() or a nested failure ends only that
 * step, returning false with its message in error.
 */
#include "Reglement.h"

#include "Clock.h"
#include "Dataset.h"
#include "DatasetUse.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

Reglement::Reglement(TDataFinance &finance, const PaymentSide &side, QObject *parent)
    : QObject(parent), finance(finance), session(finance.session()), declared(side),
      payments(finance.datasets()[side.headers]), details(finance.datasets()[side.lines]),
      settled(finance.datasets()[side.allocations]), invoices(finance.datasets()[side.openInvoices]),
      partyRows(finance.datasets()[side.parties])
{
    // Held while the payment is worked on: other screens may show them too.
    for (Dataset *shown : {&payments, &details, &settled, &invoices, &partyRows})
        holds.push_back(std::make_unique<DatasetUse>(*shown, nullptr));
    // Calculated values replace those of the same name: adding them again is harmless.
    invoices.addCalculated(QStringLiteral("RESTE"), [](const Dataset &d, int row) {
        // RESTE is what an invoice still awaits: TOTAL 1200 with REGLE 450 gives 750.
        return d.value(row, QStringLiteral("TOTAL")).toDouble() - d.value(row, QStringLiteral("REGLE")).toDouble();
    });

    // What the user types into a line makes it a changed line; reading or saving it does not.
    connect(&details, &Dataset::stateChanged, this, [this](Dataset::State state) {
        // Entering any state but Insert, Edit included, resets the flag, so only values set after
        // that count; entering Insert leaves it as it was.
        if (state != Dataset::State::Insert)
            changed = false;
    });
    connect(&details, &Dataset::rowChanged, this, [this](int row) {
        // Values set while quiet, changes of another row, and changes while the lines are only
        // browsed do not count.
        if (!quiet && pending(details) && row == details.currentRow())
            changed = true;
    });
}

Reglement::~Reglement() = default;

double Reglement::round3(double amount)
{
    // Rounds to three decimals, halves away from zero: 0.1234 gives 0.123, -0.0126 gives -0.013.
    return std::round(amount * 1000.0) / 1000.0;
}

QString Reglement::text(const QVariant &value)
{
    return value.toString().trimmed();
}

bool Reglement::sameText(const QString &a, const QString &b)
{
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool Reglement::pending(const Dataset &d)
{
    return d.state() == Dataset::State::Insert || d.state() == Dataset::State::Edit;
}

// A query of this side: $party, $parties, $header, $lines, $allocations, $invoices,
// $amount and $situation name its columns, tables and procedure.
QString Reglement::sql(const char *pattern) const
{
    // $parties is replaced before $party, which is its prefix: the other order would turn
    // "$parties" into "CLIENTies" for a customer.
    return QString::fromUtf8(pattern)
        .replace(QStringLiteral("$parties"), declared.partyTable)
        .replace(QStringLiteral("$party"), declared.partyColumn)
        .replace(QStringLiteral("$header"), declared.headerTable)
        .replace(QStringLiteral("$lines"), declared.lineTable)
        .replace(QStringLiteral("$allocations"), declared.allocationTable)
        .replace(QStringLiteral("$invoices"), declared.invoiceTable)
        .replace(QStringLiteral("$amount"), declared.amountColumn)
        .replace(QStringLiteral("$situation"), declared.situation);
}

bool Reglement::attempt(const std::function<void()> &step)
{
    // Success clears error, so lastError() speaks of the latest attempted step; exceptions other
    // than StoreError are not caught here.
    try {
        step();
        error.clear();
        return true;
    } catch (const StoreError &e) {
        error = e.message();
        return false;
    }
}

void Reglement::check(Dataset &dataset, bool ok) const
{
    if (!ok)
        throw StoreError(dataset.lastError());
}

QVariant Reglement::party() const
{
    // A code that is not an integer, blank included, gives a null QVariant rather than 0.
    bool ok = false;
    const int code = text(payments.value(declared.partyColumn)).toInt(&ok);
    return ok ? QVariant(code) : QVariant();
}

// The payment stays the current row of the payments, whatever re-read them.
void Reglement::keepOnPayment()
{
    // A header with unposted changes is left where it is; a current row that already is the
    // payment needs no move.
    if (pending(payments) ||
        (payments.currentRow() >= 0 && payments.value(QStringLiteral("NREGLEMENT")).toInt() == payment))
        return;
    if (payments.locate({QStringLiteral("NREGLEMENT")}, {payment}))
        return;
    // Left out by the list's search: the whole table has it.
    payments.close();
    payments.setSql(sql("select * from $header Order by nreglement"));
    check(payments, payments.open());
    payments.locate({QStringLiteral("NREGLEMENT")}, {payment});
}

bool Reglement::open()
{
    // Taken from the current header row before anything re-reads it; the lines are then opened
    // with it as their "reglement" parameter.
    payment = payments.value(QStringLiteral("NREGLEMENT")).toInt();
    return attempt([this] {
        partyRows.close();
        partyRows.setSql(declared.partyOrder);
        check(partyRows, partyRows.open());
        details.close();
        details.setParam(QStringLiteral("reglement"), payment);
        check(details, details.open());
        // Nested steps report by returning false with their message in error; throwing it again
        // stops this step there while keeping that message.
        if (!reloadOpenInvoices())
            throw StoreError(error);
        openAllocations();
        if (!reloadExtras())
            throw StoreError(error);
        // Cleared first so that opening again does not append the accounts a second time.
        accounts.clear();
        QSqlQuery query = session.exec(
            QStringLiteral("select CODE_COMPTE, NUMERO_COMPTE from COMPTE_BANCAIRE order by NUMERO_COMPTE"));
        while (query.next())
            accounts.emplace_back(text(query.value(0)), text(query.value(1)));
    });
}

void Reglement::close()
{
    // Clears the marks for the party the open invoices were read for; extras are closed and holds
    // let go even when this fails.
    attempt([this] { clearMarks(invoices.param(declared.partyColumn.toLower())); });
    closeExtras();
    letGo();
}

void Reglement::letGo()
{
    holds.clear();
}

bool Reglement::findParty(const QString &code)
{
    // Runs outside attempt(): a blank code returns false without touching error, and success does
    // not clear an earlier message.
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return false;
    // A selection dialog may have left the parties filtered.
    if (!partyRows.isOpen() || partyRows.sql() != declared.partyOrder) {
        partyRows.close();
        partyRows.setSql(declared.partyOrder);
        if (!partyRows.open()) {
            error = partyRows.lastError();
            return false;
        }
    }
    // On success the parties' current row is the party, which copyParty() and partyChosen() then
    // read.
    return partyRows.locate({declared.partyColumn}, {wanted});
}

bool Reglement::copyParty()
{
    return attempt([this] {
        check(payments, payments.edit());
        payments.setValue(declared.partyColumn, partyRows.value(declared.partyColumn));
        for (const QString &field : declared.copied)
            payments.setValue(field, partyRows.value(field));
    });
}

bool Reglement::partyChosen()
{
    return attempt([this] {
        check(payments, payments.edit());
        // A code that names no party keeps nothing of another one.
        const bool found = findParty(text(payments.value(declared.partyColumn)));
        for (const QString &field : declared.copied)
            payments.setValue(field, found ? partyRows.value(field) : QVariant());
        if (!reloadOpenInvoices())
            throw StoreError(error);
        // An existing payment stops here: only a new one, still in Insert, reads the situation,
        // the carried amount and the extras.
        if (payments.state() != Dataset::State::Insert)
            return;
        if (!readSituation())
            throw StoreError(error);
        payments.setValue(QStringLiteral("REPORT"), carriedForward());
        // carriedForward() swallows its own failure and returns 0, so its message is checked in
        // error here.
        if (!error.isEmpty())
            throw StoreError(error);
        if (!reloadExtras())
            throw StoreError(error);
    });
}

bool Reglement::readSituation()
{
    return attempt([this] {
        QDate date = payments.value(QStringLiteral("DATELE")).toDate();
        if (!date.isValid())
            date = Clock::today();
        QSqlQuery query =
            session.exec(sql("select VSOLDE, VENCOURS, VECHEANCE from $situation(?, ?)"), {party(), date});
        // No row from the procedure leaves SOLDE, ENCOURS and ECHEANCE as they were and still
        // succeeds.
        if (!query.next())
            return;
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("SOLDE"), query.value(0).toDouble());
        payments.setValue(QStringLiteral("ENCOURS"), query.value(1).toDouble());
        payments.setValue(QStringLiteral("ECHEANCE"), query.value(2).toDouble());
    });
}

double Reglement::carriedForward()
{
    double amount = 0;
    attempt([this, &amount] {
        QDate date = payments.value(QStringLiteral("DATELE")).toDate();
        if (!date.isValid())
            date = Clock::today();
        // What the party's latest earlier payment left to allocate.
        const QVariant rest =
            session.scalar(sql("select first 1 IMPUTATION from $header where $party = ? and DATELE <= ? and "
                               "NREGLEMENT <> ? order by DATELE desc, NREGLEMENT desc"),
                           {party(), date, payments.value(QStringLiteral("NREGLEMENT"))});
        // With no earlier payment the scalar is null and gives 0; on the same date the higher
        // number counts as later, and this payment itself is excluded.
        amount = round3(rest.toDouble());
    });
    return amount;
}

Reglement::OpeningBalance Reglement::openingBalance()
{
    OpeningBalance balance;
    attempt([this, &balance] {
        QSqlQuery query =
            session.exec(sql("select REPORT, REGSOLDEINITIAL, REGLEMENT from $parties where $party = ?"), {party()});
        if (query.next())
            balance = {query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toDouble()};
    });
    return balance;
}

double Reglement::earlierOnOpeningBalance()
{
    double amount = 0;
    attempt([this, &amount] {
        // Only payments with a lower number count; with none the sum is null and gives 0.
        amount = session
                     .scalar(sql("select sum(MTREGSOLDE) from $header where $party = ? and NREGLEMENT < ?"),
                             {party(), payments.value(QStringLiteral("NREGLEMENT"))})
                     .toDouble();
    });
    return amount;
}

bool Reglement::saveHeader()
{
    return attempt([this] {
        if (pending(payments)) {
            // Read before the post and kept as the payment, so keepOnPayment() can bring the row
            // back to it.
            const int number = payments.value(QStringLiteral("NREGLEMENT")).toInt();
            check(payments, payments.post());
            payment = number;
        }
        keepOnPayment();
    });
}

bool Reglement::computeTotals()
{
    return attempt([this] {
        QSqlQuery query =
            session.exec(sql("select sum($amount), sum(REMISE) from $lines where NREGLEMENT = ?"), {payment});
        const bool found = query.next();
        // The header row is put back on the payment before the edit, so the totals land on it:
        // lines of 200 and 150.0004 give TOTALREG 350.
        keepOnPayment();
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("TOTALREG"), found ? round3(query.value(0).toDouble()) : 0.0);
        payments.setValue(QStringLiteral("TOTALREMISE"), found ? round3(query.value(1).toDouble()) : 0.0);
    });
}

// Rows the lines, header and allocations show again as the database has them, after
// a write that was undone.
void Reglement::resync()
{
    for (Dataset *d : {&details, &settled}) {
        if (d->isOpen() && !pending(*d))
            d->refresh();
    }
    if (!pending(payments))
        payments.refresh();
    keepOnPayment();
}

// After a write that was undone, keeping the failure's message.
void Reglement::resyncAfterFailure()
{
    // resync() runs in its own attempt, which clears or replaces error; restoring the message
    // keeps the original failure in lastError().
    const QString message = error;
    attempt([this] { resync(); });
    error = message;
}

// A change of the header that the database refused is not kept either.
void Reglement::undoHeader()
{
    payments.cancel();
    resyncAfterFailure();
}
