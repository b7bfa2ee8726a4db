/*
 * Builds every shared dataset from one static table. Each dataset is created on the main session
 * or the commercial-management one and given its text. A writable dataset also gets its table with
 * key columns, and every dataset gets its required fields. operator[] is the only lookup and
 * throws for an unknown name. closeAll, suspendAll and resumeAll walk every dataset in the map's
 * name order. Entries without a table are only read. The two with empty text get their statement
 * from their callers, QueryMaxNumero through InitialiserQueryMax.
 */
#include "FinanceDatasets.h"

#include "Dataset.h"
#include "StoreError.h"

namespace {

// Every shared dataset: its name, its default text, the table it writes with that
// table's key, and the fields a post requires.
struct Declaration {
    // The key of the map, compared with its letter case. A repeated name would be dropped, since
    // emplace keeps the first dataset of a name.
    const char *name;
    const char *sql;
    // Null means no table is set, so the dataset is never written.
    const char *table = nullptr;
    // Upper-case column names identifying a row of `table`; empty for a table without key.
    QStringList keys = {};
    QStringList required = {};
    bool gestion = false; // over the commercial-management database
};

// Texts with :name parameters need their values before they run. An invoice counts as unpaid only
// when its total exceeds what is settled by more than 0.001, so a rounding remainder does not keep
// it listed. Ordering by char_length before NUMERO sorts numbers kept as text by value: "9" comes
// before "10". IpiecesEnCaisse selects NREGLEMENT and LG under their own names so that the holder
// can be written back by its key. The …Gestion entries share their table names with the main ones
// and differ by name and connection.
const Declaration declarations[] = {
    // Customers, suppliers and their documents
    {"Iclient", "select * from CLIENT order by client", "CLIENT", {"CLIENT"}, {"CLIENT"}},
    {"irepresentant", "select * from REPRESENTANT order by code", "REPRESENTANT", {"CODE"}, {"CODE"}},
    {"Ifournisseur", "select * from FOURNIS order by fournis", "FOURNIS", {"FOURNIS"}, {"FOURNIS"}},
    {"IfactureClient", "select * from CLIFACTURE order by Nfacture", "CLIFACTURE", {"NFACTURE"}, {"NFACTURE"}},
    {"IfactureImpaye",
     "select * from CLIFACTURE where client = :client and total > regle + 0.001 order by nfacture", "CLIFACTURE",
     {"NFACTURE"}, {"NFACTURE"}},
    {"IfactureFournisseur", "select * from FRSFACTURE order by Nfacture", "FRSFACTURE", {"NFACTURE"}, {"NFACTURE"}},
    {"IfactureImpayeFrs",
     "select * from FRSFACTURE where fournis = :fournis and total > regle + 0.001 order by nfacture", "FRSFACTURE",
     {"NFACTURE"}, {"NFACTURE"}},
    {"Iavoirclient", "select * from CLIAVOIR order by Navoir", "CLIAVOIR", {"NAVOIR"}, {"NAVOIR"}},
    {"Iavoirfrs", "select * from FRSAVOIR order by numero", "FRSAVOIR", {"NUMERO"}, {"NUMERO"}},
    {"Iregclient", "select * from CLIENTREG order by NREGLEMENT", "CLIENTREG", {"NREGLEMENT"}, {"NREGLEMENT"}},
    {"ICLIENTREGDETAIL", "select * from CLIENTREGDETAIL where Nreglement = :reglement order by LG", "CLIENTREGDETAIL",
     {"NREGLEMENT", "LG"}, {"NREGLEMENT", "LG"}},
    {"IfactureRegClient", "select * from CLIENTREGFACT where Nreglement = :reglement order by NFACTURE",
     "CLIENTREGFACT", {"NREGLEMENT", "NFACTURE"}, {"NREGLEMENT", "NFACTURE"}},
    {"Ifrsreg", "select * from FRSREG order by Nreglement", "FRSREG", {"NREGLEMENT"}, {"NREGLEMENT"}},
    {"IFrsRegDETAIL", "select * from FRSREGDETAIL where Nreglement = :reglement order by LG", "FRSREGDETAIL",
     {"NREGLEMENT", "LG"}, {"NREGLEMENT", "LG"}},
    {"IfactureRegFrs", "select * from FRSREGFACT where Nreglement = :reglement order by NFACTURE", "FRSREGFACT",
     {"NREGLEMENT", "NFACTURE"}, {"NREGLEMENT", "NFACTURE"}},
    {"iengagement", "select * from ENGAGEMENTS order by lg", "ENGAGEMENTS", {"LG"}, {"LG"}},
    // Bank
    {"Icompte", "select * from COMPTE_BANCAIRE order by CODE_COMPTE", "COMPTE_BANCAIRE", {"CODE_COMPTE"},
     {"CODE_COMPTE"}},
    {"ICarnetCheque", "select * from CARNET_CHEQUE where code_compte = :code order by numero", "CARNET_CHEQUE",
     {"NUMERO", "CODE_COMPTE"}, {"NUMERO", "CODE_COMPTE", "CHEQUE_DEBUT", "CHEQUE_FIN"}},
    // Every book of every account, for the prompts that pick one book.
    {"ICarnets", "select * from CARNET_CHEQUE order by CODE_COMPTE, NUMERO"},
    {"icheques", "select * from CHEQUE where code_carnet = :code order by numero", "CHEQUE", {"CODE_CARNET", "NUMERO"},
     {"NUMEROCOMPTE", "CODE_CARNET", "NUMERO"}},
    {"IEmissionCheque", "select * from EMISSION_CHEQUE order by lg", "EMISSION_CHEQUE", {"LG"},
     {"LG", "CODE_COMPTE", "DATE_EMISSION"}},
    // What an issue may take: the account's cheques still "Valable", the next one first,
    // and the commitments still open.
    {"IchequeValable",
     "select NUMERO from CHEQUE where NUMEROCOMPTE = :compte and ETAT = 'Valable' order by char_length(NUMERO), NUMERO"},
    {"IengagementOuvert",
     "select * from ENGAGEMENTS where ETAT is null or trim(ETAT) = '' order by DATEENGAGEMENT, LG"},
    {"IEmissionEffet", "select * from EMISSION_EFFET order by lg", "EMISSION_EFFET", {"LG"}, {"LG"}},
    {"IVersement", "select * from VERSEMENT order by CODE_COMPTE, lg", "VERSEMENT", {"LG"},
     {"LG", "CODE_COMPTE", "DATE_VERSEMENT"}},
    {"IVersementCheque", "select * from VERSEMENTCHEQUE order by DATEJOURNE, LG", "VERSEMENTCHEQUE", {"LG"}, {"LG"}},
    {"IversementChequeDetail", "select * from VERSEMENTCHEQUEDETAIL where LGVERSEMENT = :lg order by TIREUR",
     "VERSEMENTCHEQUEDETAIL", {"LGVERSEMENT", "LG"}, {"LGVERSEMENT", "LG"}},
    {"IVersementEffet", "select * from VERSEMENTEFFET order by DATEJOURNE, LG", "VERSEMENTEFFET", {"LG"}, {"LG"}},
    {"IversementEffetDetail", "select * from VERSEMENTEFFETDETAIL where LGVERSEMENT = :lg order by TIREUR",
     "VERSEMENTEFFETDETAIL", {"LGVERSEMENT", "LG"}, {"LGVERSEMENT", "LG", "BANQUETIRE"}},
    // The customers' cheques or bills still in the portfolio, for a deposit. Only the
    // holder is written back: the other columns are renamed, so that a holder typed never
    // rewrites a line another workstation has since deposited.
    {"IpiecesEnCaisse",
     "select D.NREGLEMENT, D.LG, D.TITULAIRECHEQUE, D.ECHEANCE as ECHEANCEPIECE,"
     " D.PIECE as LIBELLEPIECE, D.NUMEROPIECE as NUMERO, D.MOTANT as MONTANT, D.BANQUE as BANQUETIRE,"
     " D.RIBTIRE as RIB, D.COMPTE as COMPTEPIECE, R.CLIENT as TIREUR, R.IDENTITE as NOMCLIENT"
     " from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
     " where D.NATURE = :nature and coalesce(trim(D.ETATPIECE), '') = '' order by D.ECHEANCE, D.LG",
     "CLIENTREGDETAIL", {"NREGLEMENT", "LG"}},
    {"IRetret", "select * from RETRET order by lg", "RETRET", {"LG"}, {"LG"}},
    {"Ivirement", "select * from VIREMENT order by lg", "VIREMENT", {"LG"}, {"LG"}},
    {"IimputationFrais", "select * from IMPUTATION_FRAIS order by lg", "IMPUTATION_FRAIS", {"LG"}, {"LG"}},
    {"IFraisbancaires", "select * from FRAISBANCAIRES order by libelle", "FRAISBANCAIRES", {"LIBELLE"}, {"LIBELLE"}},
    {"IchequeAnnuler", "select * from CHEQUE_ANNULER order by LG", "CHEQUE_ANNULER", {"LG"}, {"LG"}},
    // What a cancellation may name: every account's books, and the cheques of one account.
    {"IcarnetsComptes", "select * from CARNET_CHEQUE order by CODE_COMPTE, NUMERO"},
    {"IchequesCompte",
     "select NUMERO, CODE_CARNET, ETAT from CHEQUE where NUMEROCOMPTE = :compte"
     " order by CODE_CARNET, char_length(NUMERO), NUMERO"},
    {"Iautorisation", "select * from AUTORISATION order by lg", "AUTORISATION", {"LG"}, {"LG", "COMPTE"}},
    {"icaution", "select * from CAUTION order by codecompte, dateeffet, datevalidite", "CAUTION", {"LG"}, {"LG"}},
    {"IsoldeReport", "select sum(debit-credit) as solde from RELEVE_COMPTE(:COMPTE) where datele < :asdatedu"},
    // Cash registers
    {"ICaisse", "select * from CAISSE order by libelle", "CAISSE", {"LIBELLE"}, {"LIBELLE"}},
    {"ItypeDepense", "select * from TYPE_DEPENSE order by libelle", "TYPE_DEPENSE", {"LIBELLE"}, {"LIBELLE"}},
    {"idepense", "select * from DEPENSE order by lg", "DEPENSE", {"LG"}, {"LG"}},
    {"Ialimentationcaisse", "select * from ALIMENTATION_CAISSE order by lg", "ALIMENTATION_CAISSE", {"LG"}, {"LG"}},
    // Office tools and administration
    {"iagenda", "select * from AGENDA order by datepointage, heure", "AGENDA", {"NUMERO"}, {"NUMERO", "HEURE"}},
    {"itypeagenda", "select * from TYPEAGENDA", "TYPEAGENDA", {"TYPEAGENDA"}, {"TYPEAGENDA"}},
    {"irepertoire", "select * from REPERTOIRETELEPHONE", "REPERTOIRETELEPHONE", {"NUMERO"}, {"NUMERO"}},
    {"IUTILISATEUR", "select * from UTILISATEUR order by IDENTITE", "UTILISATEUR", {"MATRICULE"}, {"MATRICULE"}},
    {"Iutilisateurautorisation", "select * from UTILISATEURAUTORISATION where matricule = :matricule",
     "UTILISATEURAUTORISATION", {"MATRICULE", "MENU"}, {"MATRICULE", "MENU"}},
    {"IConnexionEchouee", "select * from CONNEXION_ECHOUEE order by LG desc"},
    {"Isociete", "select * from SOCIETE", "SOCIETE", {"CODE_SOCIETE"}, {"CODE_SOCIETE"}},
    // The commercial-management database's parties and invoices, read in integrated mode.
    {"IclientGestion", "select * from CLIENT order by client", "CLIENT", {"CLIENT"}, {"CLIENT"}, true},
    {"IfactureClientGestion", "select * from CLIFACTURE order by Nfacture", "CLIFACTURE", {"NFACTURE"}, {"NFACTURE"},
     true},
    {"IfournisseurGestion", "select * from FOURNIS order by fournis", "FOURNIS", {"FOURNIS"}, {"FOURNIS"}, true},
    {"IfactureFournisseurGestion", "select * from FRSFACTURE order by Nfacture", "FRSFACTURE", {"NFACTURE"},
     {"NFACTURE"}, true},
    // A work table without key: rows can be added, not changed.
    {"IEtat", "select * from ETAT", "ETAT"},
    // Number queries of the numbering rules and of callers that number for themselves.
    {"IMaxe", ""},
    {"QueryMaxNumero", ""},
};

} // namespace

FinanceDatasets::FinanceDatasets(Session &session, Session &gestion)
{
    for (const Declaration &d : declarations) {
        // The connection is chosen per entry; the dataset keeps the session it is given here.
        auto dataset = std::make_unique<Dataset>(QString::fromLatin1(d.name), d.gestion ? gestion : session);
        dataset->setSql(QString::fromLatin1(d.sql));
        // Without a table no key is set; the required list is set anyway, empty for the read-only
        // entries.
        if (d.table)
            dataset->setTable(QString::fromLatin1(d.table), d.keys);
        dataset->setRequired(d.required);
        byName.emplace(dataset->name(), std::move(dataset));
    }
}

FinanceDatasets::~FinanceDatasets() = default;

// The map owns the datasets through unique_ptr, so a const lookup can still hand out a dataset to
// change.
Dataset &FinanceDatasets::operator[](const QString &name) const
{
    const auto it = byName.find(name);
    if (it == byName.end())
        throw StoreError(QStringLiteral("Jeu de données inconnu : %1").arg(name));
    return *it->second;
}

void FinanceDatasets::closeAll()
{
    for (auto &[name, dataset] : byName)
        dataset->shut();
}

void FinanceDatasets::suspendAll()
{
    for (auto &[name, dataset] : byName)
        dataset->suspend();
}

// Collects each distinct error once from the datasets whose resume failed. An empty list means
// every dataset resumed.
QStringList FinanceDatasets::resumeAll()
{
    QStringList said;
    for (auto &[name, dataset] : byName)
        if (!dataset->resume() && !said.contains(dataset->lastError()))
            said << dataset->lastError();
    return said;
}

void FinanceDatasets::InitialiserQueryMax()
{
    Dataset &query = (*this)["QueryMaxNumero"];
    // Closed before its text is emptied, so no open cursor keeps the previous statement.
    query.close();
    query.setSql({});
}
