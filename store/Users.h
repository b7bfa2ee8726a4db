#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class TDataFinance;
struct ConnectionSettings;

// The users who may sign in: setting up a database, signing in, and their rights.
namespace Users {

bool isEmpty(const QSqlDatabase &db);

// Creates a user granted every entry of the rights list, committed. Throws StoreError.
void createAdministrator(QSqlDatabase db, const QString &matricule, const QString &identite,
                         const QString &password);

// The names offered at sign-in, in the order of IDENTITE.
QStringList identities(TDataFinance &finance);

// The first user whose name and password match, both ignoring letter case and
// trailing blanks; it becomes the current row of IUTILISATEUR. A password still
// stored in clear by an older program is replaced by its hash once it has matched.
struct SignedIn {
    QString matricule;
    QString identite;
};
std::optional<SignedIn> signIn(TDataFinance &finance, const QString &identite, const QString &password);

// The menu captions granted to a user, trimmed.
QStringList rights(TDataFinance &finance, const QString &matricule);

// Widens the password column of a database made by an older program, which held
// passwords in clear in ten characters, so that it can hold a hash.
void widenPasswordColumn(TDataFinance &finance, const ConnectionSettings &settings);

} // namespace Users
