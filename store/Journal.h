#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class Dataset;
class Session;

// The journal of changes as it is read: who changed which record of which table, when,
// from which workstation, and each column's value before and after. The database's own
// rules write it (JournalRules); nothing here writes an entry of a row.
namespace Journal {

struct Changement {
    QString colonne;
    QVariant avant; // typed as the column: a number, an amount, a date, a text; null when empty
    QVariant apres;
};

struct Entree {
    int id = 0;
    QDateTime moment;
    QString personne; // the person's name where the server's account is one of the users
    QString poste;
    QString table;
    QString cle;            // the key's values joined by "/"
    QChar operation;        // I, U, D, or E for an event
    QList<Changement> changements = {};
    QString evenement = {}; // an event's text
};

// The column changes as the database writes them. Throws StoreError on a text that is not one.
QList<Changement> decode(const QString &text);

// How the history of a record of `table` names the record an entry is of: nothing for the
// record itself, "Ligne 3" for a line of a payment, "Droit Agenda" for a user's right.
QString partie(const QString &table, const Entree &entry);

// The record's key as the journal names it: its key fields' values joined by "/".
QString cle(const Dataset &record);

// Every entry of a record, newest first, with those of the records that belong to it (a
// payment's lines, allocations and regularisations; a deposit's lines; a user's rights).
std::vector<Entree> historique(Session &session, const QString &table, const QString &cle);

// What the report of a period asks for; empty texts ask for everything.
struct Filtre {
    QDate du;
    QDate au;
    QString personne;
    QString table;
    QString cle;
};
// The entries of a period, oldest first. Throws StoreError.
std::vector<Entree> lire(Session &session, const Filtre &filtre);

// Records an event of its own (an initialisation, a restore) in the current write of the
// session, or one of its own. Throws StoreError.
void evenement(Session &session, const QString &nom, const QString &texte);

// For an initialisation: the rows it empties in the current write are not journalled one by
// one; the initialisation's own event tells of them.
void taireInitialisation(Session &session);
// The statement that does so for the current transaction, its one row to be fetched. Only
// the database's owner, its administrators and an embedded connection are believed.
extern const QString silence;

// Moves the entries older than `avant` to a file (one line per column changed, separated by
// semicolons, UTF-8) and removes them, then records that it did; as the database's owner.
// The file is complete on disk before any entry goes. Returns the entries moved. Throws
// StoreError, with nothing removed.
int archiver(Session &session, const QDate &avant, const QString &fichier);

} // namespace Journal
