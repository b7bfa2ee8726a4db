#pragma once

#include "ReportCommand.h"

// "Etat des Effets à l'Escompte" and "Etat des Effets à l'Encaissement": the customer bills
// remitted to a bank in the period, for discount or for collection, of every customer or of
// the one chosen, with their remittance, bank, due date, amount and their state at the end
// of the period, totalled per bank and overall. A bill returned by then is "Impayé"; a bill
// remitted for collection is "Payé" once the bank has credited it (its value date), one
// discounted once it has fallen due; until then it is "A la banque", and the discounted
// ones still at the bank are what the bank risks on the company ("Encours escompté").
namespace EffetsRemis {

enum class Remise { escompte, encaissement };

PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria, Remise remise, bool one);

} // namespace EffetsRemis
