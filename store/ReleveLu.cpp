/*
 * Builds statement lines and summarises a reading. Ligne::signee splits a signed amount into a
 * debit and a credit, texte renders a line as one delimited string, and complete and resume report
 * on the set-aside entries, keeping rows that held no movement apart from movements that could not
 * be read.
 */
#include "ReleveLu.h"

#include <QStringList>
#include <map>

using namespace ReleveBancaire;

Ligne Ligne::signee(int ligne, const QDate &date, const QString &libelle, double montant, const QDate &valeur,
                    const QString &reference)
{
    // -12.5 gives a debit of 12.5 and a credit of 0; 0 gives 0 on both sides.
    return {.ligne = ligne,
            .date = date,
            .libelle = libelle,
            .debit = montant < 0 ? -montant : 0,
            .credit = montant > 0 ? montant : 0,
            .valeur = valeur,
            .reference = reference};
}

QString Ligne::texte() const
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    // An invalid value date renders as an empty field, so the line still has four fields.
    return QStringList{date.toString(format), QString::number(montant(), 'f', 3), valeur.toString(format), libelle}
        .join(u';');
}

bool Lecture::complete() const
{
    // Complete only when no set-aside entry is an unreadable movement; rows without a movement do
    // not count.
    for (const Ecartee &e : ecartees)
        if (e.mouvement)
            return false;
    return true;
}

QString Lecture::resume() const
{
    // The map sorts reasons alphabetically: two "sans date" and one "de solde ou de total" give "1
    // de solde ou de total, 2 sans date".
    std::map<QString, int> byReason;
    QStringList unread;
    int skipped = 0;
    for (const Ecartee &e : ecartees) {
        if (e.mouvement) {
            unread << QStringLiteral("ligne %1 : %2").arg(e.ligne).arg(e.raison);
            continue;
        }
        ++byReason[e.raison];
        ++skipped;
    }
    QStringList parts;
    if (skipped) {
        QStringList reasons;
        for (const auto &[reason, count] : byReason)
            reasons << QStringLiteral("%1 %2").arg(count).arg(reason);
        parts << QStringLiteral("%1 ligne(s) sans mouvement écartée(s) : %2.").arg(skipped).arg(reasons.join(", "));
    }
    if (!unread.isEmpty())
        parts << QStringLiteral("%1 mouvement(s) illisible(s), non importé(s) : %2.")
                     .arg(unread.size())
                     .arg(unread.join(" ; "));
    // The result is empty when nothing was set aside.
    return parts.join(u' ');
}
