/*
 * Tests what happens when a deposited customer cheque or bill comes back unpaid. payer() writes an
 * invoice of 2290.3 paid by a cheque of 1890.3 and a bill of 400, and verser() deposits both on
 * account BIAT. Setting a return date through the reconciliation screen (pointer) or
 * Pointage::ecrire then leads RetourImpaye to offer, or refuse, an "Impayé" payment line.
 * impayes(), releve(), impayesDuClient() and solde() read back the payment lines, the bank
 * statement, the customer's report and the customer's balance. The clock is fixed to 20/03/2026,
 * so dates and reports stay stable.
 */
#include "Clock.h"
#include "CustomerReports.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "EditScreen.h"
#include "MessageRecorder.h"
#include "Money.h"
#include "Pointage.h"
#include "ReportTesting.h"
#include "RetourImpaye.h"
#include "StoreError.h"
#include "TFrmpointage.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// A customer's cheque or bill returned unpaid after its deposit: the offer to record its
// "Impayé" line from reconciliation, and the instrument's life on the bank statement and
// the customer's reports.
using namespace WidgetTesting;
using Rows = QList<QStringList>;

class TestRetourImpaye : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;
    // Today's date for the clock and for the report's range.
    const QDate today{2026, 3, 20};

    void payer()
    {
        // 2290.3 is exactly 1890.3 + 400, so the customer owes nothing once payment 1 is recorded.
        base->exec("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) values (1, 1, '2026-03-01',"
                   " 2290.3, 0)");
        base->exec("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, REPORT) values (1, '2026-03-02', 1,"
                   " 'Dar d''Or', 0)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, NUMEROPIECE,"
                   " BANQUE, TITULAIRECHEQUE) values (1, 1, 'Chèque STB n° 5520314', 'Chèque', 1890.3, 0,"
                   " '2026-03-05', '5520314', 'STB', 'Dar d''Or')");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, NUMEROPIECE,"
                   " BANQUE, TITULAIRECHEQUE) values (1, 2, 'Effet BNA n° LC 9', 'Effet', 400, 0,"
                   " '2026-03-09', 'LC 9', 'BNA', 'Dar d''Or')");
    }
    void verser()
    {
        // The cheque deposit is dated 06/03, which gives the statement's type 2 line "06/03".
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL, BANQUE, NCOMPTE)"
                   " values (1, 'BIAT', 'C1', '2026-03-06', 0, 'BIAT', '08 006')");
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, TIREUR, NOMTIREUR, MONTANT, LGREGLEMENT,"
                   " NUMEROREGLEMENT, NUMEROCHEQUE, BANQUETIRE, ECHEANCE) values (1, 1, 1, 'Dar d''Or', 1890.3, 1,"
                   " 1, '5520314', 'STB', '2026-03-05')");
        base->exec("insert into VERSEMENTEFFET (LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TYPEE, TOTAL, BANQUE, NCOMPTE)"
                   " values (1, 'BIAT', 'E1', '2026-03-07', '2', 0, 'BIAT', '08 006')");
        base->exec("insert into VERSEMENTEFFETDETAIL (LGVERSEMENT, LG, TIREUR, NOMTIREUR, MONTANT, LGREGLEMENT,"
                   " NUMEROREGLEMENT, NUMEROEFFET, BANQUETIRE, ECHEANCE) values (1, 1, 1, 'Dar d''Or', 400, 2, 1,"
                   " 'LC 9', 'BNA', '2026-03-09')");
        // Both instruments are marked deposited, as the deposit screens would leave them.
        base->exec("update CLIENTREGDETAIL set ETATPIECE = 'Versé'");
    }

    // The "Impayé" lines with their payments: date, customer, wording, amount, account, number,
    // drawer's bank, account number, the payment's total.
    Rows impayes()
    {
        Rows rows;
        // One row per "Impayé" line, joined to its payment header and ordered by line number.
        QSqlQuery q = base->exec(
            "select R.NREGLEMENT, R.DATELE, R.CLIENT, trim(R.IDENTITE), D.PIECE, D.MOTANT, trim(D.COMPTE),"
            " D.NUMEROPIECE, trim(D.BANQUE), D.LIBELLECOMPTE, R.TOTALREG, R.IMPUTATION"
            " from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT where D.NATURE = 'Impayé'"
            " order by D.LG");
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Doubles are fixed to three decimals (1890.3 gives "1890.300"), and datetimes to
                // dd/MM/yyyy, so rows compare as text.
                row << (v.typeId() == QMetaType::Double      ? QString::number(v.toDouble(), 'f', 3)
                        : v.typeId() == QMetaType::QDateTime ? v.toDate().toString("dd/MM/yyyy")
                                                             : v.toString());
            }
            rows << row;
        }
        return rows;
    }

    // The account's statement: date, kind, debit, credit.
    Rows releve()
    {
        Rows rows;
        // Only type 2 and type 9 lines of BIAT's statement are read.
        QSqlQuery q =
            base->exec("select DATELE, TYPEE, DEBIT, CREDIT from RELEVE_COMPTE('BIAT') where TYPEE in (2, 9)");
        while (q.next())
            rows << QStringList{q.value(0).toDate().toString("dd/MM"), q.value(1).toString(),
                                QString::number(q.value(2).toDouble(), 'f', 3),
                                QString::number(q.value(3).toDouble(), 'f', 3)};
        return rows;
    }

    // The lines of the customer's unpaid report that name the cheque.
    int impayesDuClient()
    {
        // The report is found by its caption; -1 means no such report, which fails any comparison
        // below.
        for (const ReportCommand &c : CustomerReports::commands())
            if (c.caption == "Etat des Impayés/Client") {
                // The range is today only.
                const PreparedReport report = c.build(base->module(), {.client = 1, .du = today, .au = today});
                // Counts the printed lines that contain the cheque number 5520314.
                return int(ReportTesting::printedLines(report).filter("5520314").size());
            }
        return -1;
    }

    // Customer 1's balance as of today.
    double solde() { return base->value("select VSOLDE from SITUATIONCLIENT(1, ?)", {today}).toDouble(); }

    // Reconciles the line of kind `typee`: its return date typed in the dialog (empty: cleared).
    void pointer(TFrmpointage &screen, int typee, const QString &retour = {})
    {
        Dataset &lines = screen.lignes();
        // Every row of that type is made current in turn, so the last one stays selected.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (lines.value(row, "TYPEE").toInt() == typee)
                QVERIFY(lines.setCurrentRow(row));
        // For a known kind, the dialog that pointer() opens gets its return-date field, dates[1],
        // set to `retour` and is validated. An empty `retour` clears the date.
        if (const Pointage::Kind *kind = Pointage::kind(typee))
            onNextModal([kind, &retour](QWidget *modal) {
                modal->findChild<DateEdit *>(kind->dates[1])->setText(retour);
                static_cast<EditScreen *>(modal)->valider()->click();
            });
        screen.pointer();
    }

    std::unique_ptr<TFrmpointage> screen()
    {
        // Reconciliation of account BIAT over March 2026, which covers the deposits and the
        // returns.
        return std::make_unique<TFrmpointage>(base->module(), "BIAT", QDate(2026, 3, 1), QDate(2026, 3, 31));
    }

private slots:
    void init()
    {
        // The clock is set before the database is built.
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, ADRESSE, REPORT, REGLEMENT, REGSOLDEINITIAL,"
                   " REPRESENTANT, NOMREPRESENTANT) values (1, 'C001', 'Dar d''Or', 'Tunis', 0, 0, 0, 'R01', 'Karim')");
        // The account number "08 006" reappears in the recorded "Impayé" line.
        base->exec(
            "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        // The clock is reset so later tests are not held at the fixed date.
        Clock::setToday({});
    }

    void returnOffersTheImpayeLine_data()
    {
        // typee 2 selects the cheque deposit line and 3 the bill deposit line.
        QTest::addColumn<int>("typee");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<Rows>("written");

        const QString offer =
            " est revenu impayé le 12/03/2026.\n\nEnregistrer la ligne « Impayé » au compte du client ?";
        // The amount goes through Money::format so the expected question matches whatever
        // formatting it applies.
        const QString cheque = "Le chèque n° 5520314 (STB) de Dar d'Or, " + Money::format(1890.3) + "," + offer;
        const QString effet = "L'effet n° LC 9 (BNA) de Dar d'Or, " + Money::format(400) + "," + offer;
        // Accepting writes payment 2, dated on the return. Its line amount, total and imputation
        // all equal the instrument's amount.
        QTest::newRow("cheque, accepted")
            << 2 << true << cheque
            << Rows{{"2", "12/03/2026", "1", "Dar d'Or", "Chèque STB n° 5520314 impayé", "1890.300", "BIAT", "5520314",
                     "STB", "08 006", "1890.300", "1890.300"}};
        // A refused offer writes no line.
        QTest::newRow("cheque, refused") << 2 << false << cheque << Rows{};
        QTest::newRow("bill, accepted") << 3 << true << effet
                                        << Rows{{"2", "12/03/2026", "1", "Dar d'Or", "Effet BNA n° LC 9 impayé",
                                                 "400.000", "BIAT", "LC 9", "BNA", "08 006", "400.000", "400.000"}};
    }
    void returnOffersTheImpayeLine()
    {
        QFETCH(int, typee);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        payer();
        verser();
        // The payments dataset is opened before the return, to show that it takes in the new
        // payment afterwards.
        Dataset &payments = base->module().datasets()["Iregclient"];
        QVERIFY(payments.open());
        auto pointage = screen();
        // The recorded messages are answered with `answer`.
        messages.start(answer);
        pointer(*pointage, typee, "12/03/2026");
        QCOMPARE(messages.texts, QStringList{question});
        QTEST(impayes(), "written");
        payments.fetchAll();
        QCOMPARE(payments.rowCount(), answer ? 2 : 1); // the payments shown follow
    }

    // Once recorded, a return set again, or the return line opened, says so and writes nothing.
    void aReturnIsRecordedOnce()
    {
        payer();
        verser();
        auto pointage = screen();
        pointer(*pointage, 2, "12/03/2026");
        const Rows once = impayes();
        QCOMPARE(once.size(), 1);

        // Cleared, then set again.
        Pointage::ecrire(base->module().session(), *Pointage::kind(2), {1, 1}, {{"DATEPREAVIS", QVariant()}});
        messages.texts.clear();
        pointer(*pointage, 2, "13/03/2026");
        // Reconciling the return line itself (type 9) with no date typed.
        pointer(*pointage, 9);
        QCOMPARE(impayes(), once);
        const QString recorded = "La ligne « Impayé » du chèque n° 5520314 (STB) de Dar d'Or, " +
                                 Money::format(1890.3) + " est déjà enregistrée au règlement n° 2.";
        // Setting the date again gives only the notice, while the return line gives its
        // explanation followed by the same notice.
        QCOMPARE(messages.texts,
                 (QStringList{recorded, "Cette ligne est le retour impayé d'un instrument versé, datée par l'avis de"
                                        " la banque ; ses dates se pointent sur la ligne du versement.\n\n" +
                                            recorded}));
        // Another workstation's line is not doubled either.
        const std::optional<RetourImpaye::Instrument> cheque = RetourImpaye::lire(base->module().session(), 2, {1, 1});
        QVERIFY(cheque);
        // A direct call, as another workstation would make, throws StoreError instead of writing a
        // second line.
        QVERIFY_THROWS_EXCEPTION(StoreError, RetourImpaye::enregistrer(base->module().session(), *cheque));
        QCOMPARE(impayes(), once);
    }

    // The cheque presented again after its first return and returned a second time is owed
    // again a second time; each return finds its own line.
    void aSecondReturnIsANewOne()
    {
        payer();
        verser();
        Session &session = base->module().session();
        // The return date is written directly, bypassing the screen and its question.
        base->exec("update VERSEMENTCHEQUEDETAIL set DATEPREAVIS = '2026-03-12'");
        const std::optional<RetourImpaye::Instrument> first = RetourImpaye::lire(session, 2, {1, 1});
        QVERIFY(first);
        // The first return becomes payment 2.
        QCOMPARE(RetourImpaye::enregistrer(session, *first), 2);

        base->exec("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, REPORT) values (3, '2026-03-14', 1,"
                   " 'Dar d''Or', 0)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE, NUMEROPIECE,"
                   " BANQUE) values (3, 4, 'Chèque STB n° 5520314', 'Chèque', 1890.3, 0, '2026-03-14', '5520314',"
                   " 'STB')");
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL) values (2, 'BIAT', 'C2',"
                   " '2026-03-15', 0)");
        // A second deposit of that line, returned on 18/03.
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, TIREUR, MONTANT, LGREGLEMENT, NUMEROREGLEMENT,"
                   " NUMEROCHEQUE, BANQUETIRE, DATEPREAVIS) values (2, 2, 1, 1890.3, 4, 3, '5520314', 'STB',"
                   " '2026-03-18')");
        // {2, 2} names the second deposit's line, not the first.
        const std::optional<RetourImpaye::Instrument> second = RetourImpaye::lire(session, 2, {2, 2});
        QVERIFY(second);
        // Although the cheque number is the same, the first return's payment 2 is not taken for
        // this one.
        QVERIFY(!RetourImpaye::paiementExistant(session, *second));
        QCOMPARE(RetourImpaye::enregistrer(session, *second), 4);
        QCOMPARE(RetourImpaye::paiementExistant(session, *second), std::optional(4));
        QCOMPARE(RetourImpaye::paiementExistant(session, *first), std::optional(2));
        QCOMPARE(impayes().size(), 2);
        // Invoice 2290.3 plus two returns of 1890.3 gives 6070.9 owed. Payments 1 (2290.3) and 3
        // (1890.3) give 4180.6 paid, leaving 1890.3.
        QCOMPARE_MONEY(solde(), 1890.3); // both returns owed, the second presentation paid
    }

    // A return whose offer was refused is offered again from its own line.
    void theReturnLineOffersWhatWasRefused()
    {
        payer();
        verser();
        auto pointage = screen();
        // The offer is refused while reconciling the deposit line.
        messages.start(false);
        pointer(*pointage, 2, "12/03/2026");
        messages.start(true);
        // The return line offers again, and this time the answer is yes.
        pointer(*pointage, 9);
        // The count is taken from the record restarted just above.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.front().contains("Enregistrer la ligne « Impayé »"));
        QCOMPARE(impayes().size(), 1);
    }

    // Payment, deposit, return set by reconciliation, "Impayé" line: the statement and
    // the customer's reports after each step.
    void lifeOfACustomerCheque()
    {
        payer();
        // Before the deposit, the statement has no line of these types.
        QCOMPARE(releve(), Rows{});
        QCOMPARE(impayesDuClient(), 0);
        // Balance: 2290.3 invoiced - 1890.3 - 400 paid = 0.
        QCOMPARE(solde(), 0.0); // the cheque and a bill pay the invoice

        verser();
        const QStringList deposit{"06/03", "2", "1890.300", "0.000"};
        // Only the cheque's deposit shows: dated 06/03, type 2, debit 1890.300.
        QCOMPARE(releve(), Rows{deposit});
        QCOMPARE(impayesDuClient(), 0);
        QCOMPARE(solde(), 0.0);

        // The return date adds a type 9 credit of 1890.300 on 12/03, but the customer's balance
        // and report do not change.
        Pointage::ecrire(base->module().session(), *Pointage::kind(2), {1, 1}, {{"DATEPREAVIS", QDate(2026, 3, 12)}});
        QCOMPARE(releve(), (Rows{deposit, {"12/03", "9", "0.000", "1890.300"}}));
        QCOMPARE(impayesDuClient(), 0);
        QCOMPARE(solde(), 0.0);

        const std::optional<RetourImpaye::Instrument> cheque = RetourImpaye::lire(base->module().session(), 2, {1, 1});
        QVERIFY(cheque);
        // Recording the "Impayé" line leaves the statement as it was. It puts the cheque on the
        // customer's unpaid report and makes it owed again.
        RetourImpaye::enregistrer(base->module().session(), *cheque);
        QCOMPARE(releve(), (Rows{deposit, {"12/03", "9", "0.000", "1890.300"}}));
        QCOMPARE(impayesDuClient(), 1);
        QCOMPARE(solde(), 1890.3); // the cheque is owed again
    }
};

// Runs the slots above with init and cleanup around each one.
QTEST_MAIN(TestRetourImpaye)
#include "tst_retourimpaye.moc"
