/*
 * Tests the supplier payment object `ReglementFournisseur` without its screen, each test on a
 * fresh `TestDatabase` with `Clock` pinned to 10/03/2026. The helpers repeat the steps a payment
 * needs, in this order: append a row to the shared `Ifrsreg` dataset, open the payment, set
 * `FOURNIS`, then call `partyChosen`. Lines then go through `addLine`, `lineStarted`, field values
 * and `saveLine`, and invoices are allocated with `toggleMark` and `allocate`. Results are checked
 * by SQL straight on the tables, including the state of cheque leaves and the issues offered
 * through the `lineSaved` signal.
 */
#include "Clock.h"
#include "Dataset.h"
#include "EmissionFournisseur.h"
#include "EmissionOffre.h"
#include "MessageRecorder.h"
#include "Money.h"
#include "StoreError.h"
#include "SupplierPayments.h"
#include "TDataFinance.h"
#include "TestDatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// A supplier payment worked without its screen, on a supplier whose every figure is
// worked out by hand: an opening balance of 1 000,000 owed to it, invoices 1 (1 500,000)
// and 2 (700,000), a credit note of 200,000.
class TestReglementFournisseur : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Rebuilt by every `startPayment` call; `cleanup` drops it before the database it was built
    // on.
    std::unique_ptr<ReglementFournisseur> payment;
    // Fixed day that `init` gives to `Clock`, so dates the code takes as today can be compared
    // exactly.
    const QDate today{2026, 3, 10};

    Dataset &header() { return payment->header(); }
    Dataset &lines() { return payment->lines(); }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return base->value(sql, values); }
    // Reads `REGLE` of an invoice from the table itself, so each check sees what was stored.
    double regle(int invoice) { return value("select REGLE from FRSFACTURE where NFACTURE = ?", {invoice}).toDouble(); }

    // A payment as "Ajouter" starts it, for a supplier given by its code.
    void startPayment(int fournis)
    {
        // The previous payment is dropped first, so each call works on a new
        // `ReglementFournisseur`.
        payment.reset();
        Dataset &payments = base->module().datasets()["Ifrsreg"];
        // Closed and given its query again, so the reopened list holds the payments earlier steps
        // of the same test wrote.
        payments.close();
        payments.setSql("select * from FrsREG Order by nreglement");
        QVERIFY(payments.open());
        QVERIFY(payments.append());
        // The row is appended before the payment is built and opened, and `FOURNIS` is set on that
        // row before `partyChosen` fills the header from the supplier.
        payment = std::make_unique<ReglementFournisseur>(base->module());
        QVERIFY2(payment->open(), qPrintable(payment->lastError()));
        payments.setValue("FOURNIS", fournis);
        QVERIFY2(payment->partyChosen(), qPrintable(payment->lastError()));
    }

    // Adds and saves one line; `PIECE` is the nature and amount, e.g. "Espèce 400", and a failed
    // save fails the test.
    void saveLine(const QString &nature, double amount, const QVariantMap &more = {})
    {
        QVERIFY2(payment->addLine(), qPrintable(payment->lastError()));
        lines().setValue("PIECE", nature + " " + QString::number(amount));
        // Called after `PIECE` and before `NATURE` and `MONTANT`, the same order
        // `usedLeafIsRefused` uses by hand.
        payment->lineStarted();
        lines().setValue("NATURE", nature);
        lines().setValue("MONTANT", amount);
        // `QVariantMap` iterates in key order, so extra fields are set alphabetically after
        // `NATURE` and `MONTANT`.
        for (auto it = more.begin(); it != more.end(); ++it)
            lines().setValue(it.key(), it.value());
        QVERIFY2(payment->saveLine(), qPrintable(payment->lastError()));
    }

    // A cheque of 900,000 on account BT1, leaf `numero` of its book.
    void payByCheque(const QString &numero)
    {
        // Account `BT1` owns leaves 4505 and 4506, made in `init`; the 900 and the 15/04 due date
        // are what `chequeLineHoldsItsLeaf` reads back.
        saveLine("Chèque", 900, {{"COMPTE", "BT1"}, {"NUMEROPIECE", numero}, {"ECHEANCE", QDate(2026, 4, 15)}});
    }
    QString leafState(const QString &numero)
    {
        return value("select ETAT from CHEQUE where NUMEROCOMPTE = 'BT1' and NUMERO = ?", {numero}).toString();
    }

    void mark(int invoice)
    {
        // `find` gives a negative row when the invoice is not open, which the next check catches.
        const int row = payment->openInvoices().find({"NFACTURE"}, {invoice});
        QVERIFY(row >= 0);
        // Toggles the mark, so each invoice is marked once only.
        QVERIFY2(payment->toggleMark(row), qPrintable(payment->lastError()));
    }

    // Cash 400,000 and a cheque of 900,000 falling due on 15/04, allocated to invoice 2.
    void payInvoiceTwo()
    {
        // Total paid 400 + 900 = 1 300; invoice 2 takes 700 of it, leaving 600 unallocated. This
        // cheque names no account, so it takes no leaf.
        startPayment(3);
        saveLine("Espèce", 400, {{"LIBELLECOMPTE", "0401-22"}});
        saveLine("Chèque", 900, {{"ECHEANCE", QDate(2026, 4, 15)}, {"NUMEROPIECE", "7302"}});
        mark(2);
        QVERIFY2(payment->allocate(), qPrintable(payment->lastError()));
    }

private slots:
    void init()
    {
        // Pinned before the database is built, so every "today" the code reads is 10/03/2026.
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        // Supplier 3 carries `REPORT` 1 000 from 01/01; supplier 4 has no documents, so it can be
        // deleted and can pay with a leaf in `usedLeafIsRefused`.
        base->exec("insert into FOURNIS (FOURNIS, IDENTITE, ADRESSE, REPORT, DATEREPORT, REGLEMENT, REGSOLDEINITIAL) "
                   "values (3, 'Sotrapil', 'Zone industrielle, Sfax', 1000, '2026-01-01', 0, 0)");
        base->exec("insert into FOURNIS (FOURNIS, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL) "
                   "values (4, 'Sans Documents', 0, 0, 0)");
        base->exec("insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REGLE, IDENTITE) values "
                   "(1, 3, '2026-02-01', 1500, 0, 'Sotrapil')");
        base->exec("insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REGLE, IDENTITE) values "
                   "(2, 3, '2026-02-10', 700, 0, 'Sotrapil')");
        base->exec("insert into FRSAVOIR (NUMERO, FOURNIS, DATELE, TOTAL, IDENTITE) values "
                   "(1, 3, '2026-02-15', 200, 'Sotrapil')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BT1', 'BT', '0401-22')");
        // The book spans leaves 4505 to 4506, both inserted as "Valable".
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BT1', "
                   "'4505', '4506')");
        for (const char *n : {"4505", "4506"})
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BT1', 1, ?, 'Valable')",
                       {n});
    }
    void cleanup()
    {
        // The payment goes before the database, since it was built on that database's module.
        payment.reset();
        base.reset();
        // Clears the pinned day so it does not leak into other tests.
        Clock::setToday({});
    }

    // Owed: 1 000 + 1 500 + 700 − 200 = 3 000, nothing held.
    void supplierPickReadsTheSituation()
    {
        startPayment(3);
        QCOMPARE(header().value("IDENTITE").toString().trimmed(), QStringLiteral("Sotrapil"));
        QCOMPARE(header().value("ADRESSE").toString().trimmed(), QStringLiteral("Zone industrielle, Sfax"));
        QCOMPARE_MONEY(header().value("SOLDE").toDouble(), -3000);
        QCOMPARE_MONEY(header().value("ENCOURS").toDouble(), 0);
        QCOMPARE_MONEY(header().value("ECHEANCE").toDouble(), 0);
        QCOMPARE_MONEY(header().value("REPORT").toDouble(), 0);
        // Both invoices are unpaid; the credit note lowers the balance but is not an open invoice.
        QCOMPARE(payment->openInvoices().rowCount(), 2);
    }

    void paymentSettlesOneInvoiceAndCarriesTheRest()
    {
        payInvoiceTwo();
        const int first = payment->number();
        // 400 cash + 900 cheque = 1 300.
        QCOMPARE_MONEY(value("select TOTALREG from FRSREG where NREGLEMENT = ?", {first}).toDouble(), 1300);
        QCOMPARE_MONEY(regle(2), 700);
        QCOMPARE_MONEY(regle(1), 0);
        // 1 300 − 700 given to invoice 2 = 600 still to allocate.
        QCOMPARE_MONEY(value("select IMPUTATION from FRSREG where NREGLEMENT = ?", {first}).toDouble(), 600);
        QCOMPARE_MONEY(value("select MONTANTREGLE from FRSREGFACT where NREGLEMENT = ?", {first}).toDouble(), 700);
        // Invoice 2 is fully settled and leaves the list; invoice 1 remains.
        QCOMPARE(payment->openInvoices().rowCount(), 1);

        // The next payment carries the 600,000 left; the cheque is held until 15/04.
        startPayment(3);
        // The 600 left over by the first payment is carried.
        QCOMPARE_MONEY(header().value("REPORT").toDouble(), 600);
        // −3 000 + 1 300 paid = −1 700.
        QCOMPARE_MONEY(header().value("SOLDE").toDouble(), -1700);
        // The 900 cheque falls due on 15/04, after today.
        QCOMPARE_MONEY(header().value("ECHEANCE").toDouble(), 900);
        saveLine("Espèce", 50);
        // 600 carried + 50 cash = 650 to allocate.
        QCOMPARE_MONEY(value("select IMPUTATION from FRSREG where NREGLEMENT = ?", {payment->number()}).toDouble(),
                       650);
    }

    // Marked invoices receive only what is left: the first by date takes it all.
    void allocationSpendsOnlyWhatIsLeft()
    {
        startPayment(3);
        saveLine("Virement", 1300, {{"DTVIREMENT", today}});
        mark(1);
        mark(2);
        // Invoice 1 (1 500, dated 01/02) comes before invoice 2 (10/02); 1 300 does not cover it,
        // so it takes all and invoice 2 gets nothing.
        QVERIFY(payment->allocate());
        QCOMPARE_MONEY(regle(1), 1300);
        QCOMPARE_MONEY(regle(2), 0);
        QCOMPARE_MONEY(header().value("IMPUTATION").toDouble(), 0);
        // Undoes the allocation: its `FRSREGFACT` rows go and `REGLE` of invoice 1 returns to 0.
        QVERIFY(payment->cancelLastAllocation());
        QCOMPARE(value("select count(*) from FRSREGFACT where NREGLEMENT = ?", {payment->number()}).toInt(), 0);
        QCOMPARE_MONEY(regle(1), 0);
    }

    void chequeWithoutDueDateFallsDueOnThePaymentDate()
    {
        startPayment(3);
        // A cheque with no `ECHEANCE` and no account.
        saveLine("Chèque", 100);
        QCOMPARE(value("select ECHEANCE from FRSREGDETAIL where NREGLEMENT = ?", {payment->number()}).toDate(), today);
    }

    // 1 000 owed at the start; 300 of this payment put on it leaves 700.
    void openingBalanceTakesWhatThePaymentPutsOnIt()
    {
        startPayment(3);
        saveLine("Espèce", 500);
        QVERIFY(header().edit());
        // The header is put in edit before `MTREGSOLDE` is set, here 300 of the 1 000 opening
        // balance.
        header().setValue("MTREGSOLDE", 300.0);
        const std::optional<double> reste = payment->imputeOpeningBalance();
        QVERIFY2(reste, qPrintable(payment->lastError()));
        // 1 000 − 300 = 700 of the opening balance left.
        QCOMPARE_MONEY(*reste, 700);
        // 500 cash − 300 put on the opening balance = 200 still to allocate.
        QCOMPARE_MONEY(header().value("IMPUTATION").toDouble(), 200);
        QVERIFY(!payment->canImputeOpeningBalance());
        // Deleting a line cancels the allocation, which allows it again.
        QVERIFY(payment->deleteLine());
        QVERIFY(payment->canImputeOpeningBalance());
    }

    void duplicateCopiesTheLineLater()
    {
        startPayment(3);
        saveLine("Effet", 250, {{"ECHEANCE", QDate(2026, 4, 1)}, {"NUMEROPIECE", "EF-9"}});
        QVERIFY(lines().locate({"NATURE"}, {"Effet"}));
        QVERIFY2(payment->duplicateLine(30), qPrintable(payment->lastError()));
        QCOMPARE(value("select count(*) from FRSREGDETAIL where NREGLEMENT = ? and NATURE = 'Effet' and MONTANT = 250 "
                       "and NUMEROPIECE = 'EF-9' and ECHEANCE = '2026-05-01'",
                       {payment->number()})
                     .toInt(),
                 1);
    }

    // Nothing half-deleted: the supplier stays with what names it, and the message says what.
    void supplierStillNamedIsNotDeleted()
    {
        // Afterwards supplier 3 is named by 2 invoices, 1 credit note and 1 payment, the counts
        // the message gives.
        payInvoiceTwo();
        Dataset &suppliers = base->module().datasets()["Ifournisseur"];
        suppliers.close();
        QVERIFY(suppliers.open());
        QVERIFY(suppliers.locate({"FOURNIS"}, {3}));
        QVERIFY(!suppliers.remove());
        QCOMPARE(suppliers.lastError(), QStringLiteral("Suppression impossible : ce fournisseur est encore cité par 2 "
                                                       "factures, 1 avoir et 1 règlement."));
        QCOMPARE(value("select count(*) from FOURNIS where FOURNIS = 3").toInt(), 1);
        QVERIFY(suppliers.locate({"FOURNIS"}, {4}));
        // Supplier 4 is named by no row, so removal goes through.
        QVERIFY2(suppliers.remove(), qPrintable(suppliers.lastError()));
        QCOMPARE(value("select count(*) from FOURNIS where FOURNIS = 4").toInt(), 0);
    }

    // The leaf a cheque line names leaves "Valable" with the line and comes back without it.
    void chequeLineHoldsItsLeaf_data()
    {
        // An empty `operation` only saves the line; `etat4505` and `etat4506` are the states
        // expected afterwards.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("etat4505");
        QTest::addColumn<QString>("etat4506");

        QTest::newRow("saved") << ""
                               << "En circulation"
                               << "Valable";
        // The hold moves from 4505 to 4506.
        QTest::newRow("renumbered") << "renumber"
                                    << "Valable"
                                    << "En circulation";
        // Turning the line into cash or deleting it frees both leaves.
        QTest::newRow("made cash") << "cash"
                                   << "Valable"
                                   << "Valable";
        QTest::newRow("deleted") << "delete"
                                 << "Valable"
                                 << "Valable";
    }
    void chequeLineHoldsItsLeaf()
    {
        QFETCH(QString, operation);
        startPayment(3);
        payByCheque("4505");
        if (!operation.isEmpty()) {
            // Puts the saved cheque line back in edit before changing or deleting it.
            QVERIFY(payment->editLine());
            if (operation == "renumber")
                lines().setValue("NUMEROPIECE", "4506");
            if (operation == "cash")
                lines().setValue("NATURE", "Espèce");
            QVERIFY2(operation == "delete" ? payment->deleteLine() : payment->saveLine(),
                     qPrintable(payment->lastError()));
        }
        QTEST(leafState("4505"), "etat4505");
        QTEST(leafState("4506"), "etat4506");
        // At most one leaf is held here; when there is one, it must carry today's date, 900,
        // "Règl. " with the supplier's name, and the 15/04 due date.
        QSqlQuery leaf = base->exec("select DATELE, MONTANT, LIBELLE, ECHEANCE from CHEQUE where ETAT <> 'Valable'");
        if (leaf.next()) {
            QCOMPARE(leaf.value(0).toDate(), today);
            QCOMPARE_MONEY(leaf.value(1).toDouble(), 900);
            QCOMPARE(leaf.value(2).toString(), QStringLiteral("Règl. Sotrapil"));
            QCOMPARE(leaf.value(3).toDate(), QDate(2026, 4, 15));
        }
        // A leaf back in "Valable" keeps no amount.
        QCOMPARE(value("select count(*) from CHEQUE where ETAT = 'Valable' and MONTANT is not null").toInt(), 0);
    }

    // A leaf already used is refused, and the line is not written.
    void usedLeafIsRefused_data()
    {
        // `use` is SQL that spends leaf 4505 beforehand; empty means a payment of supplier 4 takes
        // it.
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("message");

        QTest::newRow("issued") << "insert into EMISSION_CHEQUE (LG, CODE_COMPTE, MONTANT, NUMERO_CHEQUE, "
                                   "DATE_EMISSION) values (7, 'BT1', 50, '4505', '2026-03-01')"
                                << "Le chèque N° 4505 du compte BT1 est déjà émis (émission N° 7).";
        QTest::newRow("cancelled") << "insert into CHEQUE_ANNULER (LG, CODE_COMPTE, NUMEROCHEQUE) values (2, 'BT1', "
                                      "'4505')"
                                   << "Le chèque N° 4505 du compte BT1 est annulé (annulation N° 2).";
        QTest::newRow("returned") << "update CHEQUE set ETAT = 'Impayé' where NUMERO = '4505'"
                                  << "Le chèque N° 4505 du compte BT1 est à l'état « Impayé ».";
        // That payment of supplier 4 is the first of the fresh database, hence "N° 1".
        QTest::newRow("paid to another supplier") << ""
                                                  << "Le chèque N° 4505 du compte BT1 est déjà remis au règlement "
                                                     "fournisseur N° 1.";
    }
    void usedLeafIsRefused()
    {
        QFETCH(QString, use);
        QFETCH(QString, message);
        if (use.isEmpty()) {
            startPayment(4);
            payByCheque("4505");
        } else {
            base->exec(use);
        }
        // Kept to prove the refused save leaves the leaf as it was.
        const QString before = leafState("4505");
        startPayment(3);
        // Built by hand rather than with `saveLine`, whose helper requires the save to succeed.
        QVERIFY(payment->addLine());
        lines().setValue("PIECE", "Chèque");
        payment->lineStarted();
        lines().setValue("NATURE", "Chèque");
        lines().setValue("MONTANT", 900.0);
        lines().setValue("COMPTE", "BT1");
        lines().setValue("NUMEROPIECE", "4505");
        QVERIFY(!payment->saveLine());
        QCOMPARE(payment->lastError(), message);
        QCOMPARE(leafState("4505"), before);
        // The refused line wrote no detail row.
        QCOMPARE(value("select count(*) from FRSREGDETAIL where NREGLEMENT = ?", {payment->number()}).toInt(), 0);
    }

    // A payment deleted from its list gives its leaf back, and its lines go with it.
    void deletedPaymentGivesItsLeafBack()
    {
        startPayment(3);
        payByCheque("4505");
        const int number = payment->number();
        // Removing the payment from the header dataset, as from its list.
        QVERIFY(header().locate({"NREGLEMENT"}, {number}));
        QVERIFY2(header().remove(), qPrintable(header().lastError()));
        QCOMPARE(leafState("4505"), QStringLiteral("Valable"));
        // The freed leaf's amount is cleared as well as its state.
        QVERIFY(value("select MONTANT from CHEQUE where NUMERO = '4505'").isNull());
        QCOMPARE(value("select count(*) from FRSREGDETAIL where NREGLEMENT = ?", {number}).toInt(), 0);
    }

    // Lines written before a line took its leaf: when the database is next opened, the leaf
    // leaves "Valable" with the values of the first payment that names it. A bill, a cheque
    // of no account and a line of a deleted payment take nothing.
    void olderLinesTakeTheirLeaf()
    {
        // The book is widened to 4508, and leaves 4507 and 4508 are added as "Valable".
        base->exec("update CARNET_CHEQUE set CHEQUE_FIN = '4508' where NUMERO = 1");
        for (const char *n : {"4507", "4508"})
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BT1', 1, ?, 'Valable')",
                       {n});
        // Payments 1 (supplier 3, 20/02) and 2 (supplier 4, 25/02); there is no payment 9.
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, IDENTITE, DATELE) values (1, 3, 'Sotrapil', '2026-02-20')");
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, IDENTITE, DATELE) values (2, 4, 'Sans Documents', "
                   "'2026-02-25')");
        const char *line = "insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, REMISE, ECHEANCE, COMPTE, "
                           "NUMEROPIECE) values (?, ?, ?, ?, 0, '2026-03-31', ?, ?)";
        // Payment 2's line naming 4505 is written first, yet payment 1's values win (900, "Règl.
        // Sotrapil", 20/02). 4506 is a bill, 4507's cheque has an empty account, and 4508 belongs
        // to the missing payment 9, so those three stay free.
        const QList<QVariantList> lines{{2, 1, "Chèque", 300, "BT1", "4505"},  {1, 2, "Chèque", 900, "BT1", "4505"},
                                        {1, 3, "Effet", 100, "BT1", "4506"},   {1, 4, "Chèque", 50, "", "4507"},
                                        {9, 5, "Chèque", 70, "BT1", "4508"}};
        for (const QVariantList &values : lines)
            base->exec(line, values);
        // The module's connection is closed before a new `TDataFinance` connects with the same
        // settings; the leaves are read through that new session.
        base->module().database().close();

        TDataFinance finance(QStringLiteral("older supplier lines"));
        QVERIFY2(finance.connect(base->settings()), qPrintable(finance.lastError()));
        // Connecting must succeed and also leave no error message behind.
        QVERIFY2(finance.lastError().isEmpty(), qPrintable(finance.lastError()));
        QSqlQuery leaves = finance.session().exec(
            "select NUMERO, ETAT, DATELE, MONTANT, LIBELLE, ECHEANCE from CHEQUE order by NUMERO");
        QStringList found;
        while (leaves.next()) {
            QStringList leaf;
            for (int i = 0; i < 6; ++i)
                leaf << (leaves.value(i).isNull() ? QString() : leaves.value(i).toString());
            found << leaf.join('|');
        }
        QCOMPARE(found,
                 (QStringList{"4505|En circulation|2026-02-20T00:00:00.000|900|Règl. Sotrapil|2026-03-31T00:00:00.000",
                              "4506|Valable||||", "4507|Valable||||", "4508|Valable||||"}));
    }

    // Saved, the line offers once the issue it stands for; the issue then holds the leaf.
    void lineOffersItsIssueOnce_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("issue");

        // `%1` is filled with `Money::format(900)` at the check.
        QTest::newRow("cheque") << "Chèque"
                                << "4505"
                                << "Le chèque N° 4505 du compte BT1 (BT), de %1, remis à Sotrapil le 10/03/2026, "
                                   "échéance le 15/04/2026, n'est pas encore émis.\n\n"
                                   "Enregistrer l'émission de ce chèque ?"
                                << "select LG, CODE_COMPTE, NUMERO_CHEQUE, MONTANT, DATE_EMISSION, DATE_ECHEANCE, "
                                   "LIBELLE_OPERATION, NCOMPTE, BANQUE from EMISSION_CHEQUE";
        QTest::newRow("bill") << "Effet"
                              << "EF-9"
                              << "L'effet N° EF-9 du compte BT1 (BT), de %1, remis à Sotrapil le 10/03/2026, "
                                 "échéance le 15/04/2026, n'est pas encore émis.\n\n"
                                 "Enregistrer l'émission de cet effet ?"
                              << "select LG, CODE_COMPTE, NUMEROEFFET, MONTANT, DATE_EMISSION, ECHEANCE, "
                                 "LIBELLE_OPERATION, NCOMPTE, BANQUE, ALORDREDE from EMISSION_EFFET";
    }
    void lineOffersItsIssueOnce()
    {
        QFETCH(QString, nature);
        QFETCH(QString, numero);
        startPayment(3);
        // Records each `lineSaved` as its line number and list of changed fields.
        QSignalSpy saved(payment.get(), &Reglement::lineSaved);
        MessageRecorder messages;
        messages.start(true);
        // Each saved line is passed to `EmissionOffre::proposer` with the payment number, line
        // number and changed fields.
        connect(payment.get(), &Reglement::lineSaved, [this](int lg, const QStringList &changed) {
            EmissionOffre::proposer(base->module(), payment->number(), lg, changed, nullptr);
        });
        saveLine(nature, 900, {{"COMPTE", "BT1"}, {"NUMEROPIECE", numero}, {"ECHEANCE", QDate(2026, 4, 15)}});
        QFETCH(QString, question);
        // The one message is the question for this line, its amount formatted.
        QCOMPARE(messages.texts.value(0), question.arg(Money::format(900)));
        QCOMPARE(messages.texts.size(), 1);
        QFETCH(QString, issue);
        QSqlQuery row = base->exec(issue);
        QVERIFY(row.next());
        // The first issue row gets `LG` 1.
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toString().trimmed(), QStringLiteral("BT1"));
        QCOMPARE(row.value(2).toString().trimmed(), numero);
        QCOMPARE_MONEY(row.value(3).toDouble(), 900);
        // Issued today, due 15/04.
        QCOMPARE(row.value(4).toDate(), today);
        QCOMPARE(row.value(5).toDate(), QDate(2026, 4, 15));
        QCOMPARE(row.value(6).toString().trimmed(), QStringLiteral("Règl. Sotrapil"));
        // Account number and bank come from `COMPTE_BANCAIRE` row `BT1`.
        QCOMPARE(row.value(7).toString().trimmed(), QStringLiteral("0401-22"));
        QCOMPARE(row.value(8).toString().trimmed(), QStringLiteral("BT"));
        QVERIFY(!row.next());

        // Saved again, as its amount changes, or once the issue is recorded: no second offer.
        QVERIFY(payment->editLine());
        // Only the amount changes; the number stays.
        lines().setValue("MONTANT", 950.0);
        QVERIFY2(payment->saveLine(), qPrintable(payment->lastError()));
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(saved.size(), 2);
        // The second save's changed fields lack `NUMEROPIECE`, and no second question was shown.
        QVERIFY(!saved.at(1).at(1).toStringList().contains("NUMEROPIECE"));
        // After the issue is recorded, `aEmettre` has nothing left for this line.
        QVERIFY(!EmissionFournisseur::aEmettre(base->module().session(), payment->number(), saved.at(0).at(0).toInt()));
        messages.stop();
    }

    // The issue holds the leaf: deleting the line keeps it issued, deleting the issue then frees it.
    void leafGoesBackWhenNothingHoldsIt()
    {
        startPayment(3);
        payByCheque("4505");
        // The cheque line just written has the highest `LG`.
        const int lg = value("select max(LG) from FRSREGDETAIL").toInt();
        const auto emission = EmissionFournisseur::aEmettre(base->module().session(), payment->number(), lg);
        QVERIFY(emission);
        // Recording returns 1, the `LG` the issue row is then found under.
        QCOMPARE(EmissionFournisseur::enregistrer(base->module().session(), *emission), 1);
        // Recorded meanwhile by another workstation: not twice.
        QVERIFY_THROWS_EXCEPTION(StoreError, EmissionFournisseur::enregistrer(base->module().session(), *emission));
        QCOMPARE(value("select count(*) from EMISSION_CHEQUE").toInt(), 1);
        Dataset &issues = base->module().datasets()["IEmissionCheque"];
        QVERIFY(issues.open());
        QVERIFY(issues.locate({"LG"}, {1}));
        QVERIFY2(issues.remove(), qPrintable(issues.lastError()));
        QCOMPARE(leafState("4505"), QStringLiteral("En circulation")); // the line still pays with it
        // Once the issue row is deleted, the same issue can be recorded again, again as `LG` 1.
        QCOMPARE(EmissionFournisseur::enregistrer(base->module().session(), *emission), 1);
        QVERIFY(lines().locate({"LG"}, {lg}));
        QVERIFY2(payment->deleteLine(), qPrintable(payment->lastError()));
        QCOMPARE(leafState("4505"), QStringLiteral("En circulation")); // the issue still holds it
        // Refreshed because the issue was re-recorded through the session, not through this
        // dataset.
        QVERIFY(issues.refresh());
        QVERIFY(issues.locate({"LG"}, {1}));
        QVERIFY2(issues.remove(), qPrintable(issues.lastError()));
        QCOMPARE(leafState("4505"), QStringLiteral("Valable"));
    }

    void duplicateSupplierCodeIsRefused()
    {
        Dataset &suppliers = base->module().datasets()["Ifournisseur"];
        QVERIFY(suppliers.open());
        QVERIFY(suppliers.append());
        suppliers.setValue("FOURNIS", 3);
        suppliers.setValue("IDENTITE", "Doublon");
        // Code 3 already exists, so posting fails with a message and no second row is written.
        QVERIFY(!suppliers.post());
        QVERIFY(!suppliers.lastError().isEmpty());
        QCOMPARE(value("select count(*) from FOURNIS where FOURNIS = 3").toInt(), 1);
    }
};

QTEST_MAIN(TestReglementFournisseur)
#include "tst_reglementfournisseur.moc"
