#pragma once

#include "ReleveBancaire.h"

#include <QLocale>
#include <map>
#include <vector>

class Session;

// Pairs each line of the bank's statement with the operation of the account it stands
// for: the same amount on the same side, dated within a few days, with the same
// reference when both carry one. A line with two possible operations or more is left
// for the user to decide; nothing is chosen by guess. Only the operations not reconciled
// yet are proposed; a line standing for one already reconciled is said so.
class RapprochementReleve {
public:
    static constexpr int joursEcart = 5;
    // A reference found on both sides identifies an operation over a longer delay: a
    // cheque is debited when its payee deposits it.
    static constexpr int joursEcartReference = 90;

    struct Proposition {
        int ligne;     // index in lignes()
        int operation; // index in operations()
    };
    struct Ambigu {
        int ligne;
        std::vector<int> operations;
    };

    RapprochementReleve(std::vector<ReleveBancaire::Ligne> lignes, std::vector<ReleveBancaire::Operation> operations);

    const std::vector<ReleveBancaire::Ligne> &lignes() const { return bank; }
    const std::vector<ReleveBancaire::Operation> &operations() const { return book; }
    const std::vector<Proposition> &propositions() const { return proposed; }
    const std::vector<Ambigu> &ambigus() const { return ambiguous; }
    // Lines that stand for an operation already reconciled: nothing to write.
    const std::vector<Proposition> &dejaPointees() const { return reconciled; }
    const std::vector<int> &lignesSansOperation() const { return unmatchedLines; }
    // Not reconciled, neither proposed nor offered for an ambiguous line.
    const std::vector<int> &operationsSansLigne() const { return unmatchedOperations; }

    // Writes the value date of each chosen line on its operation (its booking date when the
    // statement gives none), as its reconciliation dialog would, all or none. Throws StoreError.
    void pointer(Session &session, const std::vector<Proposition> &choisies) const;

    // "02/03/2026  Espèces  500.000": an operation as the user knows it.
    static QString texte(const ReleveBancaire::Operation &operation, const QLocale &locale = QLocale());
    // What became of each line of the statement, one line each, then the operations no
    // line stands for: the proposals as the import screen shows them.
    QStringList resume(const QLocale &locale = QLocale()) const;

    static bool correspond(const ReleveBancaire::Ligne &ligne, const ReleveBancaire::Operation &operation);

private:
    std::vector<int> candidats(const ReleveBancaire::Ligne &ligne) const;
    // The reconciled operation the line stands for, or -1.
    int dejaPointee(const ReleveBancaire::Ligne &ligne) const;
    // The operations carrying the line's amount on either side, in their order: only they
    // can correspond to it, so that a line is not compared with every operation.
    const std::vector<int> &memeMontant(const ReleveBancaire::Ligne &ligne) const;

    std::vector<ReleveBancaire::Ligne> bank;
    std::vector<ReleveBancaire::Operation> book;
    std::vector<Proposition> proposed;
    std::vector<Ambigu> ambiguous;
    std::vector<Proposition> reconciled;
    std::vector<int> unmatchedLines;
    std::vector<int> unmatchedOperations;
    // Operations by side (true: debit) and amount in thousandths.
    std::map<std::pair<bool, qint64>, std::vector<int>> byAmount;
};
