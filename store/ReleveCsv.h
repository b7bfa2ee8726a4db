#pragma once

#include "CsvFile.h"
#include "ReleveLu.h"
#include "TexteBancaire.h"
#include "TextEncoding.h"

#include <QStringList>
#include <optional>
#include <vector>

// A bank's statement exported as a delimited text file: which row holds the captions,
// which column holds what, and its lines read from the rows after the captions.
namespace ReleveCsv {

// Which column holds what (0 for the first, -1 none). The amount is either one signed
// column, possibly with a column of debit/credit marks, or a debit and a credit column.
struct Colonnes {
    int date = -1;
    int libelle = -1;
    int montant = -1;
    int sens = -1;
    int debit = -1;
    int credit = -1;
    int valeur = -1;
    int reference = -1;

    bool complete() const { return date >= 0 && libelle >= 0 && (montant >= 0 || (debit >= 0 && credit >= 0)); }
    int derniere() const;
    bool operator==(const Colonnes &) const = default;
};

// A column of the profile known by a name: a caption of the file, a column of the database.
struct ColonneNommee {
    const char *nom;
    int Colonnes::*colonne;
};

// What the user settles once for the files of a bank.
struct Profil {
    QString nom = {};                                       // the bank
    std::optional<TextEncoding::Encodage> encodage = {};    // none: found from the bytes
    int titres = -1;                                        // the captions' row (0 for the first); -1 none
    Colonnes colonnes = {};
    TexteBancaire::OrdreDate ordre = TexteBancaire::OrdreDate::Inconnu; // Inconnu: from the dates
    QString signature = {};                                 // the captions, which recognise the bank's files

    bool operator==(const Profil &) const = default;
};

// The columns named by usual captions, French, English or German ("Date", "Libellé",
// "Montant", "Débit", "Crédit", "Date valeur", "Betrag", "Soll", "Haben"...), letter case
// and accents ignored; those not found stay -1.
Colonnes devinees(const QStringList &captions);
// The captions as a profile recognises them, without case, accents or blanks.
QString signature(const QStringList &captions);
// The first of the top rows whose captions name a date, a label and an amount; -1 when none.
int ligneDesTitres(const std::vector<QStringList> &rows);
// The profile guessed for a file read for the first time.
Profil propose(const std::vector<QStringList> &rows);

// Thrown when the file's dates could be read day first as well as month first.
struct OrdreIndecis {
    int ligne;
    QString date;
};

// The lines of the rows after the captions; the rows that hold no movement (blank,
// balance, total, footer, continuation of a label, zero amount) are set aside with their
// reason, as are movements that cannot be read. Throws OrdreIndecis.
ReleveBancaire::Lecture lire(const CsvFile &file, const Profil &profil);

} // namespace ReleveCsv
