#include "ReglementClient.h"

#include "Clock.h"
#include "Dataset.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QDate>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString allCustomers = QStringLiteral("select * from CLIENT order by client");
const QString allPayments = QStringLiteral("select * from CLIENTREG Order by nreglement");
const QString marker = QStringLiteral("-->");
const QString avoir = QStringLiteral("Avoir");
// A credit note no payment uses.
const QString freeNote = QStringLiteral("NUMREGLEMENT is null");

// Amounts are compared to the millime: anything smaller is a rounding residue.
constexpr double millime = 0.0005;

QString text(const QVariant &value)
{
    return value.toString().trimmed();
}

bool sameText(const QString &a, const QString &b)
{
    return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool pending(const Dataset &d)
{
    return d.state() == Dataset::State::Insert || d.state() == Dataset::State::Edit;
}

} // namespace

ReglementClient::ReglementClient(TDataFinance &finance, QObject *parent)
    : QObject(parent), finance(finance), session(finance.session()),
      payments(finance.datasets()[QStringLiteral("Iregclient")]),
      details(finance.datasets()[QStringLiteral("ICLIENTREGDETAIL")]),
      settled(finance.datasets()[QStringLiteral("IfactureRegClient")]),
      invoices(finance.datasets()[QStringLiteral("IfactureImpaye")]),
      clients(finance.datasets()[QStringLiteral("Iclient")]),
      unpaid(std::make_unique<Dataset>(QStringLiteral("REGIMPAYE"), finance.session()))
{
    // Calculated values replace those of the same name: adding them again is harmless.
    payments.addLookup(QStringLiteral("CLIENT1"), QStringLiteral("CLIENT"), clients, QStringLiteral("CLIENT"),
                       QStringLiteral("CLIENT1"));
    invoices.addCalculated(QStringLiteral("RESTE"), [](const Dataset &d, int row) {
        return d.value(row, QStringLiteral("TOTAL")).toDouble() - d.value(row, QStringLiteral("REGLE")).toDouble();
    });
    unpaid->setSql(QStringLiteral("select * from REGIMPAYE(:client, :nreglement)"));
    unpaid->addCalculated(QStringLiteral("RESTE"), [](const Dataset &d, int row) {
        return d.value(row, QStringLiteral("RMONTANT")).toDouble() - d.value(row, QStringLiteral("RREGLE")).toDouble();
    });

    // What the user types into a line makes it a changed line; reading or saving it does not.
    connect(&details, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state != Dataset::State::Insert)
            changed = false;
    });
    connect(&details, &Dataset::rowChanged, this, [this](int row) {
        if (!quiet && pending(details) && row == details.currentRow())
            changed = true;
    });
}

ReglementClient::~ReglementClient() = default;

double ReglementClient::round3(double amount)
{
    return std::round(amount * 1000.0) / 1000.0;
}

bool ReglementClient::attempt(const std::function<void()> &step)
{
    try {
        step();
        error.clear();
        return true;
    } catch (const StoreError &e) {
        error = e.message();
        return false;
    }
}

void ReglementClient::check(Dataset &dataset, bool ok) const
{
    if (!ok)
        throw StoreError(dataset.lastError());
}

QVariant ReglementClient::customer() const
{
    bool ok = false;
    const int code = text(payments.value(QStringLiteral("CLIENT"))).toInt(&ok);
    return ok ? QVariant(code) : QVariant();
}

// The payment stays the current row of the payments, whatever re-read them.
void ReglementClient::keepOnPayment()
{
    if (pending(payments)
        || (payments.currentRow() >= 0 && payments.value(QStringLiteral("NREGLEMENT")).toInt() == payment))
        return;
    if (payments.locate({QStringLiteral("NREGLEMENT")}, {payment}))
        return;
    // Left out by the list's search: the whole table has it.
    payments.close();
    payments.setSql(allPayments);
    check(payments, payments.open());
    payments.locate({QStringLiteral("NREGLEMENT")}, {payment});
}

bool ReglementClient::open()
{
    payment = payments.value(QStringLiteral("NREGLEMENT")).toInt();
    return attempt([this] {
        clients.close();
        clients.setSql(allCustomers);
        check(clients, clients.open());
        details.close();
        details.setParam(QStringLiteral("reglement"), payment);
        check(details, details.open());
        if (!reloadOpenInvoices())
            throw StoreError(error);
        openAllocations();
        if (!reloadUnpaid())
            throw StoreError(error);
        accounts.clear();
        QSqlQuery query = session.exec(
            QStringLiteral("select CODE_COMPTE, NUMERO_COMPTE from COMPTE_BANCAIRE order by NUMERO_COMPTE"));
        while (query.next())
            accounts.emplace_back(text(query.value(0)), text(query.value(1)));
    });
}

void ReglementClient::close()
{
    attempt([this] { clearMarks(invoices.param(QStringLiteral("client"))); });
    details.close();
    clients.close();
    invoices.close();
    settled.close();
    unpaid->close();
}

bool ReglementClient::findCustomer(const QString &code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return false;
    // A selection dialog may have left the customers filtered.
    if (!clients.isOpen() || clients.sql() != allCustomers) {
        clients.close();
        clients.setSql(allCustomers);
        if (!clients.open()) {
            error = clients.lastError();
            return false;
        }
    }
    return clients.locate({QStringLiteral("CLIENT")}, {wanted});
}

bool ReglementClient::copyCustomer()
{
    return attempt([this] {
        check(payments, payments.edit());
        for (const char *field : {"CLIENT", "IDENTITE", "ADRESSE", "REPRESENTANT", "NOMREPRESENTANT"})
            payments.setValue(QString::fromLatin1(field), clients.value(QString::fromLatin1(field)));
    });
}

bool ReglementClient::customerChosen()
{
    return attempt([this] {
        check(payments, payments.edit());
        // A code that names no customer keeps nothing of another one.
        const bool found = findCustomer(text(payments.value(QStringLiteral("CLIENT"))));
        for (const char *field : {"IDENTITE", "ADRESSE", "REPRESENTANT", "NOMREPRESENTANT"})
            payments.setValue(QString::fromLatin1(field),
                              found ? clients.value(QString::fromLatin1(field)) : QVariant());
        if (!reloadOpenInvoices())
            throw StoreError(error);
        if (payments.state() != Dataset::State::Insert)
            return;
        if (!readSituation())
            throw StoreError(error);
        payments.setValue(QStringLiteral("REPORT"), carriedForward());
        if (!error.isEmpty())
            throw StoreError(error);
        if (!reloadUnpaid())
            throw StoreError(error);
    });
}

bool ReglementClient::readSituation()
{
    return attempt([this] {
        QDate date = payments.value(QStringLiteral("DATELE")).toDate();
        if (!date.isValid())
            date = Clock::today();
        QSqlQuery query = session.exec(QStringLiteral("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONCLIENT(?, ?)"),
                                       {customer(), date});
        if (!query.next())
            return;
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("SOLDE"), query.value(0).toDouble());
        payments.setValue(QStringLiteral("ENCOURS"), query.value(1).toDouble());
        payments.setValue(QStringLiteral("ECHEANCE"), query.value(2).toDouble());
    });
}

double ReglementClient::carriedForward()
{
    double amount = 0;
    attempt([this, &amount] {
        QDate date = payments.value(QStringLiteral("DATELE")).toDate();
        if (!date.isValid())
            date = Clock::today();
        // What the customer's latest earlier payment left to allocate.
        const QVariant rest = session.scalar(
            QStringLiteral(
                "select first 1 IMPUTATION from CLIENTREG where CLIENT = ? and DATELE <= ? and NREGLEMENT <> ? "
                "order by DATELE desc, NREGLEMENT desc"),
            {customer(), date, payments.value(QStringLiteral("NREGLEMENT"))});
        amount = round3(rest.toDouble());
    });
    return amount;
}

ReglementClient::OpeningBalance ReglementClient::openingBalance()
{
    OpeningBalance balance;
    attempt([this, &balance] {
        QSqlQuery query
            = session.exec(QStringLiteral("select REPORT, REGSOLDEINITIAL from CLIENT where CLIENT = ?"), {customer()});
        if (query.next())
            balance = {query.value(0).toDouble(), query.value(1).toDouble()};
    });
    return balance;
}

double ReglementClient::earlierOnOpeningBalance()
{
    double amount = 0;
    attempt([this, &amount] {
        amount
            = session
                  .scalar(QStringLiteral("select sum(MTREGSOLDE) from CLIENTREG where CLIENT = ? and NREGLEMENT < ?"),
                          {customer(), payments.value(QStringLiteral("NREGLEMENT"))})
                  .toDouble();
    });
    return amount;
}

bool ReglementClient::saveHeader()
{
    return attempt([this] {
        if (pending(payments)) {
            const int number = payments.value(QStringLiteral("NREGLEMENT")).toInt();
            check(payments, payments.post());
            payment = number;
        }
        keepOnPayment();
    });
}

bool ReglementClient::openLines()
{
    return attempt([this] {
        if (pending(details))
            return;
        if (details.isOpen() && details.param(QStringLiteral("reglement")).toInt() == payment) {
            check(details, details.refresh());
            return;
        }
        details.close();
        details.setParam(QStringLiteral("reglement"), payment);
        check(details, details.open());
    });
}

bool ReglementClient::addLine()
{
    if (!saveHeader() || !leaveLine())
        return false;
    return attempt([this] {
        if (!details.isOpen() || details.param(QStringLiteral("reglement")).toInt() != payment) {
            details.close();
            details.setParam(QStringLiteral("reglement"), payment);
            check(details, details.open());
        }
        keepOnPayment(); // the new line takes the current payment's number
        check(details, details.append());
        changed = false;
    });
}

bool ReglementClient::editLine()
{
    if (pending(details))
        return true;
    if (!details.isOpen() || details.isEmpty())
        return addLine();
    return attempt([this] {
        check(details, details.edit());
        changed = false;
    });
}

// Rows the lines, header and allocations show again as the database has them, after
// a write that was undone.
void ReglementClient::resync()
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
void ReglementClient::resyncAfterFailure()
{
    const QString message = error;
    attempt([this] { resync(); });
    error = message;
}

// A change of the header that the database refused is not kept either.
void ReglementClient::undoHeader()
{
    payments.cancel();
    resyncAfterFailure();
}

// The credit note a line uses is taken or given back in the same transaction as the line.
bool ReglementClient::writeLine(bool remove)
{
    const bool ok = attempt([this, remove] {
        Session::Write write(session);
        check(details, remove ? details.remove() : details.post());
        syncCreditNotes();
        write.commit();
    });
    if (!ok && (remove || !pending(details)))
        resyncAfterFailure();
    return ok;
}

bool ReglementClient::saveLine()
{
    if (!pending(details))
        return true;
    if (!saveHeader())
        return false;
    if (!writeLine(false))
        return false;
    changed = false;
    return attempt([this] {
        keepOnPayment();
        cancelAllocationRows(true);
    });
}

bool ReglementClient::leaveLine()
{
    if (!pending(details))
        return true;
    if (changed)
        return saveLine();
    dropLine();
    return true;
}

bool ReglementClient::deleteLine()
{
    if (details.state() == Dataset::State::Insert) {
        dropLine(); // never saved: nothing to give back
        return true;
    }
    if (!details.isOpen() || details.isEmpty())
        return true;
    if (!saveHeader())
        return false;
    if (!writeLine(true))
        return false;
    return attempt([this] {
        keepOnPayment();
        cancelAllocationRows(true);
    });
}

void ReglementClient::dropLine()
{
    details.cancel();
    changed = false;
}

void ReglementClient::lineStarted()
{
    if (details.state() != Dataset::State::Insert)
        return;
    quiet = true;
    details.setValue(QStringLiteral("MOTANT"), 0.0);
    details.setValue(QStringLiteral("REMISE"), 0.0);
    details.setValue(QStringLiteral("NATURE"), QStringLiteral("Espèce"));
    quiet = false;
}

QStringList ReglementClient::accountNumbers() const
{
    QStringList numbers;
    for (const auto &[code, numero] : accounts)
        numbers << numero;
    return numbers;
}

bool ReglementClient::takeAccount(const QString &numero)
{
    if (!pending(details))
        return true;
    return attempt([this, numero] {
        if (numero.trimmed().isEmpty()) {
            details.setValue(QStringLiteral("COMPTE"), QVariant());
            return;
        }
        const auto it = std::find_if(accounts.begin(), accounts.end(),
                                     [&](const auto &account) { return sameText(account.second, numero); });
        if (it == accounts.end())
            throw StoreError(QStringLiteral("Aucun compte bancaire ne porte le numéro « %1 ».").arg(numero.trimmed()));
        details.setValue(QStringLiteral("LIBELLECOMPTE"), it->second);
        details.setValue(QStringLiteral("COMPTE"), it->first);
    });
}

QStringList ReglementClient::freeCreditNotes()
{
    QStringList references;
    attempt([this, &references] {
        QSqlQuery query = session.exec(
            QStringLiteral("select REFERENCECOM from CLIAVOIR where CLIENT = ? and %1 order by NAVOIR").arg(freeNote),
            {customer()});
        while (query.next())
            if (!text(query.value(0)).isEmpty())
                references << text(query.value(0));
    });
    return references;
}

bool ReglementClient::takeCreditNote(const QString &reference)
{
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
            {customer()});
        while (query.next()) {
            const QString candidate = text(query.value(0));
            const bool free = query.value(3).isNull()
                || (query.value(3).toInt() == payment && !held.isEmpty() && sameText(held, candidate));
            if (!free || !sameText(candidate, reference))
                continue;
            details.setValue(QStringLiteral("NUMEROAVOIR"), candidate);
            details.setValue(QStringLiteral("MOTANT"), round3(query.value(1).toDouble()));
            details.setValue(QStringLiteral("DATEAVOIR"), query.value(2).toDate());
            return;
        }
        throw StoreError(QStringLiteral("Aucun avoir disponible de ce client ne porte la référence « %1 ».")
                             .arg(reference.trimmed()));
    });
}

// Within the write of a line: the payment's credit notes are those its "Avoir" lines
// name, and no other, so a line deleted or changed gives its note back.
void ReglementClient::syncCreditNotes()
{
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
    QSqlQuery query = session.exec(
        QStringLiteral("select NAVOIR, REFERENCECOM from CLIAVOIR where CLIENT = ? and %1 order by NAVOIR")
            .arg(freeNote),
        {customer()});
    while (query.next())
        notes.emplace_back(query.value(0).toInt(), text(query.value(1)));
    for (const QString &reference : used) {
        const auto it
            = std::find_if(notes.begin(), notes.end(), [&](const auto &n) { return sameText(n.second, reference); });
        if (it == notes.end())
            continue;
        session.exec(QStringLiteral("update CLIAVOIR set NUMREGLEMENT = ? where NAVOIR = ?"), {payment, it->first});
        notes.erase(it);
    }
}

bool ReglementClient::duplicateLine(int days)
{
    if (!leaveLine())
        return false;
    if (!details.isOpen() || details.isEmpty() || details.currentRow() < 0)
        return true;
    QVariantMap source;
    for (const char *field :
         {"LG", "PIECE", "NATURE", "COMPTE", "NUMEROPIECE", "MOTANT", "BANQUE", "TITULAIRECHEQUE", "ECHEANCE"})
        source[QString::fromLatin1(field)] = details.value(QString::fromLatin1(field));
    if (!addLine())
        return false;
    const bool copied = attempt([this, &source, days] {
        quiet = true;
        details.setValue(QStringLiteral("LG"), source[QStringLiteral("LG")].toInt() + 1);
        for (const char *field : {"PIECE", "NATURE", "COMPTE", "NUMEROPIECE", "MOTANT", "BANQUE", "TITULAIRECHEQUE"})
            details.setValue(QString::fromLatin1(field), source[QString::fromLatin1(field)]);
        details.setValue(QStringLiteral("REMISE"), 0.0);
        details.setValue(QStringLiteral("LIBELLECOMPTE"), QVariant());
        quiet = false;
        changed = true;
        const QDate due = source[QStringLiteral("ECHEANCE")].toDate();
        if (!due.isValid())
            throw StoreError(
                QStringLiteral("La ligne dupliquée n'a pas de date d'échéance : la copie n'est pas enregistrée."));
        details.setValue(QStringLiteral("ECHEANCE"), due.addDays(days));
    });
    quiet = false;
    if (!copied)
        return false;
    // The copy adds to what is left to allocate; the allocation made stays.
    if (!writeLine(false))
        return false;
    changed = false;
    return attempt([this] { keepOnPayment(); });
}

void ReglementClient::openAllocations()
{
    if (settled.isOpen() && settled.param(QStringLiteral("reglement")).toInt() == payment) {
        check(settled, settled.refresh());
        return;
    }
    settled.close();
    settled.setParam(QStringLiteral("reglement"), payment);
    check(settled, settled.open());
}

void ReglementClient::clearMarks(const QVariant &client)
{
    if (client.isNull())
        return;
    Session::Write write(session);
    session.exec(QStringLiteral("update CLIFACTURE set IMPUTATION = null where CLIENT = ? and IMPUTATION = ?"),
                 {client, marker});
    write.commit();
}

bool ReglementClient::reloadOpenInvoices()
{
    return attempt([this] {
        // Markers never outlive one showing of the list.
        const QVariant before = invoices.param(QStringLiteral("client"));
        clearMarks(before);
        if (customer() != before)
            clearMarks(customer());
        invoices.close();
        invoices.setParam(QStringLiteral("client"), customer());
        check(invoices, invoices.open());
    });
}

bool ReglementClient::toggleMark(int row)
{
    return attempt([this, row] {
        if (!invoices.setCurrentRow(row))
            return;
        const bool marked = !text(invoices.value(QStringLiteral("IMPUTATION"))).isEmpty();
        // The marker alone: the invoice's settled amount is the database's to keep.
        Session::Write write(session);
        session.exec(QStringLiteral("update CLIFACTURE set IMPUTATION = ? where NFACTURE = ?"),
                     {marked ? QVariant() : QVariant(marker), invoices.value(QStringLiteral("NFACTURE"))});
        write.commit();
        check(invoices, invoices.refresh());
    });
}

bool ReglementClient::anyMarked()
{
    if (!invoices.isOpen())
        return false;
    invoices.fetchAll();
    for (int row = 0; row < invoices.rowCount(); ++row)
        if (text(invoices.value(row, QStringLiteral("IMPUTATION"))) == marker)
            return true;
    return false;
}

bool ReglementClient::allocate()
{
    if (!saveHeader())
        return false;
    const bool ok = attempt([this] {
        check(payments, payments.edit());
        double rest = round3(payments.value(QStringLiteral("IMPUTATION")).toDouble());
        const QVariant date = payments.value(QStringLiteral("DATELE"));
        Session::Write write(session);
        struct Invoice {
            QVariant number;
            double total, regle;
        };
        std::vector<Invoice> marked;
        QSqlQuery query = session.exec(
            QStringLiteral("select NFACTURE, TOTAL, REGLE from CLIFACTURE where CLIENT = ? and IMPUTATION = ? "
                           "and TOTAL > REGLE + 0.001 order by DATELE, NFACTURE"),
            {customer(), marker});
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
            session.exec(QStringLiteral("update CLIFACTURE set IMPUTATION = null where NFACTURE = ?"),
                         {invoice.number});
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
        payments.setValue(QStringLiteral("IMPUTATION"), rest);
        check(payments, payments.post());
        write.commit();
        keepOnPayment();
    });
    if (!ok) {
        settled.cancel();
        undoHeader();
    }
    const QString message = error;
    const bool reloaded = reloadOpenInvoices();
    if (!ok)
        error = message;
    return ok && reloaded;
}

void ReglementClient::cancelAllocationRows(bool resetHeader)
{
    {
        Session::Write write(session);
        session.exec(QStringLiteral("delete from CLIENTREGFACT where NREGLEMENT = ?"), {payment});
        if (resetHeader) {
            keepOnPayment();
            check(payments, payments.edit());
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

bool ReglementClient::cancelAllocation()
{
    return cancelAllocations(true);
}

bool ReglementClient::cancelLastAllocation()
{
    return cancelAllocations(false);
}

bool ReglementClient::cancelAllocations(bool resetOpeningBalance)
{
    if (!saveHeader())
        return false;
    const bool ok = attempt([this, resetOpeningBalance] { cancelAllocationRows(resetOpeningBalance); });
    if (!ok)
        resyncAfterFailure();
    return ok;
}

bool ReglementClient::canImputeOpeningBalance() const
{
    return text(payments.value(QStringLiteral("SOLDEINITIAL"))) != QLatin1String("O");
}

std::optional<double> ReglementClient::imputeOpeningBalance()
{
    if (!saveHeader())
        return std::nullopt;
    std::optional<double> reste;
    const bool ok = attempt([this, &reste] {
        const double earlier = earlierOnOpeningBalance();
        const OpeningBalance balance = openingBalance();
        if (!error.isEmpty())
            throw StoreError(error);
        check(payments, payments.edit());
        const double current = payments.value(QStringLiteral("MTREGSOLDE")).toDouble();
        double imputation = payments.value(QStringLiteral("IMPUTATION")).toDouble();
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

bool ReglementClient::reloadUnpaid()
{
    return attempt([this] {
        unpaid->close();
        unpaid->setParam(QStringLiteral("client"), customer());
        unpaid->setParam(QStringLiteral("nreglement"), payment);
        check(*unpaid, unpaid->open());
    });
}

bool ReglementClient::regularise(int row)
{
    if (!saveHeader())
        return false;
    const bool ok = attempt([this, row] {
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
        if (reste >= imputation) {
            amount += imputation;
            imputation = 0;
        } else {
            amount += reste;
            imputation -= reste;
        }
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
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("IMPUTATION"), round3(imputation));
        check(payments, payments.post());
        write.commit();
        keepOnPayment();
    });
    if (!ok)
        undoHeader();
    const QString message = error;
    const bool reloaded = reloadUnpaid();
    if (!ok)
        error = message;
    return ok && reloaded;
}

bool ReglementClient::computeTotals()
{
    return attempt([this] {
        QSqlQuery query = session.exec(
            QStringLiteral("select sum(MOTANT), sum(REMISE) from CLIENTREGDETAIL where NREGLEMENT = ?"), {payment});
        const bool found = query.next();
        keepOnPayment();
        check(payments, payments.edit());
        payments.setValue(QStringLiteral("TOTALREG"), found ? round3(query.value(0).toDouble()) : 0.0);
        payments.setValue(QStringLiteral("TOTALREMISE"), found ? round3(query.value(1).toDouble()) : 0.0);
    });
}
