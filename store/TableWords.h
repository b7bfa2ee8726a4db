#pragma once

#include <QString>

// A table of the database named in the clerk's words ("facture client", feminine), with
// the articles French puts before it, for the messages about its rows.
class TableWords {
public:
    // The declared words of a table; a table without them is "enregistrement de la table X",
    // and no table at all a plain "enregistrement".
    static TableWords of(const QString &table);

    QString theOne() const;   // "le client", "l'avoir client", "la facture client"
    QString thisOne() const;  // "ce client", "cet avoir client", "cette facture client"
    QString theRows() const;  // "les factures clients"
    QString someRows() const; // "des factures clients"
    bool feminine() const { return isFeminine; }

private:
    TableWords(bool feminine, QString singular, QString plural);

    bool isFeminine;
    QString singular;
    QString plural;
};

// The text with its first letter in capitals, to begin a sentence.
QString capitalised(const QString &text);
