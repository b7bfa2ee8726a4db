/*
 * Three text scanners over SQL. splitSqlScript walks the script one character at a time: it copies
 * quoted runs whole, drops comments and cuts statements at the current terminator. A SET TERM
 * statement changes the terminator and is not returned. sqlPlaceholders and boundColumns use
 * regular expressions. boundColumns pairs an insert's columns with its value expressions split at
 * top-level commas, and reads an update's assignments.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace {

bool startsAt(const QString &text, qsizetype at, const QString &what)
{
    // mid returns a shorter text near the end, so there is no match past it.
    return text.mid(at, what.size()) == what;
}

// Splits at the commas outside parentheses.
QStringList topLevelParts(const QString &text)
{
    // Starts with one empty part so the first characters have a part to join; "a,(b,c)" gives "a"
    // and "(b,c)".
    QStringList parts(QString{});
    int depth = 0;
    for (const QChar c : text) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (c == u',' && depth == 0)
            parts << QString();
        else
            parts.last() += c;
    }
    return parts;
}

// A "?" that is the whole value fills the column; one inside an expression fills none.
void addBound(QStringList &columns, const QString &column, const QString &expression)
{
    // "?" alone names the column; "coalesce(?, 0)" adds one empty entry and "?+?" adds two, so
    // entries stay in the order of the "?".
    if (expression.trimmed() == QLatin1String("?"))
        columns << column.trimmed().toUpper();
    else
        for (qsizetype i = 0; i < expression.count(u'?'); ++i)
            columns << QString();
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral(R"(^SET\s+TERM\s+(\S+)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;

    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        // SET TERM is read only after the old terminator ends it: "SET TERM ^ ;" makes "^" the
        // terminator, and "SET TERM ; ^" restores ";".
        if (const auto match = setTerm.match(statement); match.hasMatch())
            terminator = match.captured(1);
        else
            statements << statement;
    };

    for (qsizetype i = 0; i < script.size();) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes the rest of the script. A doubled quote inside a literal
            // reads as two runs, which join in the statement.
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? script.size() : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (startsAt(script, i, QStringLiteral("--"))) {
            const qsizetype end = script.indexOf(u'\n', i);
            // Stops before the newline, so the newline is kept and still separates words.
            i = end < 0 ? script.size() : end;
        } else if (startsAt(script, i, QStringLiteral("/*"))) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? script.size() : end + 2;
        } else if (startsAt(script, i, terminator)) {
            finish();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // Keeps a last statement that has no terminator after it.
    finish();
    return statements;
}

QStringList sqlPlaceholders(const QString &sql)
{
    // Quoted literals come first in the alternation and are consumed without group 1, so ":x"
    // inside quotes is skipped.
    static const QRegularExpression pattern(QStringLiteral(R"('(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_]*))"));
    QStringList names;
    for (auto it = pattern.globalMatch(sql); it.hasNext();) {
        const auto match = it.next();
        if (match.hasCaptured(1))
            names << match.captured(1);
    }
    return names;
}

BoundColumns boundColumns(const QString &sql)
{
    const QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    BoundColumns bound;
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*insert\s+into\s+(\w+)\s*\((.*?)\)\s*values\s*\((.*)\)\s*$)"), options);
    static const QRegularExpression update(QStringLiteral(R"(^\s*update\s+(\w+)\s+set\s+(.*?)(\s+where\s.*)?$)"),
                                           options);
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        const QStringList columns = m.captured(2).split(u','), values = topLevelParts(m.captured(3));
        // Columns split on every comma, and values only on top-level ones. When the counts differ,
        // the result has no table and no columns.
        if (columns.size() == values.size()) {
            bound.table = m.captured(1);
            for (qsizetype i = 0; i < columns.size(); ++i)
                addBound(bound.columns, columns[i], values[i]);
        }
    } else if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch()) {
        bound.table = m.captured(1);
        for (const QString &assignment : topLevelParts(m.captured(2)))
            addBound(bound.columns, assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    }
    return bound;
}
