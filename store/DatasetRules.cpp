#include "DatasetRules.h"

#include "Clock.h"
#include "Dataset.h"
#include "DepositRules.h"
#include "EmissionFournisseur.h"
#include "FinanceDatasets.h"
#include "IssueRules.h"
#include "NamedReferences.h"
#include "Session.h"
#include "StoreError.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

namespace {

using Event = Dataset::Event;

// What a field receives: today's date, a fixed value, a field of another dataset's
// current row, or the value a statement reads as MAXE.
struct Today {};
struct FieldOf {
    const char *dataset;
    const char *field;
};
struct Read {
    const char *statement;
};
using Source = std::variant<Today, QVariant, FieldOf, Read>;

struct Assignment {
    const char *field;
    Source source;
};

const QVariant zero = 0.0;

// A new record takes the highest number of the whole table plus one, then its defaults.
struct Numbering {
    const char *dataset;
    const char *statement;
    const char *column;
    std::vector<Assignment> defaults;
};

// Numbers the clerk sees and may have written down: when another workstation took one
// meanwhile, the clerk is told the number the record got.
const std::map<std::string_view, const char *> shownNumbers = {
    {"IfactureClient", "la facture est enregistrée"}, {"IfactureFournisseur", "la facture est enregistrée"},
    {"Iavoirclient", "l'avoir est enregistré"},       {"Iavoirfrs", "l'avoir est enregistré"},
    {"Iregclient", "le règlement est enregistré"},    {"Ifrsreg", "le règlement est enregistré"},
};

const Numbering numberings[] = {
    {"IfactureClient",
     "select max (Nfacture) as maxe from clifacture",
     "NFACTURE",
     {{"DATELE", Today{}}, {"REGLE", zero}}},
    {"IfactureFournisseur",
     "select max (Nfacture) as maxe from Frsfacture",
     "NFACTURE",
     {{"REGLE", zero}, {"DATELE", Today{}}}},
    {"Iavoirclient", "select max (navoir) as maxe from cliavoir", "NAVOIR", {{"DATELE", Today{}}}},
    {"Iavoirfrs", "select max (numero) as maxe from frsavoir", "NUMERO", {{"DATELE", Today{}}}},
    {"Iregclient",
     "select max (Nreglement) as maxe from CLIENTREG",
     "NREGLEMENT",
     {{"DATELE", Today{}},
      {"TOTALREG", zero},
      {"TOTALREMISE", zero},
      {"REPORT", zero},
      {"MTREGSOLDE", zero},
      {"ENCOURS", zero},
      {"SOLDE", zero},
      {"ECHEANCE", zero},
      {"IMPUTATION", zero}}},
    {"ICLIENTREGDETAIL",
     "select max (lg) as maxe from CLIENTREGDETAIL",
     "LG",
     {{"NREGLEMENT", FieldOf{"Iregclient", "NREGLEMENT"}},
      {"MOTANT", zero},
      {"REMISE", zero},
      {"NATURE", QStringLiteral("Espèce")}}},
    {"Ifrsreg",
     "select max (Nreglement) as maxe from frsreg",
     "NREGLEMENT",
     {{"TOTALREG", zero},
      {"TOTALREMISE", zero},
      {"DATELE", Today{}},
      {"REPORT", zero},
      {"MTREGSOLDE", zero},
      {"ENCOURS", zero},
      {"SOLDE", zero},
      {"ECHEANCE", zero},
      {"IMPUTATION", zero}}},
    {"IFrsRegDETAIL",
     "select max (lg) as maxe from FRSREGDETAIL",
     "LG",
     {{"NREGLEMENT", FieldOf{"Ifrsreg", "NREGLEMENT"}}, {"MONTANT", zero}, {"REMISE", zero}}},
    {"iengagement",
     "select max (lg) as maxe from ENGAGEMENTS",
     "LG",
     {{"DATELE", Today{}}, {"DATEENGAGEMENT", Today{}}}},
    {"ICarnetCheque",
     "select max (numero) as maxe from CARNET_CHEQUE",
     "NUMERO",
     {{"DATELE", Today{}}, {"CODE_COMPTE", FieldOf{"Icompte", "CODE_COMPTE"}}}},
    {"IEmissionCheque",
     "select max (lg) as maxe from EMISSION_CHEQUE",
     "LG",
     {{"DATE_EMISSION", Today{}}, {"DATE_ECHEANCE", Today{}}}},
    {"IEmissionEffet",
     "select max (lg) as maxe from EMISSION_EFFET",
     "LG",
     {{"DATE_EMISSION", Today{}}, {"ECHEANCE", Today{}}}},
    {"IVersement", "select max (lg) as maxe from VERSEMENT", "LG", {{"DATE_VERSEMENT", Today{}}}},
    {"IVersementCheque",
     "select max (lg) as maxe from VERSEMENTcheque",
     "LG",
     {{"DATEJOURNE", Today{}}, {"TOTAL", zero}}},
    {"IversementChequeDetail",
     "select max (lg) as maxe from VERSEMENTchequedetail",
     "LG",
     {{"LGVERSEMENT", FieldOf{"IVersementCheque", "LG"}}}},
    {"IVersementEffet",
     "select max (lg) as maxe from VERSEMENTeffet",
     "LG",
     {{"TOTAL", zero}, {"DATEJOURNE", Today{}}}},
    {"IversementEffetDetail",
     "select max (lg) as maxe from VERSEMENTeffetdetail",
     "LG",
     {{"LGVERSEMENT", FieldOf{"IVersementEffet", "LG"}}}},
    {"IRetret", "select max (lg) as maxe from retret", "LG", {{"DATE_RETRET", Today{}}, {"DATE_VALEUR", Today{}}}},
    {"Ivirement", "select max (lg) as maxe from virement", "LG", {{"DATELE", Today{}}, {"DATEVALEUR", Today{}}}},
    {"IimputationFrais",
     "select max (lg) as maxe from imputation_frais",
     "LG",
     {{"DATE_IMPUTATION", Today{}}, {"DATE_VALEUR", Today{}}}},
    {"IchequeAnnuler", "select max (lg) as maxe from CHEQUE_ANNULER", "LG", {{"DATE_ANNULATION", Today{}}}},
    {"Iautorisation", "select max (lg) as maxe from AUTORISATION", "LG", {}},
    {"icaution",
     "select max (caution.lg) as maxe from caution",
     "LG",
     {{"DATELE", Today{}}, {"DATEEFFET", Today{}}, {"MONTANTBLOQUE", zero}, {"MONTANCAUTION", zero}}},
    {"idepense", "select max (lg) as maxe from depense", "LG", {{"DATE_IMPUTATION", Today{}}}},
    {"Ialimentationcaisse",
     "select max (lg) as maxe from ALIMENTATION_CAISSE",
     "LG",
     {{"DATE_ALIMENTATION", Today{}}, {"MONTANT", zero}}},
};

// A new party is given the company's payment term.
const Read delaiSociete{"select coalesce(max(DELAIPAIEMENT), 0) as maxe from SOCIETE"};

// Defaults of records whose key the user types.
const std::pair<const char *, std::vector<Assignment>> plainDefaults[] = {
    {"Iclient", {{"REPORT", zero}, {"REGLEMENT", zero}, {"REGSOLDEINITIAL", zero}, {"DELAIPAIEMENT", delaiSociete}}},
    {"Ifournisseur",
     {{"REPORT", zero}, {"REGLEMENT", zero}, {"REGSOLDEINITIAL", zero}, {"DELAIPAIEMENT", delaiSociete}}},
    {"IfactureRegClient", {{"IMPUTATION", zero}, {"MONTANTFACTURE", zero}, {"MONTANTREGLE", zero}}},
    {"IfactureRegFrs", {{"IMPUTATION", zero}, {"MONTANTFACTURE", zero}, {"MONTANTREGLE", zero}}},
};

// Completions before a post: only empty values are filled, in this order.
const std::pair<const char *, std::vector<Assignment>> completions[] = {
    {"Iregclient", {{"TOTALREG", zero}, {"TOTALREMISE", zero}}},
    {"Ifrsreg", {{"TOTALREG", zero}, {"TOTALREMISE", zero}}},
    {"IFrsRegDETAIL",
     {{"ECHEANCE", FieldOf{"Ifrsreg", "DATELE"}}, {"DATEVALEUR", FieldOf{"IFrsRegDETAIL", "ECHEANCE"}}}},
    {"IVersementCheque", {{"TOTAL", zero}}},
    {"IVersementEffet", {{"TYPEE", QStringLiteral("2")}, {"TOTAL", zero}}},
    {"IRetret", {{"DATE_VALEUR", FieldOf{"IRetret", "DATE_RETRET"}}}},
    {"Ivirement", {{"DATEVALEUR", FieldOf{"Ivirement", "DATELE"}}}},
    {"IimputationFrais", {{"DATE_VALEUR", FieldOf{"IimputationFrais", "DATE_IMPUTATION"}}}},
    {"icaution", {{"MONTANTBLOQUE", zero}, {"MONTANCAUTION", zero}}},
};

// Datasets re-read after their own post or delete, and the others re-read with them.
const std::pair<const char *, QStringList> refreshes[] = {
    {"IEmissionCheque", {"IEmissionCheque"}},
    {"Iregclient", {"Iregclient"}},
    {"IversementChequeDetail", {"IversementChequeDetail", "IVersementCheque"}},
    {"IversementEffetDetail", {"IversementEffetDetail", "IVersementEffet"}},
};

// The amount a payment has to allocate follows its lines.
const std::tuple<const char *, const char *> paymentCascades[] = {
    {"ICLIENTREGDETAIL", "Iregclient"},
    {"IFrsRegDETAIL", "Ifrsreg"},
};

// A record that documents still name cannot be deleted: they would belong to no one.
// The check is the application's, not the database's, because in integrated mode the
// parties come from the commercial-management database.
struct Reference {
    const char *table;
    const char *column;
    const char *one;                // "facture"
    const char *many;               // "factures"
    const char *condition = nullptr; // only the rows that hold it count
};
struct DeleteGuard {
    const char *dataset;
    const char *key;
    const char *what; // "ce client"
    std::vector<Reference> references;
    bool feminine = false; // "cette ligne est encore citée"
};
// The deposit lines that name a customer payment (or one of its lines) by `column`.
std::vector<Reference> atTheBank(const char *column)
{
    return {{"VERSEMENTCHEQUEDETAIL", column, "versement de chèque", "versements de chèques"},
            {"VERSEMENTEFFETDETAIL", column, "remise d'effet", "remises d'effets"}};
}

std::vector<Reference> withSettlements(std::vector<Reference> references)
{
    references.push_back({"CLIENTREGIMPAYE", "NREGLEMENT", "règlement d'impayé", "règlements d'impayés"});
    return references;
}

const DeleteGuard deleteGuards[] = {
    {"Iclient",
     "CLIENT",
     "ce client",
     {{"CLIFACTURE", "CLIENT", "facture", "factures"},
      {"CLIAVOIR", "CLIENT", "avoir", "avoirs"},
      {"CLIENTREG", "CLIENT", "règlement", "règlements"}}},
    {"irepresentant",
     "CODE",
     "ce représentant",
     {{"CLIENT", "REPRESENTANT", "client", "clients"},
      {"CLIFACTURE", "REPRESENTANT", "facture", "factures"},
      {"CLIAVOIR", "REPRESENTANT", "avoir", "avoirs"},
      {"CLIENTREG", "REPRESENTANT", "règlement", "règlements"}}},
    {"Ifournisseur",
     "FOURNIS",
     "ce fournisseur",
     {{"FRSFACTURE", "FOURNIS", "facture", "factures"},
      {"FRSAVOIR", "FOURNIS", "avoir", "avoirs"},
      {"FRSREG", "FOURNIS", "règlement", "règlements"}}},
    // A customer's cheque or bill taken to the bank stays with its payment, and so does an
    // unpaid item that a later payment has settled.
    {"Iregclient",
     "NREGLEMENT",
     "ce règlement",
     withSettlements(atTheBank("NUMEROREGLEMENT"))},
    {"ICLIENTREGDETAIL", "LG", "cette ligne", atTheBank("LGREGLEMENT"), true},
    // A book goes with its cheques, once none of them has been used.
    {"ICarnetCheque",
     "NUMERO",
     "ce carnet",
     {{"CHEQUE", "CODE_CARNET", "chèque utilisé", "chèques utilisés", "ETAT <> 'Valable'"}}},
};

// What a record holds goes with it when it is deleted, whoever deletes it: a payment's
// allocations, the regularisations it made and its lines (a new payment of its number
// would otherwise inherit them), a book's cheques; the credit notes a payment consumed are
// free again.
struct Held {
    const char *table;
    const char *column;    // names the record's key
    bool released = false; // the column is emptied, the row stays
};
struct Holder {
    const char *dataset;
    const char *key;
    std::vector<Held> held;
};
const Holder holders[] = {
    {"Iregclient",
     "NREGLEMENT",
     {{"CLIENTREGFACT", "NREGLEMENT"},
      {"CLIENTREGIMPAYE", "NREGLEMENTENCOURS"},
      {"CLIENTREGDETAIL", "NREGLEMENT"},
      {"CLIAVOIR", "NUMREGLEMENT", true}}},
    {"Ifrsreg", "NREGLEMENT", {{"FRSREGFACT", "NREGLEMENT"}, {"FRSREGDETAIL", "NREGLEMENT"}}},
    {"ICarnetCheque", "NUMERO", {{"CHEQUE", "CODE_CARNET"}}},
};

bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

class Rules {
public:
    explicit Rules(const FinanceDatasets &datasets) : sets(datasets) {}

    QVariant resolve(const Source &source) const
    {
        if (std::holds_alternative<Today>(source))
            return Clock::today();
        if (const auto *fixed = std::get_if<QVariant>(&source))
            return *fixed;
        if (const auto *read = std::get_if<Read>(&source))
            return maxe(read->statement);
        const FieldOf &of = std::get<FieldOf>(source);
        return sets[QString::fromLatin1(of.dataset)].value(QString::fromLatin1(of.field));
    }

    void assign(Dataset &d, const std::vector<Assignment> &assignments) const
    {
        for (const Assignment &a : assignments)
            d.setValue(QString::fromLatin1(a.field), resolve(a.source));
    }

    QVariant maxe(const char *statement) const
    {
        Dataset &query = sets[QStringLiteral("IMaxe")];
        query.close();
        query.setSql(QString::fromLatin1(statement));
        if (!query.open())
            throw StoreError(query.lastError());
        return query.value(QStringLiteral("MAXE"));
    }

    void number(Dataset &d, const Numbering &n) const
    {
        const QVariant highest = maxe(n.statement);
        d.setValue(QString::fromLatin1(n.column), highest.isNull() ? 1 : highest.toInt() + 1);
        assign(d, n.defaults);
    }

    void complete(Dataset &d, const std::vector<Assignment> &assignments) const
    {
        for (const Assignment &a : assignments) {
            const QString field = QString::fromLatin1(a.field);
            if (isEmptyValue(d.value(field)))
                d.setValue(field, resolve(a.source));
        }
    }

    void refresh(const QStringList &names) const
    {
        for (const QString &name : names) {
            Dataset &d = sets[name];
            if (d.isOpen() && !d.refresh())
                throw StoreError(d.lastError());
        }
    }

    static double amountToAllocate(const Dataset &payments)
    {
        return payments.value(QStringLiteral("REPORT")).toDouble() +
               payments.value(QStringLiteral("TOTALREG")).toDouble() +
               payments.value(QStringLiteral("TOTALREMISE")).toDouble();
    }

    // In the line's own transaction, so that the line and the amount its payment has to
    // allocate become durable together, by one commit: the stored totals, which the
    // database keeps current, give the amount. The payment comes back with the update,
    // to be shown once committed without being read again.
    void storeAllocation(const QString &paymentsName) const
    {
        returned.erase(paymentsName);
        const Dataset &payments = sets[paymentsName];
        if (!payments.isOpen() || payments.currentRow() < 0 || payments.state() != Dataset::State::Browse)
            return;
        const QStringList columns = payments.storedColumns();
        QSqlQuery update = payments.session().exec(
            QStringLiteral("update %1 set IMPUTATION = coalesce(REPORT, 0) + coalesce(TOTALREG, 0)"
                           " + coalesce(TOTALREMISE, 0) where NREGLEMENT = ?%2")
                .arg(payments.table(),
                     columns.isEmpty() ? QString() : QStringLiteral(" returning ") + columns.join(u',')),
            {payments.value(QStringLiteral("NREGLEMENT"))});
        if (columns.isEmpty() || !update.next())
            return;
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values << update.value(i);
        returned[paymentsName] = std::move(values);
    }

    // After the commit the screens see the new totals; a payment whose stored amount
    // still differs (one the update above could not name) is posted as before. The lines
    // are not read again: the write rules change no line but the one written, which the
    // post has read back, so a post costs the same whatever the number of lines.
    void recomputeAllocation(const QString &paymentsName) const
    {
        Dataset &payments = sets[paymentsName];
        const auto kept = returned.find(paymentsName);
        std::optional<QVariantList> stored;
        if (kept != returned.end()) {
            stored = std::move(kept->second);
            returned.erase(kept);
        }
        // Only the payment of the lines: the list of every payment is not read again.
        if (!payments.isOpen() || payments.currentRow() < 0) {
            refresh({paymentsName});
            return;
        }
        if (!(stored && payments.state() == Dataset::State::Browse && payments.takeStored(*stored))
            && !payments.refreshRow())
            throw StoreError(payments.lastError());
        const double amount = amountToAllocate(payments);
        if (std::abs(payments.value(QStringLiteral("IMPUTATION")).toDouble() - amount) < 0.0005 || !payments.edit())
            return;
        payments.setValue(QStringLiteral("IMPUTATION"), amount);
        if (!payments.post())
            throw StoreError(payments.lastError());
        refresh({paymentsName});
    }

    // A new cheque book creates its cheques in the same transaction as the book.
    void generateCheques(Dataset &book) const
    {
        if (book.state() != Dataset::State::Insert)
            return;
        const double first = chequeNumber(book.value(QStringLiteral("CHEQUE_DEBUT")));
        const double last = chequeNumber(book.value(QStringLiteral("CHEQUE_FIN")));
        const QString insert =
            QStringLiteral("insert into CHEQUE (CODE_CARNET, NUMEROCOMPTE, NUMERO, ETAT) values (?, ?, ?, 'Valable')");
        for (double n = first; n <= last; ++n)
            book.session().exec(insert, {book.value(QStringLiteral("NUMERO")),
                                         book.value(QStringLiteral("CODE_COMPTE")), QString::number(qint64(n))});
    }

    static void refuseWhileNamed(const Dataset &d, const DeleteGuard &guard)
    {
        const QVariant key = d.value(QString::fromLatin1(guard.key));
        QStringList named;
        for (const Reference &r : guard.references) {
            const int count = d.session()
                                  .scalar(QStringLiteral("select count(*) from %1 where %2 = ?%3")
                                              .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.column),
                                                   r.condition ? QStringLiteral(" and ") + QString::fromUtf8(r.condition)
                                                               : QString()),
                                          {key})
                                  .toInt();
            if (count > 0)
                named << QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? r.one : r.many));
        }
        if (named.isEmpty())
            return;
        const QString list = named.size() == 1 ? named.first()
                                               : named.mid(0, named.size() - 1).join(QStringLiteral(", ")) +
                                                     QStringLiteral(" et ") + named.last();
        throw StoreError(QStringLiteral("Suppression impossible : %1 est encore %2 par %3.")
                             .arg(QString::fromUtf8(guard.what),
                                  guard.feminine ? QStringLiteral("citée") : QStringLiteral("cité"), list));
    }

    static void deleteHeld(const Dataset &d, const Holder &holder)
    {
        const QVariant key = d.value(QString::fromLatin1(holder.key));
        for (const Held &h : holder.held)
            d.session().exec((h.released ? QStringLiteral("update %1 set %2 = null where %2 = ?")
                                         : QStringLiteral("delete from %1 where %2 = ?"))
                                 .arg(QString::fromLatin1(h.table), QString::fromLatin1(h.column)),
                             {key});
    }

private:
    static double chequeNumber(const QVariant &value)
    {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw StoreError(QStringLiteral("Numéro de chèque invalide : « %1 » ; un nombre est attendu.").arg(text));
        return number;
    }

    const FinanceDatasets &sets;
    // A payment as the write of its line returned it, until the line's commit.
    mutable std::map<QString, QVariantList> returned;
};

} // namespace

void DatasetRules::install(const FinanceDatasets &sets)
{
    auto rules = std::make_shared<const Rules>(sets);
    auto on = [&sets](const char *name) -> Dataset & { return sets[QString::fromLatin1(name)]; };

    for (const Numbering &n : numberings) {
        on(n.dataset).addRule(Event::AfterInsert, [rules, &n](Dataset &d) { rules->number(d, n); });
        const auto shown = shownNumbers.find(n.dataset);
        on(n.dataset).setNumbering(QString::fromLatin1(n.column),
                                   shown == shownNumbers.end() ? QString() : QString::fromUtf8(shown->second));
    }
    for (const auto &[name, defaults] : plainDefaults)
        on(name).addRule(Event::AfterInsert, [rules, &defaults = defaults](Dataset &d) { rules->assign(d, defaults); });
    for (const auto &[name, assignments] : completions)
        on(name).addRule(Event::BeforePost,
                         [rules, &assignments = assignments](Dataset &d) { rules->complete(d, assignments); });
    for (const auto &[name, names] : refreshes) {
        for (Event event : {Event::AfterPost, Event::AfterDelete})
            on(name).addRule(event, [rules, &names = names](Dataset &) { rules->refresh(names); });
    }
    for (const auto &[lines, payments] : paymentCascades) {
        const QString paymentsName = QString::fromLatin1(payments);
        on(lines).addRule(Event::AfterWrite,
                          [rules, paymentsName](Dataset &) { rules->storeAllocation(paymentsName); });
        for (Event event : {Event::AfterPost, Event::AfterDelete})
            on(lines).addRule(event,
                              [rules, paymentsName](Dataset &) { rules->recomputeAllocation(paymentsName); });
    }

    for (const DeleteGuard &guard : deleteGuards)
        on(guard.dataset).addRule(Event::BeforeDelete, [&guard](Dataset &d) { Rules::refuseWhileNamed(d, guard); });

    Dataset &books = on("ICarnetCheque");
    books.addRule(Event::BeforePost, [rules](Dataset &d) { rules->generateCheques(d); });
    for (Event event : {Event::AfterPost, Event::AfterDelete})
        books.addRule(event, [rules](Dataset &) { rules->refresh({QStringLiteral("icheques")}); });

    IssueRules::install(sets);
    EmissionFournisseur::install(sets);
    DepositRules::install(sets);
    NamedReferences::install(sets);
    // After the rules above: a supplier payment's lines give their leaves back before they go.
    for (const Holder &holder : holders)
        on(holder.dataset).addRule(Event::BeforeDelete, [&holder](Dataset &d) { Rules::deleteHeld(d, holder); });

    // Calculated values, never stored.
    for (const char *name : {"Iregclient", "Ifrsreg"}) {
        on(name).addCalculated(QStringLiteral("totalgeneral"), [](const Dataset &d, int row) {
            return d.value(row, QStringLiteral("TOTALREG")).toDouble() +
                   d.value(row, QStringLiteral("TOTALREMISE")).toDouble();
        });
    }
    for (const char *name : {"IfactureRegClient", "IfactureRegFrs"}) {
        on(name).addCalculated(QStringLiteral("reste"), [](const Dataset &d, int row) {
            return d.value(row, QStringLiteral("MONTANTFACTURE")).toDouble() -
                   d.value(row, QStringLiteral("MONTANTREGLE")).toDouble();
        });
    }
    on("Iavoirclient")
        .addLookup(QStringLiteral("CLIENT1"), QStringLiteral("CLIENT"), on("Iclient"), QStringLiteral("CLIENT"),
                   QStringLiteral("CLIENT1"));
}
