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
// Creates or replaces the profile of that name. Throws StoreError.
void enregistrer(Session &session, const ReleveCsv::Profil &profil);

} // namespace ProfilsReleve
