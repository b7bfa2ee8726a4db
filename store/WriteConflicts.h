#pragma once

#include "StoreError.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// What happens when a record being saved or deleted was changed or deleted by another
// workstation since it was read. The data layer finds it (a row is written only while
// it still holds what was read); the screens ask the clerk through the resolver.
namespace WriteConflicts {

struct Conflict {
    enum class Kind { Changed, Deleted, ChangedBeforeDelete };
    Kind kind;
    QString table;
    // The columns compared, with what was read, what is stored now and what was typed
    // (empty for a delete).
    QStringList columns;
    QVariantList read;
    QVariantList stored;
    QVariantList typed;

    // "Ce client a été modifié par un autre poste depuis que vous l'avez ouvert."
    QString message() const;
};

enum class Resolution { Reload, Overwrite };

// Thrown through a write when the clerk chose the stored values: the write is undone,
// and the record read again.
class Reloaded : public StoreError {
public:
    explicit Reloaded(const QString &message)
        : StoreError(message + QStringLiteral("\nLes valeurs enregistrées ont été reprises : votre saisie n'a pas été "
                                              "enregistrée."))
    {
    }
};

// Asked when a row was changed under the clerk; without a resolver, the save is refused
// with the conflict's message and the typed values stay.
using Resolver = std::function<Resolution(const Conflict &)>;
void setResolver(Resolver resolver);
const Resolver &resolver();

// Told what the clerk should know of a save that succeeded differently than typed (a
// number taken meanwhile by another workstation).
using Teller = std::function<void(const QString &text)>;
void setTeller(Teller teller);
void tell(const QString &text);

// Columns the database's rules and the data layer keep on their own (totals, settled
// amounts, states): they change under a screen without a clerk having changed the row,
// so they are neither compared nor written back unless typed.
bool keptByRules(const QString &table, const QString &column);

// "ce client", "cette facture": the record of a table in words.
QString recordOf(const QString &table);

} // namespace WriteConflicts
