/*
 * Builds one write rule (trigger) per finance table from the table's columns as Firebird's system
 * tables list them, and the statements that install those rules or switch them on and off.
 * columns() feeds source(), which uses written() and key() to build each rule's body. statements()
 * compares that body with each active rule's stored text and returns CREATE OR ALTER and grant
 * statements only for the tables that differ. Each rule joins every changed column into one text
 * and passes it, with the table, the key and the operation, to the JOURNALISER procedure.
 */
#include "JournalRules.h"

#include "EngineRefusal.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace JournalRules {

namespace {

// Firebird's codes of the column types the finance tables use.
enum FieldType { Short = 7, Long = 8, Double = 27, Timestamp = 35, Char = 14, Varchar = 37 };

// Written as changed, never with its value: a password hash is no one's to read.
bool masked(const QString &table, const QString &column)
{
    return table == QLatin1String("UTILISATEUR") && column == QLatin1String("MOTPASSE");
}

// Figures kept from other rows, by the write rules or the payment screen (a payment's total
// from its lines and what is left to allocate, an invoice's settled amount from its
// allocations, a deposit's total from its lines): the rows they come from are journalled,
// which tells every change of them.
bool kept(const QString &table, const QString &column)
{
    // Names are compared exactly, so they must be the upper-case, trimmed names that columns()
    // returns.
    static const std::map<QString, QStringList> figures = {
        {"CLIENTREG", {"TOTALREG", "TOTALREMISE", "IMPUTATION"}},
        {"FRSREG", {"TOTALREG", "TOTALREMISE", "IMPUTATION"}},
        {"CLIFACTURE", {"REGLE"}},
        {"FRSFACTURE", {"REGLE"}},
        {"VERSEMENTCHEQUE", {"TOTAL"}},
        {"VERSEMENTEFFET", {"TOTAL"}},
        {"CLIENTREGDETAIL", {"DATEVERSEMENT", "DATEDENOUEMENT"}},
    };
    const auto found = figures.find(table);
    return found != figures.end() && found->second.contains(column);
}

struct Column {
    QString name;
    int type = 0;
    int length = 0; // characters, for texts
    bool key = false;
};

// Every column of the user tables, in order, by table.
std::map<QString, std::vector<Column>> columns(QSqlDatabase db)
{
    QSqlQuery query(db);
    // The fifth value counts the column's segments in the table's primary-key index, so any count
    // above zero marks a key column. Views and system tables are left out, and ordering by field
    // position keeps each table's columns, and so the parts of its key, in their declared order.
    if (!query.exec(QStringLiteral(
            "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, "
            "coalesce(f.rdb$character_length, 0), "
            "(select count(*) from rdb$relation_constraints c join rdb$index_segments s on s.rdb$index_name = "
            "c.rdb$index_name where c.rdb$relation_name = rf.rdb$relation_name and c.rdb$constraint_type = "
            "'PRIMARY KEY' and s.rdb$field_name = rf.rdb$field_name) "
            "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
            "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
            "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
            "order by rf.rdb$relation_name, rf.rdb$field_position")))
        throw StoreError(EngineRefusal::explain(query.lastError(), db));
    std::map<QString, std::vector<Column>> found;
    while (query.next())
        found[query.value(0).toString()].push_back({query.value(1).toString(), query.value(2).toInt(),
                                                    query.value(3).toInt(), query.value(4).toInt() > 0});
    return found;
}

// The column's value as the journal's text.
QString text(const Column &c, const QString &value)
{
    switch (c.type) {
    case Char:
        // CHAR values are padded with blanks to the column's length; trimming keeps the padding
        // out of the journal.
        return QStringLiteral("TRIM(TRAILING FROM %1)").arg(value);
    case Varchar:
        return value;
    default:
        // Numbers, dates and timestamps become text of at most 32 characters, the width longest()
        // assumes.
        return QStringLiteral("CAST(%1 AS VARCHAR(32))").arg(value);
    }
}

// The most characters text() can yield for the column, used by source() to bound a whole entry.
int longest(const Column &c)
{
    return c.type == Char || c.type == Varchar ? c.length : 32;
}

// "~" for no value, else its length, a colon and the text.
QString written(const QString &table, const Column &c, const QString &value)
{
    // A change of the column is still recorded, along with whether the value is empty, but its
    // text is always the three stars.
    if (masked(table, c.name))
        return QStringLiteral("IIF(%1 IS NULL, '~', '3:***')").arg(value);
    const QString t = text(c, value);
    // The length prefix lets the two values be told apart without a separator: 'ABC' changed to
    // 'XY' is written as 3:ABC2:XY, and a value going from empty to 'ABC' as ~3:ABC.
    return QStringLiteral("IIF(%1 IS NULL, '~', CHAR_LENGTH(%2) || ':' || %2)").arg(value, t);
}

// Key columns are taken in position order; a two-column key with the values C01 and 7 gives C01/7.
QString key(const std::vector<Column> &all, const QString &row)
{
    QStringList parts;
    for (const Column &c : all)
        if (c.key)
            parts << text(c, row + c.name);
    return parts.join(QStringLiteral(" || '/' || "));
}

// Sets both the size of the rule's local variable and the limit that source() checks.
constexpr int room = 8000; // JOURNAL.CHANGEMENTS

// The rule's text from AS on, as the database keeps it.
QString source(const QString &table, const std::vector<Column> &all)
{
    QString body = QStringLiteral("AS\nDECLARE VARIABLE C VARCHAR(%1) = '';\nBEGIN\n").arg(room);
    int bound = 0;
    for (const Column &c : all) {
        // Kept figures are never compared or written, and their size does not count towards the
        // bound.
        if (kept(table, c.name))
            continue;
        const QString oldValue = QStringLiteral("OLD.") + c.name, newValue = QStringLiteral("NEW.") + c.name;
        // IS DISTINCT FROM treats two nulls as equal, so a column that stays empty is left out. On
        // an insert every OLD value is null and on a delete every NEW value is null, so these
        // write ~ on the missing side.
        body += QStringLiteral("  IF (%1 IS DISTINCT FROM %2) THEN\n    C = C || '%3 ' || %4 || %5;\n")
                    .arg(oldValue, newValue, c.name, written(table, c, oldValue), written(table, c, newValue));
        // The worst case, with every column changed at full width, allows 8 characters per value
        // for its length and colon. A VARCHAR(30) column named NOM counts 3 + 1 + 2 * (8 + 30) =
        // 80.
        bound += int(c.name.size()) + 1 + 2 * (8 + longest(c));
    }
    // Refusing here keeps a rule from being built that could overflow its variable at run time.
    if (bound > room)
        throw StoreError(QStringLiteral("Les colonnes de %1 ne tiennent pas dans une entrée du journal.").arg(table));
    // A delete is keyed by the OLD row, an insert or update by the NEW one. An update that only
    // changes kept or unchanged columns leaves C empty and writes no entry.
    body += QStringLiteral("  IF (C <> '') THEN\n"
                           "    EXECUTE PROCEDURE JOURNALISER('%1', IIF(DELETING, %2, %3), "
                           "IIF(INSERTING, 'I', IIF(UPDATING, 'U', 'D')), :C);\nEND")
                .arg(table, key(all, QStringLiteral("OLD.")), key(all, QStringLiteral("NEW.")));
    return body;
}

QString ruleName(const QString &table)
{
    return QStringLiteral("JOURNAL_") + table;
}

} // namespace

const QStringList &tables()
{
    static const QStringList all = {
        // Parties, their documents, payments with their lines, allocations and regularisations.
        "CLIENT", "REPRESENTANT", "FOURNIS", "CLIFACTURE", "CLIAVOIR", "FRSFACTURE", "FRSAVOIR", "CLIENTREG",
        "CLIENTREGDETAIL", "CLIENTREGFACT", "CLIENTREGIMPAYE", "FRSREG", "FRSREGDETAIL", "FRSREGFACT", "ENGAGEMENTS",
        // The bank.
        "COMPTE_BANCAIRE", "CARNET_CHEQUE", "CHEQUE", "EMISSION_CHEQUE", "EMISSION_EFFET", "VERSEMENT",
        "VERSEMENTCHEQUE", "VERSEMENTCHEQUEDETAIL", "VERSEMENTEFFET", "VERSEMENTEFFETDETAIL", "RETRET", "VIREMENT",
        "IMPUTATION_FRAIS", "FRAISBANCAIRES", "CHEQUE_ANNULER", "AUTORISATION", "CAUTION",
        // Registers.
        "CAISSE", "TYPE_DEPENSE", "DEPENSE", "ALIMENTATION_CAISSE",
        // Who may do what, and the company.
        "UTILISATEUR", "UTILISATEURAUTORISATION", "SOCIETE"};
    return all;
}

QStringList statements(QSqlDatabase db)
{
    QSqlQuery held(db);
    // Only active rules are read, so an inactive one counts as missing and is rebuilt, and CREATE
    // OR ALTER makes it ACTIVE again.
    if (!held.exec(QStringLiteral("select trim(rdb$trigger_name), trim(rdb$trigger_source) from rdb$triggers "
                                  "where rdb$trigger_name starting 'JOURNAL_' and coalesce(rdb$trigger_inactive, 0) = 0")))
        throw StoreError(EngineRefusal::explain(held.lastError(), db));
    std::map<QString, QString> active;
    while (held.next())
        active[held.value(0).toString()] = held.value(1).toString();
    const std::map<QString, std::vector<Column>> all = columns(db);
    QStringList wanted;
    for (const QString &table : tables()) {
        const auto found = all.find(table);
        if (found == all.end())
            throw StoreError(QStringLiteral("Table absente de la base : %1").arg(table));
        const QString made = source(table, found->second);
        // The stored text is compared whole, so any change to the columns, the kept or masked
        // lists or room produces a different body and the rule is rebuilt.
        if (const auto rule = active.find(ruleName(table)); rule != active.end() && rule->second == made)
            continue;
        // Position 32000 makes the rule fire after any after-rule of the table that has a lower
        // position.
        wanted << QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                                 "POSITION 32000\n%3")
                      .arg(ruleName(table), table, made)
               << QStringLiteral("GRANT EXECUTE ON PROCEDURE JOURNALISER TO TRIGGER %1").arg(ruleName(table));
    }
    // The procedure's own grants are only issued when at least one rule is being written.
    if (!wanted.isEmpty())
        wanted << QStringLiteral("GRANT INSERT ON JOURNAL TO PROCEDURE JOURNALISER")
               << QStringLiteral("GRANT USAGE ON SEQUENCE GEN_JOURNAL TO PROCEDURE JOURNALISER");
    return wanted;
}

QStringList activation(bool active)
{
    QStringList all;
    // Only the names are built here; the rules must already exist for these statements to succeed.
    for (const QString &table : tables())
        all << QStringLiteral("ALTER TRIGGER %1 %2").arg(ruleName(table), active ? "ACTIVE" : "INACTIVE");
    return all;
}

} // namespace JournalRules
