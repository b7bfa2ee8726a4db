/*
 * Builds, once, the flat list of rights rows: each of the six menu groups gives a header row for
 * its title, followed by one non-header row per caption, 75 rows in all.
 */
#include "RightsList.h"

namespace {

std::vector<RightsEntry> build()
{
    // A vector of pairs rather than a map keeps the groups in menu order instead of sorting them
    // by title. Captions, the doubled ampersand of "Utilisateurs && Droits" included, are kept
    // exactly as written, since a grant stores this text.
    const std::vector<std::pair<QString, QStringList>> groups = {
        {"Fichiers",
         {"Ouvrir", "Utilisateurs && Droits", "Société", "Historique", "Journal des Modifications", "Quitter"}},
        {"Clients",
         {"Liste des Clients", "Factures Clients", "Avoirs Clients", "Règlements Clients", "Relevé Client",
          "Soldes Clients", "Balance Agée Clients", "Factures Non Règlées", "Echéances Clients", "Echéances d'un Client",
          "Etat des Effets à l'Escompte", "Etat des Effets à l'Escompte/Client", "Etat des Effets à l'Encaissement",
          "Etat des Effets à l'Encaissement/Client", "Etat des Impayés", "Etat des Impayés/Client"}},
        {"Fournisseurs",
         {"Liste des Fournisseurs", "Factures Fournisseurs", "Avoirs Fournisseurs", "Règlements Fournisseurs",
          "Relevé Fournisseur", "Soldes Fournisseurs", "Balance Agée Fournisseurs", "Engagements Fournisseurs", "Engagements d'un Fournisseur",
          "Impayés Fournisseurs", "Impayés/Fournisseur"}},
        {"Comptes",
         {"Liste des Comptes", "Carnet de Chèques", "Engagements Prévisionnels", "Emissions Chèques",
          "Emissions Effets", "Versements", "Virements", "Retraits", "Imputation des Frais", "Annulations Chèques",
          "Pointage du Relevé Bancaire", "Relevés des Comptes", "Relevés des Comptes aprés Validation",
          "Engagements / Comptes", "Tableau de Trésorerie", "Etat Global d'Un Carnet de Chèques", "Gestion des Autorisations",
          "Relevé des Autorisations", "Cautions Bancaires", "Relevé des Cautions Bancaires"}},
        {"Caisses", {"Liste des Caisses", "Type de Dépenses", "Alimentations Caisses", "Dépenses", "Relevé Caisse"}},
        {"Fenêtres",
         {"Cascade", "Mosaique", "Arranger", "Suivant", "Précédent", "Fermer Toutes les fenêtres",
          "Répertoire Téléphonique", "Agenda", "Importation de données", "Initialisation", "Exécuter un Script"}},
    };
    std::vector<RightsEntry> entries;
    // A caption's group is given only by the header row before it, because an entry carries no
    // group field.
    for (const auto &[title, captions] : groups) {
        entries.push_back({title, true});
        for (const QString &caption : captions)
            entries.push_back({caption, false});
    }
    return entries;
}

} // namespace

const std::vector<RightsEntry> &rightsList()
{
    // Initialised on the first call only, and thread-safe in that initialisation like any
    // function-local static; every call returns the same vector, which lives until the program
    // ends.
    static const std::vector<RightsEntry> entries = build();
    return entries;
}
