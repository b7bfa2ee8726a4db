/*
 * Qt Test cases drive the cheque-issue and bill-issue edit screens against a test database built
 * afresh for each case, checking what the screens offer, what they refuse and what they write.
 * init pins today to 10/03/2026, seeds the company, two bank accounts, four cheques of account
 * BIAT and two commitments, then starts recording messages. cleanup stops the recording, drops the
 * database and unpins the date. Dialogs that the screens open modally are answered by handlers
 * queued through onNextModal before the call that opens them. Bill printing is checked by laying
 * out the prepared report and reading its texts by their place on the sheet.
 */
#include "AmountInWords.h"
#include "BillPrint.h"
#include "Clock.h"
#include "Dataset.h"
#include "EmissionScreens.h"
#include "ListScreen.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "ReportLayout.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Issued cheques and bills: the cheque numbers offered, the required number, the import
// of a commitment, and the bill as printed.
using namespace WidgetTesting;

class TestEmissionScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Collects the texts of messages shown between start() in init and stop() in cleanup; tests
    // compare them whole or by their last entry.
    MessageRecorder messages;

    // Both accessors look the dataset up by name in the module at each call, so they follow the
    // database that init rebuilds for each case.
    Dataset &issues() { return base->module().datasets()["IEmissionCheque"]; }
    Dataset &bills() { return base->module().datasets()["IEmissionEffet"]; }

    // Setting the value is not a user's choice, so activated is emitted by hand with the resulting
    // index to run what the screen does on a pick, such as filling the bank fields.
    static void choose(LookupCombo *box, const QString &value)
    {
        box->setValue(value);
        emit box->activated(box->currentIndex());
    }

    // Picks the commitment of the given row in the next commitment dialog.
    static void pickCommitment(int row)
    {
        // Must be queued before the call that opens the dialog; the handler selects the row and
        // double-clicks it as a user would, for the dialog named by the second argument only.
        onNextModal(
            [row](QWidget *modal) {
                auto *grid = modal->findChild<QTableView *>();
                grid->setCurrentIndex(grid->model()->index(row, 0));
                emit grid->doubleClicked(grid->currentIndex());
            },
            "TfrmengagementSelect");
    }

    // The texts of a printed bill by their place on the sheet, to the tenth of a millimetre.
    static QMap<QString, QString> printedAt(const PrintedReport &printed)
    {
        // Keys are the left and top of each text with one decimal, e.g. a text at 29.2 mm by 47.4
        // mm becomes "29.2,47.4"; only the first page is read, and two texts at the same place
        // keep the later one.
        QMap<QString, QString> texts;
        for (const PrintedText &t : printed.pages.front().texts)
            texts[QStringLiteral("%1,%2").arg(t.rect.left(), 0, 'f', 1).arg(t.rect.top(), 0, 'f', 1)] = t.text;
        return texts;
    }

private slots:
    void init()
    {
        // Today is fixed so that the dates the screens default to are known.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("update SOCIETE set RAISON_SOCIAL = 'Comptoir Sahel', ADRESSE = '12 Rue de Sousse, Tunis'");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('BIAT', 'BIAT', "
                   "'Charguia', '08 006')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('STB', 'STB', "
                   "'Ariana', '10 201')");
        // Three "Valable" cheques whose numbers sort differently as text and as numbers ("1000"
        // before "99" as text), plus one already "En circulation" that is not to be offered.
        const std::pair<const char *, const char *> cheques[] = {
            {"100", "Valable"}, {"101", "En circulation"}, {"1000", "Valable"}, {"99", "Valable"}};
        for (const auto &[numero, etat] : cheques)
            base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BIAT', 1, ?, ?)",
                       {numero, etat});
        base->exec("insert into TYPE_DEPENSE (LIBELLE) values ('Assurances')");
        // Commitment 1 is open, with a label longer than the bill's label field; commitment 2 is
        // already settled and so is not offered for import.
        base->exec("insert into ENGAGEMENTS (LG, LIBELLE, MONTANT, TYPEDEPENSE, DATEENGAGEMENT) values (1, ?, 2100, "
                   "'Assurances', '2026-03-01')",
                   {"Assurance flotte véhicules, échéance de mars 2026"});
        base->exec("insert into ENGAGEMENTS (LG, LIBELLE, MONTANT, ETAT) values (2, 'Déjà réglé', 10, 'Réglé')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    void chequeNeedsAnOfferedNumber()
    {
        Dataset &pane = base->module().datasets()["icheques"];
        pane.setParam("code", 1);
        QVERIFY(pane.open());
        QVERIFY(issues().open());
        QVERIFY(issues().append());
        TFrmEmissionChequeMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        // No account has been chosen yet, so no number is offered.
        QCOMPARE(screen.numeroCheque()->values(), QStringList{});
        choose(screen.compte(), "BIAT");
        QCOMPARE(issues().value("BANQUE").toString().trimmed(), QStringLiteral("BIAT"));
        QCOMPARE(issues().value("NCOMPTE").toString(), QStringLiteral("08 006"));
        // Only "Valable" cheques, the next one first.
        QCOMPARE(screen.numeroCheque()->values(), (QStringList{"99", "100", "1000"}));

        // Validating with no number is refused: one message, the screen stays open and no issue
        // row is written.
        screen.valider()->click();
        QCOMPARE(messages.texts, QStringList{"Vous devez entrer un numéro de chèque valide"});
        QVERIFY(screen.isVisible());
        QCOMPARE(base->value("select count(*) from EMISSION_CHEQUE").toInt(), 0);

        choose(screen.numeroCheque(), "100");
        // The number chosen is repeated, read-only, beside the list.
        auto *chosen = screen.findChild<QLineEdit *>("NUMERO_CHEQUE_choisi");
        QVERIFY(chosen && chosen->isReadOnly());
        QCOMPARE(chosen->text(), QStringLiteral("100"));
        screen.fieldWidget("MONTANT")->setFocus();
        // Letters typed into the amount; validation must refuse them with a message quoting the
        // text.
        QTest::keyClicks(screen.fieldWidget("MONTANT"), "abc");
        screen.valider()->click();
        // An amount that is no amount keeps the issue on screen until corrected.
        QVERIFY(screen.isVisible());
        QCOMPARE(messages.texts.last(), QStringLiteral("'abc' n'est pas un montant valide."));
        QTest::keyClicks(screen.fieldWidget("MONTANT"), "250");
        screen.valider()->click();
        QVERIFY(!screen.isVisible());
        // Posting the issue moves cheque 100 from "Valable" to "En circulation", which is what
        // takes it off the numbers offered below.
        QCOMPARE(base->value("select ETAT from CHEQUE where NUMERO = '100'").toString(),
                 QStringLiteral("En circulation"));

        // The same number is not offered again.
        QVERIFY(issues().append());
        // A second screen on a new row shows the offered numbers are read again from the cheques'
        // states.
        TFrmEmissionChequeMAJ next(base->module());
        choose(next.compte(), "BIAT");
        QCOMPARE(next.numeroCheque()->values(), (QStringList{"99", "1000"}));
        // Another account's cheques are its own: none here.
        choose(next.compte(), "STB");
        QCOMPARE(next.numeroCheque()->values(), QStringList{});
        next.reject();
    }

    void modifyingShowsTheIssuesOwnNumber()
    {
        // Cheque 101 is "En circulation", so it is not among the offered numbers; the edit screen
        // must still show the issue's own number and post it unchanged, with no message.
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, NUMERO_CHEQUE, DATE_EMISSION, MONTANT) values (1, "
                   "'BIAT', '101', '2026-03-01', 50)");
        QVERIFY(issues().open());
        QVERIFY(issues().edit());
        TFrmEmissionChequeMAJ screen(base->module());
        QCOMPARE(screen.numeroCheque()->value(), QStringLiteral("101"));
        screen.valider()->click();
        QCOMPARE(base->value("select MONTANT from EMISSION_CHEQUE where LG = 1").toDouble(), 50.0);
        QVERIFY(messages.texts.isEmpty());
    }

    void importedCommitmentIsSettledAndReopened()
    {
        // Declared before the edit screen, its parent, so that the edit screen is destroyed first;
        // it is used later to delete the bill through supprimer.
        std::unique_ptr<QWidget> list(EmissionScreens::createBillList(base->module()));
        QVERIFY(bills().append());
        TFrmEmissionEffetMAJ screen(base->module(), list.get());
        choose(screen.compte(), "BIAT");
        // Row 0 of the selection dialog is commitment 1, the only one not settled; the handler is
        // queued before importerEngagement opens the dialog.
        pickCommitment(0);
        screen.importerEngagement();
        // The label is cut to 30 characters: "Assurance flotte véhicules, éc" is the first 30 of
        // the commitment's label.
        QCOMPARE(bills().value("LIBELLE_OPERATION").toString(), QStringLiteral("Assurance flotte véhicules, éc"));
        QCOMPARE(bills().value("MONTANT").toDouble(), 2100.0);
        QCOMPARE(bills().value("NUMENGAGEMENT").toInt(), 1);
        QCOMPARE(bills().value("TYPEDEPENSE").toString().trimmed(), QStringLiteral("Assurances"));
        screen.valider()->click();
        // Posting the bill settles the commitment it imported.
        QCOMPARE(base->value("select ETAT from ENGAGEMENTS where LG = 1").toString(), QStringLiteral("Réglé"));

        // Settled commitments are no longer offered.
        Dataset &open = base->module().datasets()["IengagementOuvert"];
        // Closed and opened again so that the open commitments are read after the settlement.
        open.close();
        QVERIFY(open.open());
        QVERIFY(open.isEmpty());

        // Deleting the bill from its list takes the settlement off: the commitment's state goes
        // back to null, so it is offered again.
        static_cast<ListScreen *>(list.get())->supprimer();
        QVERIFY(base->value("select ETAT from ENGAGEMENTS where LG = 1").isNull());
    }

    void billPrintsTheStoredRow()
    {
        base->exec("insert into EMISSION_EFFET (LG, CODE_COMPTE, LIEU, DATE_EMISSION, ECHEANCE, MONTANT, NCOMPTE, "
                   "LIBELLE_OPERATION)"
                   " values (1, 'BIAT', 'Tunis', '2026-03-01', '2026-04-30', 1000, '08 006', 'Leasing camion')");
        QVERIFY(bills().open());
        QVERIFY(bills().edit());
        TFrmEmissionEffetMAJ screen(base->module());
        // Shown and active so that focus and typed keys reach the amount field.
        QVERIFY(showActive(&screen));
        // An amount changed on screen is stored before printing: words and figures agree.
        auto *montant = screen.fieldWidget("MONTANT");
        montant->setFocus();
        // Selecting all makes the typed keys replace the stored 1000.
        static_cast<QLineEdit *>(montant)->selectAll();
        // Typed with a decimal comma; the stored amount is checked as 1250.5.
        QTest::keyClicks(montant, "1250,5");
        // The preview is dismissed as soon as it opens; what matters is what imprimer posted
        // before it.
        onNextModal([](QWidget *preview) { static_cast<QDialog *>(preview)->reject(); });
        screen.imprimer();
        QCOMPARE(base->value("select MONTANT from EMISSION_EFFET where LG = 1").toDouble(), 1250.5);

        // Prepared for the stored bill LG 1 with a workstation shift of horizontal 2 and vertical
        // -1, which the positions read below include.
        const PreparedReport bill = BillPrint::prepare(base->module(), 1, {.horizontal = 2, .vertical = -1});
        QCOMPARE(bill.definition.paper.width, 210.0);
        QCOMPARE(bill.definition.paper.height, 116.0);
        // Laid out in the C locale so that the figures do not depend on the machine's locale.
        const QMap<QString, QString> at = printedAt(ReportLayout::layOut(bill.definition, *bill.rows, QLocale::c()));
        // Sheet positions: the 10 mm margins, the form's place, then the workstation's shift.
        QCOMPARE(at.value("29.2,47.4"), AmountInWords::ConvTTCLettre(1250.5));
        // The amount in figures ends with three decimals, 1250.5 giving "...250.500"; what
        // precedes is left open here, and the same text is printed again lower on the sheet.
        QVERIFY2(at.value("164.4,23.3").endsWith("250.500"), qPrintable(at.value("164.4,23.3")));
        QCOMPARE(at.value("164.4,37.8"), at.value("164.4,23.3"));
        QCOMPARE(at.value("115.2,9.3"), QStringLiteral("Tunis"));
        QCOMPARE(at.value("84.0,14.6"), QStringLiteral("30/04/2026"));
        QCOMPARE(at.value("76.8,41.3"), QStringLiteral("Leasing camion"));
        QCOMPARE(at.value("171.8,65.4"), QStringLiteral("BIAT"));
        QCOMPARE(at.value("171.8,72.5"), QStringLiteral("Charguia"));
        QCOMPARE(at.value("101.7,70.9"), QStringLiteral("Comptoir Sahel"));
        QCOMPARE(at.value("102.0,75.1"), QStringLiteral("12 Rue de Sousse, Tunis"));

        // The shift is the workstation's, from its configuration file.
        QTemporaryDir dir;
        // A configuration file holding only the vertical shift, written as the text "-2.5".
        const QString ini = dir.filePath("CheminBase.ini");
        QSettings(ini, QSettings::IniFormat).setValue("Impression/EffetDecalageVertical", "-2.5");
        const BillPrint::Offsets offsets = BillPrint::Offsets::fromConfiguration(ini);
        // A missing key gives a zero shift, and the text value is read as a number.
        QCOMPARE(offsets.horizontal, 0.0);
        QCOMPARE(offsets.vertical, -2.5);
    }

    void billThatCannotBeStoredIsNotPrinted()
    {
        QVERIFY(bills().open());
        QVERIFY(bills().append());
        // LG is cleared so that the new bill cannot be posted.
        bills().setValue("LG", QVariant());
        TFrmEmissionEffetMAJ screen(base->module());
        // No preview handler is queued: printing must stop at the failed post, with one message,
        // the row still being inserted and the table still empty.
        screen.imprimer();
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(bills().state(), Dataset::State::Insert);
        QCOMPARE(base->value("select count(*) from EMISSION_EFFET").toInt(), 0);
    }
};

QTEST_MAIN(TestEmissionScreens)
#include "tst_emissionscreens.moc"
