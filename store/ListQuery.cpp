#include "ListQuery.h"

#include "Dataset.h"

#include <QStringList>

namespace {

// A typed value is compared as text wider than every column of the schema, so that a
// value of any length can be typed: one longer than its column simply finds nothing.
constexpr int likeWidth = 255;

QString like(const QString &column, const QString &param, ListQuery::Matching matching = ListQuery::Matching::asTyped)
{
    // The engine's own collation folds case and accents alike on both sides.
    const QString compared =
        matching == ListQuery::Matching::asTyped ? column : column + QStringLiteral(" collate UNICODE_CI_AI");
    return QStringLiteral("%1 LIKE cast(:%2 as varchar(%3))").arg(compared, param).arg(likeWidth);
}

QString prefix(const QString &value)
{
    return value.left(likeWidth - 1) + u'%';
}

} // namespace

ListQuery ListQuery::sorted(const QString &table, const QString &column)
{
    return {QStringLiteral("select * from %1 Order by %2").arg(table, column), {}};
}

ListQuery ListQuery::search(const QString &table, const QString &column, const QString &value, const QString &order,
                            Matching matching)
{
    const QString by = order.isEmpty() ? column + QStringLiteral(" DESC") : order;
    if (value.isEmpty())
        return {QStringLiteral("select * from %1 Order by %2").arg(table, by), {}};
    return {QStringLiteral("select * from %1 Where %2 Order by %3")
                .arg(table, like(column, QStringLiteral("valeur"), matching), by),
            {{QStringLiteral("valeur"), prefix(value)}}};
}

ListQuery ListQuery::filter(const QString &table, const QList<Filter> &filters, const QString &descendingOrder)
{
    QStringList conditions;
    QVariantMap params;
    for (const Filter &f : filters) {
        if (f.value.isEmpty())
            continue;
        const QString name = QStringLiteral("f%1").arg(params.size() + 1);
        conditions << like(f.column, name);
        params[name] = prefix(f.value);
    }
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" Where ") + conditions.join(QStringLiteral(" and "));
    return {QStringLiteral("select * from %1%2 Order by %3 DESC").arg(table, where, descendingOrder), params};
}

bool ListQuery::applyTo(Dataset &dataset) const
{
    // Re-opened without closing first: rows that cannot be read again stay shown.
    dataset.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        dataset.setParam(it.key(), it.value());
    return dataset.open();
}
