#include "Clock.h"
#include "Dataset.h"
#include "SupplierPayments.h"
#include "TestDatabase.h"

#include <QTest>

// A supplier payment worked without its screen, on a supplier whose every figure is
// worked out by hand: an opening balance of 1 000,000 owed to it, invoices 1 (1 500,000)
// and 2 (700,000), a credit note of 200,000.
class TestReglementFournisseur : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<ReglementFournisseur> payment;
    const QDate today{2026, 3, 10};

    Dataset &header() { return payment->header(); }
    Dataset &lines() { return payment->lines(); }
    QVariant value(const QString &sql, const QVariantList &values = {}) { return base->value(sql, values); }
    double regle(int invoice) { return value("select REGLE from FRSFACTURE where NFACTURE = ?", {invoice}).toDouble(); }

    // A payment as "Ajouter" starts it, for a supplier given by its code.
    void startPayment(int fournis)
    {
        payment.reset();
        Dataset &payments = base->module().datasets()["Ifrsreg"];
        payments.close();
        payments.setSql("select * from FrsREG Order by nreglement");
        QVERIFY(payments.open());
        QVERIFY(payments.append());
        payment = std::make_unique<ReglementFournisseur>(base->module());
        QVERIFY2(payment->open(), qPrintable(payment->lastError()));
        payments.setValue("FOURNIS", fournis);
        QVERIFY2(payment->partyChosen(), qPrintable(payment->lastError()));
    }

    void saveLine(const QString &nature, double amount, const QVariantMap &more = {})
    {
        QVERIFY2(payment->addLine(), qPrintable(payment->lastError()));
        lines().setValue("PIECE", nature + " " + QString::number(amount));
        payment->lineStarted();
        lines().setValue("NATURE", nature);
        lines().setValue("MONTANT", amount);
        for (auto it = more.begin(); it != more.end(); ++it)
            lines().setValue(it.key(), it.value());
        QVERIFY2(payment->saveLine(), qPrintable(payment->lastError()));
    }

    void mark(int invoice)
    {
        const int row = payment->openInvoices().find({"NFACTURE"}, {invoice});
        QVERIFY(row >= 0);
        QVERIFY2(payment->toggleMark(row), qPrintable(payment->lastError()));
    }

    // Cash 400,000 and a cheque of 900,000 falling due on 15/04, allocated to invoice 2.
    void payInvoiceTwo()
    {
        startPayment(3);
        saveLine("Espèce", 400, {{"LIBELLECOMPTE", "0401-22"}});
        saveLine("Chèque", 900, {{"ECHEANCE", QDate(2026, 4, 15)}, {"NUMEROPIECE", "7302"}});
        mark(2);
        QVERIFY2(payment->allocate(), qPrintable(payment->lastError()));
    }

private slots:
    void init()
    {
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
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
    }
    void cleanup()
    {
        payment.reset();
        base.reset();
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
        QCOMPARE(payment->openInvoices().rowCount(), 2);
    }

    void paymentSettlesOneInvoiceAndCarriesTheRest()
    {
        payInvoiceTwo();
        const int first = payment->number();
        QCOMPARE_MONEY(value("select TOTALREG from FRSREG where NREGLEMENT = ?", {first}).toDouble(), 1300);
        QCOMPARE_MONEY(regle(2), 700);
        QCOMPARE_MONEY(regle(1), 0);
        QCOMPARE_MONEY(value("select IMPUTATION from FRSREG where NREGLEMENT = ?", {first}).toDouble(), 600);
        QCOMPARE_MONEY(value("select MONTANTREGLE from FRSREGFACT where NREGLEMENT = ?", {first}).toDouble(), 700);
        QCOMPARE(payment->openInvoices().rowCount(), 1);

        // The next payment carries the 600,000 left; the cheque is held until 15/04.
        startPayment(3);
        QCOMPARE_MONEY(header().value("REPORT").toDouble(), 600);
        QCOMPARE_MONEY(header().value("SOLDE").toDouble(), -1700);
        QCOMPARE_MONEY(header().value("ECHEANCE").toDouble(), 900);
        saveLine("Espèce", 50);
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
        QVERIFY(payment->allocate());
        QCOMPARE_MONEY(regle(1), 1300);
        QCOMPARE_MONEY(regle(2), 0);
        QCOMPARE_MONEY(header().value("IMPUTATION").toDouble(), 0);
        QVERIFY(payment->cancelLastAllocation());
        QCOMPARE(value("select count(*) from FRSREGFACT where NREGLEMENT = ?", {payment->number()}).toInt(), 0);
        QCOMPARE_MONEY(regle(1), 0);
    }

    void chequeWithoutDueDateFallsDueOnThePaymentDate()
    {
        startPayment(3);
        saveLine("Chèque", 100);
        QCOMPARE(value("select ECHEANCE from FRSREGDETAIL where NREGLEMENT = ?", {payment->number()}).toDate(), today);
    }

    // 1 000 owed at the start; 300 of this payment put on it leaves 700.
    void openingBalanceTakesWhatThePaymentPutsOnIt()
    {
        startPayment(3);
        saveLine("Espèce", 500);
        QVERIFY(header().edit());
        header().setValue("MTREGSOLDE", 300.0);
        const std::optional<double> reste = payment->imputeOpeningBalance();
        QVERIFY2(reste, qPrintable(payment->lastError()));
        QCOMPARE_MONEY(*reste, 700);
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
        QVERIFY2(suppliers.remove(), qPrintable(suppliers.lastError()));
        QCOMPARE(value("select count(*) from FOURNIS where FOURNIS = 4").toInt(), 0);
    }

    void duplicateSupplierCodeIsRefused()
    {
        Dataset &suppliers = base->module().datasets()["Ifournisseur"];
        QVERIFY(suppliers.open());
        QVERIFY(suppliers.append());
        suppliers.setValue("FOURNIS", 3);
        suppliers.setValue("IDENTITE", "Doublon");
        QVERIFY(!suppliers.post());
        QVERIFY(!suppliers.lastError().isEmpty());
        QCOMPARE(value("select count(*) from FOURNIS where FOURNIS = 3").toInt(), 1);
    }
};

QTEST_MAIN(TestReglementFournisseur)
#include "tst_reglementfournisseur.moc"
