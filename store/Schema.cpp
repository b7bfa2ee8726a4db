#include "Schema.h"

#include "EngineRefusal.h"
#include "FirebirdAdmin.h"
#include "JournalRules.h"
#include "Session.h"
#include "SqlScript.h"
#include "StoreError.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const scripts[] = {":/sql/tables.sql",  ":/sql/bank.sql",  ":/sql/indexes.sql",
                               ":/sql/objects.sql", ":/sql/rules.sql", ":/sql/initial.sql"};

QString read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Script introuvable : %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// A change of structure since the first version: when `missing` counts nothing, the
// objects named are created from the scripts, after the statements of `before`; those
// named in `altered` replace their older definition; `after` runs last.
struct Step {
    const char *missing;
    QStringList before;
    QStringList created;
    QStringList altered;
    QStringList after;
};

const Step steps[] = {
    // A customer's cheque or bill keeps the dates it left the portfolio and the bank, read
    // from the deposits already made; first, since the later steps' scripts read them.
    {"select count(*) from rdb$relation_fields where rdb$relation_name = 'CLIENTREGDETAIL'"
     " and rdb$field_name = 'DATEVERSEMENT'",
     {"ALTER TABLE CLIENTREGDETAIL ADD DATEVERSEMENT DATE, ADD DATEDENOUEMENT DATE"},
     {"IX_VCHEQUEDETAIL_REGLEMENT", "IX_VEFFETDETAIL_REGLEMENT", "RELIRE_PIECE", "CLIENTREGDETAIL_PIECE",
      "VERSEMENTCHEQUEDETAIL_PIECE", "VERSEMENTEFFETDETAIL_PIECE", "VERSEMENTCHEQUE_PIECES", "VERSEMENTEFFET_PIECES"},
     {"SITUATION_CLIENT", "SITUATIONCLIENT"},
     {"EXECUTE BLOCK AS DECLARE VARIABLE N INTEGER; BEGIN "
      "FOR SELECT LGREGLEMENT FROM VERSEMENTCHEQUEDETAIL UNION SELECT LGREGLEMENT FROM VERSEMENTEFFETDETAIL INTO :N "
      "DO EXECUTE PROCEDURE RELIRE_PIECE(:N); END"}},
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_CLIENTREGDETAIL_LG' and rdb$unique_flag = 1",
     {"DROP INDEX IX_CLIENTREGDETAIL_LG"},
     {"IX_CLIENTREGDETAIL_LG"},
     {},
     {}},
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_FRSREGDETAIL_LG' and rdb$unique_flag = 1",
     {"DROP INDEX IX_FRSREGDETAIL_LG"},
     {"IX_FRSREGDETAIL_LG"},
     {},
     {}},
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_CLIENT_IDENTITE_MAJ'",
     {},
     {"IX_CLIENT_IDENTITE_MAJ"},
     {},
     {}},
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_FOURNIS_IDENTITE_MAJ'",
     {},
     {"IX_FOURNIS_IDENTITE_MAJ"},
     {},
     {}},
    {"select count(*) from rdb$relations where rdb$relation_name = 'CLIENTREGMVT'",
     {},
     {"CLIENTREGMVT", "FRSREGMVT", "MOUVEMENTS_CLIENTREG", "MOUVEMENTS_FRSREG", "SOLDES_CLIENT", "SOLDES_FOURNIS"},
     {},
     {"EXECUTE BLOCK AS DECLARE VARIABLE N INTEGER; BEGIN "
      "FOR SELECT DISTINCT NREGLEMENT FROM CLIENTREGDETAIL INTO :N DO EXECUTE PROCEDURE MOUVEMENTS_CLIENTREG(:N); "
      "FOR SELECT DISTINCT NREGLEMENT FROM FRSREGDETAIL INTO :N DO EXECUTE PROCEDURE MOUVEMENTS_FRSREG(:N); END"}},
    // A cancellation holds a whole cheque number and the state its cheque had.
    {"select count(*) from rdb$relation_fields where rdb$relation_name = 'CHEQUE_ANNULER'"
     " and rdb$field_name = 'ETAT_PRECEDENT'",
     {"ALTER TABLE CHEQUE_ANNULER ALTER COLUMN NUMEROCHEQUE TYPE CHAR(7)",
      "ALTER TABLE CHEQUE_ANNULER ADD ETAT_PRECEDENT VARCHAR(20)"},
     {},
     {},
     {}},
    // Deposit totals kept by the database: summed once here, then moved by their lines.
    {"select count(*) from rdb$triggers where rdb$trigger_name = 'VERSEMENTCHEQUE_TOTAL'",
     {},
     {},
     {"PORTER_VERSEMENT", "VERSEMENTCHEQUE_TOTAL", "VERSEMENTEFFET_TOTAL", "VERSEMENTCHEQUEDETAIL_TOTAL",
      "VERSEMENTEFFETDETAIL_TOTAL"},
     {"EXECUTE BLOCK AS DECLARE VARIABLE DIT INTEGER; BEGIN "
      "DIT = RDB$SET_CONTEXT('USER_TRANSACTION', 'TOTAL_VERSEMENT', '1'); "
      "UPDATE VERSEMENTCHEQUE V SET TOTAL = (SELECT ROUND(COALESCE(SUM(D.MONTANT), 0), 3) "
      "FROM VERSEMENTCHEQUEDETAIL D WHERE D.LGVERSEMENT = V.LG); "
      "UPDATE VERSEMENTEFFET V SET TOTAL = (SELECT ROUND(COALESCE(SUM(D.MONTANT), 0), 3) "
      "FROM VERSEMENTEFFETDETAIL D WHERE D.LGVERSEMENT = V.LG); "
      "DIT = RDB$SET_CONTEXT('USER_TRANSACTION', 'TOTAL_VERSEMENT', NULL); END"}},
    {"select count(*) from rdb$procedures where rdb$procedure_name = 'SOLDES_FOURNIS' "
     "and rdb$procedure_source containing 'SUM(M.DEBIT + M.CREDIT + M.ENCOURS)'",
     {},
     {},
     {"SOLDES_FOURNIS"},
     {}},
    // Kept per payment: the latest date one of its instruments was deposited. A database
    // without CLIENTREGMVT gets it whole from the scripts.
    {"select count(*) from rdb$database where not exists (select 1 from rdb$relations "
     "where rdb$relation_name = 'CLIENTREGMVT') or exists (select 1 from rdb$relation_fields "
     "where rdb$relation_name = 'CLIENTREGMVT' and rdb$field_name = 'DERNIERVERSEMENT')",
     {"ALTER TABLE CLIENTREGMVT ADD DERNIERVERSEMENT DATE"},
     {},
     {"MOUVEMENTS_CLIENTREG", "SOLDES_CLIENT"},
     {"EXECUTE BLOCK AS DECLARE VARIABLE N INTEGER; BEGIN "
      "FOR SELECT DISTINCT NREGLEMENT FROM CLIENTREGDETAIL WHERE DATEVERSEMENT IS NOT NULL INTO :N "
      "DO EXECUTE PROCEDURE MOUVEMENTS_CLIENTREG(:N); END"}},
    // An unpaid item's regularisations are dated, so that what was owed on it at a date is known.
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_CLIENTREGDETAIL_REGIMPAYE'",
     {},
     {"IX_CLIENTREGDETAIL_REGIMPAYE", "IX_FRSREGDETAIL_REGIMPAYE"},
     {"SITUATION_CLIENT", "SITUATION_FOURNIS", "SOLDES_CLIENT", "SOLDES_FOURNIS"},
     {}},
    {"select count(*) from rdb$relations where rdb$relation_name = 'CONNEXION_ECHOUEE'",
     {},
     {"CONNEXION_ECHOUEE", "GEN_CONNEXION_ECHOUEE"},
     {},
     {}},
    {"select count(*) from rdb$relations where rdb$relation_name = 'RELEVE_PROFIL'", {}, {"RELEVE_PROFIL"}, {}, {}},
    // The bank's confirmation of an operation is a mark of its own, no longer any value date;
    // a returned customer instrument leaves the account on its notice date. Before this step
    // the statement's view and the issued cheque's rule may be missing or older: both come
    // from here.
    // A value date the operation's screen gives (its own date, by default) confirms nothing; one
    // apart from it came from the reconciliation, as does any of an issued cheque or bill. A
    // cheque the bank debited is "Validé"; account codes are kept without trailing blanks.
    {"select count(*) from rdb$relation_fields where rdb$relation_name = 'RETRET' and rdb$field_name = 'DATEPOINTAGE'",
     {"ALTER TABLE VERSEMENT ADD DATEPOINTAGE DATE", "ALTER TABLE VERSEMENTCHEQUEDETAIL ADD DATEPOINTAGE DATE",
      "ALTER TABLE VERSEMENTEFFETDETAIL ADD DATEPOINTAGE DATE", "ALTER TABLE IMPUTATION_FRAIS ADD DATEPOINTAGE DATE",
      "ALTER TABLE EMISSION_CHEQUE ADD DATEPOINTAGE DATE", "ALTER TABLE EMISSION_EFFET ADD DATEPOINTAGE DATE",
      "ALTER TABLE RETRET ADD DATEPOINTAGE DATE", "ALTER TABLE VIREMENT ADD DATEPOINTAGE DATE"},
     {},
     {"OPERATION_BANCAIRE", "RELEVE_COMPTE", "EMISSION_CHEQUE_PAYE", "VIREMENT_CODE_COMPTE", "CHEQUE_CODE_COMPTE"},
     {"UPDATE VIREMENT SET COMPTE = TRIM(COMPTE)", "UPDATE CHEQUE SET NUMEROCOMPTE = TRIM(NUMEROCOMPTE)",
      "UPDATE CHEQUE SET ETAT = 'Validé' WHERE ETAT = 'Payé'",
      "UPDATE EMISSION_CHEQUE SET DATEPOINTAGE = DATEVALEUR WHERE DATEVALEUR IS NOT NULL",
      "UPDATE EMISSION_EFFET SET DATEPOINTAGE = DATEVALEUR WHERE DATEVALEUR IS NOT NULL",
      "UPDATE VERSEMENT SET DATEPOINTAGE = DATE_VALEUR WHERE DATE_VALEUR <> DATE_VERSEMENT",
      "UPDATE VERSEMENTCHEQUEDETAIL L SET DATEPOINTAGE = DATEVALEUR WHERE DATEVALEUR <> "
      "(SELECT V.DATEJOURNE FROM VERSEMENTCHEQUE V WHERE V.LG = L.LGVERSEMENT)",
      "UPDATE VERSEMENTEFFETDETAIL L SET DATEPOINTAGE = DATEVALEUR WHERE DATEVALEUR <> "
      "(SELECT V.DATEJOURNE FROM VERSEMENTEFFET V WHERE V.LG = L.LGVERSEMENT)",
      "UPDATE IMPUTATION_FRAIS SET DATEPOINTAGE = DATE_VALEUR WHERE DATE_VALEUR <> DATE_IMPUTATION",
      "UPDATE RETRET SET DATEPOINTAGE = DATE_VALEUR WHERE DATE_VALEUR <> DATE_RETRET",
      "UPDATE VIREMENT SET DATEPOINTAGE = DATEVALEUR WHERE DATEVALEUR <> DATELE"}},
    // A line's write moves its payment's or deposit's figures by the difference it makes,
    // instead of summing every line again; the figures keep their meaning, so they stand.
    // The line rules of a database without kept movements come from here too; each object
    // is created or replaced, as the deposits' step may have made one.
    {"select count(*) from rdb$procedures where rdb$procedure_name = 'PORTER_CLIENTREG'",
     {},
     {},
     {"LIGNE_CLIENTREG", "LIGNE_FRSREG", "PORTER_CLIENTREG", "PORTER_FRSREG", "REGULARISER_CLIENTREG",
      "PORTER_VERSEMENT", "MOUVEMENTS_CLIENTREG", "MOUVEMENTS_FRSREG", "CLIENTREGDETAIL_TOTAUX", "FRSREGDETAIL_TOTAUX",
      "CLIENTREGIMPAYE_ENCOURS", "VERSEMENTCHEQUE_TOTAL", "VERSEMENTEFFET_TOTAL", "VERSEMENTCHEQUEDETAIL_TOTAL",
      "VERSEMENTEFFETDETAIL_TOTAL"},
     {"EXECUTE BLOCK AS DECLARE VARIABLE P VARCHAR(31); BEGIN "
      "FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
      "WHERE RDB$PROCEDURE_NAME IN ('TOTALISER_CLIENTREG', 'TOTALISER_FRSREG') INTO :P "
      "DO EXECUTE STATEMENT 'DROP PROCEDURE ' || :P; END"}},
    // The return of a deposited instrument is valued no earlier than the deposit's credit, and
    // its notice, which only the reconciliation writes, confirms the deposit with it.
    {"select count(*) from rdb$relations where rdb$relation_name = 'OPERATION_BANCAIRE'"
     " and rdb$view_source containing 'MAXVALUE'",
     {},
     {},
     {"OPERATION_BANCAIRE"},
     {"UPDATE VERSEMENTCHEQUEDETAIL SET DATEPOINTAGE = DATEPREAVIS WHERE DATEPOINTAGE IS NULL AND DATEPREAVIS IS NOT NULL",
      "UPDATE VERSEMENTEFFETDETAIL SET DATEPOINTAGE = DATERETOUR WHERE DATEPOINTAGE IS NULL AND DATERETOUR IS NOT NULL"}},
    // Supplier cheque lines written before a line took its leaf: the leaf still "Valable"
    // leaves it with the values of the first payment that names it, as a line takes it now.
    // Counts nothing while such a leaf is left, so that the lines are mended once.
    {"select count(*) from rdb$database where not exists (select 1 from FRSREGDETAIL D"
     " join FRSREG R on R.NREGLEMENT = D.NREGLEMENT"
     " join CHEQUE C on C.NUMEROCOMPTE = trim(D.COMPTE) and C.NUMERO = trim(D.NUMEROPIECE)"
     " where D.NATURE = 'Chèque' and (C.ETAT = 'Valable' or C.ETAT is null))",
     {},
     {},
     {},
     {"EXECUTE BLOCK AS DECLARE VARIABLE C VARCHAR(20); DECLARE VARIABLE N VARCHAR(20); "
      "DECLARE VARIABLE D DATE; DECLARE VARIABLE M DOUBLE PRECISION; DECLARE VARIABLE L VARCHAR(30); "
      "DECLARE VARIABLE E DATE; BEGIN "
      "FOR SELECT TRIM(D.COMPTE), TRIM(D.NUMEROPIECE), R.DATELE, D.MONTANT, LEFT('Règl. ' || TRIM(R.IDENTITE), 30), "
      "D.ECHEANCE FROM FRSREGDETAIL D JOIN FRSREG R ON R.NREGLEMENT = D.NREGLEMENT "
      "WHERE D.NATURE = 'Chèque' AND TRIM(D.COMPTE) <> '' ORDER BY D.NREGLEMENT, D.LG INTO :C, :N, :D, :M, :L, :E "
      "DO UPDATE CHEQUE SET ETAT = 'En circulation', DATELE = :D, MONTANT = :M, LIBELLE = :L, ECHEANCE = :E "
      "WHERE NUMEROCOMPTE = :C AND NUMERO = :N AND (ETAT = 'Valable' OR ETAT IS NULL); END"}},
    // A party's payment term in days, and the company's for the parties without one.
    {"select count(*) from rdb$relation_fields where rdb$relation_name = 'SOCIETE'"
     " and rdb$field_name = 'DELAIPAIEMENT'",
     {"ALTER TABLE CLIENT ADD DELAIPAIEMENT INTEGER", "ALTER TABLE FOURNIS ADD DELAIPAIEMENT INTEGER",
      "ALTER TABLE SOCIETE ADD DELAIPAIEMENT INTEGER"},
     {},
     {},
     {}},
    // The journal of changes; the rules of each table that write it follow every upgrade.
    {"select count(*) from rdb$relations where rdb$relation_name = 'JOURNAL'",
     {},
     {"JOURNAL", "GEN_JOURNAL", "JOURNAL_INALTERABLE", "IX_JOURNAL_ENREGISTREMENT", "JOURNALISER", "JOURNAL_PROTEGE"},
     {},
     {}},
    {"select count(*) from rdb$indices where rdb$index_name = 'IX_CHEQUE_COMPTE'", {}, {"IX_CHEQUE_COMPTE"}, {}, {}},
    {"select count(*) from rdb$triggers where rdb$trigger_name = 'CLIENTREGDETAIL_PIECE'"
     " and rdb$trigger_source containing 'PLAN SORT'",
     {},
     {},
     {"CLIENTREGDETAIL_PIECE"},
     {}},
};

// The statement of the scripts that creates the object of that name.
QString creation(const QStringList &statements, const QString &name)
{
    static const QRegularExpression head(
        QStringLiteral(
            R"(^CREATE\s+(?:UNIQUE\s+)?(?:DESCENDING\s+)?(?:TABLE|VIEW|INDEX|PROCEDURE|TRIGGER|GENERATOR|EXCEPTION)\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : statements)
        if (const auto match = head.match(statement); match.hasMatch() && match.captured(1) == name)
            return statement;
    throw StoreError(QStringLiteral("Objet absent des scripts : %1").arg(name));
}

} // namespace

// Resources of a static library are registered by hand, from the global namespace.
static void registerScripts()
{
    Q_INIT_RESOURCE(schema);
}

QStringList Schema::statements()
{
    registerScripts();
    QStringList all;
    for (const char *path : scripts)
        all << splitSqlScript(read(QString::fromLatin1(path)));
    return all;
}

void Schema::createDatabase(const ConnectionSettings &settings)
{
    FirebirdAdmin::createDatabase(settings);
    FirebirdAdmin::execute(settings, statements());
    QStringList journal;
    {
        const QString name = QStringLiteral("schema-journal");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        settings.applyTo(db);
        if (!db.open())
            throw StoreError(EngineRefusal::explain(db.lastError(), db));
        journal = JournalRules::statements(db);
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(name);
    }
    FirebirdAdmin::execute(settings, journal);
}

void Schema::upgrade(const Session &session, const ConnectionSettings &settings)
{
    QStringList wanted;
    for (const Step &step : steps) {
        if (session.scalar(QString::fromUtf8(step.missing)).toInt() > 0)
            continue;
        const QStringList all = statements();
        wanted << step.before;
        for (const QString &name : step.created)
            wanted << creation(all, name);
        for (const QString &name : step.altered)
            wanted << creation(all, name).replace(0, 6, QStringLiteral("CREATE OR ALTER"));
        wanted << step.after;
    }
    if (!wanted.isEmpty()) {
        FirebirdAdmin::execute(settings, wanted);
        refreshStatistics(session.database());
    }
    // After the steps, whose columns the journal's rules take.
    if (const QStringList journal = JournalRules::statements(session.database()); !journal.isEmpty())
        FirebirdAdmin::execute(settings, journal);
}

void Schema::refreshStatistics(QSqlDatabase db)
{
    QStringList indexes;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select rdb$index_name from rdb$indices where coalesce(rdb$system_flag, 0) = 0")))
        throw StoreError(EngineRefusal::explain(query.lastError(), db));
    while (query.next())
        indexes << query.value(0).toString().trimmed();
    for (const QString &index : indexes)
        if (!query.exec(QStringLiteral("SET STATISTICS INDEX %1").arg(index)))
            throw StoreError(EngineRefusal::explain(query.lastError(), db));
}
