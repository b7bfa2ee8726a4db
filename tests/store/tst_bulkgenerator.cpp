/*
 * Checks that a database filled by BulkGenerator::fill is consistent across its tables.
 * initTestCase fills a single shared database once with fixed sizes. Each sidesAgree row is one
 * SQL query that counts the rows breaking a rule, and the test requires 0. All rows use the same
 * data and only read it, so they do not depend on each other's order.
 */
#include "BulkGenerator.h"
#include "TestDatabase.h"

#include <QTest>

// The large databases made for measurements: each side's rows agree with one another as
// the screens and write rules would have left them.
class TestBulkGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

private slots:
    void initTestCase()
    {
        base = std::make_unique<TestDatabase>();
        // Sizes set by designated initialisers; bankOperations is assigned separately before
        // filling.
        BulkGenerator::Sizes sizes{.customers = 60, .suppliers = 12, .invoices = 400, .paymentLines = 1500};
        sizes.bankOperations = 600;
        // The progress callback is given an empty lambda, so generation reports nothing.
        BulkGenerator::fill(base->db(), sizes, [](const QString &) {});
    }
    void cleanupTestCase() { base.reset(); }

    // Each query counts the rows that break a rule; none may.
    void sidesAgree_data()
    {
        QTest::addColumn<QString>("breaches");
        // The result is non-'E' journal rows plus the distance from exactly one 'E' row keyed
        // 'Génération'. Two events give 0 + 1 = 1, so only a single event and nothing else gives
        // 0. RDB$DATABASE supplies the one row the subselects need.
        QTest::newRow("generated row in the journal, which keeps one event instead")
            << "select (select count(*) from JOURNAL where OPERATION <> 'E')"
               " + abs(1 - (select count(*) from JOURNAL where OPERATION = 'E' and CLE = 'Génération'))"
               " from RDB$DATABASE";
        // The left join leaves C.NUMERO null when no leaf matches the trimmed account and number.
        // The leaf's state must be 'En circulation' while unconfirmed and 'Validé' once confirmed,
        // and "is distinct from" also catches a null amount on one side.
        QTest::newRow("issued cheque without its leaf, or a leaf in the wrong state")
            << "select count(*) from EMISSION_CHEQUE E left join CHEQUE C on C.NUMEROCOMPTE = trim(E.CODE_COMPTE)"
               " and C.NUMERO = E.NUMERO_CHEQUE where C.NUMERO is null"
               " or C.ETAT <> iif(E.DATEPOINTAGE is null, 'En circulation', 'Validé')"
               " or C.MONTANT is distinct from E.MONTANT";
        QTest::newRow("leaf taken twice")
            << "select count(*) from (select CODE_COMPTE, NUMERO_CHEQUE from EMISSION_CHEQUE"
               " group by CODE_COMPTE, NUMERO_CHEQUE having count(*) > 1)";
        QTest::newRow("supplier cheque not issued")
            << "select count(*) from FRSREGDETAIL D where D.NATURE = 'Chèque' and not exists (select 1 from"
               " EMISSION_CHEQUE E where trim(E.CODE_COMPTE) = trim(D.COMPTE) and E.NUMERO_CHEQUE = D.NUMEROPIECE)";
        QTest::newRow("paid commitment without its cheque")
            << "select count(*) from ENGAGEMENTS G where G.ETAT = 'Réglé'"
               " and not exists (select 1 from EMISSION_CHEQUE E where E.NUMENGAGEMENT = G.LG)";
        QTest::newRow("customer piece deposited twice")
            << "select count(*) from (select LGREGLEMENT from VERSEMENTCHEQUEDETAIL group by LGREGLEMENT"
               " having count(*) > 1 union all select LGREGLEMENT from VERSEMENTEFFETDETAIL group by LGREGLEMENT"
               " having count(*) > 1)";
        QTest::newRow("deposited piece without its deposit's day")
            << "select count(*) from CLIENTREGDETAIL D join VERSEMENTCHEQUEDETAIL L on L.LGREGLEMENT = D.LG"
               " join VERSEMENTCHEQUE V on V.LG = L.LGVERSEMENT where D.DATEVERSEMENT is distinct from V.DATEJOURNE";
        QTest::newRow("deposited before it was received")
            << "select count(*) from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
               " where D.DATEVERSEMENT < R.DATELE";
        // Both totals are rounded to three decimals, so floating-point sums of the lines still
        // compare equal.
        QTest::newRow("deposit total apart from its lines")
            << "select count(*) from VERSEMENTCHEQUE V where round(V.TOTAL, 3) <> (select round(sum(MONTANT), 3)"
               " from VERSEMENTCHEQUEDETAIL L where L.LGVERSEMENT = V.LG)";
        // REGLE may exceed TOTAL by at most 0.001; beyond that the row counts as a breach.
        QTest::newRow("supplier invoice settled apart from its allocations")
            << "select count(*) from FRSFACTURE F where round(coalesce(F.REGLE, 0), 3) <> round(coalesce((select"
               " sum(A.IMPUTATION) from FRSREGFACT A where A.NFACTURE = F.NFACTURE), 0), 3)"
               " or F.REGLE > F.TOTAL + 0.001";
        QTest::newRow("supplier settled apart from its allocations")
            << "select count(*) from FOURNIS F where round(coalesce(F.REGLEMENT, 0), 3) <> round(coalesce((select"
               " sum(A.IMPUTATION) from FRSREGFACT A join FRSREG R on R.NREGLEMENT = A.NREGLEMENT"
               " where R.FOURNIS = F.FOURNIS), 0), 3)";
        // A confirmation may come at most one day before the operation date, and none may be later
        // than the fixed last statement date.
        QTest::newRow("confirmed before the operation or after the last statement")
            << "select count(*) from OPERATION_BANCAIRE where DATEPOINTAGE < DATELE - 1"
               " or DATEPOINTAGE > cast('2025-12-02' as date)";
        // Seven minus the number of distinct kinds among 2 to 8, so it is 0 only when all seven
        // kinds occur.
        QTest::newRow("kind of bank operation missing")
            << "select 7 - count(distinct TYPEE) from OPERATION_BANCAIRE where TYPEE in (2, 3, 4, 5, 6, 7, 8)";
        // An account breaks the rule if it lacks either a pending (no DATEPOINTAGE) or a confirmed
        // operation.
        QTest::newRow("account without confirmed and pending operations")
            << "select count(*) from COMPTE_BANCAIRE B where not exists (select 1 from OPERATION_BANCAIRE O"
               " where O.CODE_COMPTE = B.CODE_COMPTE and O.DATEPOINTAGE is null) or not exists (select 1 from"
               " OPERATION_BANCAIRE O where O.CODE_COMPTE = B.CODE_COMPTE and O.DATEPOINTAGE is not null)";
    }

    void sidesAgree()
    {
        QFETCH(QString, breaches);
        QCOMPARE(base->value(breaches).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBulkGenerator)
#include "tst_bulkgenerator.moc"
