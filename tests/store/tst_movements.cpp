/*
 * Checks the database's own arithmetic against figures worked out by hand: totals kept on payments
 * and invoices, the situation and balance procedures of customers and suppliers, statement lines,
 * bank and cash statements, authorisations and guarantees in force, and the two initialisation
 * procedures. init and cleanup give every test and every data row a fresh TestDatabase.
 * customerScenario, unpaidScenario, supplierScenario and depositCheque write the shared rows;
 * unpaidScenario relies on customer 1 and credit note 5 from customerScenario, so it must follow
 * it. compareBalances compares each balance procedure with the sums of the matching view.
 */
#include "TestDatabase.h"

#include <QDate>
#include <QTest>

// The database's own arithmetic: payment totals, settled amounts, party situations,
// bank and cash statements, the state of authorisations, and the initialisations.
// Every expected figure below was worked out by hand from the rows the test writes.
class TestMovements : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    // Parses an ISO date such as "2026-03-01"; a malformed string gives an invalid QDate.
    static QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

    // The three figures SITUATIONCLIENT and SITUATIONFRS return, in the order they are selected.
    struct Situation {
        double solde, encours, echeance;
    };
    // Calls SITUATIONCLIENT for one customer at one date and reads the first row it returns.
    Situation situationClient(int client, const char *date)
    {
        QSqlQuery q = base->exec("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONCLIENT(?, ?)", {client, d(date)});
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    }

    // Customer 1: opening balance 500 on 1 January, invoices of 1 200 and 800, a credit
    // note of 150, payment 1 of 300 cash with a discount of 10 and a cheque of 900 due on
    // 15 April, allocated to invoice 10.
    void customerScenario()
    {
        // The opening balance of 500 counts from 1 January, which is why the "before the opening
        // balance" row expects 0.
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT, DATEREPORT, REGLEMENT, REGSOLDEINITIAL) "
                   "values (1, 'Dar d''Or', 500, ?, 0, 0)",
                   {d("2026-01-01")});
        base->exec("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE, REFERENCE) values (10, 1, ?, 1200, 0, 'F-10')",
                   {d("2026-02-01")});
        base->exec("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) values (11, 1, ?, 800, 0)",
                   {d("2026-02-15")});
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL) values (5, 1, ?, 150)", {d("2026-02-20")});
        // Payment 1 carries two lines: 300 cash with 10 of discount, and a 900 cheque due on 15
        // April.
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, REPORT, SOLDEINITIAL) values (1, 1, ?, 0, 'N')",
                   {d("2026-03-01")});
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, PIECE) "
                   "values (1, 1, 'Espèce', 300, 10, 'Espèces')");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, ECHEANCE, PIECE) "
                   "values (1, 2, 'Chèque', 900, 0, ?, 'Chq 4471')",
                   {d("2026-04-15")});
        // The allocation sets the invoice's settled amount to 1200; customerSituation checks that
        // it does not also lower the balance a second time.
        base->exec("insert into CLIENTREGFACT (NREGLEMENT, NFACTURE, IMPUTATION, MONTANTFACTURE) values (1, 10, 1200, 1200)");
    }

    // Payment line `lg` (a cheque) deposited in a deposit of its own on `date`, as the
    // deposit rules write it.
    void depositCheque(int lg, const char *date)
    {
        // The deposit takes the payment line's number, so its number and its only detail line both
        // equal lg.
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (?, 'BQ1', ?)", {lg, d(date)});
        base->exec("update CLIENTREGDETAIL set ETATPIECE = 'Versé' where LG = ?", {lg});
        // The deposit line copies the payment line's amount, and LGREGLEMENT ties it back to line
        // lg; lg is bound three times for LGVERSEMENT, LG and the where clause.
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT) "
                   "select ?, ?, MOTANT, LG from CLIENTREGDETAIL where LG = ?",
                   {lg, lg, lg});
    }

    // Then a cheque of 400 comes back unpaid (payment 2), 250 of it is regularised in
    // cash by payment 3, which also uses the credit note.
    void unpaidScenario()
    {
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (2, 1, ?)", {d("2026-03-20")});
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, PIECE) "
                   "values (2, 3, 'Impayé', 400, 0, 'Chq 5120 impayé')");
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (3, 1, ?)", {d("2026-03-25")});
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (3, 4, 'Espèce', 250, 0)");
        // NUMEROAVOIR '5' points at the credit note of customerScenario, which
        // unpaidItemsAndCreditNotesCountOnce checks is not counted twice.
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, NUMEROAVOIR) "
                   "values (3, 5, 'Avoir', 150, 0, '5')");
        base->exec("insert into CLIENTREGIMPAYE (NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT) values (2, 3, 3, 250)");
    }

private slots:
    void init() { base = std::make_unique<TestDatabase>(); }
    void cleanup() { base.reset(); }

    void paymentTotalsFollowTheirLines_data()
    {
        QTest::addColumn<QString>("payments");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("amount");
        QTest::newRow("customers") << "CLIENTREG" << "CLIENTREGDETAIL" << "MOTANT";
        QTest::newRow("suppliers") << "FRSREG" << "FRSREGDETAIL" << "MONTANT";
    }

    // Runs once for customers and once for suppliers, since their line amount columns are spelled
    // differently.
    void paymentTotalsFollowTheirLines()
    {
        QFETCH(QString, payments);
        QFETCH(QString, lines);
        QFETCH(QString, amount);
        for (int n : {1, 2})
            base->exec(QString("insert into %1 (NREGLEMENT) values (?)").arg(payments), {n});
        const QString insert = QString("insert into %1 (NREGLEMENT, LG, %2, REMISE) values (?, ?, ?, ?)").arg(lines, amount);
        base->exec(insert, {1, 1, 100.125, 5});
        base->exec(insert, {1, 2, 50.5, 0});
        base->exec(insert, {2, 3, 70, 1.5});
        auto totals = [&](int n) {
            QSqlQuery q = base->exec(QString("select TOTALREG, TOTALREMISE from %1 where NREGLEMENT = ?").arg(payments), {n});
            q.next();
            return std::pair{q.value(0).toDouble(), q.value(1).toDouble()};
        };
        QCOMPARE_MONEY(totals(1).first, 150.625);
        QCOMPARE_MONEY(totals(1).second, 5);

        base->exec(QString("update %1 set %2 = 60 where LG = 2").arg(lines, amount));
        QCOMPARE_MONEY(totals(1).first, 160.125);

        // A line moved to the other payment leaves one total and joins the other.
        base->exec(QString("update %1 set NREGLEMENT = 2 where LG = 1").arg(lines));
        QCOMPARE_MONEY(totals(1).first, 60);
        QCOMPARE_MONEY(totals(1).second, 0);
        QCOMPARE_MONEY(totals(2).first, 170.125);
        QCOMPARE_MONEY(totals(2).second, 6.5);

        base->exec(QString("delete from %1 where NREGLEMENT = 2").arg(lines));
        // Deleting every line of payment 2 brings both of its totals back to zero, not to a stale
        // value.
        QCOMPARE_MONEY(totals(2).first, 0);
        QCOMPARE_MONEY(totals(2).second, 0);
    }

    void settledAmountFollowsAllocations_data()
    {
        QTest::addColumn<QString>("invoices");
        QTest::addColumn<QString>("allocations");
        QTest::newRow("customers") << "CLIFACTURE" << "CLIENTREGFACT";
        QTest::newRow("suppliers") << "FRSFACTURE" << "FRSREGFACT";
    }

    // Invoice 10 starts with 100 already settled; the allocations add to that base and removing
    // them returns to it.
    void settledAmountFollowsAllocations()
    {
        QFETCH(QString, invoices);
        QFETCH(QString, allocations);
        base->exec(QString("insert into %1 (NFACTURE, TOTAL, REGLE) values (10, 1000, 100)").arg(invoices));
        base->exec(QString("insert into %1 (NFACTURE, TOTAL) values (11, 500)").arg(invoices));
        auto regle = [&](int n) {
            return base->value(QString("select REGLE from %1 where NFACTURE = ?").arg(invoices), {n}).toDouble();
        };
        const QString insert = QString("insert into %1 (NREGLEMENT, NFACTURE, IMPUTATION) values (?, ?, ?)").arg(allocations);
        base->exec(insert, {1, 10, 600});
        base->exec(insert, {2, 10, 250.25});
        // 100 + 600 + 250.25 = 950.25.
        QCOMPARE_MONEY(regle(10), 950.25);

        base->exec(QString("update %1 set IMPUTATION = 200 where NREGLEMENT = 1").arg(allocations));
        // The first allocation drops from 600 to 200: 100 + 200 + 250.25 = 550.25.
        QCOMPARE_MONEY(regle(10), 550.25);

        base->exec(QString("update %1 set NFACTURE = 11 where NREGLEMENT = 2").arg(allocations));
        // Moving the 250.25 allocation to invoice 11 takes it off invoice 10 (300) and adds it to
        // invoice 11.
        QCOMPARE_MONEY(regle(10), 300);
        QCOMPARE_MONEY(regle(11), 250.25);

        base->exec(QString("delete from %1").arg(allocations));
        // With every allocation removed, invoice 10 is back at its starting 100 and invoice 11
        // reads 0.
        QCOMPARE_MONEY(regle(10), 100);
        QCOMPARE_MONEY(regle(11), 0);
    }

    void customerSituation_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("echeance");
        // 500 + 1 200 (opening balance and first invoice)
        QTest::newRow("before the second invoice") << "2026-02-10" << 1700.0 << 0.0;
        // 500 + 1 200 + 800 − 150 − 300 − 10 − 900; the cheque falls due on 15 April
        QTest::newRow("after the payment") << "2026-03-10" << 1140.0 << 900.0;
        // The balance does not change after 15 April, but the cheque no longer counts as falling
        // due.
        QTest::newRow("after the cheque's due date") << "2026-05-01" << 1140.0 << 0.0;
        // Every movement, the opening balance included, is dated after this date, so all three
        // figures are zero.
        QTest::newRow("before the opening balance") << "2025-12-31" << 0.0 << 0.0;
    }

    void customerSituation()
    {
        QFETCH(QString, date);
        QFETCH(double, solde);
        QFETCH(double, echeance);
        customerScenario();
        const Situation s = situationClient(1, qPrintable(date));
        QCOMPARE_MONEY(s.solde, solde);
        QCOMPARE_MONEY(s.echeance, echeance);
        // customerScenario writes no unpaid item, so the unpaid figure is 0 at every date.
        QCOMPARE_MONEY(s.encours, 0);
        // The allocation moved the payment onto the invoice; it is not a second payment.
        QCOMPARE_MONEY(base->value("select REGLE from CLIFACTURE where NFACTURE = 10").toDouble(), 1200);
    }

    void chequePositionAtDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("encours");
        QTest::addColumn<double>("echeance");
        QTest::addColumn<double>("portefeuille");
        // The cheque of 900 due on 15 April: received on 1 March, deposited on 1 April,
        // credited on the 8th, returned unpaid on the 12th and owed again from then.
        QTest::newRow("in the portfolio, before its deposit") << "2026-03-20" << 1140.0 << 0.0 << 900.0 << 900.0;
        // Once deposited on 1 April the cheque leaves the portfolio, but it still counts as
        // falling due until its value date.
        QTest::newRow("at the bank, after its deposit") << "2026-04-03" << 1140.0 << 0.0 << 900.0 << 0.0;
        QTest::newRow("paid, after its value date") << "2026-04-09" << 1140.0 << 0.0 << 0.0 << 0.0;
        // The 900 returned unpaid is owed again: 1140 + 900 = 2040, and 900 of it is an unpaid
        // item.
        QTest::newRow("returned, after its notice") << "2026-04-13" << 2040.0 << 900.0 << 0.0 << 0.0;
    }

    // Where a cheque stood at each date, as the payment screen's situation and the
    // balances read it, whatever its state today.
    void chequePositionAtDate()
    {
        QFETCH(QString, date);
        QFETCH(double, solde);
        QFETCH(double, encours);
        QFETCH(double, echeance);
        QFETCH(double, portefeuille);
        customerScenario();
        // The deposit, its value date of 8 April and its notice date of 12 April frame the four
        // dated rows.
        depositCheque(2, "2026-04-01");
        base->exec("update VERSEMENTCHEQUEDETAIL set DATEVALEUR = ?, DATEPREAVIS = ? where LGREGLEMENT = 2",
                   {d("2026-04-08"), d("2026-04-12")});
        // Payment 4 records the return as an unpaid line of 900 on the notice date.
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (4, 1, ?)", {d("2026-04-12")});
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, PIECE) "
                   "values (4, 6, 'Impayé', 900, 0, 'Chq 4471 impayé')");

        const Situation s = situationClient(1, qPrintable(date));
        QCOMPARE_MONEY(s.solde, solde);
        QCOMPARE_MONEY(s.encours, encours);
        QCOMPARE_MONEY(s.echeance, echeance);
        // Only customer 1 exists, so the first row of SOLDES_CLIENT is its own and must give the
        // same figures as SITUATIONCLIENT.
        QSqlQuery q = base->exec("select SOLDE, ENCOURS, NECHU, RESTE from SOLDES_CLIENT(?)", {d(qPrintable(date))});
        QVERIFY(q.next());
        QCOMPARE_MONEY(q.value(0).toDouble(), solde);
        QCOMPARE_MONEY(q.value(1).toDouble(), encours);
        QCOMPARE_MONEY(q.value(2).toDouble(), echeance);
        // What is left once the balance and the unpaid item are taken off is what the portfolio held.
        QCOMPARE_MONEY(q.value(3).toDouble() - solde - encours, portefeuille);
    }

    void unpaidItemAtDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("client");
        QTest::addColumn<double>("fournisseur");
        // The customer's 400 returned on 20 March, 250 regularised on the 25th, marked
        // regularised on 5 April, then 100 more on the 10th; the supplier's 600 of 20 March
        // marked regularised on 1 April.
        QTest::newRow("before the return") << "2026-03-19" << 0.0 << 0.0;
        // From 20 March the whole 400 and 600 are owed.
        QTest::newRow("owed again") << "2026-03-22" << 400.0 << 600.0;
        // After payment 3 on the 25th, 400 − 250 = 150 remains.
        QTest::newRow("partly regularised") << "2026-03-31" << 150.0 << 600.0;
        QTest::newRow("the supplier's marked regularised") << "2026-04-02" << 150.0 << 0.0;
        QTest::newRow("marked regularised") << "2026-04-06" << 0.0 << 0.0;
        // Payment 5 brings 100 more on 10 April, after the item was marked regularised on 5 April,
        // and the figure stays at 0.
        QTest::newRow("a regularisation after the mark") << "2026-04-12" << 0.0 << 0.0;
    }

    // What was still owed on an unpaid item at a date, whatever was regularised since.
    void unpaidItemAtDate()
    {
        QFETCH(QString, date);
        QFETCH(double, client);
        QFETCH(double, fournisseur);
        customerScenario();
        unpaidScenario();
        // The supplier's opening balance, invoice, credit note and bill payment are needed
        // alongside the customer's rows.
        supplierScenario();
        base->exec("update CLIENTREGDETAIL set DATEREGIMPAYE = ? where LG = 3", {d("2026-04-05")});
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (5, 1, ?)", {d("2026-04-10")});
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (5, 7, 'Espèce', 100, 0)");
        base->exec("insert into CLIENTREGIMPAYE (NREGLEMENT, LG, NREGLEMENTENCOURS, MONTANT) values (2, 3, 5, 100)");
        // The supplier's unpaid line of 600 is written with its regularisation date already set,
        // so it counts only from 20 March to 1 April.
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, DATELE) values (2, 1, ?)", {d("2026-03-20")});
        base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, DATEREGIMPAYE) "
                   "values (2, 2, 'Impayé', 600, 0, ?)",
                   {d("2026-04-01")});

        const QDate at = d(qPrintable(date));
        // Each date is read from the situation procedure and from the balance procedure, for both
        // customer and supplier, and all must agree.
        QCOMPARE_MONEY(situationClient(1, qPrintable(date)).encours, client);
        QCOMPARE_MONEY(base->value("select ENCOURS from SOLDES_CLIENT(?)", {at}).toDouble(), client);
        QCOMPARE_MONEY(base->value("select VENCOURS from SITUATIONFRS(1, ?)", {at}).toDouble(), fournisseur);
        QCOMPARE_MONEY(base->value("select ENCOURS from SOLDES_FOURNIS(?)", {at}).toDouble(), fournisseur);
    }

    void unpaidItemsAndCreditNotesCountOnce()
    {
        customerScenario();
        unpaidScenario();
        // 1 140 + 400 owed again − 250 regularised; the credit note line adds nothing.
        const Situation s = situationClient(1, "2026-03-31");
        QCOMPARE_MONEY(s.solde, 1290);
        QCOMPARE_MONEY(s.encours, 150);
        // The 900 cheque due on 15 April still counts as falling due on 31 March.
        QCOMPARE_MONEY(s.echeance, 900);

        QSqlQuery q = base->exec("select RREGLEMENT, RLG, RMONTANT, RREGLE from REGIMPAYE(1, null)");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE_MONEY(q.value(2).toDouble(), 400);
        QCOMPARE_MONEY(q.value(3).toDouble(), 250);
        QVERIFY(!q.next());

        // Fully regularised: no longer offered, except to the payment that regularised it.
        base->exec("update CLIENTREGIMPAYE set MONTANT = 400");
        QCOMPARE(base->value("select count(*) from REGIMPAYE(1, null)").toInt(), 0);
        QCOMPARE(base->value("select count(*) from REGIMPAYE(1, 3)").toInt(), 1);
    }

    void customerStatementLines()
    {
        customerScenario();
        unpaidScenario();
        // The statement's opening balance: kinds 5 and 6 aside, before 10 February.
        QCOMPARE_MONEY(base->value("select sum(DEBIT - CREDIT) from SITUATION_CLIENT "
                                   "where CLIENT = 1 and DATEE < ? and TYPEE not in (5, 6)",
                                   {d("2026-02-10")})
                           .toDouble(),
                       1700);
        // Listed lines: two invoices, the credit note, cash, discount, cheque, unpaid, cash.
        QSqlQuery q = base->exec("select TYPEE, DEBIT, CREDIT, DATEEECHE from SITUATION_CLIENT "
                                 "where CLIENT = 1 and TYPEE not in (3, 5, 6) order by DATEE, TYPEE, DEBIT, CREDIT");
        // Rows are sorted by date, kind, debit and credit, so the three lines of 1 March come out
        // as kind 4, then 7, then 8.
        QList<std::tuple<int, double, double>> rows;
        while (q.next()) {
            rows << std::tuple{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()};
            // The cheque row, kind 7, also carries its due date of 15 April.
            if (q.value(0).toInt() == 7)
                QCOMPARE(q.value(3).toDate(), d("2026-04-15"));
        }
        // Only one credit of 150 appears, the credit note itself; the credit note line of payment
        // 3 adds no row among the kinds listed.
        const QList<std::tuple<int, double, double>> expected = {
            {2, 1200, 0}, {2, 800, 0}, {1, 0, 150}, {4, 0, 300}, {7, 0, 900}, {8, 0, 10}, {4, 400, 0}, {4, 0, 250},
        };
        QCOMPARE(rows, expected);
    }

    // Supplier 1: opening balance 300, an invoice of 2 000, a credit note of 100, payment 1
    // by a bill of 1 500 due on 31 May with a discount of 20, allocated to the invoice.
    void supplierScenario()
    {
        base->exec("insert into FOURNIS (FOURNIS, REPORT, DATEREPORT) values (1, 300, ?)", {d("2026-01-01")});
        base->exec("insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REGLE) values (1, 1, ?, 2000, 0)",
                   {d("2026-02-01")});
        base->exec("insert into FRSAVOIR (NUMERO, FOURNIS, DATELE, TOTAL) values (1, 1, ?, 100)", {d("2026-02-05")});
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, DATELE) values (1, 1, ?)", {d("2026-03-01")});
        base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, ECHEANCE) "
                   "values (1, 1, 'Effet', 1500, 20, ?)",
                   {d("2026-05-31")});
        // The allocation of 1520 is the 1500 bill plus its 20 of discount.
        base->exec("insert into FRSREGFACT (NREGLEMENT, NFACTURE, IMPUTATION) values (1, 1, 1520)");
    }

    // Every party's balance at the date, from the figures kept per payment and from every
    // movement, row by row; `due` and `rest` are a movement's part of NECHU and RESTE, where
    // DATE_D stands for the date.
    void compareBalances(const QString &date, const QString &procedure, const QString &view, const QString &party,
                         QString due, QString rest)
    {
        // A date literal that is substituted for DATE_D in the due and rest expressions.
        const QString at = QString("cast('%1' as date)").arg(date);
        QSqlQuery kept =
            base->exec(QString("select %1, DEBIT, CREDIT, SOLDE, ENCOURS, NECHU, RESTE from %2(?) order by 1")
                           .arg(party, procedure),
                       {d(qPrintable(date))});
        // The recount groups the view's rows up to the date by party, in the same column order as
        // the procedure, with due and rest substituted. They are taken by value, so replace alters
        // only these copies.
        QSqlQuery all = base->exec(QString("select %1, sum(DEBIT), sum(CREDIT), sum(DEBIT - CREDIT), sum(ENCOURS), "
                                           "sum(%3), sum(%4) from %2 where DATEE <= ? group by %1 order by 1")
                                       .arg(party, view, due.replace("DATE_D", at), rest.replace("DATE_D", at)),
                                   {d(qPrintable(date))});
        // Both queries are ordered by party, so each recounted party must have a kept row at the
        // same position, with all seven columns equal. The check after the loop catches a kept row
        // with no recount.
        while (all.next()) {
            QVERIFY2(kept.next(), qPrintable(procedure + " misses a party at " + date));
            for (int i = 0; i < 7; ++i)
                QCOMPARE_MONEY(kept.value(i).toDouble(), all.value(i).toDouble());
        }
        QVERIFY2(!kept.next(), qPrintable(procedure + " has a party too many at " + date));
    }

    void supplierSituationMirrorsTheCustomer()
    {
        supplierScenario();
        QSqlQuery q = base->exec("select VSOLDE, VENCOURS, VECHEANCE from SITUATIONFRS(1, ?)", {d("2026-03-15")});
        QVERIFY(q.next());
        // What was paid to the supplier less what it invoiced: 100 + 1 500 + 20 − 300 − 2 000.
        QCOMPARE_MONEY(q.value(0).toDouble(), -680);
        QCOMPARE_MONEY(q.value(1).toDouble(), 0);
        // The 1500 bill, due on 31 May, still counts as falling due on 15 March.
        QCOMPARE_MONEY(q.value(2).toDouble(), 1500);
    }

    void balancesOfAllParties_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("before the opening balances") << "2025-12-31";
        QTest::newRow("before the second invoice") << "2026-02-10";
        QTest::newRow("an unpaid item before its regularisation") << "2026-03-22";
        QTest::newRow("instruments held") << "2026-03-31";
        QTest::newRow("a cheque deposited, paid before its due date") << "2026-04-12";
        QTest::newRow("after every due date") << "2026-06-30";
    }

    // The balance reports read figures the write rules keep per payment: they must equal
    // the sums of the movements whatever was written, changed or removed since.
    void balancesOfAllParties()
    {
        QFETCH(QString, date);
        customerScenario();
        unpaidScenario();
        supplierScenario();
        // An unmarked supplier unpaid line of 600 from 20 March adds an unpaid figure on the
        // supplier side.
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, DATELE) values (2, 1, ?)", {d("2026-03-20")});
        base->exec(
            "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE) values (2, 2, 'Impayé', 600, 0)");
        // The same customer and supplier comparison is run after each batch of changes, so kept
        // figures must follow updates, moves and deletes, not only inserts.
        auto compareAll = [&] {
            // A customer's instrument falls due while unsettled, and is held until it leaves
            // the portfolio.
            compareBalances(
                date, "SOLDES_CLIENT", "SITUATION_CLIENT", "CLIENT",
                "case when TYPEE = 7 and DATEEECHE > DATE_D and (DATEDENOUEMENT is null or DATEDENOUEMENT > DATE_D) "
                "then CREDIT else 0 end",
                "DEBIT - CREDIT + ENCOURS + "
                "case when DATESORTIE is null or DATESORTIE > DATE_D then ECHEANCE else 0 end");
            // A supplier is listed with any movement: the plain sum of its figures.
            compareBalances(date, "SOLDES_FOURNIS", "SITUATION_FOURNIS", "FOURNIS",
                            "case when TYPEE = 7 and DATEEECHE > DATE_D then DEBIT else 0 end",
                            "DEBIT + CREDIT + ECHEANCE + ENCOURS");
        };
        compareAll();
        // On 31 March the customer's balance is also checked against the hand figure of 1290 from
        // unpaidItemsAndCreditNotesCountOnce.
        if (date == "2026-03-31")
            QCOMPARE_MONEY(base->value("select SOLDE from SOLDES_CLIENT(?)", {d("2026-03-31")}).toDouble(), 1290);

        // The cheque deposited on 5 April and paid on the 10th, a line moved to another
        // payment, one removed, the unpaid item fully regularised, the supplier's unpaid
        // item regularised.
        depositCheque(2, "2026-04-05");
        base->exec("update VERSEMENTCHEQUEDETAIL set DATEVALEUR = ? where LGREGLEMENT = 2", {d("2026-04-10")});
        base->exec("update CLIENTREGDETAIL set NREGLEMENT = 3 where LG = 1");
        base->exec("delete from CLIENTREGDETAIL where LG = 4");
        base->exec("update CLIENTREGIMPAYE set MONTANT = 400");
        base->exec("update FRSREGDETAIL set DATEREGIMPAYE = ? where LG = 2", {d("2026-04-01")});
        compareAll();
        // The deposit moved to 1 April, then its line removed: the cheque is back in the portfolio.
        // The unpaid item marked regularised on 28 March, its regularising payment moved to the 30th.
        base->exec("update VERSEMENTCHEQUE set DATEJOURNE = ?", {d("2026-04-01")});
        base->exec("update CLIENTREGDETAIL set DATEREGIMPAYE = ? where LG = 3", {d("2026-03-28")});
        base->exec("update CLIENTREG set DATELE = ? where NREGLEMENT = 3", {d("2026-03-30")});
        compareAll();
        base->exec("delete from VERSEMENTCHEQUEDETAIL");
        base->exec("update CLIENTREGDETAIL set ETATPIECE = null where LG = 2");
        compareAll();
        // Removing every regularisation and every supplier line leaves the comparison to run on
        // what remains.
        base->exec("delete from CLIENTREGIMPAYE");
        base->exec("delete from FRSREGDETAIL");
        compareAll();
    }

    void bankStatement()
    {
        // The deposit on BQ2 is not listed by RELEVE_COMPTE('BQ1').
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, MONTANT, DATE_VERSEMENT) values (1, 'BQ1', 1000, ?)", {d("2026-01-05")});
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, MONTANT, DATE_VERSEMENT) values (2, 'BQ2', 999, ?)", {d("2026-01-05")});
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) values (1, 'BQ1', ?)", {d("2026-01-10")});
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, NUMEROCHEQUE) values (1, 7, 500, '4471')");
        // The bill deposited on 12 January comes back with a return date of 20 February, which
        // gives a DATE_PREAVIS on its kind 3 row and a kind 10 row crediting the 300.
        base->exec("insert into VERSEMENTEFFET (LG, CODECOMPTE, DATEJOURNE, TYPEE) values (1, 'BQ1', ?, '2')", {d("2026-01-12")});
        base->exec("insert into VERSEMENTEFFETDETAIL (LGVERSEMENT, LG, MONTANT, BANQUETIRE, DATERETOUR) "
                   "values (1, 8, 300, 'STB', ?)",
                   {d("2026-02-20")});
        base->exec("insert into IMPUTATION_FRAIS (LG, CODE_COMPTE, MONTANT, DATE_IMPUTATION) values (1, 'BQ1', 12.5, ?)", {d("2026-01-15")});
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, MONTANT, DATE_EMISSION, NUMERO_CHEQUE) "
                   "values (1, 'BQ1', 200, ?, '15')",
                   {d("2026-01-20")});
        base->exec("insert into EMISSION_EFFET (LG, CODE_COMPTE, MONTANT, DATE_EMISSION) values (1, 'BQ1', 150, ?)", {d("2026-01-25")});
        base->exec("insert into RETRET (LG, CODE_COMPTE, MONTANT, DATE_RETRET) values (1, 'BQ1', 100, ?)", {d("2026-01-28")});
        // EMISRECU '2' is listed as a debit of 50 and '1' as a credit of 80, as the expected rows
        // show.
        base->exec("insert into VIREMENT (LG, COMPTE, MONTANT, DATELE, EMISRECU) values (1, 'BQ1', 50, ?, '2')", {d("2026-02-01")});
        base->exec("insert into VIREMENT (LG, COMPTE, MONTANT, DATELE, EMISRECU) values (2, 'BQ1', 80, ?, '1')", {d("2026-02-02")});

        struct Row {
            int typee, nreglement, lgdetail;
            double debit, credit, solde;
        };
        // Running balance: 1000, +500 = 1500, +300 = 1800, −12.5 = 1787.5, −200 = 1587.5, −150 =
        // 1437.5, −100 = 1337.5, +50 = 1387.5, −80 = 1307.5, −300 = 1007.5.
        const QList<Row> expected = {
            {1, 1, 0, 1000, 0, 1000},  {2, 1, 7, 500, 0, 1500},   {3, 1, 8, 300, 0, 1800},
            {4, 1, 0, 0, 12.5, 1787.5}, {5, 1, 0, 0, 200, 1587.5}, {6, 1, 0, 0, 150, 1437.5},
            {7, 1, 0, 0, 100, 1337.5},  {8, 1, 0, 50, 0, 1387.5},  {8, 2, 0, 0, 80, 1307.5},
            {10, 1, 8, 0, 300, 1007.5}, // the bill returned unpaid
        };
        QSqlQuery q = base->exec("select TYPEE, NREGLEMENT, LGDETAIL, DEBIT, CREDIT, SOLDE, COMPTE, DATE_PREAVIS "
                                 "from RELEVE_COMPTE('BQ1')");
        for (const Row &row : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), row.typee);
            QCOMPARE(q.value(1).toInt(), row.nreglement);
            QCOMPARE(q.value(2).toInt(), row.lgdetail);
            QCOMPARE_MONEY(q.value(3).toDouble(), row.debit);
            QCOMPARE_MONEY(q.value(4).toDouble(), row.credit);
            QCOMPARE_MONEY(q.value(5).toDouble(), row.solde);
            QCOMPARE(q.value(6).toString().trimmed(), QStringLiteral("BQ1"));
            if (row.typee == 3)
                QCOMPARE(q.value(7).toDate(), d("2026-02-20"));
        }
        QVERIFY(!q.next());

        const QString carried = "select sum(debit-credit) as solde from RELEVE_COMPTE(?) where datele < ?";
        // Before 15 January only the three deposits count: 1000 + 500 + 300 = 1800.
        QCOMPARE_MONEY(base->value(carried, {"BQ1", d("2026-01-15")}).toDouble(), 1800);
        // No movement is dated before 31 December 2025, so the sum has no rows and reads null
        // rather than 0.
        QVERIFY(base->value(carried, {"BQ1", d("2025-12-31")}).isNull());
        // The movements view up to 20 January gives the same 1587.5 as the statement's running
        // balance at the cheque issued that day.
        QCOMPARE_MONEY(base->value("select sum(DEBIT - CREDIT) from MVTCOMPTEBANCAIRE where CODE_COMPTE = 'BQ1' and DATEE <= ?",
                                   {d("2026-01-20")})
                           .toDouble(),
                       1587.5);
    }

    void cashStatement()
    {
        base->exec("insert into ALIMENTATION_CAISSE (LG, CODE_CAISSE, DATE_ALIMENTATION, MONTANT, LIBELLE) "
                   "values (1, 'Caisse Centrale', ?, 1000, 'Alimentation')",
                   {d("2026-01-02")});
        base->exec("insert into DEPENSE (LG, CODE_CAISSE, LIBELLE, MONTANT, DATE_IMPUTATION) "
                   "values (1, 'Caisse Centrale', 'Fournitures', 200, ?)",
                   {d("2026-01-02")});
        base->exec("insert into DEPENSE (LG, CODE_CAISSE, LIBELLE, MONTANT, DATE_IMPUTATION) "
                   "values (2, 'Caisse Centrale', 'Taxi', 50.5, ?)",
                   {d("2026-01-05")});
        base->exec("insert into DEPENSE (LG, CODE_CAISSE, LIBELLE, MONTANT, DATE_IMPUTATION) "
                   "values (3, 'Caisse Dépôt', 'Café', 9, ?)",
                   {d("2026-01-05")});
        // The expense of 9 from 'Caisse Dépôt' is not listed for 'Caisse Centrale'.
        QSqlQuery q = base->exec("select TYPEE, DEBIT, CREDIT, SOLDE, LIBELLE from RELEVE_CAISSE('Caisse Centrale')");
        // 1000 supplied, then 1000 − 200 = 800 and 800 − 50.5 = 749.5; on 2 January the supply
        // comes before the expense.
        const QList<std::tuple<int, double, double, double>> expected = {
            {1, 1000, 0, 1000}, {2, 0, 200, 800}, {2, 0, 50.5, 749.5}};
        for (const auto &[typee, debit, credit, solde] : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), typee);
            QCOMPARE_MONEY(q.value(1).toDouble(), debit);
            QCOMPARE_MONEY(q.value(2).toDouble(), credit);
            QCOMPARE_MONEY(q.value(3).toDouble(), solde);
        }
        QVERIFY(!q.next());
    }

    void authorisationsInForce()
    {
        base->exec("insert into AUTORISATION (LG, COMPTE, DATE_AUTORISATION, MONTANT_AUTORISE, MONTANT_BLOQUE, DATE_ECHEANCE) "
                   "values (1, 'BQ1', ?, 10000, 2000, ?)",
                   {d("2026-01-01"), d("2026-12-31")});
        base->exec("insert into AUTORISATION (LG, COMPTE, DATE_AUTORISATION, MONTANT_AUTORISE, MONTANT_BLOQUE, DATE_ECHEANCE) "
                   "values (2, 'BQ1', ?, 5000, 0, ?)",
                   {d("2026-02-01"), d("2026-03-01")});
        base->exec("insert into CAUTION (LG, CODECOMPTE, DATEEFFET, DATEVALIDITE, MONTANCAUTION, MONTANTBLOQUE) "
                   "values (1, 'BQ1', ?, ?, 3000, 300)",
                   {d("2026-01-10"), d("2026-06-30")});
        auto reliquats = [&](const char *procedure, const char *date) {
            QSqlQuery q = base->exec(QString("select RRELIQUAT, RTYPE from %1(?, 'BQ1') order by rdate, recheance").arg(procedure),
                                     {d(date)});
            QList<double> values;
            while (q.next())
                values << q.value(0).toDouble();
            return values;
        };
        // On 15 February both authorisations are in force and read 10000 then 15000, the second
        // adding its 5000 to the first; the 2000 blocked does not lower either figure.
        QCOMPARE(reliquats("ETATAUTORISATION", "2026-02-15"), (QList<double>{10000, 15000}));
        // The second authorisation expired on 1 March, so only the first remains on 1 April.
        QCOMPARE(reliquats("ETATAUTORISATION", "2026-04-01"), (QList<double>{10000}));
        QCOMPARE(reliquats("ETATCAUTION", "2026-02-15"), (QList<double>{3000}));
        // The guarantee is valid until 30 June, so by 1 July none is listed.
        QCOMPARE(reliquats("ETATCAUTION", "2026-07-01"), (QList<double>{}));
    }

    void initialisations()
    {
        customerScenario();
        base->exec("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values ('AD', 'ADMIN', 'x')");
        base->exec("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values ('AD', 'Ouvrir')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE) values ('BQ1')");
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT, MONTANT) values ('BQ1', 1, '12', 'En circulation', 200)");
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, MONTANT, DATE_EMISSION) values (1, 'BQ1', 200, ?)", {d("2026-01-20")});
        auto count = [&](const char *table) { return base->value(QString("select count(*) from %1").arg(table)).toInt(); };

        // INITIALISATIONMVT empties the movement tables and keeps the customer, bank account,
        // cheque, users and their menus. SOCIETE is expected to hold one row that this test never
        // writes.
        base->exec("execute procedure INITIALISATIONMVT");
        for (const char *emptied : {"CLIFACTURE", "CLIAVOIR", "CLIENTREG", "CLIENTREGDETAIL", "CLIENTREGFACT", "EMISSION_CHEQUE"})
            QVERIFY2(count(emptied) == 0, emptied);
        for (const char *kept : {"CLIENT", "COMPTE_BANCAIRE", "CHEQUE", "UTILISATEUR", "UTILISATEURAUTORISATION", "SOCIETE"})
            QVERIFY2(count(kept) == 1, kept);
        // The kept cheque's state goes from 'En circulation' to 'Valable'.
        QCOMPARE(base->value("select ETAT from CHEQUE").toString(), QStringLiteral("Valable"));
        // What remains of the customer is its opening balance.
        QCOMPARE_MONEY(situationClient(1, "2026-12-31").solde, 500);

        // INITIALISATION then also empties customers, bank accounts and cheques, and still keeps
        // users, their menus and SOCIETE.
        base->exec("execute procedure INITIALISATION");
        for (const char *emptied : {"CLIENT", "COMPTE_BANCAIRE", "CHEQUE"})
            QVERIFY2(count(emptied) == 0, emptied);
        for (const char *kept : {"UTILISATEUR", "UTILISATEURAUTORISATION", "SOCIETE"})
            QVERIFY2(count(kept) == 1, kept);
    }
};

// Provides a main without a GUI application for this test object.
QTEST_GUILESS_MAIN(TestMovements)
#include "tst_movements.moc"
