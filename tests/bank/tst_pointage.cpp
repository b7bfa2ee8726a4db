/*
 * Qt tests exercise the reconciliation screen TFrmpointage on account BIAT: the lines it lists for
 * a period, its carried-in, book and reconciled balances, and the per-kind dialogs pointer() opens
 * on the current line, which write the value date, any other dates and DATEPOINTAGE. init seeds
 * one operation of each kind in March. Tests compare snapshots from operations() to prove which
 * rows a dialog wrote. Dialogs are driven by handlers queued with onNextModal before pointer() is
 * called. One test writes dates through Pointage::ecrire directly; another takes the schema back
 * and checks what a new connection keeps of the bank's confirmations.
 */
#include "Clock.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "EditScreen.h"
#include "FirebirdAdmin.h"
#include "MessageRecorder.h"
#include "Pointage.h"
#include "Session.h"
#include "TDataFinance.h"
#include "TFrmpointage.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

// The reconciliation screen: its list and balances, and each kind of statement line
// reconciled through its dialog.
using namespace WidgetTesting;

class TestPointage : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;
    // Today is 20/03, later than every seeded operation date, so dates the reconciliation fills
    // with today can be told apart from the seeded ones.
    const QDate today{2026, 3, 20};

    // Every row of the operation tables, by table and key.
    QMap<QString, QVariantMap> operations()
    {
        // Keys join table, LGVERSEMENT and LG; tables without LGVERSEMENT leave the middle empty,
        // hence two spaces, e.g. "RETRET  1", while the second deposited cheque is
        // "VERSEMENTCHEQUEDETAIL 1 2".
        QMap<QString, QVariantMap> all;
        for (const char *table : {"VERSEMENT", "VERSEMENTCHEQUEDETAIL", "VERSEMENTEFFETDETAIL", "IMPUTATION_FRAIS",
                                  "EMISSION_CHEQUE", "EMISSION_EFFET", "RETRET", "VIREMENT"}) {
            QSqlQuery rows = base->exec(QStringLiteral("select * from %1").arg(table));
            while (rows.next()) {
                QVariantMap record;
                // Every column is kept, so comparing two snapshots shows any write outside the
                // expected fields.
                for (int i = 0; i < rows.record().count(); ++i)
                    record[rows.record().fieldName(i)] = rows.value(i);
                const QString key = QStringLiteral("%1 %2 %3")
                                        .arg(table, record.value("LGVERSEMENT").toString(), record["LG"].toString());
                all[key] = record;
            }
        }
        return all;
    }

    // The screen is built on account BIAT for the period given, by default the whole of March
    // 2026.
    std::unique_ptr<TFrmpointage> screen(const QDate &du = {2026, 3, 1}, const QDate &au = {2026, 3, 31})
    {
        return std::make_unique<TFrmpointage>(base->module(), "BIAT", du, au);
    }

private slots:
    void init()
    {
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        // One operation of each kind on BIAT in March gives nine statement lines in date order:
        // row 0 the cash deposit, rows 1 and 2 the two deposited cheques, 3 the deposited bill, 4
        // the fee, 5 the issued cheque, 6 the issued bill, 7 the withdrawal, 8 the transfer.
        base->exec(
            "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT,"
                   " NUMERO_BORDEREAU) values (1, 'BIAT', 'Espèces', 500, '2026-03-02', 'B1')");
        base->exec("insert into VERSEMENTCHEQUE (LG, CODECOMPTE, BORDOREAU, DATEJOURNE, TOTAL)"
                   " values (1, 'BIAT', 'C1', '2026-03-03', 500)");
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, NOMTIREUR, MONTANT, NUMEROCHEQUE)"
                   " values (1, 1, 'Sotudis', 300, '123456')");
        base->exec("insert into VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, NOMTIREUR, MONTANT, NUMEROCHEQUE)"
                   " values (1, 2, 'Batam', 200, '654321')");
        base->exec("insert into VERSEMENTEFFET (LG, CODECOMPTE, BORDEREAU, DATEJOURNE, TOTAL)"
                   " values (1, 'BIAT', 'E1', '2026-03-04', 400)");
        base->exec("insert into VERSEMENTEFFETDETAIL (LGVERSEMENT, LG, NOMTIREUR, MONTANT, BANQUETIRE, NUMEROEFFET)"
                   " values (1, 1, 'Sotudis', 400, 'STB', 'EF1')");
        base->exec("insert into IMPUTATION_FRAIS (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_IMPUTATION)"
                   " values (1, 'BIAT', 'Agios', 12.5, '2026-03-05')");
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, NUMERO_CHEQUE,"
                   " DATE_EMISSION) values (1, 'BIAT', 'Loyer', 250, '7001', '2026-03-06')");
        base->exec("insert into EMISSION_EFFET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_EMISSION)"
                   " values (1, 'BIAT', 'Fournisseur', 150, '2026-03-07')");
        base->exec("insert into RETRET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET)"
                   " values (1, 'BIAT', 'Caisse', 100, '2026-03-08')");
        // The transfer is received ("2"), so it credits: credits 500+300+200+400+80 = 1480 less
        // debits 12.5+250+150+100 = 512.5 give the 967.5 expected for March.
        base->exec("insert into VIREMENT (LG, COMPTE, LIBELLE, MONTANT, EMISRECU, DATELE)"
                   " values (1, 'BIAT', 'Client Sfax', 80, '2', '2026-03-09')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    void eachKindWritesItsDatesOnItsRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("dates"); // the value date first

        // The cheque and bill kinds carry two dates besides the value date; the other kinds have
        // only a value date, named per table.
        const QStringList cheque{"DATEVALEUR", "DATEPREAVIS", "DATEREGULARISATION"};
        const QStringList effet{"DATEVALEUR", "DATERETOUR", "DATEREGULARISATION"};
        QTest::newRow("versement espèce") << 0 << "TFrmpointageVersement"
                                          << "VERSEMENT  1" << QStringList{"DATE_VALEUR"};
        QTest::newRow("chèque versé") << 2 << "TFrmpointageVersementcheque"
                                      << "VERSEMENTCHEQUEDETAIL 1 2" << cheque;
        QTest::newRow("effet versé") << 3 << "TFrmpointageVersementeffet"
                                     << "VERSEMENTEFFETDETAIL 1 1" << effet;
        QTest::newRow("frais") << 4 << "TFrmpointageimputationfrais"
                               << "IMPUTATION_FRAIS  1" << QStringList{"DATE_VALEUR"};
        QTest::newRow("chèque émis") << 5 << "TFrmpointageemissioncheque"
                                     << "EMISSION_CHEQUE  1" << cheque;
        QTest::newRow("effet émis") << 6 << "Tfrmpointageemissioneffet"
                                    << "EMISSION_EFFET  1" << effet;
        QTest::newRow("retrait") << 7 << "TFrmpointageretret"
                                 << "RETRET  1" << QStringList{"DATE_VALEUR"};
        QTest::newRow("virement") << 8 << "TFrmpointageVirement"
                                  << "VIREMENT  1" << QStringList{"DATEVALEUR"};
    }
    void eachKindWritesItsDatesOnItsRow()
    {
        QFETCH(int, row);
        QFETCH(QString, dialog);
        QFETCH(QString, key);
        QFETCH(QStringList, dates);
        auto pointage = screen();
        // Nine lines, and loading leaves the last one current.
        QCOMPARE(pointage->lignes().rowCount(), 9);
        QCOMPARE(pointage->lignes().currentRow(), 8); // the last line after loading
        // Snapshot of every operation row before the dialog writes.
        const QMap<QString, QVariantMap> before = operations();
        QVERIFY(pointage->lignes().setCurrentRow(row));

        bool shown = false;
        // Queued before pointer(), for this kind's dialog only; shown tells whether it ran.
        onNextModal(
            [&](QWidget *modal) {
                shown = true;
                auto *edit = modal->findChild<DateEdit *>(dates.front());
                // The value date has the focus, the operation's fields are not tab stops.
                QCOMPARE(modal->focusWidget(), edit);
                // Typed as day/month/year: 12 March 2026.
                edit->setText("12/03/2026");
                static_cast<EditScreen *>(modal)->valider()->click();
            },
            dialog);
        // Opens the dialog of the current line; the queued handler validates it.
        pointage->pointer();
        QVERIFY(shown);

        // The list was read again and stays on the line.
        QCOMPARE(pointage->lignes().currentRow(), row);
        QCOMPARE(pointage->lignes().value("DATEVALEUR").toDate(), QDate(2026, 3, 12));
        QMap<QString, QVariantMap> expected = before;
        // The line's value date becomes 12/03; every other row and column is expected as before.
        expected[key][dates.front()] = QDate(2026, 3, 12);
        // The other dates still empty take today's; the bank's confirmation is recorded today.
        for (const QString &other : dates.mid(1))
            expected[key][other] = today;
        expected[key]["DATEPOINTAGE"] = today;
        QMap<QString, QVariantMap> after = operations();
        // The written dates are turned into QDate so that they compare with the expected QDate
        // values whatever type the query returned.
        for (const QString &date : dates + QStringList{"DATEPOINTAGE"})
            after[key][date] = after[key][date].toDate();
        QCOMPARE(after, expected);
        // Drawn as confirmed now.
        const QAbstractItemModel *model = pointage->grid()->model();
        // Row 1, the first deposited cheque, is never confirmed in these rows, so its colour is
        // that of an unconfirmed line.
        QVERIFY(model->index(row, 0).data(Qt::BackgroundRole) != model->index(1, 0).data(Qt::BackgroundRole));
    }

    // Clearing the value date in the dialog takes the bank's confirmation off, and the line
    // leaves the reconciled balance.
    void clearingTheValueDateUnmarks()
    {
        // The withdrawal starts confirmed, so the reconciled balance is -100 from it alone.
        base->exec("update RETRET set DATE_VALEUR = '2026-03-09', DATEPOINTAGE = '2026-03-10'");
        auto pointage = screen();
        QCOMPARE_MONEY(pointage->soldePointe(), -100.0);
        QVERIFY(pointage->lignes().setCurrentRow(7));
        onNextModal(
            [](QWidget *modal) {
                // Emptying the value date and validating is what takes the mark off the line.
                modal->findChild<DateEdit *>("DATE_VALEUR")->setText("");
                static_cast<EditScreen *>(modal)->valider()->click();
            },
            "TFrmpointageretret");
        pointage->pointer();
        QVERIFY(base->value("select DATEPOINTAGE from RETRET").isNull());
        QCOMPARE_MONEY(pointage->soldePointe(), 0.0);
    }

    // Enter and Up arrow go from field to field, also from a shown field clicked into,
    // which stores nothing.
    void keysInEveryField_data()
    {
        // Each row clicks into a field of the deposited-cheque dialog, presses one key, and names
        // the field that must have focus after it.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Enter in the amount") << "MONTANT" << int(Qt::Key_Return) << "DATEVALEUR";
        QTest::newRow("Enter in the number") << "NUMEROCHEQUE" << int(Qt::Key_Return) << "DATEVALEUR";
        QTest::newRow("Enter in a date") << "DATEVALEUR" << int(Qt::Key_Return) << "DATEPREAVIS";
        QTest::newRow("Up in a date") << "DATEREGULARISATION" << int(Qt::Key_Up) << "DATEPREAVIS";
    }
    void keysInEveryField()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        auto pointage = screen();
        // Row 2 is a deposited cheque, whose dialog holds the amount, the number and the three
        // dates used here.
        QVERIFY(pointage->lignes().setCurrentRow(2));
        QString reached;
        onNextModal(
            [&](QWidget *modal) {
                // The guard rejects the dialog on any return from the handler, a failed check
                // included, so that pointer() returns and the test ends.
                const auto closing = qScopeGuard([modal] { static_cast<EditScreen *>(modal)->reject(); });
                QVERIFY(showActive(modal)); // clicked into
                auto *field = modal->findChild<QWidget *>(from);
                QTest::mouseClick(field, Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), field);
                QTest::keyClick(field, Qt::Key(key));
                reached = QApplication::focusWidget()->objectName();
                // Still browsing: neither the click nor the key started an edit.
                QCOMPARE(static_cast<EditScreen *>(modal)->dataset().state(), Dataset::State::Browse);
            },
            "TFrmpointageVersementcheque");
        pointage->pointer();
        // Compared with the "to" column of the current data row.
        QTEST(reached, "to");
    }

    void leavingTheDialogChangesNothing()
    {
        auto pointage = screen();
        const QMap<QString, QVariantMap> before = operations();
        QVERIFY(pointage->lignes().setCurrentRow(1));
        onNextModal(
            [](QWidget *modal) {
                // A date is set, then the dialog is cancelled.
                modal->findChild<DateEdit *>("DATEVALEUR")->setDate(QDate(2026, 3, 12));
                static_cast<EditScreen *>(modal)->cancelButton()->click();
            },
            "TFrmpointageVersementcheque");
        pointage->pointer();
        // No row changed, and the list stays on the same line.
        QCOMPARE(operations(), before);
        QCOMPARE(pointage->lignes().currentRow(), 1);
    }

    void refusedWriteKeepsTheDialogOpen()
    {
        auto pointage = screen();
        QVERIFY(pointage->lignes().setCurrentRow(4));
        bool stillOpen = false;
        onNextModal(
            [&](QWidget *modal) {
                // A date is typed, then the row is deleted from under the dialog before
                // validating.
                modal->findChild<DateEdit *>("DATE_VALEUR")->setText("06/03/2026");
                base->exec("delete from IMPUTATION_FRAIS where LG = 1"); // by another workstation
                static_cast<EditScreen *>(modal)->valider()->click();
                stillOpen = modal->isVisible();
                // The refused dialog keeps the typed date.
                QCOMPARE(modal->findChild<DateEdit *>("DATE_VALEUR")->date().toDate(), QDate(2026, 3, 6));
                static_cast<EditScreen *>(modal)->cancelButton()->click();
            },
            "TFrmpointageimputationfrais");
        pointage->pointer();
        QVERIFY(stillOpen);
        QCOMPARE(messages.texts, QStringList{"L'opération n'existe plus : elle a été supprimée entre-temps."});
        // After cancelling, the list is read again without the deleted fee: 8 lines.
        QCOMPARE(pointage->lignes().rowCount(), 8);
    }

    // A database made before the bank's confirmation had a mark of its own: a value date its
    // screen gave (the operation's own date) confirms nothing; one apart from it, or any of an
    // issued cheque, came from the reconciliation. Paid cheques become "Validé", codes lose
    // their trailing blanks.
    void olderDatabaseKeepsWhatTheBankConfirmed()
    {
        // The connection is closed so that the schema can be altered from outside.
        base->module().database().close();
        // Stand-ins for the former statement and rule, which read no mark; the view over the
        // statement's goes first, so that a stand-in's types need not be the same.
        QStringList older = beforeTheJournal() + QStringList{
            "DROP VIEW MVTCOMPTEBANCAIRE",
            "CREATE OR ALTER PROCEDURE RELEVE_COMPTE (ACOMPTE CHAR(6)) RETURNS (TYPEE INTEGER) AS BEGIN END",
            "CREATE OR ALTER VIEW OPERATION_BANCAIRE (CODE_COMPTE, TYPEE, NREGLEMENT, LGDETAIL, DATELE, PIECE,"
            " NUMEROPIECE, DEBIT, CREDIT, DATEVALEUR, DATE_PREAVIS, DATE_REGULARISATION) AS SELECT"
            " CAST(CODE_COMPTE AS VARCHAR(6)), 7, LG, LG, DATE_RETRET, LIBELLE_OPERATION, LIBELLE_OPERATION,"
            " CAST(0 AS DOUBLE PRECISION), MONTANT, DATE_VALEUR, DATE_VALEUR, DATE_VALEUR FROM RETRET",
            "CREATE OR ALTER TRIGGER EMISSION_CHEQUE_PAYE FOR EMISSION_CHEQUE AFTER UPDATE AS BEGIN END"};
        // The confirmation column is dropped from every operation table, as in an older database.
        for (const char *table : {"VERSEMENT", "VERSEMENTCHEQUEDETAIL", "VERSEMENTEFFETDETAIL", "IMPUTATION_FRAIS",
                                  "EMISSION_CHEQUE", "EMISSION_EFFET", "RETRET", "VIREMENT"})
            older << QStringLiteral("ALTER TABLE %1 DROP DATEPOINTAGE").arg(table);
        // The data then checked: withdrawal 1 with a value date equal to its date, withdrawal 2
        // with 11/03 apart from its 10/03, the issued cheque with a value date of 09/03, the
        // transfer's equal to its date, and codes padded with blanks.
        older << "UPDATE RETRET SET DATE_VALEUR = DATE_RETRET"
              << "INSERT INTO RETRET (LG, CODE_COMPTE, MONTANT, DATE_RETRET, DATE_VALEUR)"
                 " VALUES (2, 'BIAT', 40, '2026-03-10', '2026-03-11')"
              << "UPDATE EMISSION_CHEQUE SET DATEVALEUR = '2026-03-09'"
              << "UPDATE VIREMENT SET COMPTE = 'BIAT  ', DATEVALEUR = DATELE"
              << "INSERT INTO CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) VALUES ('BIAT  ', 1, '7001', 'Payé')";
        // Runs the statements against the database named by the test's settings.
        FirebirdAdmin::execute(base->settings(), older);

        // A new connection on the older database, which must upgrade it with no error.
        TDataFinance finance(QStringLiteral("upgraded reconciliation"));
        QVERIFY2(finance.connect(base->settings()), qPrintable(finance.lastError()));
        QVERIFY2(finance.lastError().isEmpty(), qPrintable(finance.lastError()));
        Session &session = finance.session();
        QSqlQuery marks = session.exec("select TYPEE, NREGLEMENT, DATEPOINTAGE from RELEVE_COMPTE('BIAT')"
                                       " where DATEPOINTAGE is not null order by TYPEE, NREGLEMENT");
        QList<QVariantList> marked;
        while (marks.next())
            marked << QVariantList{marks.value(0).toInt(), marks.value(1).toInt(), marks.value(2).toDate()};
        // Only the issued cheque (type 5, LG 1, marked 09/03) and withdrawal 2 (type 7, LG 2,
        // marked 11/03) are confirmed; withdrawal 1 and the transfer, whose value dates equal
        // their dates, are not.
        QCOMPARE(marked, (QList<QVariantList>{{5, 1, QDate(2026, 3, 9)}, {7, 2, QDate(2026, 3, 11)}}));
        QCOMPARE(session.scalar("select ETAT from CHEQUE where NUMERO = '7001'").toString(), QStringLiteral("Validé"));
        // Padded codes are stored without trailing blanks after the upgrade.
        QCOMPARE(session.scalar("select '|' || COMPTE || '|' from VIREMENT").toString(), QStringLiteral("|BIAT|"));
        QCOMPARE(session.scalar("select '|' || NUMEROCOMPTE || '|' from CHEQUE").toString(), QStringLiteral("|BIAT|"));
        // And kept so, whoever writes them.
        session.exec("insert into VIREMENT (LG, COMPTE, MONTANT, EMISRECU, DATELE) values (2, 'STB   ', 5, '1', 'today')");
        QCOMPARE(session.scalar("select '|' || COMPTE || '|' from VIREMENT where LG = 2").toString(),
                 QStringLiteral("|STB|"));
    }

    // Cheque 123456 of 300,000 deposited on 03/03 and returned unpaid, its dates written in
    // turn as the reconciliation writes them: whatever the order, the deposit and its return
    // are confirmed together and never lower "Solde Pointé" by themselves.
    void returnedChequeIsConfirmedWithItsDeposit_data()
    {
        // Each row is a list of date writes for the first deposited cheque, applied in turn;
        // pointeLe13 is the reconciled balance when the period ends on 13/03.
        QTest::addColumn<QList<QVariantMap>>("writes");
        QTest::addColumn<double>("pointeLe13"); // "Solde Pointé" to 13/03
        const QVariant none;
        const QDate on10{2026, 3, 10}, on12{2026, 3, 12}, on16{2026, 3, 16};
        const auto dates = [&](const QVariant &valeur, const QVariant &preavis) {
            return QVariantMap{{"DATEVALEUR", valeur}, {"DATEPREAVIS", preavis}, {"DATEREGULARISATION", none}};
        };
        // Credited on 10/03, then returned with a notice of 16/03: on 13/03 only the credit of 300
        // counts.
        QTest::newRow("credited, then returned")
            << QList<QVariantMap>{dates(on10, none), dates(on10, on16)} << 300.0;
        // A notice on 12/03 without a value date: nothing counts on 13/03.
        QTest::newRow("returned without credit") << QList<QVariantMap>{dates(none, on12)} << 0.0;
        // The notice of 12/03 first, then a value date of 16/03 after it: still 0 on 13/03.
        QTest::newRow("notice before the value date")
            << QList<QVariantMap>{dates(none, on12), dates(on16, on12)} << 0.0;
    }
    void returnedChequeIsConfirmedWithItsDeposit()
    {
        QFETCH(QList<QVariantMap>, writes);
        // The kind numbered 2 writes the dates of deposit 1, detail 1, straight through the
        // session, with no dialog.
        const Pointage::Kind *cheque = Pointage::kind(2);
        for (const QVariantMap &dates : writes)
            Pointage::ecrire(base->module().session(), *cheque, {1, 1}, dates);
        // After the writes, two lines of types 2 or 9 for detail 1 carry a mark together.
        QCOMPARE(base->value("select count(*) from RELEVE_COMPTE('BIAT') where TYPEE in (2, 9) and LGDETAIL = 1"
                             " and DATEPOINTAGE is not null")
                     .toInt(),
                 2);
        QTEST(screen({2026, 3, 1}, {2026, 3, 13})->soldePointe(), "pointeLe13");
        // Over the whole month the deposit and its return cancel out, leaving 0.
        QCOMPARE(screen()->soldePointe(), 0.0);
    }

    void periodsAndBalances_data()
    {
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("report");
        QTest::addColumn<double>("comptable");
        QTest::addColumn<double>("pointe");
        QTest::addColumn<int>("reconciled"); // a line the bank confirmed
        // Reconciled: the cash deposit on 02/03 and the fee on 10/03. The withdrawal carries
        // the value date its screen gave it, which the bank has not confirmed.
        QTest::newRow("whole month") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 9 << 0.0 << 967.5 << 487.5 << 4;
        // 02/03 to 03/03: the cash deposit and the two cheques, 500+300+200 = 1000 in the book, of
        // which 500 is reconciled.
        QTest::newRow("on both bounds") << QDate(2026, 3, 2) << QDate(2026, 3, 3) << 3 << 0.0 << 1000.0 << 500.0 << 0;
        // 03/03 to 09/03: the cash deposit of 02/03 is carried in as 500; the book balance reaches
        // 967.5, and 500 is reconciled because the fee's value date, 10/03, falls after the
        // period; the fee is row 3.
        QTest::newRow("after the first day")
            << QDate(2026, 3, 3) << QDate(2026, 3, 9) << 8 << 500.0 << 967.5 << 500.0 << 3;
        // du after au: no lines; 887.5 is the balance of every line before 09/03 (1480 - 80 -
        // 512.5), while the book 1000 and the reconciled 500 end at 03/03; the reconciled row is
        // never read.
        QTest::newRow("du after au") << QDate(2026, 3, 9) << QDate(2026, 3, 3) << 0 << 887.5 << 1000.0 << 500.0 << -1;
    }
    void periodsAndBalances()
    {
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(int, lines);
        QFETCH(double, report);
        QFETCH(double, comptable);
        QFETCH(double, pointe);
        QFETCH(int, reconciled);
        // Two lines confirmed on 12/03 with value dates 02/03 and 10/03; the withdrawal gets a
        // value date but no confirmation.
        base->exec("update VERSEMENT set DATE_VALEUR = '2026-03-02', DATEPOINTAGE = '2026-03-12'");
        base->exec("update IMPUTATION_FRAIS set DATE_VALEUR = '2026-03-10', DATEPOINTAGE = '2026-03-12'");
        base->exec("update RETRET set DATE_VALEUR = '2026-03-08'");
        auto pointage = screen(du, au);
        // Every row is fetched so that rowCount counts the whole period.
        pointage->lignes().fetchAll();
        QCOMPARE(pointage->lignes().rowCount(), lines);
        QCOMPARE_MONEY(pointage->report(), report);
        QCOMPARE_MONEY(pointage->soldeComptable(), comptable);
        QCOMPARE_MONEY(pointage->soldePointe(), pointe);
        // An empty period because of the dates is said so.
        QCOMPARE(pointage->findChild<QLabel *>("ePeriodeVide")->isHidden(), du <= au);
        if (lines == 0) {
            // Nothing to open on an empty list.
            pointage->pointer();
            QVERIFY(!QApplication::activeModalWidget());
            return;
        }
        // A reconciled line is drawn apart from the others.
        const QAbstractItemModel *model = pointage->grid()->model();
        const int last = lines - 1; // the transfer, not reconciled
        QVERIFY(model->index(reconciled, 0).data(Qt::BackgroundRole) != model->index(last, 0).data(Qt::BackgroundRole));
        const int withdrawal = lines - 2;
        // The withdrawal, with a value date but no confirmation, is drawn like the unconfirmed
        // transfer.
        QCOMPARE(model->index(withdrawal, 0).data(Qt::BackgroundRole), model->index(last, 0).data(Qt::BackgroundRole));
    }
};

QTEST_MAIN(TestPointage)
#include "tst_pointage.moc"
