/*
 * Tests how a cheque issue, stored through the IEmissionCheque dataset, drives the state, amount
 * and label of the matching cheque in its book. It also tests how an issue or a bill tied to a
 * commitment marks that commitment settled. init seeds BIAT with book 1 holding cheques 100 to
 * 102, all Valable, and two open commitments. Tests post issues through the dataset, then change
 * them through the dataset, through IssueRules::annuler or by direct SQL on EMISSION_CHEQUE. They
 * then read CHEQUE and ENGAGEMENTS back. Data rows name their steps as words joined by '+', and
 * chequeFollowsItsIssue always applies those steps in one fixed order.
 */
#include "Clock.h"
#include "Dataset.h"
#include "IssueRules.h"
#include "TestDatabase.h"

#include <QTest>

// A cheque of a book follows its issue: issued, renumbered, deleted, cancelled, debited by
// the bank; and the commitment an issue imports is settled by it and reopened when it goes.
class TestChequeLifeCycle : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;

    Dataset &issues() { return base->module().datasets()["IEmissionCheque"]; }
    Dataset &bills() { return base->module().datasets()["IEmissionEffet"]; }

    // A cheque row as read back: its state, its amount (null when none) and its label.
    struct Cheque {
        QString etat;
        QVariant montant;
        QString libelle;
    };
    Cheque cheque(const QString &numero)
    {
        QSqlQuery q = base->exec("select ETAT, MONTANT, LIBELLE from CHEQUE where NUMEROCOMPTE = 'BIAT' and NUMERO = ?",
                                 {numero});
        // Positions on the single matching row; the amount is converted to double so it compares
        // equal to the expected QVariant(1800.0).
        q.next();
        return {q.value(0).toString(), q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toDouble()),
                q.value(2).toString()};
    }
    // Null while the commitment is open; IssueRules::regle once an issue settles it.
    QVariant commitmentState(int lg) { return base->value("select ETAT from ENGAGEMENTS where LG = ?", {lg}); }

    // Posts a new issue of a BIAT cheque labelled "Loyer"; an empty engagement ties it to no
    // commitment.
    void issue(const QString &numero, double montant, const QVariant &engagement = {})
    {
        QVERIFY(issues().open());
        QVERIFY(issues().append());
        issues().setValue("CODE_COMPTE", "BIAT");
        issues().setValue("NUMERO_CHEQUE", numero);
        issues().setValue("MONTANT", montant);
        issues().setValue("LIBELLE_OPERATION", "Loyer");
        issues().setValue("NUMENGAGEMENT", engagement);
        QVERIFY2(issues().post(), qPrintable(issues().lastError()));
    }

private slots:
    void init()
    {
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec(
            "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        // Cheques 100 to 102 form book 1; only 100 and 101 are inspected.
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BIAT', "
                   "'100', '102')");
        for (const char *n : {"100", "101", "102"})
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 1, ?, 'Valable')",
                       {n});
        // Commitments 1 and 2 start with no state, which means open.
        base->exec("insert into ENGAGEMENTS (LG, LIBELLE, MONTANT) values (1, 'Assurance flotte', 2100)");
        base->exec("insert into ENGAGEMENTS (LG, LIBELLE, MONTANT) values (2, 'Leasing', 1250)");
    }
    void cleanup()
    {
        base.reset();
        Clock::setToday({});
    }

    void chequeFollowsItsIssue_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("etat100");
        QTest::addColumn<QVariant>("montant100");
        QTest::addColumn<QString>("etat101");
        QTest::addColumn<QVariant>("montant101");

        // Issuing puts cheque 100 in circulation with the issue's amount and label.
        QTest::newRow("issue") << "issue"
                               << "En circulation" << QVariant(1800.0) << "Valable" << QVariant();
        // Renumbering moves everything to 101; cheque 100 returns to Valable with its amount
        // cleared.
        QTest::newRow("change of number") << "renumber"
                                          << "Valable" << QVariant() << "En circulation" << QVariant(1800.0);
        QTest::newRow("change of amount") << "amount"
                                          << "En circulation" << QVariant(1900.0) << "Valable" << QVariant();
        QTest::newRow("delete") << "delete"
                                << "Valable" << QVariant() << "Valable" << QVariant();
        // A cancelled cheque keeps the amount it was issued for.
        QTest::newRow("cancel") << "cancel"
                                << "Annulé" << QVariant(1800.0) << "Valable" << QVariant();
        // A cancelled cheque stays cancelled when its issue goes: it is never offered again.
        QTest::newRow("cancel then delete") << "cancel+delete"
                                            << "Annulé" << QVariant(1800.0) << "Valable" << QVariant();
        // The bank confirms its debit: "Validé"; the confirmation taken off: back in
        // circulation. A value date alone confirms nothing.
        QTest::newRow("value date alone") << "value"
                                          << "En circulation" << QVariant(1800.0) << "Valable" << QVariant();
        // A clearing date besides the value date marks the cheque "Validé".
        QTest::newRow("confirmed") << "confirm"
                                   << "Validé" << QVariant(1800.0) << "Valable" << QVariant();
        QTest::newRow("confirmation cleared") << "confirm+clear"
                                              << "En circulation" << QVariant(1800.0) << "Valable" << QVariant();
        // A state the user gave is the user's.
        QTest::newRow("cancelled, then confirmed") << "cancel+confirm"
                                                   << "Annulé" << QVariant(1800.0) << "Valable" << QVariant();
    }
    void chequeFollowsItsIssue()
    {
        QFETCH(QString, operation);
        issue("100", 1800);
        // Steps run in this order whatever the row's name: edit, cancel, delete, value date,
        // confirmation, clearing, so "cancel+confirm" cancels first.
        if (operation == "renumber" || operation == "amount") {
            QVERIFY(issues().edit());
            if (operation == "renumber")
                issues().setValue("NUMERO_CHEQUE", "101");
            else
                issues().setValue("MONTANT", 1900.0);
            QVERIFY2(issues().post(), qPrintable(issues().lastError()));
        }
        // The cancellation goes through the session, not through the issues dataset.
        if (operation.startsWith("cancel"))
            IssueRules::annuler(base->module().session(), "BIAT", "100");
        if (operation.endsWith("delete"))
            QVERIFY(issues().remove());
        if (operation.contains("value"))
            base->exec("update EMISSION_CHEQUE set DATEVALEUR = ?", {QDate(2026, 3, 12)});
        if (operation.contains("confirm"))
            base->exec("update EMISSION_CHEQUE set DATEVALEUR = ?, DATEPOINTAGE = ?", {QDate(2026, 3, 12), QDate(2026, 3, 13)});
        if (operation.endsWith("clear"))
            base->exec("update EMISSION_CHEQUE set DATEVALEUR = null, DATEPOINTAGE = null");

        const Cheque c100 = cheque("100"), c101 = cheque("101");
        QTEST(c100.etat, "etat100");
        QTEST(c100.montant, "montant100");
        QTEST(c101.etat, "etat101");
        QTEST(c101.montant, "montant101");
        // A cheque has a label exactly when it has an amount, so one back in its book has neither.
        QCOMPARE(c100.libelle.isEmpty(), c100.montant.isNull());
        if (operation == "issue")
            QCOMPARE(c100.libelle, QStringLiteral("Loyer"));
    }

    void aChequeIsIssuedOnce()
    {
        issue("100", 1800);
        QVERIFY(issues().append());
        issues().setValue("CODE_COMPTE", "BIAT");
        issues().setValue("NUMERO_CHEQUE", "100");
        issues().setValue("MONTANT", 50.0);
        // A second issue of cheque 100 is refused, and the first issue's amount stays on the
        // cheque.
        QVERIFY(!issues().post());
        QVERIFY2(issues().lastError().contains("déjà émis"), qPrintable(issues().lastError()));
        // Discards the refused record so that the dataset can go on.
        issues().cancel();
        QCOMPARE(base->value("select count(*) from EMISSION_CHEQUE").toInt(), 1);
        QCOMPARE(cheque("100").montant, QVariant(1800.0));
    }

    void commitmentIsSettledOnceAndReopened()
    {
        // An issue tied to commitment 1 marks it settled.
        issue("100", 2100, 1);
        QCOMPARE(commitmentState(1), QVariant(IssueRules::regle));

        // The same commitment in a bill is refused, and nothing of the bill is stored.
        QVERIFY(bills().open());
        QVERIFY(bills().append());
        bills().setValue("CODE_COMPTE", "BIAT");
        bills().setValue("NUMENGAGEMENT", 1);
        // The bill is refused because the cheque has already settled commitment 1.
        QVERIFY(!bills().post());
        QVERIFY2(bills().lastError().contains("déjà réglé"), qPrintable(bills().lastError()));
        // The same pending bill, moved to commitment 2, posts and settles it.
        bills().setValue("NUMENGAGEMENT", 2);
        QVERIFY(bills().post());
        QCOMPARE(commitmentState(2), QVariant(IssueRules::regle));

        // Another commitment on the cheque reopens the first.
        QVERIFY(issues().edit());
        // Clearing the cheque's commitment reopens commitment 1; the issue is still the current
        // record.
        issues().setValue("NUMENGAGEMENT", QVariant());
        QVERIFY(issues().post());
        QVERIFY(commitmentState(1).isNull());

        // Deleting the bill reopens commitment 2.
        QVERIFY(bills().remove());
        QVERIFY(commitmentState(2).isNull());
    }
};

QTEST_MAIN(TestChequeLifeCycle)
#include "tst_chequelifecycle.moc"
