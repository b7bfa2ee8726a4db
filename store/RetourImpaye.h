#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

class Session;

// A customer's cheque or bill that the bank returned unpaid after its deposit, and the
// customer payment that records it as owed again: one "Impayé" line, dated by the
// return, never two for the same instrument.
namespace RetourImpaye {

struct Instrument {
    QString nature; // "Chèque" or "Effet"
    int client = 0;
    QString identite, numero, banque, compte, numeroCompte;
    double montant = 0;
    QDate versement, retour; // the deposit's date, the return's
};

// Whether a statement line of kind `typee` is a deposited customer instrument, or its return.
bool estInstrument(int typee);
bool estRetour(int typee);

// The instrument of a deposit line (key: the deposit, the line), read with its return
// date; nothing when the line is gone, has no return date or names no customer.
std::optional<Instrument> lire(Session &session, int typee, const QVariantList &key);

// The number of the payment whose "Impayé" line already records this return: one of the
// same customer, number and amount dated from this deposit on. A cheque presented again
// and returned a second time is a new return.
std::optional<int> paiementExistant(Session &session, const Instrument &instrument);

// Writes the payment and its "Impayé" line in one transaction and returns its number.
// Throws StoreError, also when another workstation recorded the same line meanwhile.
int enregistrer(Session &session, const Instrument &instrument);

// The wording of the line: "Chèque STB n° 5520314 impayé".
QString libelle(const Instrument &instrument);

} // namespace RetourImpaye
