/*
 * Supplies the dialogs used by WriteConflicts. install registers ask, which lists the differing
 * columns and lets the clerk reload or overwrite (or delete anyway), and a teller that reports
 * numbering messages in an information box.
 */
#include "ConflictPrompt.h"

#include "Dialogs.h"
#include "WriteConflicts.h"

#include <QApplication>
#include <QDate>

using WriteConflicts::Conflict;
using WriteConflicts::Resolution;

namespace {

// Null and empty values both show as "(vide)", so they never count as a difference. Dates show as
// dd/MM/yyyy.
QString shown(const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return QStringLiteral("(vide)");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

// The columns where what is stored now is not what the clerk has on screen.
QString differences(const Conflict &conflict)
{
    QStringList lines;
    for (int i = 0; i < conflict.columns.size(); ++i) {
        const QString stored = shown(conflict.stored.value(i));
        // The clerk's side is the typed values, or the values read when nothing was typed. The
        // label says which of the two is shown.
        const QString mine = shown(conflict.typed.isEmpty() ? conflict.read.value(i) : conflict.typed.value(i));
        if (stored != mine)
            lines << QStringLiteral("%1 : enregistré « %2 », %3 « %4 »")
                         .arg(conflict.columns[i], stored,
                              conflict.typed.isEmpty() ? QStringLiteral("lu") : QStringLiteral("votre saisie"), mine);
    }
    return lines.join(u'\n');
}

Resolution ask(const Conflict &conflict)
{
    const bool deleting = conflict.kind == Conflict::Kind::ChangedBeforeDelete;
    const QString choice = deleting
        ? QStringLiteral("« Recharger » reprend les valeurs enregistrées ; « Supprimer quand même » le supprime tel "
                         "qu'il est enregistré.")
        : QStringLiteral("« Recharger » reprend les valeurs enregistrées ; « Écraser » enregistre votre saisie à la "
                         "place.");
    const QString text = conflict.message() + QStringLiteral("\n\n") + differences(conflict) + QStringLiteral("\n\n")
        + choice;
    const bool reload =
        Dialogs::choose(QApplication::activeWindow(), QStringLiteral("Modifié par un autre poste"), text,
                        QStringLiteral("Recharger"),
                        deleting ? QStringLiteral("Supprimer quand même") : QStringLiteral("Écraser"));
    // Reload is the first choice; any other answer, including the second button, is taken as
    // Overwrite, which on a delete conflict means deleting anyway.
    return reload ? Resolution::Reload : Resolution::Overwrite;
}

} // namespace

void ConflictPrompt::install()
{
    WriteConflicts::setResolver(ask);
    // The resolver and teller replace whatever WriteConflicts held before. Both open over the
    // active window.
    WriteConflicts::setTeller([](const QString &text) {
        Dialogs::inform(QApplication::activeWindow(), QStringLiteral("Numérotation"), text);
    });
}
