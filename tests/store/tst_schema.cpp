/*
 * Checks the structure of a new database built by TestDatabase against what the rest of the
 * program reads: each table's primary key columns in key order, the character widths of chosen
 * columns, that the two work tables exist, the ordered result column names of views and selectable
 * procedures, which procedures return nothing, and the one seeded company row. Most checks are
 * data-driven: a _data slot adds rows and the slot of the same name runs once per row, querying
 * the Firebird system tables through the shared base. One TestDatabase is made in initTestCase and
 * released in cleanupTestCase, so every slot shares it and rows a slot inserts must be removed
 * before another slot counts them.
 */
#include "TestDatabase.h"

#include <QDate>
#include <QSqlRecord>
#include <QTest>

// The structure of a new database: keys, the widths that matter, and the result
// columns and parameters that screens and reports read.
class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // Runs the query with positional parameters and collects the first column of every row as
    // trimmed text. Trimming matters because catalogue names are fixed-width CHAR columns that
    // come back padded with spaces, so 'CLIENT' would otherwise not equal the stored name. No rows
    // gives an empty list, so a table without a primary key compares unequal to its expected key.
    QStringList strings(const QString &sql, const QVariantList &values)
    {
        QSqlQuery query = base->exec(sql, values);
        QStringList result;
        while (query.next())
            result << query.value(0).toString().trimmed();
        return result;
    }

private slots:
    void initTestCase() { base = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { base.reset(); }

    // Each row pairs a table with its primary key columns in key order. For composite keys such as
    // CLIENTREGIMPAYE, NREGLEMENT, LG, NREGLEMENTENCOURS must appear in the order the index holds
    // them, so a key with the same columns in another order fails.
    void primaryKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("key");
        const std::vector<std::pair<const char *, QStringList>> keys = {
            {"CLIENT", {"CLIENT"}},
            {"REPRESENTANT", {"CODE"}},
            {"FOURNIS", {"FOURNIS"}},
            {"CLIFACTURE", {"NFACTURE"}},
            {"FRSFACTURE", {"NFACTURE"}},
            {"CLIAVOIR", {"NAVOIR"}},
            {"FRSAVOIR", {"NUMERO"}},
            {"CLIENTREG", {"NREGLEMENT"}},
            {"FRSREG", {"NREGLEMENT"}},
            {"CLIENTREGDETAIL", {"NREGLEMENT", "LG"}},
            {"FRSREGDETAIL", {"NREGLEMENT", "LG"}},
            {"CLIENTREGFACT", {"NREGLEMENT", "NFACTURE"}},
            {"FRSREGFACT", {"NREGLEMENT", "NFACTURE"}},
            {"CLIENTREGIMPAYE", {"NREGLEMENT", "LG", "NREGLEMENTENCOURS"}},
            {"ENGAGEMENTS", {"LG"}},
            {"COMPTE_BANCAIRE", {"CODE_COMPTE"}},
            {"CARNET_CHEQUE", {"NUMERO", "CODE_COMPTE"}},
            {"CHEQUE", {"CODE_CARNET", "NUMERO"}},
            {"EMISSION_CHEQUE", {"LG"}},
            {"EMISSION_EFFET", {"LG"}},
            {"VERSEMENT", {"LG"}},
            {"VERSEMENTCHEQUE", {"LG"}},
            {"VERSEMENTCHEQUEDETAIL", {"LGVERSEMENT", "LG"}},
            {"VERSEMENTEFFET", {"LG"}},
            {"VERSEMENTEFFETDETAIL", {"LGVERSEMENT", "LG"}},
            {"RETRET", {"LG"}},
            {"VIREMENT", {"LG"}},
            {"IMPUTATION_FRAIS", {"LG"}},
            {"FRAISBANCAIRES", {"LIBELLE"}},
            {"CHEQUE_ANNULER", {"LG"}},
            {"AUTORISATION", {"LG"}},
            {"CAUTION", {"LG"}},
            {"SOCIETE", {"CODE_SOCIETE"}},
            {"UTILISATEUR", {"MATRICULE"}},
            {"UTILISATEURAUTORISATION", {"MATRICULE", "MENU"}},
            {"CONNEXION_ECHOUEE", {"LG"}},
            {"CAISSE", {"LIBELLE"}},
            {"TYPE_DEPENSE", {"LIBELLE"}},
            {"DEPENSE", {"LG"}},
            {"ALIMENTATION_CAISSE", {"LG"}},
            {"AGENDA", {"NUMERO"}},
            {"TYPEAGENDA", {"TYPEAGENDA"}},
            {"REPERTOIRETELEPHONE", {"NUMERO"}},
        };
        // The table name serves both as the row's tag and, converted from Latin-1, as the fetched
        // value.
        for (const auto &[table, key] : keys)
            QTest::newRow(table) << QString::fromLatin1(table) << key;
    }

    void primaryKeys()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, key);
        // Joins the constraint to the segments of the index behind it and orders by segment
        // position, so the result lists the key columns in declaration order. Table names are
        // given in their stored upper-case form to match rdb$relation_name.
        QCOMPARE(strings("select s.rdb$field_name from rdb$relation_constraints c "
                         "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                         "where c.rdb$relation_name = ? and c.rdb$constraint_type = 'PRIMARY KEY' "
                         "order by s.rdb$field_position",
                         {table}),
                 key);
    }

    // These tables are absent from the key list, so only their presence is checked, through the
    // driver's list of tables; each literal becomes a QString copy.
    void workTablesExist()
    {
        for (const QString table : {"ETAT", "COPIE_ETAT"})
            QVERIFY2(base->db().tables().contains(table), qPrintable(table));
    }

    // Widths where two definitions disagreed, and the values that must fit.
    void columnWidths_data()
    {
        // Each row names a table, a column and the width in characters that column must have.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("length");
        QTest::newRow("nature 30") << "CLIENTREGDETAIL" << "NATURE" << 30;
        QTest::newRow("supplier nature 30") << "FRSREGDETAIL" << "NATURE" << 30;
        QTest::newRow("cheque label 100") << "CHEQUE" << "LIBELLE" << 100;
        QTest::newRow("fee bank 15") << "IMPUTATION_FRAIS" << "BANQUE" << 15;
        QTest::newRow("cancelled bank 15") << "CHEQUE_ANNULER" << "BANQUE" << 15;
        QTest::newRow("issued cheque bank 20") << "EMISSION_CHEQUE" << "BANQUE" << 20;
        QTest::newRow("agenda outcome 30") << "AGENDA" << "SATISFAIT" << 30;
        QTest::newRow("agenda urgency 30") << "AGENDA" << "URGENCE" << 30;
        QTest::newRow("register name 30") << "CAISSE" << "LIBELLE" << 30;
        QTest::newRow("password hash") << "UTILISATEUR" << "MOTPASSE" << 128;
    }

    void columnWidths()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, length);
        // rdb$character_length counts characters, not bytes, so the width does not depend on the
        // character set. A missing table or column gives no value, which toInt turns into 0, so
        // the row fails rather than passing silently.
        QCOMPARE(base->value("select f.rdb$character_length from rdb$relation_fields r "
                             "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                             "where r.rdb$relation_name = ? and r.rdb$field_name = ?",
                             {table, column})
                     .toInt(),
                 length);
    }

    void chequeBookIsInteger()
    {
        // Two accounts may hold the same cheque number: a cheque is its book and number.
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BQ1', 1, '12', 'Valable')");
        // This row repeats NUMERO '12' under a different CODE_CARNET; the insert succeeds only
        // because the key is (CODE_CARNET, NUMERO), and the count of 2 confirms both rows are
        // there.
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BQ2', 2, '12', 'Valable')");
        QCOMPARE(base->value("select count(*) from CHEQUE where NUMERO = '12'").toInt(), 2);
        QCOMPARE(base->value("select f.rdb$field_type from rdb$relation_fields r "
                             "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                             "where r.rdb$relation_name = 'CHEQUE' and r.rdb$field_name = 'CODE_CARNET'")
                     .toInt(),
                 8); // INTEGER
        // Empties CHEQUE so later slots working in the same database see no rows left by this one.
        base->exec("delete from CHEQUE");
    }

    void resultColumns_data()
    {
        // Each row is a select statement and the ordered names its result must expose.
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("SITUATION_CLIENT")
            << "select * from SITUATION_CLIENT"
            << QStringList{"CLIENT", "TYPEE",  "NUMERO",  "DATEE",    "DATEEECHE",  "PIECE",
                           "DEBIT",  "CREDIT", "ENCOURS", "ECHEANCE", "DATESORTIE", "DATEDENOUEMENT"};
        QTest::newRow("SITUATION_FOURNIS")
            << "select * from SITUATION_FOURNIS"
            << QStringList{"FOURNIS", "TYPEE",  "NUMERO", "DATEE",   "DATEEECHE", "PIECE",
                           "NUMEROPIECE", "DEBIT", "CREDIT", "ENCOURS", "ECHEANCE"};
        QTest::newRow("MVTCOMPTEBANCAIRE") << "select * from MVTCOMPTEBANCAIRE"
                                           << QStringList{"CODE_COMPTE", "DATEE", "DEBIT", "CREDIT"};
        QTest::newRow("ENGAGEMENT")
            << "select * from ENGAGEMENT"
            << QStringList{"LG", "DATELE", "LIBELLE", "MONTANT", "DATEENGAGEMENT", "ETAT", "TYPEDEPENSE", "CHEQUEEFFET"};
        // Procedures are called with sample arguments only to get a prepared result; the rows they
        // return are never looked at, so the arguments need not match stored data.
        QTest::newRow("RELEVE_COMPTE")
            << "select * from RELEVE_COMPTE('BQ1')"
            << QStringList{"TYPEE", "NREGLEMENT", "LGDETAIL", "DATELE", "PIECE", "NUMEROPIECE", "DEBIT", "CREDIT",
                           "SOLDE", "COMPTE", "DATEVALEUR", "DATE_PREAVIS", "DATE_REGULARISATION", "DATEPOINTAGE"};
        QTest::newRow("RELEVE_CAISSE") << "select * from RELEVE_CAISSE('Caisse')"
                                       << QStringList{"TYPEE", "DATELE", "LIBELLE", "DEBIT", "CREDIT", "SOLDE"};
        QTest::newRow("REGIMPAYE")
            << "select * from REGIMPAYE(1, null)"
            << QStringList{"RREGLEMENT", "RLG",        "RPIECE",   "RMONTANT", "RCOMPTE",
                           "RBANQUE",    "RTITULAIRE", "RDATEREG", "RREGLE"};
        QTest::newRow("SITUATIONCLIENT") << "select * from SITUATIONCLIENT(1, '2026-01-01')"
                                         << QStringList{"VSOLDE", "VENCOURS", "VECHEANCE"};
        QTest::newRow("SITUATIONFRS") << "select * from SITUATIONFRS(1, '2026-01-01')"
                                      << QStringList{"VSOLDE", "VENCOURS", "VECHEANCE"};
        // ETATAUTORISATION and ETATCAUTION must return the same shape, so both rows compare
        // against this one list.
        const QStringList state{"RDATE", "RLIBELLE", "RMONTANTAUTORISE", "RMONTANTBLOQUE", "RRELIQUAT", "RECHEANCE", "RTYPE"};
        QTest::newRow("ETATAUTORISATION") << "select * from ETATAUTORISATION('2026-01-01', 'BQ1')" << state;
        QTest::newRow("ETATCAUTION") << "select * from ETATCAUTION('2026-01-01', 'BQ1')" << state;
    }

    void resultColumns()
    {
        QFETCH(QString, select);
        QFETCH(QStringList, columns);
        // QSqlQuery::record describes the result columns even when no row comes back, so an empty
        // database still checks every name and its position.
        const QSqlRecord record = base->exec(select).record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        QCOMPARE(names, columns);
    }

    void executableProcedures()
    {
        // A procedure without output parameters is executed rather than selected from; coalesce
        // treats a null output count as zero, and ordering by the first column keeps the
        // comparison independent of catalogue order.
        QCOMPARE(strings("select trim(rdb$procedure_name) from rdb$procedures "
                         "where rdb$procedure_name in ('INITIALISATION', 'INITIALISATIONMVT') "
                         "and coalesce(rdb$procedure_outputs, 0) = 0 order by 1",
                         {}),
                 (QStringList{"INITIALISATION", "INITIALISATIONMVT"}));
    }

    void companyRow()
    {
        // Exactly one company row must exist; its INTEGRATION value is trimmed so padding in a
        // fixed-width column does not matter.
        QCOMPARE(base->value("select count(*) from SOCIETE").toInt(), 1);
        QCOMPARE(base->value("select INTEGRATION from SOCIETE").toString().trimmed(), QStringLiteral("N"));
    }
};

// QTEST_GUILESS_MAIN builds a main on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
