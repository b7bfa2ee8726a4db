/*
 * Checks that the figures kept by the write rules equal a full recount after every single write.
 * Each test row gets a fresh TestDatabase through init and cleanup. rows flattens a query into one
 * string per row, with doubles at three decimals, so kept and recounted figures compare as text.
 * figuresMatchARecount applies a series of writes for customers or suppliers; after each write it
 * compares payment totals with sums of their lines, the movement table with what the MOUVEMENTS_
 * procedure rebuilds, and deposit totals with sums of their lines. lineReadsOnlyItsOwnDeposit
 * fills many deposits, updates one payment line and counts the sequential record reads reported by
 * Firebird's monitoring tables.
 */
#include "TestDatabase.h"

#include <QSqlRecord>
#include <QTest>

// The figures the write rules keep by difference (payment totals, each payment's movements,
// deposit totals) against a full recount, after every write of a series that inserts, edits,
// moves between payments and deletes lines, regularises unpaid items and deposits cheques.
class TestKeptFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // Every row of a query, its amounts to the millime, one string per row.
    QStringList rows(const QString &sql)
    {
        // Walks every row of the query and every column of each row.
        QStringList all;
        QSqlQuery q = base->exec(sql);
        while (q.next()) {
            QStringList fields;
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                // Doubles are written with exactly three decimals, so a kept 100.125 and a recount
                // rounded to 3 places give the same text; every other type uses its plain string
                // form.
                fields << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 3) : v.toString());
            }
            // Fields are joined with '|', which figuresMatchARecount splits again to read the
            // deposit columns.
            all << fields.join(QLatin1Char('|'));
        }
        return all;
    }

private slots:
    // Runs before each data row as well as each function, so every row starts on a new database
    // and no write of one row leaks into another.
    void init() { base = std::make_unique<TestDatabase>(); }
    void cleanup() { base.reset(); }

    // The customer line amount column is spelled MOTANT and the supplier one MONTANT, so the
    // amount column is a row parameter used in the recount.
    void figuresMatchARecount_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("customers")
            << "CLIENTREG" << "MOTANT"
            << QStringList{
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (1, 1, 'Espèce', 100.125, 5)",
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, ECHEANCE) "
                   "values (1, 2, 'Chèque', 200, 0, '2026-05-01')",
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, ECHEANCE) "
                   "values (1, 3, 'Effet', 50.3, 0, '2026-06-01')",
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (1, 4, 'Impayé', 400, 0)",
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (1, 5, 'Avoir', 30, 0)",
                   "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, ECHEANCE) "
                   "values (2, 6, 'Chèque', 70, 1.5, '2026-04-01')",
                   "insert into CLIENTREGIMPAYE (NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT) values (1, 4, 2, 150)",
                   "update CLIENTREGDETAIL set MOTANT = 210.5 where LG = 2",
                   // The latest due date goes back: the payment's lines give the next one.
                   "update CLIENTREGDETAIL set ECHEANCE = '2026-04-15' where LG = 3",
                   "insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (1, 'BQ1', '2026-03-10')",
                   "insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (2, 'BQ1', '2026-03-12')",
                   "insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT) values (1, 1, 210.5, 2)",
                   "insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT) values (1, 2, 70, 6)",
                   "update VERSEMENTCHEQUEDETAIL set MONTANT = 70.25 where LG = 2",
                   "update VERSEMENTCHEQUE set TOTAL = 0, DATEJOURNE = '2026-03-11' where LG = 1",
                   "update VERSEMENTCHEQUEDETAIL set LGVERSEMENT = 2 where LG = 1",
                   "update CLIENTREGIMPAYE set MONTANT = 100 where LG = 4",
                   "update CLIENTREGDETAIL set DATEREGIMPAYE = '2026-04-20' where LG = 4",
                   "update CLIENTREGDETAIL set DATEREGIMPAYE = NULL, MOTANT = 380 where LG = 4",
                   "update CLIENTREGDETAIL set NREGLEMENT = 2 where LG = 3",
                   "update CLIENTREGDETAIL set NATURE = 'Espèce' where LG = 2",
                   "delete from VERSEMENTCHEQUEDETAIL where LG = 2",
                   "delete from CLIENTREGIMPAYE",
                   "delete from CLIENTREGDETAIL where LG = 1",
                   "delete from CLIENTREGDETAIL where NREGLEMENT = 2",
                   "delete from CLIENTREGDETAIL",
               };
        // The supplier series has no regularisation table or deposit writes; it covers insert,
        // edit, due date, unpaid mark, moving a line, changing nature and deleting.
        QTest::newRow("suppliers")
            << "FRSREG" << "MONTANT"
            << QStringList{
                   "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE) values (1, 1, 'Espèce', 100.125, 5)",
                   "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, ECHEANCE) "
                   "values (1, 2, 'Chèque', 200, 0, '2026-05-01')",
                   "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, ECHEANCE) "
                   "values (1, 3, 'Effet', 50.3, 0, '2026-06-01')",
                   "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE) values (1, 4, 'Impayé', 400, 0)",
                   "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, ECHEANCE) "
                   "values (2, 6, 'Effet', 70, 1.5, '2026-04-01')",
                   "update FRSREGDETAIL set MONTANT = 210.5 where LG = 2",
                   "update FRSREGDETAIL set ECHEANCE = '2026-04-15' where LG = 3",
                   "update FRSREGDETAIL set DATEREGIMPAYE = '2026-04-20' where LG = 4",
                   "update FRSREGDETAIL set NREGLEMENT = 2 where LG = 3",
                   "update FRSREGDETAIL set NATURE = 'Virement' where LG = 2",
                   "delete from FRSREGDETAIL where LG = 1",
                   "delete from FRSREGDETAIL where NREGLEMENT = 2",
                   "delete from FRSREGDETAIL",
               };
    }

    // For each write, three checks run in turn, so a failure points at the first write whose kept
    // figures drift.
    void figuresMatchARecount()
    {
        QFETCH(QString, party);
        QFETCH(QString, amount);
        QFETCH(QStringList, writes);
        // Both payments must exist with zero totals before any line refers to them.
        for (int n : {1, 2})
            base->exec(QString("insert into %1 (NREGLEMENT, DATELE, TOTALREG, TOTALREMISE) values (?, '2026-03-01', 0, 0)").arg(party), {n});
        const QString totals = QString("select R.NREGLEMENT, R.TOTALREG, R.TOTALREMISE from %1 R order by 1").arg(party);
        // coalesce makes a payment without lines recount as 0, and round to 3 decimals matches the
        // three-decimal text from rows.
        const QString summed = QString("select R.NREGLEMENT, "
                                       "(select round(coalesce(sum(D.%2), 0), 3) from %1DETAIL D where D.NREGLEMENT = R.NREGLEMENT), "
                                       "(select round(coalesce(sum(D.REMISE), 0), 3) from %1DETAIL D where D.NREGLEMENT = R.NREGLEMENT) "
                                       "from %1 R order by 1")
                                   .arg(party, amount);
        // The movements are read whole, so any row the write rules leave different from the
        // rebuilt one shows up.
        const QString movements = QString("select * from %1MVT order by NREGLEMENT").arg(party);
        const QString deposits = "select V.LG, V.TOTAL, (select round(coalesce(sum(D.MONTANT), 0), 3) "
                                 "from VERSEMENTCHEQUEDETAIL D where D.LGVERSEMENT = V.LG) from VERSEMENTCHEQUE V";
        for (const QString &write : writes) {
            base->exec(write);
            QCOMPARE(rows(totals), rows(summed));
            // The snapshot is taken before the rebuild; MOUVEMENTS_<party> is then run for every
            // payment. If the rebuild changes anything, kept and the new read differ.
            const QStringList kept = rows(movements);
            base->exec(QString("execute block as declare variable n integer; begin "
                               "for select NREGLEMENT from %1 into :n do execute procedure MOUVEMENTS_%1(:n); end")
                           .arg(party));
            QCOMPARE(kept, rows(movements));
            // Columns 1 and 2 of each deposit row are its kept TOTAL and its recount, already
            // formatted by rows.
            for (const QString &deposit : rows(deposits)) {
                const QStringList figures = deposit.split(QLatin1Char('|'));
                QCOMPARE(figures.at(1), figures.at(2));
            }
        }
        // Every line gone, no movement is left.
        QCOMPARE(rows(movements), QStringList{});
    }

    // A cheque or bill line finds its deposit from its own index, on a database whose
    // statistics were never computed (as one made empty and filled by the clerks): its
    // write reads no deposit but its own, however many there are.
    void lineReadsOnlyItsOwnDeposit_data()
    {
        // The bill row adds the BANQUETIRE column that its line requires, so bank is either empty
        // or a leading comma and column name.
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("deposits");
        QTest::addColumn<QString>("bank"); // a bill's line names its bank
        QTest::newRow("cheque") << "Chèque" << "VERSEMENTCHEQUE" << "";
        QTest::newRow("bill") << "Effet" << "VERSEMENTEFFET" << ", BANQUETIRE";
    }
    void lineReadsOnlyItsOwnDeposit()
    {
        QFETCH(QString, nature);
        QFETCH(QString, deposits);
        QFETCH(QString, bank);
        // 400 deposits of 5 lines each make 2000 deposit lines, while the limit checked below is
        // 400 / 4 = 100 sequential reads.
        constexpr int many = 400;
        // Deposits of other cheques, five to a deposit, as the books hold them.
        base->exec(QString("execute block as declare variable n integer = 1; begin while (n <= %1) do begin "
                           "insert into %2 (LG, DATEJOURNE, TOTAL) values (:n, '2026-03-02', 0); "
                           "insert into %2DETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT%3) "
                           "select :n, :n * 5 + r, 1, 1000 + :n * 5 + r%4 from (select 0 r from rdb$database "
                           "union all select 1 from rdb$database union all select 2 from rdb$database "
                           "union all select 3 from rdb$database union all select 4 from rdb$database); "
                           "n = n + 1; end end")
                       .arg(many)
                       .arg(deposits, bank, bank.isEmpty() ? QString() : QStringLiteral(", 'BIAT'")));
        base->exec("insert into CLIENTREG (NREGLEMENT, DATELE) values (1, '2026-03-01')");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, ECHEANCE) values (1, 1, ?, 10, '2026-04-01')",
                   {nature});
        // Sums the sequential record reads of the current attachment from the Firebird monitoring
        // tables.
        const QString read = "select sum(R.MON$RECORD_SEQ_READS) from MON$RECORD_STATS R join MON$ATTACHMENTS A"
                             " on A.MON$STAT_ID = R.MON$STAT_ID where A.MON$ATTACHMENT_ID = current_connection";
        const qint64 before = base->value(read).toLongLong();
        base->exec("update CLIENTREGDETAIL set MOTANT = 12 where LG = 1");
        // The update must read fewer than 100 rows one by one; scanning the 2000 deposit lines
        // would exceed that, and the failure message reports the count.
        QVERIFY2(base->value(read).toLongLong() - before < many / 4,
                 qPrintable(QString("%1 rows read one by one").arg(base->value(read).toLongLong() - before)));
    }
};

QTEST_MAIN(TestKeptFigures)
#include "tst_keptfigures.moc"
