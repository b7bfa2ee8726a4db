/*
 * Keeps one process-wide conflict resolver and one teller, plus a list of the tables the data
 * layer knows. For each table the list gives the record in words, whether the messages use
 * feminine agreement, and the columns kept by rules. keptByRules and recordOf upper-case the names
 * they are given before searching. An unknown table reads as "cet enregistrement".
 * Conflict::message builds the clerk's sentence from these, with one wording per kind of conflict.
 */
#include "WriteConflicts.h"

#include <map>

namespace {

// A function-local static built on first use, so the slot exists before any caller reaches it. It
// stays empty until setResolver installs a resolver.
WriteConflicts::Resolver &installedResolver()
{
    static WriteConflicts::Resolver resolver;
    return resolver;
}

WriteConflicts::Teller &installedTeller()
{
    static WriteConflicts::Teller teller;
    return teller;
}

// One table's description: record starts the message, feminine chooses the -ée rather than -é
// endings, and kept lists the upper-case columns that keptByRules reports.
struct Table {
    const char *record; // with its article, lower case
    bool feminine;
    QStringList kept;
};

const std::map<QString, Table> &tables()
{
    // Keys and kept columns are upper case, to match the toUpper that keptByRules and recordOf
    // apply to their arguments.
    static const std::map<QString, Table> declared = {
        {QStringLiteral("CLIENT"), {"ce client", false, {"REGLEMENT", "REGSOLDEINITIAL"}}},
        {QStringLiteral("FOURNIS"), {"ce fournisseur", false, {"REGLEMENT", "REGSOLDEINITIAL"}}},
        {QStringLiteral("REPRESENTANT"), {"ce représentant", false, {}}},
        {QStringLiteral("CLIFACTURE"), {"cette facture", true, {"REGLE", "IMPUTATION"}}},
        {QStringLiteral("FRSFACTURE"), {"cette facture", true, {"REGLE", "IMPUTATION"}}},
        {QStringLiteral("CLIAVOIR"), {"cet avoir", false, {"NUMREGLEMENT"}}},
        {QStringLiteral("FRSAVOIR"), {"cet avoir", false, {}}},
        {QStringLiteral("CLIENTREG"), {"ce règlement", false, {"TOTALREG", "TOTALREMISE", "IMPUTATION"}}},
        {QStringLiteral("FRSREG"), {"ce règlement", false, {"TOTALREG", "TOTALREMISE", "IMPUTATION"}}},
        {QStringLiteral("CLIENTREGDETAIL"),
         {"cette ligne de règlement", true, {"ETATPIECE", "DATEVERSEMENT", "DATEDENOUEMENT"}}},
        {QStringLiteral("FRSREGDETAIL"), {"cette ligne de règlement", true, {}}},
        {QStringLiteral("CLIENTREGIMPAYE"), {"cet impayé", false, {"MONTANT"}}},
        {QStringLiteral("ENGAGEMENTS"), {"cet engagement", false, {"ETAT"}}},
        {QStringLiteral("COMPTE_BANCAIRE"), {"ce compte", false, {}}},
        {QStringLiteral("CARNET_CHEQUE"), {"ce carnet", false, {}}},
        {QStringLiteral("CHEQUE"), {"ce chèque", false, {"ETAT", "LIBELLE", "DATELE", "MONTANT", "ECHEANCE"}}},
        {QStringLiteral("EMISSION_CHEQUE"), {"cette émission de chèque", true, {}}},
        {QStringLiteral("EMISSION_EFFET"), {"cette émission d'effet", true, {}}},
        {QStringLiteral("VERSEMENT"), {"ce versement", false, {}}},
        {QStringLiteral("VERSEMENTCHEQUE"), {"ce versement", false, {"TOTAL"}}},
        {QStringLiteral("VERSEMENTEFFET"), {"cette remise", true, {"TOTAL"}}},
        {QStringLiteral("RETRET"), {"ce retrait", false, {}}},
        {QStringLiteral("VIREMENT"), {"ce virement", false, {}}},
        {QStringLiteral("FRAISBANCAIRES"), {"cette opération de frais", true, {}}},
        {QStringLiteral("AUTORISATION"), {"cette autorisation", true, {}}},
        {QStringLiteral("CAUTION"), {"cette caution", true, {}}},
        {QStringLiteral("CAISSE"), {"cette caisse", true, {}}},
        {QStringLiteral("DEPENSE"), {"cette dépense", true, {}}},
        {QStringLiteral("ALIMENTATION_CAISSE"), {"cette alimentation", true, {}}},
        {QStringLiteral("UTILISATEUR"), {"cet utilisateur", false, {}}},
        {QStringLiteral("SOCIETE"), {"la fiche de la société", true, {}}},
        {QStringLiteral("AGENDA"), {"ce rendez-vous", false, {}}},
    };
    return declared;
}

// Upper-cases only the first character, so "cette facture" becomes "Cette facture". An empty text
// is returned unchanged.
QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

namespace WriteConflicts {

QString Conflict::message() const
{
    const auto found = tables().find(table);
    const bool feminine = found != tables().end() && found->second.feminine;
    const QString record = capitalised(recordOf(table));
    // Kind::Changed leaves the switch and takes the closing wording, about a record changed since
    // the clerk opened it.
    switch (kind) {
    case Kind::Deleted:
        return record + (feminine ? QStringLiteral(" a été supprimée par un autre poste.")
                                  : QStringLiteral(" a été supprimé par un autre poste."));
    case Kind::ChangedBeforeDelete:
        return record + (feminine ? QStringLiteral(" a été modifiée par un autre poste depuis que vous l'avez lue.")
                                  : QStringLiteral(" a été modifié par un autre poste depuis que vous l'avez lu."));
    case Kind::Changed:
        break;
    }
    return record + (feminine ? QStringLiteral(" a été modifiée par un autre poste depuis que vous l'avez ouverte.")
                              : QStringLiteral(" a été modifié par un autre poste depuis que vous l'avez ouvert."));
}

// There is one shared slot, so replacing it changes how every later conflict in the process is
// resolved.
void setResolver(Resolver resolver)
{
    installedResolver() = std::move(resolver);
}

const Resolver &resolver()
{
    return installedResolver();
}

void setTeller(Teller teller)
{
    installedTeller() = std::move(teller);
}

void tell(const QString &text)
{
    // With no teller installed, the text is dropped without error.
    if (installedTeller())
        installedTeller()(text);
}

bool keptByRules(const QString &table, const QString &column)
{
    const auto found = tables().find(table.toUpper());
    // Both names are upper-cased, so keptByRules("cheque", "etat") is true. A table absent from
    // the list keeps no column.
    return found != tables().end() && found->second.kept.contains(column.toUpper());
}

QString recordOf(const QString &table)
{
    const auto found = tables().find(table.toUpper());
    // The phrases are decoded as UTF-8 because they hold accented letters such as "ce règlement".
    return found != tables().end() ? QString::fromUtf8(found->second.record) : QStringLiteral("cet enregistrement");
}

} // namespace WriteConflicts
