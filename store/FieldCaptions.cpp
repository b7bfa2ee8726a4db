/*
 * A process-wide table maps TABLE.COLUMN, both trimmed and upper-cased, to the caption a screen
 * declared. `of` falls back to the upper-cased column name, and `plain` folds captions for
 * comparison.
 */
#include "FieldCaptions.h"

#include <QHash>

namespace {

QHash<QString, QString> &captions()
{
    static QHash<QString, QString> byColumn;
    return byColumn;
}

QString keyOf(const QString &table, const QString &column)
{
    return table.trimmed().toUpper() + u'.' + column.trimmed().toUpper();
}

} // namespace

void FieldCaptions::declare(const QString &table, const QString &column, const QString &caption)
{
    QString text = caption.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    text = text.trimmed();
    if (!table.isEmpty() && !text.isEmpty())
        captions().insert(keyOf(table, column), text);
}

QString FieldCaptions::of(const QString &table, const QString &column)
{
    return captions().value(keyOf(table, column), column.trimmed().toUpper());
}

QString FieldCaptions::plain(const QString &caption)
{
    QString folded;
    // Decomposition splits "é" into "e" and an accent mark. The mark is neither letter nor digit,
    // so it is dropped.
    for (const QChar c : caption.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            folded += c.toLower();
    return folded;
}
