#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class Dataset;
class TDataFinance;
struct ConnectionSettings;

// The users who may sign in: setting up a database, signing in, and their rights.
namespace Users {

bool isEmpty(const QSqlDatabase &db);

// Creates a user granted every entry of the rights list, committed. Throws StoreError,
// and creates nothing, for a password of blanks or a name another user already has.
void createAdministrator(QSqlDatabase db, const QString &matricule, const QString &identite,
                         const QString &password);

// A password is what is left once trimmed, as the sign-in reads it: none is refused.
// Throws StoreError.
void checkPassword(const QString &password);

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

// On a server, where the server checked the password: the user whose name gives the
// account signed in, made the current row of IUTILISATEUR; none for an account of the
// server that is no user of the finance database.
std::optional<SignedIn> signedInOnServer(TDataFinance &finance, const QString &identite);

// Moves an existing user to the server: their account is created with this password (or
// given it), the database's privileges are prepared and the user's rights granted, and
// the finance database no longer keeps their password. Throws StoreError.
void openServerAccount(TDataFinance &finance, const QString &matricule, const QString &password);

// The menu captions granted to a user, trimmed.
QStringList rights(TDataFinance &finance, const QString &matricule);

// The right that opens the users screen: the last user holding it can neither lose it
// nor be deleted, or nobody could manage users again.
inline const QString rightsAdministration = QStringLiteral("Utilisateurs && Droits");
// A right as a clerk reads it: stored as its menu caption, whose "&&" the menu shows as "&".
inline QString shownRight(const QString &right)
{
    return QString(right).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Stores the user being inserted or edited in IUTILISATEUR together with its rights, in
// one transaction: the rights rows of its former code and of its code are replaced by
// `menus`, so that no row stays under an old code. `password` replaces the stored one
// unless empty, which keeps it (a new user needs one). Its name must be no other user's,
// letter case and surrounding blanks ignored. On a server the account of the user is
// created, given its new password, or replaced when the name changes (which then needs
// a password), and the privileges of the rights granted, in the same transaction; the
// finance database keeps no password. A refused post changes nothing and leaves the
// record in editing. Throws StoreError.
void saveProfile(TDataFinance &finance, const QString &formerMatricule, const QStringList &menus,
                 const QString &password);

// Guards the deletion of a user: never the signed-in one nor the last administrator of
// users; its rights rows go with it in the same transaction.
void installRules(TDataFinance &finance);

// Widens the password column of a database made by an older program, which held
// passwords in clear in ten characters, so that it can hold a hash.
void widenPasswordColumn(TDataFinance &finance, const ConnectionSettings &settings);

} // namespace Users
