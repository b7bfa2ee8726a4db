/*
 * Fills demo tables through Demo::Rows. company overwrites the settings row with a sample company.
 * agendaAndDirectory inserts agenda types, a set of past and future agenda entries, and a
 * telephone directory. Entries with no outcome are left pending, so both the all-tasks report and
 * the pending-tasks report have rows to show.
 */
#include "ToolsDemo.h"

#include "DemoRows.h"

using namespace Demo;

namespace {

const char *const agendaTypes[] = {"RENDEZ-VOUS", "APPEL", "RÉUNION", "RELANCE", "VISITE CLIENT", "ÉCHÉANCE"};

struct AgendaEntry {
    const char *nature;
    // Days before the entry's date, so negative values fall in the future.
    int ago;
    double hour;  // 9.30 is half past nine
    const char *subject, *action;
    const char *outcome;  // none while pending
    const char *urgency;
};

// Entries with a null outcome have no DATEPOINTAGE, so they stay pending.
const AgendaEntry agenda[] = {
    {"RENDEZ-VOUS", 150, 9.30, "Négociation tarifs Huilerie Zitouna", "Remise de 2 % obtenue", "Trés bien réalisée", "Urgent"},
    {"RELANCE", 120, 14.00, "Relance solde Comptoir du Sahel", "Virement reçu", "réalisée", "Ordinaire"},
    {"APPEL", 102, 10.15, "Chèque impayé Ben Youssef", "Régularisation promise", "bien réalisée", "Trés Urgent"},
    {"RÉUNION", 75, 11.00, "Point trésorerie avec la BIAT", "Facilité de caisse maintenue", "réalisée", "Ordinaire"},
    {"VISITE CLIENT", 50, 16.30, "Visite Hôtel Les Jasmins", "À replanifier", "Reportée", "Ordinaire"},
    {"RÉUNION", 30, 9.00, "Comité de direction mensuel", nullptr, "Annulée", "Ordinaire"},
    {"RELANCE", 5, 15.00, "Relance Dar d'Or, solde ancien", "Rendez-vous fixé", "bien réalisée", "Urgent"},
    {"APPEL", 0, 10.00, "Confirmer la livraison Sotudis", nullptr, nullptr, "Urgent"},
    {"RENDEZ-VOUS", -7, 11.30, "Chargé de clientèle STB", nullptr, nullptr, "Urgent"},
    {"VISITE CLIENT", -14, 14.30, "Visite Sté Sfaxienne de Distribution", nullptr, nullptr, "Ordinaire"},
    {"ÉCHÉANCE", -15, 9.00, "Échéance chèque BIAT n° 4506", nullptr, nullptr, "Trés Urgent"},
};

struct Contact {
    const char *number, *name, *relation, *company, *email, *messaging;
};

const Contact directory[] = {
    {"71 334 210", "Hédi Mansour", "Client", "Dar d'Or", "h.mansour@dardor.tn", nullptr},
    {"98 452 117", "Fethi Hamrouni", "Client", "Comptoir du Sahel", "f.hamrouni@csahel.tn", "fethi.hamrouni"},
    {"72 280 500", "Inès Khelifi", "Client", "Hôtel Les Jasmins", "economat@lesjasmins.tn", nullptr},
    {"74 462 318", "Anis Kammoun", "Client", "Sté Sfaxienne de Distribution", "achats@ssd.com.tn", "anis.kammoun"},
    {"74 681 220", "Nabil Ellouze", "Fournisseur", "Huilerie Zitouna", "commercial@zitouna-huile.tn", nullptr},
    {"78 455 310", "Samir Ayari", "Fournisseur", "Minoterie du Nord", "s.ayari@minoterie-nord.tn", nullptr},
    {"71 448 902", "Lotfi Ben Ammar", "Transporteur", "Transports Ben Ammar", "lotfi@tba.tn", nullptr},
    {"71 940 600", "Rania Oueslati", "Banque", "BIAT Charguia", "rania.oueslati@biat.com.tn", nullptr},
    {"70 145 220", "Moez Dridi", "Banque", "STB Ariana", "m.dridi@stb.com.tn", nullptr},
    {"74 228 310", "Yosra Chtourou", "Banque", "Amen Bank Sfax Centre", "y.chtourou@amenbank.com.tn", nullptr},
    {"71 255 300", "Mohamed Ghannouchi", "Expert-comptable", "Cabinet Ghannouchi & Associés", "contact@ghannouchi-audit.tn", nullptr},
    {"80 100 321", "Service clients STEG", "Administration", "STEG", nullptr, nullptr},
};

} // namespace

void ToolsDemo::company(const Rows &rows)
{
    // The update has no where clause, so every row of SOCIETE gets these values. The path is null
    // and both integration flags are "N", so no other database is read.
    rows.exec("update SOCIETE set RAISON_SOCIAL = ?, ADRESSE = ?, TELEPHONE = ?, FAXE = ?, ACTIVITE = ?, BANQUE = ?, "
              "TVA = ?, FORME_JURIDIQUE = ?, REGISTRE_COMMERCE = ?, INTEGRATION = ?, CHEMINBASE = ?, "
              "INTEGRATIONACHAT = ?",
              {text("Société Méditerranéenne de Négoce"), text("Zone Industrielle Charguia II, 2035 Tunis"),
               text("71 940 512"), text("71 940 513"), text("Négoce"), text("BIAT Charguia"), text("1234567/A/M/000"),
               text("SARL"), text("B0123452015"), text("N"), QVariant(), text("N")});
}

void ToolsDemo::agendaAndDirectory(const Rows &rows)
{
    Insert type = rows.insert("TYPEAGENDA", "TYPEAGENDA");
    for (const char *name : agendaTypes)
        type({text(name)});
    Insert entry = rows.insert("AGENDA",
                               "NUMERO, NATURE, HEURE, OBJET, DATEPOINTAGE, ACTION, SATISFAIT, URGENCE, DATELE");
    int number = 0;
    for (const AgendaEntry &a : agenda)
        entry({++number, text(a.nature), a.hour, text(a.subject), a.outcome ? rows.day(a.ago) : QVariant(),
               textOrNull(a.action), textOrNull(a.outcome), text(a.urgency), rows.day(a.ago)});

    Insert contact = rows.insert("REPERTOIRETELEPHONE", "NUMERO, NOMPRENOM, NATURERELATION, SOCIETE, EMAIL, MSNSKYPE");
    for (const Contact &c : directory)
        contact({text(c.number), text(c.name), text(c.relation), text(c.company), textOrNull(c.email),
                 textOrNull(c.messaging)});
}
