/*
 * Builds, once, the list of tables that a file can load, each with its columns, its numbered code
 * and the captions that files use for its columns, and hands the list out by reference. Each
 * entry's names come first from its own list, then from a shared list keyed by column name, so one
 * set of usual captions serves several tables. DataImport's find and mapByCaptions read these
 * entries, and captionOf takes the first name for messages.
 */
#include "DataImport.h"

// The tables a file can fill, and the names files usually give their columns.

namespace {

using Names = std::map<QString, QStringList>;

// What a caption means wherever the column is found: the first name is how the screens
// caption the column.
const Names &commonNames()
{
    // Being static inside the function, the list is built on first use, and only columns that an
    // entry lists pick their names up. Both TELEFAX and TELFAX appear because Clients spells its
    // fax column one way and Fournisseurs the other. Fonction sits under both ACTIVITE and
    // FONCTION without clashing, since no entry holds both columns.
    static const Names names = {
        {"IDENTITE",
         {"Raison Sociale", "Raison social", "Nom", "Name", "Société", "Company", "Company name", "Dénomination"}},
        {"ADRESSE", {"Adresse", "Address", "Rue", "Street"}},
        {"TELEPHONE", {"Téléphone", "Tel", "Tél", "Phone", "Phone number", "Numéro de téléphone"}},
        {"TELEFAX", {"Fax", "Télécopie", "Telefax"}},
        {"TELFAX", {"Fax", "Télécopie", "Telefax"}},
        {"CONTACTER", {"Personne à contacter", "Contact", "Contact name", "Interlocuteur"}},
        {"ACTIVITE", {"Fonction", "Activité", "Activity", "Contact title"}},
        {"FONCTION", {"Fonction", "Title", "Contact title"}},
        {"REPORT", {"Solde initial", "Report", "Opening balance"}},
        {"DATEREPORT", {"Date Report", "Date du solde initial"}},
        {"REPRESENTANT", {"Représentant", "Code représentant"}},
        {"NOMREPRESENTANT", {"Nom représentant", "Nom du représentant"}},
        {"REGLEMENT", {"Règlement", "Règlements"}},
        {"DATELE", {"Date", "Le"}},
        {"TOTAL", {"Total", "Montant"}},
        {"MONTANT", {"Montant", "Amount"}},
        {"NFACTURE", {"N° Facture", "Facture", "Numéro de facture", "Invoice"}},
        {"NREGLEMENT", {"N° Règlement", "Numéro de règlement"}},
        {"BANQUE", {"Banque", "Bank"}},
        {"AGENCE", {"Agence", "Branch"}},
        {"NUMERO_COMPTE", {"N° Compte", "Numéro de compte", "RIB", "IBAN", "Account number"}},
        {"NCOMPTE", {"N° Compte", "Numéro de compte", "RIB", "IBAN"}},
        {"CODE_COMPTE", {"Compte", "Code compte"}},
        {"LIBELLE", {"Libellé", "Label"}},
        {"ECHEANCE", {"Échéance", "Due date"}},
        {"REFERENCE", {"Référence", "Réf"}},
        {"IMPUTATION", {"Imputation"}},
    };
    return names;
}

// Columns are split on single spaces, so two spaces in a row would give an empty column name. An
// empty code, the default, offers no numbering, as for Comptes.
DataImport::Entry entry(const char *caption, const char *table, const char *columns, const char *code = "",
                        Names own = {})
{
    // The braces follow Entry's field order: caption, table, columns, names, code. Captions are
    // read as UTF-8 for their accents, and table and column names as Latin-1.
    DataImport::Entry e{QString::fromUtf8(caption), QString::fromLatin1(table),
                        QString::fromLatin1(columns).split(u' '), std::move(own), QString::fromLatin1(code)};
    // The shared names are appended after the entry's own. For the IDENTITE column of Clients,
    // Raison Sociale and Nom du client come first, and Raison Sociale appears twice, which
    // matching by any name does not mind.
    for (const QString &column : e.columns) {
        const auto common = commonNames().find(column);
        if (common != commonNames().end())
            e.names[column] += common->second;
    }
    return e;
}

std::vector<DataImport::Entry> build()
{
    // LIBBELLE_OPERATION and CODECOMPTE differ from the shared keys, so their usual captions are
    // repeated in the entries' own lists. The caption Détails Règlements Fournisseurs ends with a
    // space, which find's trimming ignores.
    return {
        entry("Clients", "CLIENT",
              "CLIENT IDENTITE ADRESSE TELEPHONE TELEFAX CONTACTER ACTIVITE REPORT REPRESENTANT NOMREPRESENTANT "
              "REGLEMENT REGSOLDEINITIAL DATEREPORT CLIENT1",
              "CLIENT",
              {{"CLIENT", {"Code", "Code client", "N° client", "Numéro", "Customer ID", "ID"}},
               {"IDENTITE", {"Raison Sociale", "Nom du client", "Customer", "Customer name"}}}),
        entry("Fournisseurs", "FOURNIS",
              "FOURNIS IDENTITE ADRESSE TELEPHONE TELFAX CONTACTER FONCTION REPORT REGLEMENT DATEREPORT "
              "REGSOLDEINITIAL",
              "FOURNIS",
              {{"FOURNIS", {"Code", "Code fournisseur", "N° fournisseur", "Numéro", "Supplier ID", "ID"}},
               {"IDENTITE", {"Raison Sociale", "Nom du fournisseur", "Supplier", "Supplier name", "Vendor"}}}),
        entry("Comptes", "COMPTE_BANCAIRE", "CODE_COMPTE BANQUE AGENCE NUMERO_COMPTE"),
        entry("Carnet Cheque", "CARNET_CHEQUE", "CODE_COMPTE CHEQUE_DEBUT CHEQUE_FIN BANQUE NCOMPTE", "",
              {{"CHEQUE_DEBUT", {"Premier chèque", "Du"}}, {"CHEQUE_FIN", {"Dernier chèque", "Au"}}}),
        entry("Cheques", "CHEQUE", "CODE_CARNET NUMERO LIBELLE CHOIX", "",
              {{"CODE_CARNET", {"Carnet"}}, {"NUMERO", {"N° Chèque", "Chèque"}}}),
        entry("Caisses", "CAISSE", "LIBELLE", "", {{"LIBELLE", {"Caisse"}}}),
        entry("Règlements Fournisseurs", "FRSREG",
              "NREGLEMENT DATELE TOTALREG TOTALREMISE FOURNIS IDENTITE ADRESSE REPORT MTREGSOLDE ENCOURS SOLDE "
              "ECHEANCE IMPUTATION SOLDEINITIAL",
              "NREGLEMENT", {{"FOURNIS", {"Code fournisseur"}}}),
        entry("Factures Fournisseurs", "FRSFACTURE",
              "FOURNIS NFACTURE DATELE TOTAL IDENTITE ADRESSE REGLE IMPUTATION REFERENCE TYPEDEPENSE", "NFACTURE",
              {{"FOURNIS", {"Code fournisseur"}}, {"REGLE", {"Réglé"}}, {"TYPEDEPENSE", {"Type de dépense"}}}),
        entry("Règlements Clients", "CLIENTREG",
              "NREGLEMENT DATELE TOTALREG TOTALREMISE CLIENT IDENTITE ADRESSE REPORT MTREGSOLDE ENCOURS SOLDE "
              "ECHEANCE IMPUTATION SOLDEINITIAL REPRESENTANT NOMREPRESENTANT",
              "NREGLEMENT", {{"CLIENT", {"Code client"}}}),
        entry("Factures Clients", "CLIFACTURE",
              "CLIENT NFACTURE DATELE TOTAL IDENTITE ADRESSE REGLE IMPUTATION REPRESENTANT NOMREPRESENTANT "
              "REFERENCE CLIENT1",
              "NFACTURE", {{"CLIENT", {"Code client"}}, {"REGLE", {"Réglé"}}}),
        entry("Versements Espece", "VERSEMENT",
              "LG CODE_COMPTE LIBBELLE_OPERATION MONTANT DATE_VERSEMENT DATE_VALEUR NUMERO_BORDEREAU "
              "POINTAGE_IMPAYE BANQUE NCOMPTE",
              "LG",
              {{"LIBBELLE_OPERATION", {"Libellé", "Label"}},
               {"DATE_VERSEMENT", {"Date", "Date du versement"}},
               {"DATE_VALEUR", {"Date de valeur", "Valeur"}},
               {"NUMERO_BORDEREAU", {"Bordereau", "N° Bordereau"}}}),
        entry("Versements Chèques", "VERSEMENTCHEQUE",
              "LG CODECOMPTE BORDOREAU DATEJOURNE TOTAL DATEREG BANQUE NCOMPTE", "LG",
              {{"CODECOMPTE", {"Compte", "Code compte"}}, {"BORDOREAU", {"Bordereau", "N° Bordereau"}}}),
        entry("Détail Versements Chèques", "VERSEMENTCHEQUEDETAIL",
              "LGVERSEMENT LG TIREUR NOMTIREUR LIEU MONTANT LGREGLEMENT ECHEANCE POINTAGE_IMPAYE DATEVALEUR "
              "NUMEROCHEQUE BANQUETIRE NUMEROREGLEMENT TITULAIREDUCHEQUE RIBTIRE",
              "", {{"NUMEROCHEQUE", {"N° Chèque", "Chèque"}}, {"NOMTIREUR", {"Tireur"}}}),
        entry("Détails Règlements Fournisseurs ", "FRSREGDETAIL",
              "NREGLEMENT LG PIECE NATURE MONTANT REMISE ECHEANCE COMPTE DTVIREMENT NUMEROCOMPTE DATEREGIMPAYE "
              "NUMEROPIECE NUMEROAVOIR DATEAVOIR"),
    };
}

} // namespace

const std::vector<DataImport::Entry> &DataImport::entries()
{
    // The list is built on the first call and never changed afterwards, so the pointers that find
    // returns stay valid for the rest of the program.
    static const std::vector<Entry> all = build();
    return all;
}
