#pragma once

#include <QDate>
#include <QString>
#include <optional>

class FinanceDatasets;
class Session;

// A supplier paid with one of the company's own cheques or bills. The cheque line takes
// its leaf of the account's book in the line's own transaction and gives it back when it
// is deleted; the issued cheque or bill the line stands for is recorded, on request, from
// the line's values.
namespace EmissionFournisseur {

inline const QString cheque = QStringLiteral("Chèque");
inline const QString effet = QStringLiteral("Effet");

// The issue a supplier payment line stands for, pre-filled from the line.
struct Emission {
    QString nature; // "Chèque" or "Effet"
    QString compte, numero, libelle, banque, numeroCompte, beneficiaire;
    QVariant typeDepense;
    double montant = 0;
    QDate date, echeance;
};

// The issue that line `lg` of payment `reglement` stands for and that is not recorded yet:
// a cheque of one of its account's books that no issue holds, or a bill of an account
// that no issued bill of the same number records.
std::optional<Emission> aEmettre(const Session &session, int reglement, int lg);

// Records the issue in one transaction, the leaf of a cheque taking its values; returns
// its number. Throws StoreError, also when it was recorded meanwhile.
int enregistrer(Session &session, const Emission &emission);

// Ties the leaves to the posts and deletes of the supplier payment lines.
void install(const FinanceDatasets &sets);

} // namespace EmissionFournisseur
