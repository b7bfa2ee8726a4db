/*
 * Maps database table names to French nouns with their gender and builds the articled phrases that
 * messages about rows use. of() looks a name up in the fixed declared list, or builds a generic
 * "enregistrement" phrase when it is missing. The article methods then read only the stored gender
 * and words, with startsWithVowel deciding elision. capitalised turns any of these phrases into a
 * sentence start.
 */
#include "TableWords.h"

namespace {

// One row of the word list: the table name in upper case as the lookup compares it, its gender,
// and its UTF-8 singular and plural.
struct Declared {
    const char *table;
    bool feminine;
    const char *singular;
    const char *plural;
};

// Short names, so each row of the list reads as masculine or feminine at a glance.
constexpr bool M = false, F = true;

const Declared declared[] = {
    // Customers, suppliers and their documents
    {"CLIENT", M, "client", "clients"},
    {"REPRESENTANT", M, "représentant", "représentants"},
    {"FOURNIS", M, "fournisseur", "fournisseurs"},
    {"CLIFACTURE", F, "facture client", "factures clients"},
    {"FRSFACTURE", F, "facture fournisseur", "factures fournisseurs"},
    {"CLIAVOIR", M, "avoir client", "avoirs clients"},
    {"FRSAVOIR", M, "avoir fournisseur", "avoirs fournisseurs"},
    {"CLIENTREG", M, "règlement client", "règlements clients"},
    {"CLIENTREGDETAIL", F, "ligne de règlement client", "lignes de règlements clients"},
    {"CLIENTREGFACT", F, "imputation de règlement client", "imputations de règlements clients"},
    {"CLIENTREGIMPAYE", M, "règlement d'impayé client", "règlements d'impayés clients"},
    {"CLIENTREGMVT", M, "mouvement de règlement client", "mouvements de règlements clients"},
    {"FRSREG", M, "règlement fournisseur", "règlements fournisseurs"},
    {"FRSREGDETAIL", F, "ligne de règlement fournisseur", "lignes de règlements fournisseurs"},
    {"FRSREGFACT", F, "imputation de règlement fournisseur", "imputations de règlements fournisseurs"},
    {"FRSREGMVT", M, "mouvement de règlement fournisseur", "mouvements de règlements fournisseurs"},
    {"ENGAGEMENTS", M, "engagement", "engagements"},
    // Bank
    {"COMPTE_BANCAIRE", M, "compte bancaire", "comptes bancaires"},
    {"CARNET_CHEQUE", M, "carnet de chèques", "carnets de chèques"},
    {"CHEQUE", M, "chèque", "chèques"},
    {"EMISSION_CHEQUE", M, "chèque émis", "chèques émis"},
    {"EMISSION_EFFET", M, "effet émis", "effets émis"},
    {"VERSEMENT", M, "versement d'espèces", "versements d'espèces"},
    {"VERSEMENTCHEQUE", M, "versement de chèques", "versements de chèques"},
    {"VERSEMENTCHEQUEDETAIL", M, "chèque versé", "chèques versés"},
    {"VERSEMENTEFFET", M, "versement d'effets", "versements d'effets"},
    {"VERSEMENTEFFETDETAIL", M, "effet versé", "effets versés"},
    {"RETRET", M, "retrait", "retraits"},
    {"VIREMENT", M, "virement", "virements"},
    {"IMPUTATION_FRAIS", F, "imputation de frais bancaires", "imputations de frais bancaires"},
    {"FRAISBANCAIRES", M, "type de frais bancaires", "types de frais bancaires"},
    {"CHEQUE_ANNULER", F, "annulation de chèque", "annulations de chèques"},
    {"AUTORISATION", F, "autorisation bancaire", "autorisations bancaires"},
    {"CAUTION", F, "caution", "cautions"},
    // Cash registers
    {"CAISSE", F, "caisse", "caisses"},
    {"TYPE_DEPENSE", M, "type de dépense", "types de dépenses"},
    {"DEPENSE", F, "dépense", "dépenses"},
    {"ALIMENTATION_CAISSE", F, "alimentation de caisse", "alimentations de caisse"},
    // Office tools and administration
    {"AGENDA", M, "rendez-vous de l'agenda", "rendez-vous de l'agenda"},
    {"TYPEAGENDA", M, "type de rendez-vous", "types de rendez-vous"},
    {"REPERTOIRETELEPHONE", M, "numéro du répertoire", "numéros du répertoire"},
    {"PARAMETRE", M, "paramètre", "paramètres"},
    {"SOCIETE", F, "société", "sociétés"},
    {"UTILISATEUR", M, "utilisateur", "utilisateurs"},
    {"UTILISATEURAUTORISATION", M, "droit d'utilisateur", "droits d'utilisateurs"},
};

// "l'", "cet": the article loses its vowel before one.
bool startsWithVowel(const QString &word)
{
    // The first character is lowered before the test, so "Avoir" counts like "avoir", and "y"
    // counts as a vowel. An empty word has no first character and takes the full article.
    return !word.isEmpty() && QStringLiteral("aeiouyàâéèêîôû").contains(word.front().toLower());
}

} // namespace

TableWords::TableWords(bool feminine, QString singular, QString plural)
    : isFeminine(feminine), singular(std::move(singular)), plural(std::move(plural))
{
}

TableWords TableWords::of(const QString &table)
{
    // Names are trimmed and raised to upper case before the linear search, so " cliFacture " finds
    // the CLIFACTURE row.
    const QString name = table.trimmed().toUpper();
    for (const Declared &d : declared)
        if (name == QLatin1String(d.table))
            return {d.feminine, QString::fromUtf8(d.singular), QString::fromUtf8(d.plural)};
    // A blank name matches no row and gets the generic masculine words.
    if (name.isEmpty())
        return {false, QStringLiteral("enregistrement"), QStringLiteral("enregistrements")};
    // An unknown table keeps its upper-cased name and is treated as masculine:
    // of("stock").theOne() gives "l'enregistrement de la table STOCK".
    return {false, QStringLiteral("enregistrement de la table %1").arg(name),
            QStringLiteral("enregistrements de la table %1").arg(name)};
}

QString TableWords::theOne() const
{
    // Elision comes before gender, so the feminine "imputation de frais bancaires" gives
    // "l'imputation de frais bancaires", and "client" gives "le client".
    if (startsWithVowel(singular))
        return QStringLiteral("l'") + singular;
    return (isFeminine ? QStringLiteral("la ") : QStringLiteral("le ")) + singular;
}

QString TableWords::thisOne() const
{
    // A feminine word keeps "cette" even before a vowel ("cette imputation de frais bancaires");
    // only the masculine splits into "cet" and "ce".
    if (isFeminine)
        return QStringLiteral("cette ") + singular;
    return (startsWithVowel(singular) ? QStringLiteral("cet ") : QStringLiteral("ce ")) + singular;
}

QString TableWords::theRows() const
{
    return QStringLiteral("les ") + plural;
}

QString TableWords::someRows() const
{
    return QStringLiteral("des ") + plural;
}

QString capitalised(const QString &text)
{
    // Only the first character is raised and the rest left as is: "l'avoir client" becomes
    // "L'avoir client", and an empty text comes back unchanged.
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}
