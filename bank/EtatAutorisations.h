#pragma once

#include "ReportCommand.h"

// The state of an account's credit authorisations, or of its bank guarantees, at a date,
// against the account's quota: "Relevé des Autorisations", "Relevé des Cautions Bancaires".
namespace EtatAutorisations {

enum class Kind { autorisations, cautions };

// The state of `criteria.compte` at `criteria.au`. Throws StoreError.
PreparedReport etat(TDataFinance &finance, const ReportCriteria &criteria, Kind kind);
// The account-and-period prompt, then the state at its "Au :" date.
ReportCommand command(Kind kind);

} // namespace EtatAutorisations
