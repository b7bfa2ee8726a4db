/*
 * Checks the bank statement reconciliation from end to end: pairing statement lines with the
 * account's operations (proposed, ambiguous, already reconciled or unpaired), reading statement
 * CSV files with a summary of the rows set aside, the two import dialogs (columns profile, then
 * proposals), and the all-or-nothing write of value dates and reconciliation stamps. The dialog
 * tests arm `onNextModal` handlers in the order the dialogs open, each one registered before the
 * click that opens its dialog. `init` fixes today's date and starts recording messages; `cleanup`
 * undoes both, drops the database and clears the file-chooser hook, so no slot leaks state into
 * the next.
 */
#include "Clock.h"
#include "CsvFile.h"
#include "Dialogs.h"
#include "MessageRecorder.h"
#include "RapprochementReleve.h"
#include "ReleveCsv.h"
#include "ReleveImportDialog.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "TestFiles.h"
#include "WidgetTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>

// The bank's statement read from its CSV file, its lines paired with the account's
// operations, and the value dates written on confirmation.
using namespace WidgetTesting;
using ReleveBancaire::Ligne;
using ReleveBancaire::Operation;

// State shared by the slots: `base` is created only by the tests that touch the database and
// dropped in `cleanup`; `messages` is restarted around every slot.
class TestRapprochement : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Collects the texts shown to the user between `init` and `cleanup`; the first import test
    // expects exactly one of them.
    MessageRecorder messages;

    // Builds an open operation with `nreglement` 1 and an empty piece. The sides mirror the
    // bank's: a book debit of 500 is found by a statement credit of 500 ("exact, a day later"),
    // and a statement debit of 500 finds nothing ("wrong side").
    static Operation operation(int typee, const QDate &date, double debit, double credit, const QString &numero = {})
    {
        return {.typee = typee,
                .nreglement = 1,
                .lgdetail = {},
                .date = date,
                .piece = {},
                .numeroPiece = numero,
                .debit = debit,
                .credit = credit};
    }

    static Operation reconciled(Operation o)
    {
        // Setting `pointe` is what moves a matching line into `dejaPointees` instead of the
        // proposals; the value date is filled as a confirmed operation would have it.
        o.valeur = o.date;
        o.pointe = true;
        return o;
    }
    // The value date its screen gave it, which the bank has not confirmed.
    static Operation defaulted(Operation o)
    {
        // `pointe` stays false, so the operation still counts as open: the "two alike" row expects
        // it among the candidates next to operation 2.
        o.valeur = o.date;
        return o;
    }

    // The account's operations.
    static std::vector<Operation> book()
    {
        // The outcomes name operations by their position in this vector, so reordering it changes
        // every expected index below.
        return {operation(1, {2026, 3, 2}, 500, 0),         // 0 a cash deposit
                defaulted(operation(7, {2026, 3, 7}, 0, 100)), // 1 and 2: two withdrawals alike
                operation(7, {2026, 3, 9}, 0, 100),         //
                operation(5, {2026, 3, 6}, 0, 250, "7001"), // 3 and 4: two cheques of one amount
                operation(5, {2026, 3, 19}, 0, 250, "7002"),
                operation(4, {2026, 3, 30}, 0, 12.5),              // 5 a fee the bank has not charged
                reconciled(operation(4, {2026, 3, 12}, 0, 35.4))}; // 6 a fee already reconciled
    }

private slots:
    void init()
    {
        // A fixed today keeps every date-dependent result the same from run to run.
        Clock::setToday(QDate(2026, 3, 31));
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        // Clears the hook installed by the import tests, so a later slot never picks up a stale
        // file path.
        Dialogs::chooseFilesWith({});
        Clock::setToday({});
    }

    // Each row is one statement line matched against `book()`. Examples: a 500 credit on 03/03
    // finds the deposit of 02/03, but on 10/03, eight days on, it finds nothing; a 100 debit on
    // 08/03 finds both withdrawals, of 07/03 and 09/03, so a line may also come before its
    // operation. With reference "0007001" the 20/03 line reaches cheque 7001 of 06/03, leading
    // zeros and all; without one only the 19/03 cheque is offered, and an unknown reference pairs
    // with none.
    void eachBankLineFindsItsOperation_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("reference");
        // "proposée N", "ambiguë N,M", "déjà pointée N" or "sans opération"
        QTest::addColumn<QString>("outcome");

        QTest::newRow("exact, a day later") << QDate(2026, 3, 3) << 0.0 << 500.0 << ""
                                            << "proposée 0";
        QTest::newRow("wrong side") << QDate(2026, 3, 3) << 500.0 << 0.0 << ""
                                    << "sans opération";
        QTest::newRow("too late") << QDate(2026, 3, 10) << 0.0 << 500.0 << ""
                                  << "sans opération";
        QTest::newRow("two alike") << QDate(2026, 3, 8) << 100.0 << 0.0 << ""
                                   << "ambiguë 1,2";
        QTest::newRow("reference picks one") << QDate(2026, 3, 20) << 250.0 << 0.0 << "0007001"
                                             << "proposée 3";
        QTest::newRow("without reference") << QDate(2026, 3, 20) << 250.0 << 0.0 << ""
                                           << "proposée 4";
        QTest::newRow("another reference") << QDate(2026, 3, 20) << 250.0 << 0.0 << "9999"
                                           << "sans opération";
        QTest::newRow("no such amount") << QDate(2026, 3, 20) << 33.0 << 0.0 << ""
                                        << "sans opération";
        QTest::newRow("already reconciled") << QDate(2026, 3, 12) << 35.4 << 0.0 << ""
                                            << "déjà pointée 6";
        // As a file's decimals come out of a double: the same thousandths are the same amount.
        QTest::newRow("amount read a hair under") << QDate(2026, 3, 29) << 12.4999999 << 0.0 << ""
                                                  << "proposée 5";
    }
    // Every row builds a one-line statement with the line's value date equal to its booking date.
    void eachBankLineFindsItsOperation()
    {
        QFETCH(QDate, date);
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(QString, reference);
        QFETCH(QString, outcome);
        const RapprochementReleve r({{.ligne = 2,
                                      .date = date,
                                      .libelle = "Ligne",
                                      .debit = debit,
                                      .credit = credit,
                                      .valeur = date,
                                      .reference = reference}},
                                    book());
        // The outcome is rebuilt from whichever list holds the line; each later check overwrites
        // the earlier ones, and a single line is expected in only one list.
        QString found;
        if (!r.propositions().empty())
            found = QStringLiteral("proposée %1").arg(r.propositions().front().operation);
        for (const auto &a : r.ambigus()) {
            QStringList candidates;
            for (int o : a.operations)
                candidates << QString::number(o);
            found = "ambiguë " + candidates.join(',');
        }
        if (!r.lignesSansOperation().empty())
            found = "sans opération";
        if (!r.dejaPointees().empty())
            found = QStringLiteral("déjà pointée %1").arg(r.dejaPointees().front().operation);
        QCOMPARE(found, outcome);
    }

    void wholeStatement()
    {
        // Two lines for the same operation: neither is chosen by guess.
        const RapprochementReleve r({{.ligne = 2, .date = {2026, 3, 3}, .credit = 500, .valeur = {2026, 3, 3}},
                                     {.ligne = 3, .date = {2026, 3, 8}, .debit = 100, .valeur = {2026, 3, 8}},
                                     {.ligne = 4, .date = {2026, 3, 21}, .debit = 250, .valeur = {2026, 3, 21}},
                                     {.ligne = 5, .date = {2026, 3, 22}, .debit = 250, .valeur = {2026, 3, 22}},
                                     {.ligne = 6, .date = {2026, 3, 25}, .debit = 7, .valeur = {2026, 3, 25}}},
                                    book());
        QCOMPARE(r.propositions().size(), size_t(1));
        QCOMPARE(r.propositions().front().operation, 0);
        QCOMPARE(r.ambigus().size(), size_t(3));
        // These are positions in the line vector, not the `ligne` field: {4} is the fifth line,
        // whose `ligne` is 6.
        QCOMPARE(r.lignesSansOperation(), std::vector<int>{4});
        // The cheque 7001 lies in the statement's period and no line stands for it; the fee
        // of 30/03 comes after the statement's last line.
        QCOMPARE(r.operationsSansLigne(), std::vector<int>{3});
    }

    // Checks the proposals against `correspond` itself over many generated cases, so any rule of
    // amount, side or delay is covered without repeating it here.
    void eachLineIsOfferedEveryOperationThatCorrespondsToIt()
    {
        // Few amounts over many operations of both sides, some reconciled: each line gets
        // exactly the operations its amount, side and delay allow, in the books' order.
        const double amounts[] = {100, 250, 12.5, 0.001, 1000000.1};
        std::vector<Operation> ops;
        // Sixty operations: 23 dates from 01/03, sides alternating (odd i is a debit), every
        // fourth one reconciled, and `typee` running 1 to 7.
        for (int i = 0; i < 60; ++i) {
            // Shifts every amount by -1e-7, 0 or +1e-7 in turn: i = 0 gives 99.9999999 as a
            // reconciled credit; i = 1 gives 250 as an open debit dated 02/03.
            const double amount = amounts[i % 5] + (i % 3 - 1) * 1e-7;
            const Operation o = operation(1 + i % 7, QDate(2026, 3, 1).addDays(i % 23), i % 2 ? amount : 0,
                                          i % 2 ? 0 : amount);
            ops.push_back(i % 4 == 0 ? reconciled(o) : o);
        }
        std::vector<Ligne> lines;
        // Forty signed lines over 29 days: i = 0 gives `ligne` 2 on 01/03 for -100, i = 1 gives
        // `ligne` 3 on 02/03 for +100, i = 2 gives -250.
        for (int i = 0; i < 40; ++i)
            lines.push_back(Ligne::signee(i + 2, QDate(2026, 3, 1).addDays(i % 29), "Ligne",
                                          (i % 2 ? 1 : -1) * amounts[(i / 2) % 5], {}, {}));
        const RapprochementReleve r(lines, ops);

        // `offered[l]` below creates an empty entry for a line with no candidate, which must then
        // equal an empty `open`.
        std::map<int, std::vector<int>> offered;
        for (const auto &p : r.propositions())
            offered[p.ligne] = {p.operation};
        for (const auto &a : r.ambigus())
            offered[a.ligne] = a.operations;
        std::map<int, int> done;
        for (const auto &p : r.dejaPointees())
            done[p.ligne] = p.operation;
        // Recomputes the expectation: every open operation that corresponds, in book order, is
        // offered, whether it is one proposal or several ambiguous candidates.
        for (int l = 0; l < int(lines.size()); ++l) {
            std::vector<int> open;
            int firstReconciled = -1;
            for (int o = 0; o < int(ops.size()); ++o)
                if (RapprochementReleve::correspond(lines[size_t(l)], ops[size_t(o)])) {
                    if (!ops[size_t(o)].pointe)
                        open.push_back(o);
                    else if (firstReconciled < 0)
                        firstReconciled = o;
                }
            QCOMPARE(offered[l], open);
            // A line is reported as already reconciled only when no open operation corresponds,
            // and then with the first reconciled one in book order; with no such operation there
            // is no entry and -1 is expected on both sides.
            QCOMPARE(done.count(l) ? done[l] : -1, open.empty() ? firstReconciled : -1);
        }
        // Guards against generated data that would never reach the ambiguous, already-reconciled
        // or unpaired cases and let the loop pass without testing them.
        QVERIFY(!r.ambigus().empty() && !r.dejaPointees().empty() && !r.lignesSansOperation().empty());
    }

    void linesThatAreNoMovement_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray head = "Date;Libellé;Débit;Crédit;Date valeur;Référence\n";
        const QByteArray good = "13/03/2026;Versement;;500,000;13/03/2026;\n";
        const QString unread = "1 mouvement(s) illisible(s), non importé(s) : ligne 3 : ";
        // A row whose first field is not a date is set aside as no movement, while a bad value
        // date or amount makes an unreadable movement.
        QTest::newRow("not a date") << head + good + "3/3x;Frais;1;;03/03/2026;\n"
                                    << "1 ligne(s) sans mouvement écartée(s) : 1 sans date.";
        QTest::newRow("value date") << head + good + "03/03/2026;Versement;;500;demain;\n"
                                    << unread + "« demain » n'est pas une date de valeur.";
        QTest::newRow("not an amount") << head + good + "03/03/2026;Versement;;cinq cents;03/03/2026;\n"
                                       << unread + "« cinq cents » n'est pas un montant (colonne « Crédit »).";
        QTest::newRow("short line") << head + good + "03/03/2026;Versement;;500\n"
                                    << unread + "la ligne n'a que 4 champ(s), 6 attendus.";
        QTest::newRow("both sides") << head + good + "03/03/2026;Versement;1;500;03/03/2026;\n"
                                    << unread + "un débit et un crédit sur la même ligne.";
        QTest::newRow("neither side") << head + good + "03/03/2026;Versement;;;03/03/2026;\n"
                                      << "1 ligne(s) sans mouvement écartée(s) : 1 de montant nul.";
        // With captions alone there is no movement at all; the expected text may come either from
        // the summary or from a thrown `StoreError`.
        QTest::newRow("captions only") << head << "Le relevé ne contient aucun mouvement.";
    }
    void linesThatAreNoMovement()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const CsvFile file = CsvFile::parse(content);
        // The columns are taken from these captions; the comparison below makes sure every row is
        // read with the same profile.
        const ReleveCsv::Profil profil = ReleveCsv::propose(file.rows);
        QCOMPARE(profil.colonnes, (ReleveCsv::Colonnes{.date = 0, .libelle = 1, .debit = 2, .credit = 3, .valeur = 4,
                                                        .reference = 5}));
        // Either outcome is compared with the same expected text, so rows that return a summary
        // and rows that throw are checked alike.
        try {
            QCOMPARE(ReleveCsv::lire(file, profil).resume(), message);
        } catch (const StoreError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void importAsksTheColumnsOnceAndWritesOnConfirmation()
    {
        // Account BIAT with a 500 deposit on 02/03 and two 100 withdrawals on 07/03 and 09/03.
        base = std::make_unique<TestDatabase>();
        base->exec(
            "insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT)"
                   " values (1, 'BIAT', 'Espèces', 500, '2026-03-02')");
        base->exec("insert into RETRET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET)"
                   " values (1, 'BIAT', 'Caisse', 100, '2026-03-07')");
        base->exec("insert into RETRET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET)"
                   " values (2, 'BIAT', 'Caisse', 100, '2026-03-09')");
        // The bank's own captions, in its own order; the settings file is the workstation's.
        QTemporaryDir folder;
        // The working directory moves into a fresh folder, so a settings file written there goes
        // to the temporary folder; it is restored after the second import.
        QVERIFY(QDir(folder.path()).mkdir("work"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.filePath("work"));
        // Comma-separated, with decimals quoted because they contain commas, and captions the
        // profile cannot recognise, so the columns dialog must appear.
        const QString path = TestFiles::write(folder, "releve.csv",
                                              "Valeur,Opération,Montant débit,Montant crédit,Jour\n"
                                              "04/03/2026,VERSEMENT ESPECES,,\"500,000\",03/03/2026\n"
                                              "08/03/2026,RETRAIT DAB,\"100,000\",,08/03/2026\n");
        // The hook ignores its argument and always returns the written file.
        Dialogs::chooseFilesWith([path](const QString &) { return path; });

        bool askedColumns = false;
        QStringList proposals;
        // The proposals handler is armed inside the columns handler, before Ok is clicked, so it
        // is in place when the import dialog opens after the columns dialog closes.
        onNextModal(
            [&](QWidget *columns) {
                askedColumns = true;
                QCOMPARE(columns->findChild<QLineEdit *>("Profil")->text(), QStringLiteral("BIAT"));
                // Captions are on the first row here, written as 1.
                columns->findChild<QSpinBox *>("LigneTitres")->setValue(1);
                // The booking date is taken from column 4 ("Jour") and the value date from column
                // 0 ("Valeur").
                for (const auto &[box, index] :
                     {std::pair{"Date", 4}, {"Libellé", 1}, {"Débit", 2}, {"Crédit", 3}, {"Date valeur", 0}}) {
                    auto *choice = columns->findChild<QComboBox *>(box);
                    choice->setCurrentIndex(choice->findData(index));
                }
                onNextModal(
                    [&](QWidget *dialog) {
                        auto *table = dialog->findChild<QTableWidget *>("Propositions");
                        for (int row = 0; row < table->rowCount(); ++row) {
                            // Column 6 holds either a combo box, when a line has several
                            // candidates, or plain text; the check state of column 0 is recorded
                            // as a number, 2 for ticked and 0 for unticked.
                            auto *choice = qobject_cast<QComboBox *>(table->cellWidget(row, 6));
                            proposals << (choice ? choice->currentText() : table->item(row, 6)->text()) + " " +
                                             QString::number(table->item(row, 0)->checkState());
                        }
                        dialog->findChild<QPushButton *>("Valider")->click();
                    },
                    "TFrmImportReleve");
                columns->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            },
            "TFrmColonnesReleve");
        QVERIFY(ReleveImportDialog::importer(base->module(), "BIAT", nullptr));
        QVERIFY(askedColumns);
        // None of its dates has a day above 12: the order was asked.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.front().contains("« 04/03/2026 » (ligne 2)"), qPrintable(messages.texts.front()));
        // The deposit is proposed and ticked; the withdrawal has two candidates, left alone.
        QCOMPARE(proposals, (QStringList{"02/03/2026  Espèces  500.000 2", "— 2 opérations possibles : choisir — 0"}));
        // 04/03 is the "Valeur" field of the deposit's line, so the value date follows the column
        // chosen for it.
        QCOMPARE(base->value("select DATE_VALEUR from VERSEMENT where LG = 1").toDate(), QDate(2026, 3, 4));
        QVERIFY(!base->value("select DATEPOINTAGE from VERSEMENT where LG = 1").isNull());
        // The withdrawal line was left unticked, so neither withdrawal receives a value date.
        QCOMPARE(base->value("select count(*) from RETRET where DATE_VALEUR is not null").toInt(), 0);

        // The profile is the bank's, kept in the database; cancelling writes nothing.
        base->exec("update VERSEMENT set DATE_VALEUR = null, DATEPOINTAGE = null");
        QString first;
        // This time the first dialog is the import dialog itself: the columns were not asked again
        // because the profile is kept for the bank.
        onNextModal([&](QWidget *dialog) {
            first = dialog->objectName();
            static_cast<QDialog *>(dialog)->reject();
        });
        QVERIFY(!ReleveImportDialog::importer(base->module(), "BIAT", nullptr));
        QCOMPARE(first, QStringLiteral("TFrmImportReleve"));
        QVERIFY(base->value("select DATE_VALEUR from VERSEMENT where LG = 1").isNull());
        QDir::setCurrent(previous);

        // The demonstration's statement reads back: each operation found, the bank's charge alone.
        const CsvFile sample = CsvFile::parse(
            ReleveBancaire::exemple(base->module().session(), "BIAT", QDate(2026, 3, 1), QDate(2026, 3, 31)));
        const RapprochementReleve r(
            ReleveCsv::lire(sample, ReleveCsv::propose(sample.rows)).lignes,
            ReleveBancaire::operations(base->module().session(), "BIAT", QDate(2026, 2, 1), QDate(2026, 3, 31)));
        QCOMPARE(r.propositions().size(), size_t(1));
        QCOMPARE(r.ambigus().size(), size_t(2));
        // Position 3 in the line vector, not the field `ligne`.
        QCOMPARE(r.lignesSansOperation(), std::vector<int>{3});
        QVERIFY(r.operationsSansLigne().empty());
    }

    void statementWithoutValueDatesConfirmsOnBookingDates()
    {
        // Account STB with a 1284 deposit on 13/03 and a 450.5 withdrawal on 02/03.
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 101')");
        base->exec("insert into VERSEMENT (LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT)"
                   " values (1, 'STB', 'Virement', 1284, '2026-03-13')");
        base->exec("insert into RETRET (LG, CODE_COMPTE, LIBELLE_OPERATION, MONTANT, DATE_RETRET)"
                   " values (1, 'STB', 'Loyer', 450.5, '2026-03-02')");
        // Saved by a spreadsheet in the Windows code page: account details above the
        // captions, one signed amount, no value date, a balance line at the end.
        QTemporaryDir folder;
        // CRLF line ends, a plus sign and a space thousands separator in the amounts, and no value
        // date column.
        const QString path = TestFiles::write(folder, "releve.csv",
                                              "Compte;10 101\r\nP\xE9riode;mars 2026\r\n\r\n"
                                              "Date op\xE9ration;Libell\xE9;Montant\r\n"
                                              "02/03/2026;Cr\xE9" "dit immobilier;-450,500\r\n"
                                              "14/03/2026;VIREMENT RECU;+1 284,000\r\n"
                                              "Solde au 31/03/2026;;833,500\r\n");
        Dialogs::chooseFilesWith([path](const QString &) { return path; });
        QString captions, setAside;
        QStringList labels;
        // Only Ok is clicked on the profile dialog: columns, captions row and encoding are all
        // taken as proposed.
        onNextModal(
            [&](QWidget *profile) {
                auto *preview = profile->findChild<QTableWidget *>("Apercu");
                // The preview cell reads "Libellé" only if the file was decoded with the right
                // code page.
                captions = preview->item(2, 1)->text();
                onNextModal(
                    [&](QWidget *dialog) {
                        auto *table = dialog->findChild<QTableWidget *>("Propositions");
                        for (int row = 0; row < table->rowCount(); ++row)
                            labels << table->item(row, 2)->text();
                        setAside = dialog->findChild<QLabel *>("LignesEcartees")->text();
                        dialog->findChild<QPushButton *>("Valider")->click();
                    },
                    "TFrmImportReleve");
                profile->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            },
            "TFrmColonnesReleve");
        QVERIFY(ReleveImportDialog::importer(base->module(), "STB", nullptr));
        QCOMPARE(captions, QStringLiteral("Libellé"));
        QCOMPARE(labels, (QStringList{"Crédit immobilier", "VIREMENT RECU"}));
        // The blank row before the captions is not among the rows counted.
        QCOMPARE(setAside, QStringLiteral("3 ligne(s) sans mouvement écartée(s) : 2 avant la ligne des titres, 1 de solde ou de"
                                           " total."));
        // With no value date column, the bank's booking dates are written: the deposit booked
        // 13/03 gets the line's 14/03.
        QCOMPARE(base->value("select DATE_VALEUR from VERSEMENT").toDate(), QDate(2026, 3, 14));
        QCOMPARE(base->value("select DATE_VALEUR from RETRET").toDate(), QDate(2026, 3, 2));
        // The profile is saved with the encoding that was found and the captions row.
        QCOMPARE(base->value("select ENCODAGE || ';' || LIGNE_TITRES from RELEVE_PROFIL where NOM = 'STB'").toString(),
                 QStringLiteral("windows-1252;2"));
    }

    void theProfileIsEditedFromTheImport()
    {
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 101')");
        QTemporaryDir folder;
        // No reference and a fourth column, "Motif", that the first profile leaves unused.
        const QString path = TestFiles::write(folder, "releve.csv",
                                              "Date;Libell\xE9;Montant;Motif\n02/03/2026;VIR;-1,000;Loyer\n"
                                              "14/03/2026;VIR;2,000;Client\n");
        Dialogs::chooseFilesWith([path](const QString &) { return path; });
        const auto accept = [](QWidget *profile) {
            profile->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        };
        QString decoded;
        QStringList labels;
        // Four dialogs in a row: profile, import, the profile again from "ModifierProfil", then
        // the import again; each handler is armed before the click that opens the next dialog.
        onNextModal(
            [&](QWidget *profile) {
                onNextModal(
                    [&](QWidget *dialog) {
                        // Asked again from the import, with what the bank's profile holds.
                        onNextModal(
                            [&](QWidget *again) {
                                auto *encodage = again->findChild<QComboBox *>("Encodage");
                                QCOMPARE(encodage->currentText(), QStringLiteral("windows-1252"));
                                // Switching the encoding refreshes the preview at once; the
                                // handler switches back before accepting.
                                encodage->setCurrentIndex(encodage->findText("utf-8"));
                                decoded = again->findChild<QTableWidget *>("Apercu")->item(0, 1)->text();
                                encodage->setCurrentIndex(encodage->findText("windows-1252"));
                                auto *libelle = again->findChild<QComboBox *>("Libellé");
                                // Takes the labels from column 3, "Motif", so the second import
                                // dialog shows "Loyer" and "Client".
                                libelle->setCurrentIndex(libelle->findData(3));
                                onNextModal(
                                    [&](QWidget *last) {
                                        auto *table = last->findChild<QTableWidget *>("Propositions");
                                        for (int row = 0; row < table->rowCount(); ++row)
                                            labels << table->item(row, 2)->text();
                                        // Rejecting the last import dialog makes `importer` return
                                        // false, yet the edited profile is expected in the
                                        // database afterwards.
                                        static_cast<QDialog *>(last)->reject();
                                    },
                                    "TFrmImportReleve");
                                accept(again);
                            },
                            "TFrmColonnesReleve");
                        dialog->findChild<QPushButton *>("ModifierProfil")->click();
                    },
                    "TFrmImportReleve");
                accept(profile);
            },
            "TFrmColonnesReleve");
        QVERIFY(!ReleveImportDialog::importer(base->module(), "STB", nullptr));
        // The bytes read as UTF-8 show what is wrong in the preview before anything is kept.
        QCOMPARE(decoded, QStringLiteral("Libell\uFFFD"));
        QCOMPARE(labels, (QStringList{"Loyer", "Client"}));
        // The profile was stored when its dialog was accepted, independently of the import being
        // cancelled.
        QCOMPARE(base->value("select COL_LIBELLE from RELEVE_PROFIL where NOM = 'STB'").toInt(), 3);
    }

    void aFileWithoutCaptionsIsOfferedItsBanksProfile()
    {
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('STB', 'STB', '10 101')");
        QTemporaryDir folder;
        // No captions, dates with dots, the amount in column 3 and a trailing currency field.
        const QString path = TestFiles::write(folder, "releve.csv", "AT12;VIR LOYER;02.03.2026;-1,00;EUR\n"
                                                                     "AT12;VIR CLIENT;14.03.2026;2,00;EUR\n");
        Dialogs::chooseFilesWith([path](const QString &) { return path; });
        QStringList offered;
        // Two imports of the same file, both cancelled at the proposals; the columns offered are
        // recorded each time before being set.
        for (int import = 0; import < 2; ++import) {
            onNextModal(
                [&](QWidget *profile) {
                    QStringList columns;
                    // Records the column each combo box offers, as its data; -1 stands for no
                    // column chosen.
                    for (const char *box : {"Date", "Libellé", "Montant"})
                        columns << QString::number(profile->findChild<QComboBox *>(box)->currentData().toInt());
                    offered << columns.join(',');
                    for (const auto &[box, index] : {std::pair{"Date", 2}, {"Libellé", 1}, {"Montant", 3}}) {
                        auto *choice = profile->findChild<QComboBox *>(box);
                        choice->setCurrentIndex(choice->findData(index));
                    }
                    // Armed before Ok, so the import dialog that follows is rejected as soon as it
                    // opens.
                    onNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); }, "TFrmImportReleve");
                    profile->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                },
                "TFrmColonnesReleve");
            QVERIFY(!ReleveImportDialog::importer(base->module(), "STB", nullptr));
        }
        // Nothing names the columns the first time; the second, the bank's choice is offered.
        QCOMPARE(offered, (QStringList{"-1,-1,-1", "2,1,3"}));
    }

    void allOrNoneIsWritten()
    {
        // Only the deposit exists in the database; the fee's `nreglement` 99 has no row.
        base = std::make_unique<TestDatabase>();
        base->exec(
            "insert into VERSEMENT (LG, CODE_COMPTE, MONTANT, DATE_VERSEMENT) values (1, 'BIAT', 500, '2026-03-02')");
        const RapprochementReleve r(
            {{.ligne = 2, .date = {2026, 3, 3}, .credit = 500, .valeur = {2026, 3, 4}},
             {.ligne = 3, .date = {2026, 3, 3}, .debit = 40, .valeur = {2026, 3, 4}}},
            {operation(1, {2026, 3, 2}, 500, 0), {.typee = 4, .nreglement = 99, .date = {2026, 3, 3}, .credit = 40}});
        // The fee was deleted in the meantime: the deposit is not reconciled either.
        QVERIFY_THROWS_EXCEPTION(StoreError, r.pointer(base->module().session(), {{0, 0}, {1, 1}}));
        QVERIFY(base->value("select DATE_VALEUR from VERSEMENT").isNull());
        QVERIFY(base->value("select DATEPOINTAGE from VERSEMENT").isNull());
        // Alone, the deposit is written: the value date comes from the line's `valeur`, 04/03, not
        // its booking date.
        r.pointer(base->module().session(), {{0, 0}});
        QCOMPARE(base->value("select DATE_VALEUR from VERSEMENT").toDate(), QDate(2026, 3, 4));
        QVERIFY(!base->value("select DATEPOINTAGE from VERSEMENT").isNull());
    }
};

// Generates a `main` that runs every private slot, with `init` and `cleanup` around each, under an
// application object that lets the dialogs open.
QTEST_MAIN(TestRapprochement)
#include "tst_rapprochement.moc"
