/*
 * Reads and writes statement profiles in the RELEVE_PROFIL table, one row per trimmed name, and
 * picks the profile for a file's rows. One column list (five fixed columns, then the eight column
 * positions) drives both the select and the update-or-insert, so the value at index 5 + i always
 * belongs to columns[i]. pour tries the named profile first, then one whose stored signature
 * matches the file's row at that profile's captions index, then ReleveCsv::propose. enregistrer
 * writes inside a Session::Write that it commits after the statement.
 */
#include "ProfilsReleve.h"

#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>

using ReleveCsv::Colonnes;
using ReleveCsv::Profil;

namespace {

// Each entry pairs a database column with its Colonnes member. Both the select and the insert list
// these columns in this order, so a reordering moves reads and writes together.
const ReleveCsv::ColonneNommee columns[] = {
    {"COL_DATE", &Colonnes::date},       {"COL_LIBELLE", &Colonnes::libelle}, {"COL_MONTANT", &Colonnes::montant},
    {"COL_SENS", &Colonnes::sens},       {"COL_DEBIT", &Colonnes::debit},     {"COL_CREDIT", &Colonnes::credit},
    {"COL_VALEUR", &Colonnes::valeur},   {"COL_REFERENCE", &Colonnes::reference},
};

QStringList columnNames()
{
    // select reads these five by fixed index (NOM 0, SIGNATURE 1, ENCODAGE 2, LIGNE_TITRES 3,
    // ORDRE_DATE 4), so their order here must match those indices.
    QStringList names{"NOM", "SIGNATURE", "ENCODAGE", "LIGNE_TITRES", "ORDRE_DATE"};
    for (const auto &c : columns)
        names << QLatin1String(c.nom);
    return names;
}

std::vector<Profil> select(Session &session, const QString &where = {}, const QVariantList &values = {})
{
    // `where` is spliced in as text and `values` bind its placeholders; with both empty, every
    // profile is listed, ordered by name.
    QSqlQuery rows = session.exec(
        QStringLiteral("select %1 from RELEVE_PROFIL %2 order by NOM").arg(columnNames().join(u','), where), values);
    std::vector<Profil> profils;
    while (rows.next()) {
        // A null LIGNE_TITRES reads as -1, meaning no captions row. An ORDRE_DATE that ordreParNom
        // cannot name becomes Inconnu, which leaves lire to work out the order from the dates.
        Profil p{.nom = rows.value(0).toString().trimmed(),
                 .encodage = TextEncoding::parNom(rows.value(2).toString()),
                 .titres = rows.value(3).isNull() ? -1 : rows.value(3).toInt(),
                 .colonnes = {},
                 .ordre = TexteBancaire::ordreParNom(rows.value(4).toString()).value_or(TexteBancaire::OrdreDate::Inconnu),
                 .signature = rows.value(1).toString()};
        for (int i = 0; i < int(std::size(columns)); ++i)
            p.colonnes.*columns[i].colonne = rows.value(5 + i).isNull() ? -1 : rows.value(5 + i).toInt();
        profils.push_back(p);
    }
    return profils;
}

} // namespace

std::vector<Profil> ProfilsReleve::tous(Session &session)
{
    return select(session);
}

std::optional<Profil> ProfilsReleve::parNom(Session &session, const QString &nom)
{
    // The name is trimmed the same way enregistrer stores it, so " Banque " finds the row saved as
    // "Banque".
    std::vector<Profil> found = select(session, QStringLiteral("where NOM = ?"), {nom.trimmed()});
    return found.empty() ? std::nullopt : std::optional<Profil>(found.front());
}

std::optional<Profil> ProfilsReleve::reconnu(Session &session, const std::vector<QStringList> &rows)
{
    // Profiles are tried in name order and the first match wins. A profile with no captions row, a
    // captions row beyond the file's rows, or no signature is never recognised.
    for (const Profil &p : tous(session))
        if (p.titres >= 0 && size_t(p.titres) < rows.size() && !p.signature.isEmpty() &&
            ReleveCsv::signature(rows[size_t(p.titres)]) == p.signature)
            return p;
    return std::nullopt;
}

Profil ProfilsReleve::pour(Session *session, const std::vector<QStringList> &rows, const QString &nom, bool *connu)
{
    std::optional<Profil> found;
    // A blank name with a session falls back to recognition. Without a session both lookups are
    // skipped and only the guess remains.
    if (session && !nom.trimmed().isEmpty()) {
        found = parNom(*session, nom);
        if (!found)
            throw StoreError(QStringLiteral("Aucun profil de relevé ne s'appelle « %1 ».").arg(nom.trimmed()));
    } else if (session) {
        found = reconnu(*session, rows);
    }
    // `connu` may be null when the caller does not need to know whether a stored profile was used.
    if (connu)
        *connu = found.has_value();
    return found ? *found : ReleveCsv::propose(rows);
}

void ProfilsReleve::enregistrer(Session &session, const Profil &p)
{
    // An unset encoding and an Inconnu order are stored as SQL null, which select reads back as
    // none and Inconnu, so a saved profile reads back the same.
    QVariantList values{p.nom.trimmed(), p.signature,
                        p.encodage ? QVariant(TextEncoding::nom(*p.encodage)) : QVariant(),
                        p.titres,
                        p.ordre == TexteBancaire::OrdreDate::Inconnu ? QVariant() : QVariant(TexteBancaire::nom(p.ordre))};
    for (const auto &c : columns)
        values << p.colonnes.*c.colonne;
    // The write guard is opened before the statement, and the profile only persists once commit
    // runs.
    Session::Write write(session);
    // The row is matched on NOM, so saving an existing name replaces it. The placeholders are
    // built from values.size(): 5 + 8 = 13.
    session.exec(QStringLiteral("update or insert into RELEVE_PROFIL (%1) values (%2) matching (NOM)")
                     .arg(columnNames().join(u','), QStringList(values.size(), QStringLiteral("?")).join(u',')),
                 values);
    write.commit();
}
