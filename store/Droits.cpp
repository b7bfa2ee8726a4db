/*
 * Keeps the granted menu captions as normalized keys, so attribuer and accorde compare alike;
 * attribuer replaces the whole set and emits changed.
 */
#include "Droits.h"

void Droits::attribuer(const QStringList &captions)
{
    granted.clear();
    for (const QString &caption : captions)
        granted.insert(comparable(caption));
    emit changed();
}

bool Droits::accorde(const QString &caption) const
{
    return granted.contains(comparable(caption));
}

QString Droits::comparable(const QString &caption)
{
    QString c = caption.trimmed();
    // "&Fichier " and "fichier" give the same key.
    c.remove(u'&');
    return c.toCaseFolded();
}
