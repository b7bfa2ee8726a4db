#pragma once

#include "ReleveCsv.h"

#include <optional>
#include <vector>

class Session;

// The banks' statement profiles kept in the database (RELEVE_PROFIL): what a user settled
// for one bank's files serves every workstation and account of that bank.
namespace ProfilsReleve {

std::vector<ReleveCsv::Profil> tous(Session &session);
std::optional<ReleveCsv::Profil> parNom(Session &session, const QString &nom);
// The profile whose captions the file carries on the profile's own captions row.
std::optional<ReleveCsv::Profil> reconnu(Session &session, const std::vector<QStringList> &rows);
// The profile for a file's rows: the one named, else the one that recognises the file,
// else the one the file suggests (`connu` then false). Without a session, only the last.
// Throws StoreError for a name no profile has.
ReleveCsv::Profil pour(Session *session, const std::vector<QStringList> &rows, const QString &nom, bool *connu);
// Creates or replaces the profile of that name. Throws StoreError.
void enregistrer(Session &session, const ReleveCsv::Profil &profil);

} // namespace ProfilsReleve
