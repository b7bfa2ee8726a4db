#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <vector>

class Session;

// The bank's own statement of an account, as the bank exports it in a CSV file.
namespace ReleveBancaire {

// A line as the bank writes it: its debit takes money out of the account, its credit
// brings money in (the other way round from the company's books).
struct Ligne {
    int ligne = 0; // in the file, for the messages
    QDate date = {};
    QString libelle = {};
    double debit = 0;
    double credit = 0;
    QDate valeur = {};
    QString reference = {};
};

// Which column of the file holds what (0 for the first); the reference may be missing.
struct Colonnes {
    int date = -1;
    int libelle = -1;
    int debit = -1;
    int credit = -1;
    int valeur = -1;
    int reference = -1;
    bool entetes = true; // the first line holds captions, not a movement

    bool complete() const { return date >= 0 && libelle >= 0 && debit >= 0 && credit >= 0 && valeur >= 0; }
    bool operator==(const Colonnes &) const = default;
};

// The columns named by usual captions ("Date", "Libellé", "Débit", "Crédit", "Date valeur",
// "Référence"), letter case and accents ignored; those not found stay -1.
Colonnes devinees(const QStringList &captions);

// The lines of the file's rows; blank rows are skipped. Throws StoreError naming the
// line and what was expected there.
std::vector<Ligne> lire(const std::vector<QStringList> &rows, const Colonnes &colonnes);

// The columns chosen for an account's statements on this workstation; none yet: not complete.
Colonnes memorisees(const QString &compte);
void memoriser(const QString &compte, const Colonnes &colonnes);

// An operation of the account as its statement lists it: its DEBIT raises the balance; it
// is reconciled once the bank's confirmation of it is recorded (`pointe`).
struct Operation {
    int typee = 0;
    QVariant nreglement = {};
    QVariant lgdetail = {};
    QDate date = {};
    QString piece = {};
    QString numeroPiece = {};
    double debit = 0;
    double credit = 0;
    QDate valeur = {};
    bool pointe = false;
};

// The operations of `compte` dated from `du` to `au`. Throws StoreError.
std::vector<Operation> operations(Session &session, const QString &compte, const QDate &du, const QDate &au);

// What the bank's export of `compte` would hold for the operations not reconciled yet
// dated from `du` to `au`, each a day later with its value date the day after, and a
// charge of the bank's own on `au`: a statement to try the import on.
QByteArray exemple(Session &session, const QString &compte, const QDate &du, const QDate &au);
// One such statement per account, of the `joursExemple` days up to `au`, written in
// `folder` as "releve-CODE.csv"; the files written. Throws StoreError.
constexpr int joursExemple = 60;
QStringList ecrireExemples(Session &session, const QString &folder, const QDate &au);

} // namespace ReleveBancaire
