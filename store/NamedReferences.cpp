/*
 * Attaches rules to the shared datasets of the tables listed in `named`. Before a row is posted, a
 * key another row already holds is refused, and for tables that carry renames, the new name is
 * then written into every referencing column. Before a row is deleted, the delete is refused while
 * any referencing table still counts rows holding its name. install registers these rules through
 * Dataset::addRule, and carried lists the referencing columns a rename writes. Both walk the same
 * table, so a reference added there is checked, carried and reported at once.
 */
#include "NamedReferences.h"

#include "Dataset.h"
#include "FinanceDatasets.h"
#include "Session.h"
#include "StoreError.h"

#include <QStringList>
#include <vector>

namespace {

// A column of another table holding the name, and what its rows are called.
struct Reference {
    const char *table;
    const char *column;
    const char *rows;
};

// One named table: the dataset it lives in, the column holding the name, its caption in messages,
// whether a rename is written into the references, and the columns naming it.
struct Named {
    const char *dataset;
    const char *key;
    const char *what; // "La caisse"
    bool carriesRename;
    std::vector<Reference> references;
};

// Kept in static storage because install's rules capture entries by reference and must find them
// for the program's whole life.
const Named named[] = {
    {"ICaisse",
     "LIBELLE",
     "La caisse",
     true,
     {{"DEPENSE", "CODE_CAISSE", "dépense(s)"}, {"ALIMENTATION_CAISSE", "CODE_CAISSE", "alimentation(s)"}}},
    {"ItypeDepense",
     "LIBELLE",
     "Le type de dépense",
     true,
     {{"DEPENSE", "TYPE_DEPENSE", "dépense(s)"},
      {"EMISSION_CHEQUE", "TYPEDEPENSE", "chèque(s) émis"},
      {"EMISSION_EFFET", "TYPEDEPENSE", "effet(s) émis"},
      {"FRSFACTURE", "TYPEDEPENSE", "facture(s) fournisseur"},
      {"ENGAGEMENTS", "TYPEDEPENSE", "engagement(s)"}}},
    {"IFraisbancaires", "LIBELLE", "Le type de frais", true, {{"IMPUTATION_FRAIS", "TYPEFRAIS", "frais bancaire(s)"}}},
    // An account's code is its key everywhere: a changed code is not carried.
    {"Icompte",
     "CODE_COMPTE",
     "Le compte",
     false,
     {{"CARNET_CHEQUE", "CODE_COMPTE", "carnet(s) de chèques"},
      {"CHEQUE", "NUMEROCOMPTE", "chèque(s)"},
      {"EMISSION_CHEQUE", "CODE_COMPTE", "chèque(s) émis"},
      {"EMISSION_EFFET", "CODE_COMPTE", "effet(s) émis"},
      {"VERSEMENT", "CODE_COMPTE", "versement(s) d'espèces"},
      {"VERSEMENTCHEQUE", "CODECOMPTE", "versement(s) de chèques"},
      {"VERSEMENTEFFET", "CODECOMPTE", "versement(s) d'effets"},
      {"RETRET", "CODE_COMPTE", "retrait(s)"},
      {"VIREMENT", "COMPTE", "virement(s)"},
      {"IMPUTATION_FRAIS", "CODE_COMPTE", "frais bancaire(s)"},
      {"CHEQUE_ANNULER", "CODE_COMPTE", "annulation(s) de chèque"},
      {"AUTORISATION", "COMPTE", "autorisation(s)"},
      {"CAUTION", "CODECOMPTE", "caution(s)"},
      {"CLIENTREGDETAIL", "COMPTE", "ligne(s) de règlement client"},
      {"FRSREGDETAIL", "COMPTE", "ligne(s) de règlement fournisseur"}}},
};

// A key another row already holds, said in the user's words rather than the database's.
void refuseDuplicate(const Named &n, Dataset &d)
{
    const QString key = QString::fromLatin1(n.key);
    const QString now = d.value(key).toString().trimmed();
    // An edit that leaves the trimmed key unchanged is not counted, since the row would find
    // itself; an inserted row is always counted.
    if (d.state() == Dataset::State::Edit && d.oldValue(key).toString().trimmed() == now)
        return;
    const QString table = d.table();
    // Any count above zero throws, which stops the post before carryRename has rewritten anything.
    if (d.session().scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, key), {now}).toInt() > 0)
        throw StoreError(QStringLiteral("%1 « %2 » existe déjà.").arg(QString::fromUtf8(n.what), now));
}

void carryRename(const Named &n, Dataset &d)
{
    // Only an edit can rename; entries with carriesRename false, such as accounts, never touch
    // their references.
    if (!n.carriesRename || d.state() != Dataset::State::Edit)
        return;
    const QString key = QString::fromLatin1(n.key);
    const QString before = d.oldValue(key).toString().trimmed();
    const QString now = d.value(key).toString().trimmed();
    // An empty former name is skipped too: otherwise the update would give every referencing row
    // with an empty name the new one.
    if (before == now || before.isEmpty())
        return;
    // Each reference gets one update through the dataset's session. For example, renaming an
    // expense type "Loyer" to "Loyers" rewrites "Loyer" to "Loyers" in five tables, DEPENSE
    // through ENGAGEMENTS.
    for (const Reference &r : n.references)
        d.session().exec(
            QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(QLatin1String(r.table), QLatin1String(r.column)),
            {now, before});
}

void refuseIfNamed(const Named &n, Dataset &d)
{
    const QString name = d.value(QString::fromLatin1(n.key)).toString().trimmed();
    QStringList uses;
    for (const Reference &r : n.references) {
        const int count = d.session()
                              .scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                                          .arg(QLatin1String(r.table), QLatin1String(r.column)),
                                      {name})
                              .toInt();
        // Only tables still using the name are reported, so 3 expenses and 1 funding read "3
        // dépense(s), 1 alimentation(s)".
        if (count > 0)
            uses << QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(r.rows));
    }
    if (!uses.isEmpty())
        throw StoreError(QStringLiteral("%1 « %2 » est encore utilisé(e) par %3 : suppression impossible.")
                             .arg(QString::fromUtf8(n.what), name, uses.join(QStringLiteral(", "))));
}

} // namespace

void NamedReferences::install(const FinanceDatasets &sets)
{
    for (const Named &n : named) {
        Dataset &d = sets[QString::fromLatin1(n.dataset)];
        // The duplicate check runs first, so a refused key throws before any reference is
        // rewritten.
        d.addRule(Dataset::Event::BeforePost, [&n](Dataset &row) {
            refuseDuplicate(n, row);
            carryRename(n, row);
        });
        d.addRule(Dataset::Event::BeforeDelete, [&n](Dataset &row) { refuseIfNamed(n, row); });
    }
}

std::vector<NamedReferences::Carried> NamedReferences::carried(const FinanceDatasets &sets)
{
    std::vector<Carried> columns;
    for (const Named &n : named) {
        // Entries that do not carry renames add nothing, since no other table is written when they
        // change.
        if (!n.carriesRename)
            continue;
        // The named side is the dataset's table rather than the dataset's name, so it can be
        // compared with the tables of the grants.
        const QString table = sets[QString::fromLatin1(n.dataset)].table();
        for (const Reference &r : n.references)
            columns.push_back({table, QString::fromLatin1(r.table), QString::fromLatin1(r.column)});
    }
    return columns;
}
