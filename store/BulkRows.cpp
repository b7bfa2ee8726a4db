/*
 * Shared helpers for the bulk generator. Names, addresses and phones are derived by hashing a
 * party code with a salt through Random, so the same code always gives the same text. Invoices
 * records each side's invoices and spends payments on them oldest first. Writer opens a
 * transaction when it is built and binds rows to prepared statements, committing every
 * rowsPerCommit rows and preparing the statements again after each commit. A caller registers its
 * statements with insert() or add(), calls row() with their numbers, then ends with finish() or
 * abandon().
 */
#include "BulkRows.h"

#include "EngineRefusal.h"
#include "Journal.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlRecord>

namespace BulkRows {

namespace {

// Once row() has been called this many times since the last commit, the writer commits and opens a
// new transaction.
constexpr int rowsPerCommit = 20000;

// A one-step hash: it seeds a fresh Random with the value and returns its first draw, so equal
// inputs give equal results on every run.
quint64 mix(quint64 value)
{
    return Random(value).next();
}

const char *const kinds[] = {"Société", "Ets", "Comptoir", "Dar", "Groupe", "Épicerie", "Alimentation", "Magasin"};
const char *const families[] = {"Ben Salah", "Trabelsi", "Jaziri", "Gharbi", "Mansour", "Hamrouni", "Kammoun",
                                "Ellouze", "Baccouche", "Ferchichi", "Mabrouk", "Saidi", "Bouzid", "Khelifi",
                                "Ayari", "Chaabane", "Riahi", "Jlassi", "Dridi", "Oueslati"};
const char *const cities[] = {"Tunis", "Sfax", "Sousse", "Nabeul", "Bizerte", "Kairouan", "Gabès", "Monastir",
                              "Ariana", "Béja"};
const char *const streets[] = {"Rue de Marseille", "Avenue Habib Bourguiba", "Rue Ibn Khaldoun", "Avenue de la République",
                               "Rue de Palestine", "Avenue Hédi Nouira", "Rue d'Alger", "Route de Tunis"};
const char *const drawerBanks[] = {"BNA", "STB", "BIAT", "Attijari Bank", "UIB", "Amen Bank", "BH Bank", "Zitouna Banque"};

template <std::size_t N>
QString pick(const char *const (&words)[N], quint64 hash)
{
    // The word is the hash modulo the list's length; callers shift one hash by 8 or 16 bits to
    // pick several words from it.
    return QString::fromUtf8(words[hash % N]);
}

} // namespace

QString partyName(int code, quint64 salt)
{
    // The name hashes 2·code+salt and the address hashes 2·code+salt+1, so within one salt a
    // name's key is even and an address's is odd, and the two never share a hash.
    const quint64 h = mix(quint64(code) * 2 + salt);
    // The second arg() fills %3 with the code, so two parties never share a name even when their
    // words match.
    return QStringLiteral("%1 %2 %3").arg(pick(kinds, h), pick(families, h >> 8)).arg(code);
}

QString partyAddress(int code, quint64 salt)
{
    const quint64 h = mix(quint64(code) * 2 + salt + 1);
    // The house number runs from 1 to 120.
    return QStringLiteral("%1 %2, %3").arg(1 + h % 120).arg(pick(streets, h >> 8), pick(cities, h >> 16));
}

QString phone(int code, quint64 salt)
{
    const quint64 h = mix(quint64(code) + salt);
    return QStringLiteral("7%1 %2 %3")
        .arg(h % 10)
        .arg((h >> 8) % 1000, 3, 10, QLatin1Char('0'))
        .arg((h >> 20) % 1000, 3, 10, QLatin1Char('0'));
}

QString family(int code, quint64 salt)
{
    // The family comes from the top 32 bits, apart from the low bits that the phone uses on the
    // same key.
    return pick(families, mix(quint64(code) + salt) >> 32);
}

QString drawerBank(quint64 hash)
{
    return pick(drawerBanks, hash);
}

const Account &drawAccount(Random &random)
{
    // Weighted draw: with weights 3, 2, 1 the total is 6; a roll of 4 is not below 3, leaves 1,
    // which is below 2, so the second account is picked.
    int total = 0;
    for (const Account &a : accounts)
        total += a.weight;
    int roll = random.below(total);
    for (const Account &a : accounts) {
        if (roll < a.weight)
            return a;
        roll -= a.weight;
    }
    return accounts[0];
}

// Each vector has one extra slot so that invoice numbers and party codes, counted from 1, index it
// directly; slot 0 stays unused and count() subtracts it.
Invoices::Invoices(int count, int parties)
    : party(size_t(count) + 1), total(size_t(count) + 1), settled(size_t(count) + 1, 0.0), of(size_t(parties) + 1),
      forParty(size_t(parties) + 1, 0.0)
{
}

void Invoices::add(int invoice, int partyCode, double amount)
{
    party[invoice] = partyCode;
    total[invoice] = amount;
    // of[party] keeps the order of add(); callers add invoices in ascending number, which is also
    // date order, and allocate() relies on that.
    of[partyCode].push_back(invoice);
}

std::vector<Invoices::Part> Invoices::allocate(int partyCode, const QDate &date, double &rest)
{
    std::vector<Part> parts;
    for (int invoice : of[partyCode]) {
        // Stops at the first invoice dated after the payment, since later invoices in the list are
        // later still.
        if (rest <= 0 || spread(invoice - 1, count()) > date)
            break;
        // Example: rest 1000 against open balances of 600 and 700 gives parts 600 and 400 and
        // leaves rest at 0; an invoice already settled gives 0 and is skipped.
        const double part = std::min(round3(total[invoice] - settled[invoice]), rest);
        if (part <= 0)
            continue;
        settled[invoice] = round3(settled[invoice] + part);
        forParty[partyCode] += part;
        rest = round3(rest - part);
        parts.push_back({invoice, part});
    }
    return parts;
}

Writer::Writer(const QSqlDatabase &db) : db(db)
{
    begin();
}

// Every transaction, the first and each one after a commit, runs Journal::silence first and needs
// it to return a row.
void Writer::begin()
{
    if (!db.transaction())
        throw StoreError(EngineRefusal::explain(db.lastError(), db));
    QSqlQuery silent(db);
    if (!silent.exec(Journal::silence) || !silent.next())
        throw StoreError(EngineRefusal::explain(silent, db));
}

int Writer::insert(const char *table, const char *columns)
{
    const QString names = QString::fromLatin1(columns);
    QStringList marks;
    // One mark per column: "A, B, C" has two commas, so it gets three marks.
    for (qsizetype i = names.count(u',') + 1; i > 0; --i)
        marks << QStringLiteral("?");
    return add(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(QString::fromLatin1(table), names, marks.join(QStringLiteral(", "))));
}

int Writer::add(const QString &sql)
{
    statements.push_back({sql, QSqlQuery(db)});
    prepare(statements.back());
    // The statement's number is its index, and row() uses that index to find it.
    return int(statements.size()) - 1;
}

void Writer::row(int statement, std::initializer_list<QVariant> values)
{
    Statement &s = statements[statement];
    int position = 0;
    for (const QVariant &value : values)
        s.query.bindValue(position++, value);
    if (!s.query.exec())
        throw StoreError(EngineRefusal::explain(s.query, db));
    if (++pending >= rowsPerCommit)
        commit(true);
}

std::vector<QVariantList> Writer::read(const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw StoreError(EngineRefusal::explain(query, db));
    std::vector<QVariantList> rows;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

void Writer::prepare(Statement &s)
{
    if (!s.query.prepare(s.sql))
        throw StoreError(EngineRefusal::explain(s.query));
}

// finish() passes false and ends here; an intermediate commit reopens a transaction and prepares
// every statement again.
void Writer::commit(bool more)
{
    if (!db.commit())
        throw StoreError(EngineRefusal::explain(db.lastError(), db));
    pending = 0;
    if (!more)
        return;
    begin();
    for (Statement &s : statements)
        prepare(s);
}

} // namespace BulkRows
