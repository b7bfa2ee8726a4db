#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TDataFinance;

// On a server, the database itself enforces the rights: a person may write what the
// screens of their rights write, and nothing else, whatever program they connect with.
// Privileges are granted to the person's account directly, since the server activates
// one role per connection; the administrators' connections ask for the role RDB$ADMIN.
namespace PrivilegesServeur {

// What a right lets its holder write in one table: "IUD" (insert, update, delete) or a
// part of it; an update limited to `colonnes` when they are named. "S" reads a table that
// not everyone reads.
struct Ecriture {
    QString table;
    QString privileges;
    QStringList colonnes = {};
};

struct Droit {
    QString droit; // the menu caption, as UTILISATEURAUTORISATION.MENU stores it
    std::vector<Ecriture> ecritures;
    // The database's administration on the server (the role RDB$ADMIN): structure,
    // backup, initialisation, grants.
    bool administration = false;
    // The server's accounts: creating, renaming and deleting persons.
    bool comptes = false;
};

// Every right that writes or administers; a right absent here only reads.
const std::vector<Droit> &droits();

// Every write the given rights allow, one per table, the columns of a limited update
// merged, with what renaming a named row carries to the tables that name it.
std::vector<Ecriture> ecritures(TDataFinance &finance, const QStringList &rights);

// Once per database, and after each change of its structure: every person reads what
// the screens read (every table and view, the reading procedures) and may record a failed
// sign-in; the write rules (triggers, procedures) hold the privileges of what they write.
// Needs the database's owner or an administrator. Throws StoreError.
void preparer(TDataFinance &finance);

// Takes back everything `account` was granted in the database, then grants what `rights`
// let it write, in the current write of the session. `account` is a quoted identifier
// (ComptesServeur::identifiant). Throws StoreError.
void accorder(TDataFinance &finance, const QString &account, const QStringList &rights);

} // namespace PrivilegesServeur
