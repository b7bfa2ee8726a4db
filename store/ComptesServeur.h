#pragma once

#include <QString>

class Session;

// On a server, each user of the finance database signs in with an account of the server:
// the server checks the password and keeps it, the finance database holds none.
namespace ComptesServeur {

// The account of a user: the name as the sign-in reads it (outer blanks dropped, upper
// case), accents dropped and any other sign than a letter or a digit written "_", at most
// 31 characters: "Hédi Ben Salah" signs in as HEDI_BEN_SALAH.
QString nom(const QString &identite);

// Refuses a name that gives no account, or the account the server keeps for its own
// administrator. Throws StoreError.
void verifierNom(const QString &identite);

// Creates the account, or gives it this password when it exists, in the session's
// current write. Throws StoreError.
void enregistrer(const Session &session, const QString &identite, const QString &password);

// Deletes the account, if there is one. Throws StoreError.
void supprimer(const Session &session, const QString &identite);

} // namespace ComptesServeur
