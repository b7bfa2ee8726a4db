#pragma once

#include <QDate>
#include <QString>
#include <vector>

// A bank's statement as read from its file, whatever the file's format.
namespace ReleveBancaire {

// A line as the bank writes it: its debit takes money out of the account, its credit
// brings money in (the other way round from the company's books).
struct Ligne {
    int ligne = 0; // in the file, for the messages
    QDate date = {};
    QString libelle = {};
    double debit = 0;
    double credit = 0;
    QDate valeur = {}; // none when the file gives none
    QString reference = {};

    // Signed: money into the account positive.
    double montant() const { return credit - debit; }
    static Ligne signee(int ligne, const QDate &date, const QString &libelle, double montant, const QDate &valeur,
                        const QString &reference);
    // "31/12/2025;-45.500;02/01/2026;LIBELLE": the date, the signed amount with a point
    // before its three decimals, the value date (empty when none) and the label.
    QString texte() const;
};

// A line of the file left out, and why. A movement the reader could not read is not a
// line that holds none: the statement is then incomplete.
struct Ecartee {
    int ligne = 0;
    QString raison = {};
    bool mouvement = false;
};

struct Lecture {
    std::vector<Ligne> lignes;
    std::vector<Ecartee> ecartees;

    bool complete() const;
    // "3 ligne(s) écartée(s) : 2 sans date, 1 de solde" for the lines holding no movement,
    // and the unreadable movements one by one; empty when nothing was left out.
    QString resume() const;
};

} // namespace ReleveBancaire
