#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

class FinanceDatasets;
class Session;

// What issuing a cheque or a bill does elsewhere, in the same transaction as the issue:
// the cheque of the book leaves "Valable" and carries the issue's values, and the
// commitment the issue pays is settled; deleting the issue undoes both.
namespace IssueRules {

// The states of a cheque of a book.
inline const QString valable = QStringLiteral("Valable");
inline const QString enCirculation = QStringLiteral("En circulation");
inline const QString annule = QStringLiteral("Annulé");
// The state of a commitment paid by an issue.
inline const QString regle = QStringLiteral("Réglé");

struct ChequeValues {
    QDate date;
    double montant = 0;
    QString libelle;
    QDate echeance;
};

// The cheque `numero` of the account takes the issue's values; a "Valable" cheque goes
// into circulation, one in a later state keeps it. Throws StoreError.
void emettre(const Session &session, const QString &compte, const QString &numero, const ChequeValues &values);
// An issued cheque no longer issued: back to "Valable" with its values emptied, unless it
// has since moved on from "En circulation" (cancelled, unpaid...) or a supplier payment
// line other than `ligneExclue` (NREGLEMENT, LG) still pays with it.
void rendre(const Session &session, const QString &compte, const QString &numero,
            const QVariantList &ligneExclue = {0, 0});
// A cancellation recorded for the cheque; refused when the cheque is already cancelled.
void annuler(const Session &session, const QString &compte, const QString &numero);
// A cancellation deleted: the cheque takes back `etat`, the state it had before; a cheque
// that no issue holds any more goes back to "Valable".
void retablir(const Session &session, const QString &compte, const QString &numero, const QString &etat);

// The issue that holds a cheque, if one does.
struct Emission {
    int lg = 0;
    QDate date;
    double montant = 0;
    QString libelle;
};
std::optional<Emission> emission(const Session &session, const QString &compte, const QString &numero);
// Why a cheque that issue `lg` holds cannot be issued again.
QString dejaEmis(const QString &compte, const QString &numero, int lg);

// Marks the commitment as paid; throws StoreError when it is unknown or already settled.
void reglerEngagement(const Session &session, int lg);
// Opens again a commitment that an issue had settled.
void rouvrirEngagement(const Session &session, int lg);

// Ties the rules above to the posts and deletes of the issued cheques and bills, and of
// the cancellations: recording one cancels its cheque in the same transaction, deleting
// it gives the cheque back its state.
void install(const FinanceDatasets &sets);

} // namespace IssueRules
