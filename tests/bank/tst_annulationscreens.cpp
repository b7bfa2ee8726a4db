/*
 * Tests the cheque-cancellation screen and its dataset on a small database. init seeds two BIAT
 * books whose cheques are in different states, plus issue 7 of cheque 0000102, and starts
 * recording messages. Each test opens IchequeAnnuler, appends a record and then drives
 * TFrmannulationChequeMAJ through its account and cheque combos before validating. The choices
 * land in the dataset's current record, so the append must come before the screen is built.
 * Afterwards the cheque's ETAT in CHEQUE shows what the post or the removal did. The recorder
 * answers the confirmation asked for an issued cheque, and the fixed clock makes the new record's
 * date predictable.
 */
#include "AnnulationScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QPushButton>
#include <QTest>

// Cancelling a cheque changes its state in the book, and deleting the cancellation gives
// the state back; an issued cheque is cancelled only once the user confirmed it.
using namespace WidgetTesting;

class TestAnnulationScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Started in init and restarted with an answer in the data-driven test; its texts gather every
    // message shown, so their count is the number of questions asked.
    MessageRecorder messages;

    // Looked up on each call, so it always belongs to the database that init created for the
    // current test.
    Dataset &annulations() { return base->module().datasets()["IchequeAnnuler"]; }
    // State of a BIAT cheque, trimmed so that comparisons ignore any trailing blanks the column
    // keeps.
    QString etat(const QString &numero)
    {
        return base->value("select ETAT from CHEQUE where NUMEROCOMPTE = 'BIAT' and NUMERO = ?", {numero})
            .toString()
            .trimmed();
    }
    // Picks an entry the way a user would: the index is set and then activated is emitted by hand,
    // because that signal is what the screen reacts to.
    static void choose(LookupCombo *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Records a cancellation of the cheque of the account's second book through the screen.
    bool annulerParEcran(const QString &numero)
    {
        // The new record takes its number and today's date on append, as the first test checks,
        // and the screen then fills it in.
        if (!annulations().open() || !annulations().append())
            return false;
        TFrmannulationChequeMAJ screen(base->module());
        if (!showActive(&screen))
            return false;
        // Books are listed as "account - first - last cheque"; choosing the second book makes the
        // cheque combo offer that book's cheques.
        choose(screen.compte(), screen.compte()->findText("BIAT - 0000101 - 0000103"));
        // Cheques are matched by their item data, the cheque number.
        choose(screen.cheque(), screen.cheque()->findData(numero));
        screen.valider()->click();
        // A screen still open means validation refused or the user answered no; the pending record
        // is cancelled so that it does not remain in the dataset.
        if (screen.isVisible())
            annulations().cancel();
        return !screen.isVisible();
    }

private slots:
    void init()
    {
        // 10 March 2026 is the date a new cancellation record takes.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', "
                   "'08 006')");
        // STB has no book, so the screen's list holds BIAT books only.
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 2')");
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BIAT', "
                   "'0000001', '0000002')");
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (2, 'BIAT', "
                   "'0000101', '0000103')");
        for (const char *numero : {"0000001", "0000002"})
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 1, ?, "
                       "'Valable')",
                       {numero});
        // Book 2 covers every state: valable, in circulation with an amount and an issue, and
        // already cancelled.
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 2, '0000101', "
                   "'Valable')");
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT, MONTANT) values ('BIAT', 2, "
                   "'0000102', 'En circulation', 420)");
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 2, '0000103', "
                   "'Annulé')");
        // Issue 7 with its label is what the confirmation question quotes for cheque 0000102.
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, NUMERO_CHEQUE, DATE_EMISSION, MONTANT, "
                   "LIBELLE_OPERATION) values (7, 'BIAT', '0000102', '2026-03-02', 420, 'Loyer mars')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        // An empty date lets the clock leave the fixed day behind for whatever runs next.
        Clock::setToday({});
    }

    // Each book is offered with its range, and then only its cheques still to be cancelled.
    void booksAndTheirChequesAreOffered()
    {
        QVERIFY(annulations().open());
        QVERIFY(annulations().append());
        // The table is empty, so the first cancellation is numbered 1.
        QCOMPARE(annulations().value("LG").toInt(), 1);
        QCOMPARE(annulations().value("DATE_ANNULATION").toDate(), QDate(2026, 3, 10));
        TFrmannulationChequeMAJ screen(base->module());
        QStringList books;
        for (int i = 0; i < screen.compte()->count(); ++i)
            books << screen.compte()->itemText(i);
        QCOMPARE(books, (QStringList{"BIAT - 0000001 - 0000002", "BIAT - 0000101 - 0000103"}));
        choose(screen.compte(), 1);
        // Choosing a book copies its account's bank number into the record.
        QCOMPARE(annulations().value("NCOMPTE").toString(), QStringLiteral("08 006"));
        // 0000103 is already cancelled, so only the book's two other cheques are offered.
        QCOMPARE(screen.cheque()->values(), (QStringList{"0000101", "0000102"}));
        choose(screen.cheque(), 0);
        QCOMPARE(annulations().value("NUMEROCHEQUE").toString().trimmed(), QStringLiteral("0000101"));
        // Another book: its cheques, and none chosen.
        choose(screen.compte(), 0);
        QCOMPARE(screen.cheque()->values(), (QStringList{"0000001", "0000002"}));
        // A change of book clears the cheque chosen from the previous one.
        QCOMPARE(annulations().value("NUMEROCHEQUE").toString().trimmed(), QString());
        annulations().cancel();
    }

    // numero is the cheque cancelled, answer the reply to any question, questions the number of
    // messages expected, recorded the state after the screen, and issueDeleted whether the issue
    // goes before the cancellation. afterDelete is the state once the cancellation is removed.
    void stateFollowsTheCancellation_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("issueDeleted");
        QTest::addColumn<QString>("afterDelete");

        QTest::newRow("valable") << "0000101" << true << 0 << "Annulé" << false << "Valable";
        // An issued cheque needs one confirmation; deleting its cancellation puts it back in
        // circulation because its issue still exists.
        QTest::newRow("émis, confirmé") << "0000102" << true << 1 << "Annulé" << false << "En circulation";
        // A refusal stores nothing; afterDelete is never reached in that row.
        QTest::newRow("émis, refusé") << "0000102" << false << 1 << "En circulation" << false << QString();
        // With its issue gone, the cheque returns to Valable instead of to circulation.
        QTest::newRow("émission supprimée depuis") << "0000102" << true << 1 << "Annulé" << true << "Valable";
    }
    void stateFollowsTheCancellation()
    {
        QFETCH(QString, numero);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(QString, recorded);
        QFETCH(bool, issueDeleted);
        QFETCH(QString, afterDelete);

        messages.start(answer);
        // The screen closes exactly when the answer is yes; the valable row asks nothing and goes
        // through.
        QCOMPARE(annulerParEcran(numero), answer);
        QCOMPARE(messages.texts.size(), questions);
        if (questions)
            QVERIFY2(messages.texts[0].contains("émission N° 7, Loyer mars"), qPrintable(messages.texts[0]));
        QCOMPARE(etat(numero), recorded);
        if (!answer) {
            QCOMPARE(base->value("select count(*) from CHEQUE_ANNULER").toInt(), 0);
            return;
        }
        QCOMPARE(base->value("select NUMEROCHEQUE from CHEQUE_ANNULER").toString().trimmed(), numero);
        // As the cheque pane lets the user note it.
        base->exec("update CHEQUE set LIBELLE = 'Chèque annulé' where NUMERO = ?", {numero});

        if (issueDeleted) {
            Dataset &issues = base->module().datasets()["IEmissionCheque"];
            QVERIFY(issues.open());
            // Removes the only issue, issue 7; the test expects the cheque to stay cancelled.
            QVERIFY2(issues.remove(), qPrintable(issues.lastError()));
            QCOMPARE(etat(numero), QStringLiteral("Annulé")); // an issue's deletion leaves it cancelled
        }
        // The cancellation is located by its number before it is removed.
        QVERIFY(annulations().locate({"LG"}, {1}));
        QVERIFY2(annulations().remove(), qPrintable(annulations().lastError()));
        QCOMPARE(etat(numero), afterDelete);
        // Back in the book without the values of what it was used for.
        if (afterDelete == "Valable")
            QVERIFY(base->value("select coalesce(LIBELLE, MONTANT) from CHEQUE where NUMERO = ?", {numero}).isNull());
    }

    // Another cheque named: the first one gets its state back; a cheque already cancelled
    // by another cancellation is refused, with both records left as they were.
    void chequeChangedOrCancelledTwice()
    {
        QVERIFY(annulerParEcran("0000101"));
        QVERIFY(annulations().edit());
        // Renaming the cheque on the same record should give the first cheque back and cancel the
        // new one in a single post.
        annulations().setValue("NUMEROCHEQUE", "0000001");
        QVERIFY2(annulations().post(), qPrintable(annulations().lastError()));
        QCOMPARE(etat("0000101"), QStringLiteral("Valable"));
        QCOMPARE(etat("0000001"), QStringLiteral("Annulé"));

        QVERIFY(annulations().append());
        annulations().setValue("CODE_COMPTE", "BIAT");
        annulations().setValue("NUMEROCHEQUE", "0000001");
        // A second cancellation of 0000001 is refused, and the message names the cancellation that
        // already holds it.
        QVERIFY(!annulations().post());
        QCOMPARE(annulations().lastError(), QStringLiteral("Le chèque N° 0000001 du compte BIAT est déjà annulé "
                                                           "(annulation N° 1)."));
        annulations().cancel();
        // The refusal leaves the state and the single stored record as they were.
        QCOMPARE(etat("0000001"), QStringLiteral("Annulé"));
        QCOMPARE(base->value("select count(*) from CHEQUE_ANNULER").toInt(), 1);

        // Cancelled by another workstation after this one looked for its cancellation.
        base->exec("update CHEQUE set ETAT = 'Annulé' where NUMERO = '0000101'");
        // 0000101 is now marked cancelled with no cancellation record behind it, so the refusal
        // message names no cancellation number.
        QVERIFY(annulations().append());
        annulations().setValue("CODE_COMPTE", "BIAT");
        annulations().setValue("NUMEROCHEQUE", "0000101");
        QVERIFY(!annulations().post());
        QCOMPARE(annulations().lastError(), QStringLiteral("Le chèque N° 0000101 du compte BIAT est déjà annulé."));
        annulations().cancel();
        QCOMPARE(base->value("select count(*) from CHEQUE_ANNULER").toInt(), 1);
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(TestAnnulationScreens)
#include "tst_annulationscreens.moc"
