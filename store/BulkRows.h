#pragma once

// What the sides of the bulk generator share: the period, the random draws, the names and
// the writer of rows. Internal to the generator.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace BulkRows {

// The generated period is fixed, so that two runs give the same database.
inline const QDate periodStart(2024, 1, 1);
constexpr int periodDays = 731;

// Day `index` of `count` spread evenly over the period.
inline QDate spread(qint64 index, qint64 count)
{
    return periodStart.addDays(count > 0 ? int(index * periodDays / count) : 0);
}

inline double round3(double amount)
{
    return std::round(amount * 1000.0) / 1000.0;
}

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
public:
    explicit Random(quint64 seed) : state(seed) {}

    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n > 0 ? int(next() % quint64(n)) : 0; }
    bool chance(int percent) { return below(100) < percent; }
    // Whole millimes between the two bounds.
    double amount(double low, double high)
    {
        const qint64 from = qint64(std::llround(low * 1000)), to = qint64(std::llround(high * 1000));
        return double(from + qint64(next() % quint64(std::max<qint64>(1, to - from + 1)))) / 1000.0;
    }

private:
    quint64 state;
};

// Names are derived from the code alone, so that a line can name its party without
// keeping 100,000 names in memory; `salt` tells customers from suppliers.
QString partyName(int code, quint64 salt);
QString partyAddress(int code, quint64 salt);
QString phone(int code, quint64 salt);
// A family name, for a contact.
QString family(int code, quint64 salt);
QString drawerBank(quint64 hash);

struct Account {
    const char *code, *bank, *number;
    int weight; // its share of the operations
};
inline constexpr Account accounts[] = {
    {"BIAT", "BIAT", "08 006 0001234567890 12", 3},
    {"STB", "STB", "10 201 0123456789012 45", 2},
    {"AMEN", "Amen Bank", "07 015 0098765432101 33", 1},
};
// An account drawn by the accounts' weights.
const Account &drawAccount(Random &random);

// The invoices of one side as they are written, and what payments put on them.
class Invoices {
public:
    Invoices(int count, int parties);

    int count() const { return int(party.size()) - 1; }
    int partyOf(int invoice) const { return party[invoice]; }
    double totalOf(int invoice) const { return total[invoice]; }
    double settledOf(int invoice) const { return settled[invoice]; }
    // What the party's payments put on its invoices, once written.
    double settledFor(int code) const { return forParty[code]; }
    void add(int invoice, int partyCode, double amount);

    struct Part {
        int invoice;
        double amount;
    };
    // Spends `rest` on the party's open invoices dated on or before `date`, oldest first.
    std::vector<Part> allocate(int partyCode, const QDate &date, double &rest);

private:
    std::vector<int> party;
    std::vector<double> total, settled;
    std::vector<std::vector<int>> of; // per party, in date order
    std::vector<double> forParty;
};

// Prepared inserts reused for every row, in one transaction committed every so many
// rows. The Qt driver ties a prepared statement to the transaction it was prepared in,
// so each statement is prepared again after a commit. The rows are made up for measures,
// typed by nobody: the journal of changes leaves them out, as it does an initialisation's.
class Writer {
public:
    explicit Writer(const QSqlDatabase &db);

    // "insert into TABLE (columns) values (?, ...)"; its number for row().
    int insert(const char *table, const char *columns);
    int add(const QString &sql);
    void row(int statement, std::initializer_list<QVariant> values);
    // The rows of a query, read whole: a commit would close its cursor.
    std::vector<QVariantList> read(const QString &sql);

    void finish() { commit(false); }
    void abandon() { db.rollback(); }

private:
    struct Statement {
        QString sql;
        QSqlQuery query;
    };
    QSqlDatabase db;
    std::vector<Statement> statements;
    int pending = 0;

    static void prepare(Statement &s);
    void begin();
    void commit(bool more);
};

} // namespace BulkRows
