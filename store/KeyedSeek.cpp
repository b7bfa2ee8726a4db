/*
 * Takes a list's SQL apart with regular expressions into its select head, table, own condition and
 * order fields, and builds keyset queries from them: the first row matching given values, a row by
 * its key, the count of rows before a row, the rows from a row on, the total count and a numbered
 * window. Every builder except window() and size() relies on fields that the constructor fills
 * completely only when usable() is true. Each added value is bound through Conditions as a new
 * :seekN parameter in the query's own map.
 */
#include "KeyedSeek.h"

#include <QRegularExpression>

namespace {

// DotMatchesEverything lets a list written over several lines still match the shape.
const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// Field names are placed into the SQL text as written, so firstMatch() accepts only bare words.
bool identifier(const QString &name)
{
    static const QRegularExpression word(QStringLiteral(R"(^\w+$)"));
    return word.match(name).hasMatch();
}

// Builds conditions whose values travel as parameters, each occurrence by its own name.
class Conditions {
public:
    explicit Conditions(QVariantMap &params) : params(params) {}

    QString value(const QVariant &v)
    {
        // The name is taken from the map's current size, so successive values in one query get
        // seek0, seek1 and so on, and a value used twice is bound twice.
        const QString name = QStringLiteral("seek%1").arg(params.size());
        params[name] = v;
        return u':' + name;
    }

private:
    QVariantMap &params;
};

} // namespace

KeyedSeek::KeyedSeek(const QString &sql, const QStringList &keyFields) : text(sql)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*(select\s+(.*?)\s+from\s+(\w+))(?:\s+where\s+(.*?))?\s+(order\s+by\s+(.*?))\s*$)"),
        options);
    static const QRegularExpression unsupported(
        QStringLiteral(R"(\b(join|union|group\s+by|having|rows|first|skip|plan|distinct)\b)"), options);
    static const QRegularExpression item(QStringLiteral(R"(^(\w+)(?:\s+(asc|ascending|desc|descending))?$)"), options);
    const auto match = shape.match(sql);
    // A list with a join, grouping, paging, DISTINCT or a parenthesis in its select list leaves ok
    // false.
    if (!match.hasMatch() || unsupported.match(sql).hasMatch() || match.captured(2).contains(u'('))
        return;
    head = match.captured(1);
    table = match.captured(3);
    condition = match.captured(4);
    orderBy = match.captured(5);
    // Every order item must be a bare column with an optional direction; an expression stops
    // parsing, and usable() stays false.
    for (const QString &part : match.captured(6).split(u',')) {
        const auto m = item.match(part.trimmed());
        if (!m.hasMatch())
            return;
        order << m.captured(1).toUpper();
        descending << m.captured(2).startsWith(QLatin1String("desc"), Qt::CaseInsensitive);
    }
    // Every key field must appear in the order, so that the order values pick out exactly one row.
    for (const QString &key : keyFields) {
        if (!order.contains(key.toUpper()))
            return;
        keys << key.toUpper();
    }
    ok = !keyFields.isEmpty();
}

QString KeyedSeek::where(const QString &added) const
{
    const QString own = condition.isEmpty() ? QString() : QStringLiteral("(%1) and ").arg(condition);
    return QStringLiteral(" where ") + own + u'(' + added + u')';
}

QString KeyedSeek::before(QVariantMap &params, const QVariantList &orderValues) const
{
    Conditions c(params);
    QStringList alternatives;
    // Builds the lexicographic "strictly before" test. For order A asc, B desc with values a, b it
    // gives ((A < :seek0 or A is null)) or (A = :seek1 and B > :seek2).
    for (qsizetype i = 0; i < order.size(); ++i) {
        QStringList parts;
        for (qsizetype j = 0; j < i; ++j)
            parts << order[j] + QStringLiteral(" = ") + c.value(orderValues[j]);
        // Empty values come first in an ascending order and last in a descending one.
        parts << (descending[i] ? order[i] + QStringLiteral(" > ") + c.value(orderValues[i])
                                : QStringLiteral("(%1 < %2 or %1 is null)").arg(order[i], c.value(orderValues[i])));
        alternatives << u'(' + parts.join(QStringLiteral(" and ")) + u')';
    }
    return alternatives.join(QStringLiteral(" or "));
}

QString KeyedSeek::atOrAfter(QVariantMap &params, const QVariantList &orderValues) const
{
    Conditions c(params);
    QStringList alternatives, equal;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QStringList parts;
        for (qsizetype j = 0; j < i; ++j)
            parts << order[j] + QStringLiteral(" = ") + c.value(orderValues[j]);
        // Each branch here is the reverse of the one in before(), and the final all-equal
        // alternative includes the row itself. With two order fields, five parameters are bound.
        parts << (descending[i] ? QStringLiteral("(%1 < %2 or %1 is null)").arg(order[i], c.value(orderValues[i]))
                                : order[i] + QStringLiteral(" > ") + c.value(orderValues[i]));
        alternatives << u'(' + parts.join(QStringLiteral(" and ")) + u')';
        equal << order[i] + QStringLiteral(" = ") + c.value(orderValues[i]);
    }
    alternatives << u'(' + equal.join(QStringLiteral(" and ")) + u')';
    return alternatives.join(QStringLiteral(" or "));
}

KeyedSeek::Query KeyedSeek::firstMatch(const QStringList &fields, const QVariantList &values) const
{
    Query q;
    Conditions c(q.params);
    QStringList match;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!identifier(fields[i]))
            return {};
        const QVariant v = values.value(i);
        // A null value is tested with IS NULL, because = null matches no row.
        if (v.isNull())
            match << fields[i] + QStringLiteral(" is null");
        else if (v.typeId() == QMetaType::QString)
            match << QStringLiteral("upper(%1) = upper(%2)").arg(fields[i], c.value(v));
        else
            match << fields[i] + QStringLiteral(" = ") + c.value(v);
    }
    // Only the order fields are selected, ready to be passed to position() or from().
    q.sql = QStringLiteral("select first 1 ") + order.join(u',') + QStringLiteral(" from ") + table +
            where(match.join(QStringLiteral(" and "))) + u' ' + orderBy;
    return q;
}

KeyedSeek::Query KeyedSeek::row(const QVariantList &keyValues) const
{
    Query q;
    Conditions c(q.params);
    QStringList match;
    // A missing key value binds as null, and = with null matches no row.
    for (qsizetype i = 0; i < keys.size(); ++i)
        match << keys[i] + QStringLiteral(" = ") + c.value(keyValues.value(i));
    q.sql = head + where(match.join(QStringLiteral(" and ")));
    return q;
}

KeyedSeek::Query KeyedSeek::position(const QVariantList &orderValues) const
{
    Query q;
    // The count of rows before the row is its position counted from 0.
    q.sql = QStringLiteral("select count(*) from ") + table + where(before(q.params, orderValues));
    return q;
}

KeyedSeek::Query KeyedSeek::from(const QVariantList &orderValues) const
{
    Query q;
    q.sql = head + where(atOrAfter(q.params, orderValues)) + u' ' + orderBy;
    return q;
}

QString KeyedSeek::size() const
{
    const QString own = condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
    return QStringLiteral("select count(*) from ") + table + own;
}

QString KeyedSeek::window(int first, int last) const
{
    // Firebird's ROWS is counted from 1 and includes both ends, so window(0, 49) reads rows 1 to
    // 50.
    return text + QStringLiteral(" rows %1 to %2").arg(first + 1).arg(last + 1);
}
