/*
 * Turns screen rights into database grants on the server. declare builds a static table of rights,
 * each with the tables it writes. ecritures gathers the writes of a person's rights, merges them
 * per table and adds the columns that renames carry. accorder revokes everything from an account,
 * then grants those writes, plus server administration or the account-managing role when a held
 * right asks for it. preparer grants reading to everyone and full privileges to the triggers and
 * procedures, so writes made by database rules need no personal grant.
 */
#include "PrivilegesServeur.h"

#include "DataImport.h"
#include "NamedReferences.h"
#include "Session.h"
#include "TDataFinance.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace PrivilegesServeur {

namespace {

// Gives insert, update and delete on any row of the table.
Ecriture ligne(const char *table)
{
    return {QString::fromLatin1(table), QStringLiteral("IUD")};
}

// Gives update only: with colonnes named the grant becomes UPDATE (columns), and without them it
// covers the whole row.
Ecriture modification(const char *table, QStringList colonnes = {})
{
    return {QString::fromLatin1(table), QStringLiteral("U"), std::move(colonnes)};
}

// Only the users' right carries both administration and comptes; Initialisation carries
// administration alone.
std::vector<Droit> declare()
{
    // What each screen writes besides what the write rules of the database write
    // themselves: a payment allocates invoices and credit notes, a deposit moves the
    // customer's instruments, an issue takes a leaf of a cheque book and settles a
    // commitment, a supplier paid by cheque takes the leaf and records the issue it stands
    // for, the reconciliation dates the operations and records a returned instrument as a
    // payment of the customer.
    std::vector<Droit> all = {
        {QStringLiteral("Utilisateurs && Droits"), {ligne("UTILISATEUR"), ligne("UTILISATEURAUTORISATION")}, true, true},
        {QStringLiteral("Société"), {ligne("SOCIETE")}},
        {QStringLiteral("Liste des Clients"), {ligne("CLIENT"), ligne("REPRESENTANT")}},
        {QStringLiteral("Factures Clients"), {ligne("CLIFACTURE")}},
        {QStringLiteral("Avoirs Clients"), {ligne("CLIAVOIR")}},
        {QStringLiteral("Règlements Clients"),
         {ligne("CLIENTREG"), ligne("CLIENTREGDETAIL"), ligne("CLIENTREGFACT"), ligne("CLIENTREGIMPAYE"),
          modification("CLIFACTURE", {"IMPUTATION"}), modification("CLIAVOIR", {"NUMREGLEMENT"})}},
        {QStringLiteral("Liste des Fournisseurs"), {ligne("FOURNIS")}},
        {QStringLiteral("Factures Fournisseurs"), {ligne("FRSFACTURE")}},
        {QStringLiteral("Avoirs Fournisseurs"), {ligne("FRSAVOIR")}},
        {QStringLiteral("Règlements Fournisseurs"),
         {ligne("FRSREG"), ligne("FRSREGDETAIL"), ligne("FRSREGFACT"), modification("FRSFACTURE", {"IMPUTATION"}),
          modification("CHEQUE", {"ETAT", "DATELE", "MONTANT", "LIBELLE", "ECHEANCE"}),
          {QStringLiteral("EMISSION_CHEQUE"), QStringLiteral("I")},
          {QStringLiteral("EMISSION_EFFET"), QStringLiteral("I")}}},
        {QStringLiteral("Engagements Fournisseurs"), {ligne("ENGAGEMENTS")}},
        {QStringLiteral("Liste des Comptes"), {ligne("COMPTE_BANCAIRE")}},
        {QStringLiteral("Carnet de Chèques"), {ligne("CARNET_CHEQUE"), ligne("CHEQUE")}},
        {QStringLiteral("Emissions Chèques"),
         {ligne("EMISSION_CHEQUE"), modification("CHEQUE"), modification("ENGAGEMENTS", {"ETAT"})}},
        {QStringLiteral("Emissions Effets"), {ligne("EMISSION_EFFET"), modification("ENGAGEMENTS", {"ETAT"})}},
        {QStringLiteral("Versements"),
         {ligne("VERSEMENT"), ligne("VERSEMENTCHEQUE"), ligne("VERSEMENTCHEQUEDETAIL"), ligne("VERSEMENTEFFET"),
          ligne("VERSEMENTEFFETDETAIL"), modification("CLIENTREGDETAIL", {"ETATPIECE"})}},
        {QStringLiteral("Virements"), {ligne("VIREMENT")}},
        {QStringLiteral("Retraits"), {ligne("RETRET")}},
        {QStringLiteral("Imputation des Frais"), {ligne("IMPUTATION_FRAIS"), ligne("FRAISBANCAIRES")}},
        {QStringLiteral("Annulations Chèques"), {ligne("CHEQUE_ANNULER"), modification("CHEQUE")}},
        {QStringLiteral("Pointage du Relevé Bancaire"),
         {modification("VERSEMENT"), modification("VERSEMENTCHEQUEDETAIL"), modification("VERSEMENTEFFETDETAIL"),
          modification("IMPUTATION_FRAIS"), modification("EMISSION_CHEQUE"), modification("EMISSION_EFFET"),
          modification("RETRET"), modification("VIREMENT"), {QStringLiteral("CLIENTREG"), QStringLiteral("IU")},
          {QStringLiteral("CLIENTREGDETAIL"), QStringLiteral("IU")}, ligne("RELEVE_PROFIL")}},
        {QStringLiteral("Gestion des Autorisations"), {ligne("AUTORISATION")}},
        {QStringLiteral("Cautions Bancaires"), {ligne("CAUTION")}},
        {QStringLiteral("Liste des Caisses"), {ligne("CAISSE")}},
        {QStringLiteral("Type de Dépenses"), {ligne("TYPE_DEPENSE")}},
        {QStringLiteral("Alimentations Caisses"), {ligne("ALIMENTATION_CAISSE")}},
        {QStringLiteral("Dépenses"), {ligne("DEPENSE")}},
        {QStringLiteral("Répertoire Téléphonique"), {ligne("REPERTOIRETELEPHONE")}},
        {QStringLiteral("Agenda"), {ligne("AGENDA"), ligne("TYPEAGENDA")}},
        {QStringLiteral("Importation de données"), {}},
        // The journal is read by those it is shown to, and written by the database alone.
        {QStringLiteral("Historique"), {{QStringLiteral("JOURNAL"), QStringLiteral("S")}}},
        {QStringLiteral("Journal des Modifications"), {{QStringLiteral("JOURNAL"), QStringLiteral("S")}}},
        {QStringLiteral("Initialisation"), {ligne("PARAMETRE")}, true},
    };
    // The import loads and empties the tables of its entries.
    for (Droit &droit : all) {
        // The import's right is matched by its caption. Each table DataImport lists gains insert
        // and delete, to load and empty it, but no update.
        if (droit.droit == QStringLiteral("Importation de données")) {
            for (const DataImport::Entry &entry : DataImport::entries())
                droit.ecritures.push_back({entry.table, QStringLiteral("ID")});
        }
    }
    return all;
}

QString sqlPrivileges(const Ecriture &e)
{
    QStringList words;
    for (const QChar letter : e.privileges) {
        if (letter == u'S')
            words << QStringLiteral("SELECT");
        else if (letter == u'I')
            words << QStringLiteral("INSERT");
        else if (letter == u'D')
            words << QStringLiteral("DELETE");
        else if (e.colonnes.isEmpty())
            words << QStringLiteral("UPDATE");
        else
            words << QStringLiteral("UPDATE (%1)").arg(e.colonnes.join(QStringLiteral(", ")));
    }
    return words.join(QStringLiteral(", "));
}

// Merges a write into those already gathered for its table: letters join, and an update
// of the whole row covers any update of some of its columns.
void merge(std::map<QString, Ecriture> &byTable, const Ecriture &e)
{
    // The first write seen for a table is stored as it is.
    auto [it, added] = byTable.try_emplace(e.table, e);
    if (added)
        return;
    Ecriture &held = it->second;
    // Both flags are taken before the letters join, because after joining held.privileges would
    // always contain U.
    const bool heldWholeUpdate = held.privileges.contains(u'U') && held.colonnes.isEmpty();
    const bool newWholeUpdate = e.privileges.contains(u'U') && e.colonnes.isEmpty();
    for (const QChar letter : e.privileges)
        if (!held.privileges.contains(letter))
            held.privileges += letter;
    // For example, CHEQUE is updated on five columns for supplier payments and on the whole row
    // for cancellations, which merge into a whole-row update. Two column lists keep their union.
    if (heldWholeUpdate || newWholeUpdate)
        held.colonnes.clear();
    else
        for (const QString &column : e.colonnes)
            if (!held.colonnes.contains(column))
                held.colonnes << column;
}

// Reads the first column of each result row, trimmed, because the catalog's name columns are
// fixed-width and come padded with spaces.
QStringList names(const Session &session, const QString &sql)
{
    QStringList found;
    QSqlQuery query = session.exec(sql);
    while (query.next())
        found << query.value(0).toString().trimmed();
    return found;
}

} // namespace

const std::vector<Droit> &droits()
{
    // Built on the first call and shared by every later call.
    static const std::vector<Droit> all = declare();
    return all;
}

std::vector<Ecriture> ecritures(TDataFinance &finance, const QStringList &rights)
{
    std::map<QString, Ecriture> byTable;
    const std::vector<NamedReferences::Carried> carried = NamedReferences::carried(finance.datasets());
    for (const Droit &droit : droits()) {
        if (!rights.contains(droit.droit))
            continue;
        for (const Ecriture &e : droit.ecritures) {
            merge(byTable, e);
            // Only a whole-row update can rename a named row, so only such an update brings the
            // carried columns. For example, a whole-row update on the registers' table adds UPDATE
            // (CODE_CAISSE) on DEPENSE and ALIMENTATION_CAISSE.
            if (!e.privileges.contains(u'U') || !e.colonnes.isEmpty())
                continue;
            for (const NamedReferences::Carried &c : carried)
                if (c.named == e.table)
                    merge(byTable, {c.table, QStringLiteral("U"), {c.column}});
        }
    }
    std::vector<Ecriture> all;
    // The map has already ordered the writes by table name, one write per table.
    for (auto &[table, e] : byTable)
        all.push_back(e);
    return all;
}

void preparer(TDataFinance &finance)
{
    const Session &session = finance.session();
    // User tables and views are told apart by rdb$view_blr, which is null for tables, and system
    // objects are left out by rdb$system_flag.
    const QStringList tables = names(session, QStringLiteral("select rdb$relation_name from rdb$relations where "
                                                             "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    const QStringList views = names(session, QStringLiteral("select rdb$relation_name from rdb$relations where "
                                                            "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null"));
    // Selectable procedures (type 1) are read like views and granted to everyone. Executable ones
    // (type 2) are granted only to the rules below.
    const QStringList reading = names(session, QStringLiteral("select rdb$procedure_name from rdb$procedures where "
                                                              "coalesce(rdb$system_flag, 0) = 0 and rdb$procedure_type = 1"));
    // The initialisations empty the database: only administrators run them.
    const QStringList writing =
        names(session, QStringLiteral("select rdb$procedure_name from rdb$procedures where coalesce(rdb$system_flag, 0) "
                                      "= 0 and rdb$procedure_type = 2 and rdb$procedure_name not starting 'INITIALISATION'"));
    const QStringList sequences = names(
        session, QStringLiteral("select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
    QStringList rules;
    // Only triggers bound to a table are kept.
    for (const QString &trigger : names(session, QStringLiteral("select rdb$trigger_name from rdb$triggers where "
                                                                "coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name is "
                                                                "not null")))
        rules << QStringLiteral("TRIGGER ") + trigger;
    for (const QString &procedure : names(session, QStringLiteral("select rdb$procedure_name from rdb$procedures "
                                                                  "where coalesce(rdb$system_flag, 0) = 0")))
        rules << QStringLiteral("PROCEDURE ") + procedure;

    QStringList statements;
    // Of the tables, only CONNEXION_ECHOUEE and JOURNAL are left out of the public read: the
    // journal is read only through the "S" writes of the rights that show it.
    for (const QString &table : tables)
        if (table != QStringLiteral("CONNEXION_ECHOUEE") && table != QStringLiteral("JOURNAL"))
            statements << QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(table);
    for (const QString &view : views)
        statements << QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(view);
    for (const QString &procedure : reading)
        statements << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC").arg(procedure);
    // A refused sign-in is recorded by the workstation's next connection, whoever signs in.
    statements << QStringLiteral("GRANT INSERT ON CONNEXION_ECHOUEE TO PUBLIC")
               << QStringLiteral("GRANT USAGE ON SEQUENCE GEN_CONNEXION_ECHOUEE TO PUBLIC");
    // Every trigger and every procedure gets all privileges on every table, plus every
    // non-initialising writing procedure and every sequence. A rule may therefore write what the
    // person who fired it may not.
    for (const QString &rule : rules) {
        for (const QString &table : tables)
            statements << QStringLiteral("GRANT ALL ON %1 TO %2").arg(table, rule);
        for (const QString &procedure : writing)
            statements << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2").arg(procedure, rule);
        for (const QString &sequence : sequences)
            statements << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(sequence, rule);
    }
    Session &writer = finance.session();
    // All the grants run in one write, which is committed only after the last one has run.
    Session::Write write(writer);
    for (const QString &statement : statements)
        writer.exec(statement);
    write.commit();
}

void accorder(TDataFinance &finance, const QString &account, const QStringList &rights)
{
    const Session &session = finance.session();
    // Everything is revoked first, so a right taken away loses its grants, and the grants below
    // start from nothing.
    session.exec(QStringLiteral("REVOKE ALL ON ALL FROM USER %1").arg(account));
    bool administration = false;
    // True when any held right is marked administration.
    for (const Droit &droit : droits())
        administration = administration || (droit.administration && rights.contains(droit.droit));
    for (const Ecriture &e : ecritures(finance, rights))
        session.exec(QStringLiteral("GRANT %1 ON %2 TO USER %3").arg(sqlPrivileges(e), e.table, account));
    bool comptes = false;
    for (const Droit &droit : droits())
        comptes = comptes || (droit.comptes && rights.contains(droit.droit));
    // The revoke uses attempt with an error sink, so a failing revoke does not stop the call.
    QSqlError ignored;
    if (administration) {
        // A backup is checked by restoring it into a scratch database.
        session.exec(QStringLiteral("GRANT RDB$ADMIN TO USER %1").arg(account));
        session.exec(QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(account));
    } else {
        session.attempt(QStringLiteral("REVOKE CREATE DATABASE FROM USER %1").arg(account), {}, ignored);
    }
    // The admin role of the server's accounts is given or taken back on every call, depending on
    // whether a held right is marked comptes.
    session.exec(QStringLiteral("ALTER USER %1 %2 ADMIN ROLE").arg(account, comptes ? "GRANT" : "REVOKE"));
}

} // namespace PrivilegesServeur
