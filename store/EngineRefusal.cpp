/*
 * Turns a refusal of the database engine into a French sentence for the clerk, followed by a blank
 * line, the detail heading and the engine's own text. The explain overloads gather the SQLCODE,
 * the text, the connection and the refused statement into a Refused. kindOf then picks an entry of
 * the kinds table, and that entry's fixed sentence or say function builds the message. The say
 * functions pull names and key values out of the text with regular expressions. When the
 * connection is open, they also ask the system catalogue which table an index or foreign key
 * belongs to. withoutDetail and detail split a finished message back at its heading line.
 */
#include "EngineRefusal.h"

#include "FieldCaptions.h"
#include "SqlScript.h"
#include "TableWords.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {

// explain writes this heading and detailStart searches for it, so both sides must use this one
// constant.
const QString detailHeading = QStringLiteral("Détail du serveur : ");

// Where the detail begins: its heading at the start of a line.
qsizetype detailStart(const QString &message)
{
    // Only a heading at the start of a line counts, and the last such one is taken. The +1 skips
    // the newline, so the index points at the heading itself; -1 means the message has no detail.
    const qsizetype at = message.lastIndexOf(u'\n' + detailHeading);
    return at < 0 ? -1 : at + 1;
}

// Everything a say function may need: the SQLCODE (0 when none), the engine's text, the connection
// for catalogue lookups, and the statement with its bound values.
struct Refused {
    int code;
    QString text;
    QSqlDatabase db;
    EngineRefusal::Statement statement;
};

QRegularExpressionMatch matched(const QString &text, const QString &pattern)
{
    // An unmatched capture comes back empty, and the callers treat an empty name as unknown.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text);
}

// The name the engine quotes after `words`: constraint "PK_CLIENT", on table "CLIENT".
QString quotedAfter(const QString &text, const QString &words)
{
    // The words are escaped to match literally, then optional spaces and a double-quoted name
    // follow. For example, text containing on table "CLIENT" with words "on table" gives CLIENT.
    return matched(text, QRegularExpression::escape(words) + QStringLiteral(R"(\s*"([^"]+)\")")).captured(1);
}

// The first column of the first row a query of the catalogue gives about `names`.
QString catalogue(const QSqlDatabase &db, const QString &sql, const QStringList &names)
{
    // No query runs when the connection is closed or a name is empty, as when quotedAfter found
    // nothing. The names bind to the ? marks in order.
    if (!db.isOpen() || names.contains(QString()))
        return {};
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return {};
    for (const QString &name : names)
        query.addBindValue(name);
    // A failed prepare or exec, or no row, gives an empty string. The value is trimmed of the
    // padding of the catalogue's fixed-width name columns.
    return query.exec() && query.next() ? query.value(0).toString().trimmed() : QString();
}

QString tableOfIndex(const QSqlDatabase &db, const QString &index)
{
    return catalogue(db, QStringLiteral("select RDB$RELATION_NAME from RDB$INDICES where RDB$INDEX_NAME = ?"), {index});
}

// The table a foreign key refers to: the engine names only the one holding the key.
QString referencedTable(const QSqlDatabase &db, const QString &foreignKey)
{
    // Joins the foreign key's entry to the unique or primary constraint it points at, whose
    // relation is the table referred to.
    return catalogue(db,
                     QStringLiteral("select P.RDB$RELATION_NAME from RDB$REF_CONSTRAINTS R"
                                    " join RDB$RELATION_CONSTRAINTS P on P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ"
                                    " where R.RDB$CONSTRAINT_NAME = ?"),
                     {foreignKey});
}

// How many characters a text column holds.
QString characterLength(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return catalogue(db,
                     QStringLiteral("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R"
                                    " join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
                                    " where R.RDB$RELATION_NAME = ? and R.RDB$FIELD_NAME = ?"),
                     {table.toUpper(), column});
}

// One column of the key the engine quotes; `text` is true when the value came in single quotes.
struct KeyValue {
    QString column;
    QString value;
    bool text; // quoted by the engine
};

// Problematic key value is ("NREGLEMENT" = 17, "LG" = 23)
std::vector<KeyValue> problematicKey(const QString &text)
{
    // Pairs are searched only from the phrase on, so quoted names earlier in the text are not
    // taken as key columns.
    const qsizetype at = text.indexOf(QLatin1String("Problematic key value is"), 0, Qt::CaseInsensitive);
    std::vector<KeyValue> key;
    if (at < 0)
        return key;
    // Each pair is a double-quoted column, "=", then either a single-quoted string with doubled
    // quotes inside or anything up to a comma or parenthesis.
    static const QRegularExpression pair(QStringLiteral(R"re("([^"]+)"\s*=\s*('(?:[^']|'')*'|[^,)]+))re"));
    for (auto it = pair.globalMatch(text, at); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2).trimmed();
        const bool quoted = value.startsWith(u'\'');
        // Outer quotes are stripped and doubled quotes undone: 'O''NEIL' becomes O'NEIL. The
        // example above gives {NREGLEMENT, 17} and {LG, 23}, both unquoted.
        if (quoted)
            value = value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'")).trimmed();
        key.push_back({m.captured(1), value, quoted});
    }
    return key;
}

// The key's values as a sentence names them: 31, « STB », or (Règlement 17, LG 23).
QString keyWords(const std::vector<KeyValue> &key, const QString &table, const QString &numberPrefix)
{
    // With one value, text goes in guillemets and a number follows the prefix. With several, each
    // value follows its column's caption, and the list is joined inside parentheses.
    if (key.size() == 1)
        return key[0].text ? QStringLiteral("« %1 »").arg(key[0].value) : numberPrefix + key[0].value;
    QStringList parts;
    for (const KeyValue &k : key)
        parts << FieldCaptions::of(table, k.column) + u' ' + (k.text ? QStringLiteral("« %1 »").arg(k.value) : k.value);
    return u'(' + parts.join(QStringLiteral(", ")) + u')';
}

QString sayDuplicate(const Refused &r)
{
    const QString index = quotedAfter(r.text, QStringLiteral("unique index"));
    // When the engine names a unique index, its table comes from the catalogue; otherwise it comes
    // from the words "on table".
    const QString table = index.isEmpty() ? quotedAfter(r.text, QStringLiteral("on table")) : tableOfIndex(r.db, index);
    const std::vector<KeyValue> key = problematicKey(r.text);
    const QString rows = TableWords::of(table).theRows();
    if (key.empty())
        return QStringLiteral("Un enregistrement de même clé existe déjà dans %1.").arg(rows);
    // For a key of NREGLEMENT = 17 the message reads "Le numéro 17 existe déjà dans …". A single
    // text value stands alone, and several values read as "La clé (…)".
    const QString what = key.size() > 1 ? QStringLiteral("La clé ") + keyWords(key, table, {})
                         : key[0].text  ? keyWords(key, table, {})
                                        : keyWords(key, table, QStringLiteral("Le numéro "));
    return QStringLiteral("%1 existe déjà dans %2.").arg(what, rows);
}

QString sayStillUsed(const Refused &r)
{
    // The engine names the foreign key and the table holding it; the table referred to is found
    // through the catalogue.
    const TableWords referred =
        TableWords::of(referencedTable(r.db, quotedAfter(r.text, QStringLiteral("constraint"))));
    const TableWords referring = TableWords::of(quotedAfter(r.text, QStringLiteral("on table")));
    const bool f = referred.feminine();
    // An update statement means the referred key was changed. Anything else, including an unknown
    // statement with empty text, is worded as a deletion.
    const QString consequence = r.statement.sql.trimmed().startsWith(QLatin1String("update"), Qt::CaseInsensitive)
                                    ? QStringLiteral("son code ne peut pas changer")
                                    : QStringLiteral("%1 ne peut pas être %2")
                                          .arg(f ? QStringLiteral("elle") : QStringLiteral("il"),
                                               f ? QStringLiteral("supprimée") : QStringLiteral("supprimé"));
    return QStringLiteral("%1 est encore %2 par %3 : %4.")
        .arg(capitalised(referred.thisOne()), f ? QStringLiteral("utilisée") : QStringLiteral("utilisé"),
             referring.someRows(), consequence);
}

QString sayMissingTarget(const Refused &r)
{
    const QString referring = quotedAfter(r.text, QStringLiteral("on table"));
    const TableWords referred =
        TableWords::of(referencedTable(r.db, quotedAfter(r.text, QStringLiteral("constraint"))));
    const std::vector<KeyValue> key = problematicKey(r.text);
    // The key's columns belong to the referring table, so their captions are looked up there.
    // Without a key, only the referred table's phrase is said.
    const QString what = key.empty() ? QString() : u' ' + keyWords(key, referring, QStringLiteral("n° "));
    return QStringLiteral("%1%2 n'existe pas.").arg(capitalised(referred.theOne()), what);
}

// validation error for column "CLIENT"."IDENTITE", value "*** null ***"
QString sayInvalid(const Refused &r)
{
    // The table part is optional, the column may be quoted or not, and the value ends at " - " or
    // at the end of the text.
    const QRegularExpressionMatch m = matched(
        r.text,
        QStringLiteral(R"re(validation error for column (?:"([^"]+)"\.)?"?([^",]+)"?, value "(.*?)"( - |$))re"));
    const QString table = m.captured(1), column = m.captured(2);
    // A value written as *** null *** means a required field left empty, so it gets the same
    // sentence as required().
    if (m.captured(3) == QLatin1String("*** null ***"))
        return EngineRefusal::required(table, column);
    return QStringLiteral("La valeur « %1 » n'est pas acceptée pour « %2 ».")
        .arg(m.captured(3), FieldCaptions::of(table, column));
}

QString sayCheck(const Refused &r)
{
    const QString table = matched(r.text, QStringLiteral(R"(on view or table "?([^\s"]+))")).captured(1);
    return QStringLiteral("L'enregistrement ne respecte pas une règle de la base sur %1.")
        .arg(TableWords::of(table).theRows());
}

// string right truncation - expected length 5, actual 8
QString sayTooLong(const Refused &r)
{
    // The engine's expected length is the limit. Its actual length is used only in the fallback
    // sentence.
    const QRegularExpressionMatch m = matched(r.text, QStringLiteral(R"(expected length (\d+), actual (\d+))"));
    const int limit = m.captured(1).toInt();
    // The value given longer than the limit, into a column of that limit. Its own length
    // is told: the client library pads a value for a CHAR column to the column's bytes,
    // and the engine counts the padding.
    const BoundColumns bound = boundColumns(r.statement.sql);
    // Columns and values are paired by position, up to the shorter of the two lists.
    for (qsizetype i = 0; i < std::min(bound.columns.size(), r.statement.values.size()); ++i) {
        const QVariant &v = r.statement.values[i];
        // Only string values have a length here; any other value counts as 0 and is skipped.
        const qsizetype length = v.typeId() == QMetaType::QString ? v.toString().size() : 0;
        const QString &column = bound.columns[i];
        if (length <= limit || column.isEmpty())
            continue;
        const QString columnLimit = characterLength(r.db, bound.table, column);
        // A column is named only when its catalogue length equals the limit, or when the catalogue
        // cannot tell, so another too-long value is not blamed. With a limit of 5 and a value
        // "ABCDEFGH" bound to a five-character column, the message says 5 at most, 8 given.
        if (columnLimit.isEmpty() || columnLimit.toInt() == limit)
            return QStringLiteral("Valeur trop longue pour « %1 » : %2 caractères au plus, %3 donnés.")
                .arg(FieldCaptions::of(bound.table, column))
                .arg(limit)
                .arg(length);
    }
    return QStringLiteral("Valeur trop longue : %1 caractères au plus, %2 donnés.").arg(limit).arg(m.captured(2));
}

// exception 1 - E_REFUS - Le règlement est clôturé. - At trigger 'T_C' line: 1, col: 71
QString sayRaised(const Refused &r)
{
    // For the example above, the split gives four parts, "At trigger…" is dropped, and then the
    // first two are dropped too, leaving "Le règlement est clôturé.". Rejoining with " - " keeps a
    // sentence that itself contains the separator.
    QStringList parts = r.text.split(QStringLiteral(" - "));
    while (!parts.isEmpty() && parts.last().startsWith(QLatin1String("At ")))
        parts.removeLast();
    parts = parts.mid(2); // "exception N" and the exception's name
    // An empty result makes explain fall back to its generic sentence.
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(" - "));
}

// A kind of refusal, known by words of the engine's text or, failing them, by its
// SQLCODE; said by a sentence of its own or by a function of the text.
struct Kind {
    // Every entry sets either `sentence` or `say`: explain calls `say` whenever `sentence` is
    // null.
    std::vector<int> codes;
    QStringList clues;
    const char *sentence;
    QString (*say)(const Refused &) = nullptr;
};

// Order matters. All clues of the whole table are tried before any code, and within each pass the
// first entry in table order wins. That is why a text containing "string right truncation" reaches
// sayTooLong whatever code comes with it.
const Kind kinds[] = {
    {{-803},
     {"violation of PRIMARY or UNIQUE KEY constraint", "attempt to store duplicate value"},
     nullptr,
     sayDuplicate},
    {{}, {"Foreign key references are present"}, nullptr, sayStillUsed},
    {{}, {"Foreign key reference target does not exist"}, nullptr, sayMissingTarget},
    {{-625}, {"validation error for column"}, nullptr, sayInvalid},
    {{-297}, {"violates CHECK constraint"}, nullptr, sayCheck},
    {{-913},
     {"update conflicts with concurrent update", "deadlock", "lock conflict", "lock time-out"},
     "Un autre poste modifie cet enregistrement en ce moment : réessayez."},
    {{-836}, {}, nullptr, sayRaised},
    // Known by its code only: a truncation says "arithmetic exception" too.
    {{-802}, {}, "Un nombre dépasse les limites permises, ou une division par zéro a été demandée."},
    {{}, {"string right truncation"}, nullptr, sayTooLong},
    {{-104}, {}, "L'instruction SQL est mal écrite."},
    {{-204, -206}, {}, "L'instruction SQL nomme une table, une colonne ou un objet qui n'existe pas."},
    {{-551}, {}, "L'utilisateur de la base n'a pas le droit de faire cette opération."},
};

const Kind *kindOf(const Refused &r)
{
    for (const Kind &kind : kinds)
        for (const QString &clue : kind.clues)
            if (r.text.contains(clue, Qt::CaseInsensitive))
                return &kind;
    for (const Kind &kind : kinds)
        if (std::find(kind.codes.begin(), kind.codes.end(), r.code) != kind.codes.end())
            return &kind;
    // No kind found: explain uses its generic sentence.
    return nullptr;
}

} // namespace

QString EngineRefusal::explain(const QSqlError &error, const QSqlDatabase &db, const Statement &statement)
{
    // The engine's own text is preferred; the driver's text is used only when the engine gave
    // none. A native code that is not a number becomes 0.
    const QString text = error.databaseText().trimmed();
    return explain(error.nativeErrorCode().toInt(), text.isEmpty() ? error.text().trimmed() : text, db, statement);
}

QString EngineRefusal::explain(const QSqlQuery &query, const QSqlDatabase &db)
{
    // The query's last text and bound values become the statement, which sayTooLong and
    // sayStillUsed read.
    return explain(query.lastError(), db, {query.lastQuery(), query.boundValues()});
}

QString EngineRefusal::explain(int sqlcode, const QString &engineText, const QSqlDatabase &db,
                               const Statement &statement)
{
    const Refused refused{sqlcode, engineText, db, statement};
    const Kind *kind = kindOf(refused);
    QString message = !kind ? QString() : kind->sentence ? QString::fromUtf8(kind->sentence) : kind->say(refused);
    if (message.isEmpty())
        message = QStringLiteral("Le serveur de base de données a refusé l'opération.");
    // The detail is added only when there is engine text, so detail() gives an empty string for
    // any other message.
    return engineText.isEmpty() ? message : message + QStringLiteral("\n\n") + detailHeading + engineText;
}

QString EngineRefusal::required(const QString &table, const QString &column)
{
    return QStringLiteral("« %1 » est obligatoire.").arg(FieldCaptions::of(table, column));
}

QString EngineRefusal::withoutDetail(const QString &message)
{
    const qsizetype at = detailStart(message);
    QString text = at < 0 ? message : message.left(at);
    // Drops the blank line that explain puts before the heading.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString EngineRefusal::detail(const QString &message)
{
    const qsizetype at = detailStart(message);
    return at < 0 ? QString() : message.mid(at + detailHeading.size());
}
