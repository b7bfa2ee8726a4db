#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The text and parameters a list or selection screen gives its shared dataset when
// the user sorts or searches. Typed values travel as parameters, never as SQL text;
// they match as prefixes (LIKE value%), exactly as typed.
class Dataset;

struct ListQuery {
    QString sql;
    QVariantMap params;

    // Gives the query to a shared dataset and re-opens it; false with the dataset's
    // error when the database refuses it.
    bool applyTo(Dataset &dataset) const;

    // "select * from client Order by Identite": ascending, after a title click.
    static ListQuery sorted(const QString &table, const QString &column);
    // "select * from client Where Identite LIKE :valeur Order by Identite DESC", or
    // without condition when the value is empty: a search lists in descending order.
    // A list may order its search otherwise ("Client,NREGLEMENT DESC").
    // How a typed value matches its column: as typed, or ignoring case and accents
    // (names kept in mixed case, found whichever way they are typed).
    enum class Matching { asTyped, ignoringCaseAndAccents };
    static ListQuery search(const QString &table, const QString &column, const QString &value,
                            const QString &order = {}, Matching matching = Matching::asTyped);
    // Conditions joined by "and" for the non-empty values, in the given order.
    struct Filter {
        QString column;
        QString value;
    };
    static ListQuery filter(const QString &table, const QList<Filter> &filters, const QString &descendingOrder);
};
