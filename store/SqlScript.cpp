#include "SqlScript.h"

#include <QRegularExpression>

namespace {

bool startsAt(const QString &text, qsizetype at, const QString &what)
{
    return text.mid(at, what.size()) == what;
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
        if (const auto match = setTerm.match(statement); match.hasMatch())
            terminator = match.captured(1);
        else
            statements << statement;
    };

    for (qsizetype i = 0; i < script.size();) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? script.size() : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (startsAt(script, i, QStringLiteral("--"))) {
            const qsizetype end = script.indexOf(u'\n', i);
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
    finish();
    return statements;
}

QStringList sqlPlaceholders(const QString &sql)
{
    static const QRegularExpression pattern(QStringLiteral(R"('(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_]*))"));
    QStringList names;
    for (auto it = pattern.globalMatch(sql); it.hasNext();) {
        const auto match = it.next();
        if (match.hasCaptured(1))
            names << match.captured(1);
    }
    return names;
}
