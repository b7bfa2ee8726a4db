#include "Clock.h"
#include "CsvFile.h"
#include "Dialogs.h"
#include "MessageRecorder.h"
#include "RapprochementReleve.h"
#include "ReleveImportDialog.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The bank's statement read from its CSV file, its lines paired with the account's
// operations, and the value dates written on confirmation.
using namespace WidgetTesting;
using ReleveBancaire::Ligne;
using ReleveBancaire::Operation;

class TestRapprochement : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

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
        o.valeur = o.date;
        o.pointe = true;
        return o;
    }
    // The value date its screen gave it, which the bank has not confirmed.
    static Operation defaulted(Operation o)
    {
        o.valeur = o.date;
        return o;
    }

    // The account's operations.
    static std::vector<Operation> book()
    {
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
        Clock::setToday(QDate(2026, 3, 31));
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Dialogs::chooseFilesWith({});
        Clock::setToday({});
    }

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
    }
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
        QCOMPARE(r.lignesSansOperation(), std::vector<int>{4});
        // The cheque 7001 lies in the statement's period and no line stands for it; the fee
        // of 30/03 comes after the statement's last line.
        QCOMPARE(r.operationsSansLigne(), std::vector<int>{3});
    }

    void fileThatIsNoStatement_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray head = "Date;Libellé;Débit;Crédit;Date valeur;Référence\n";
        QTest::newRow("not a date") << head + "03/03/2026;Versement;;500,000;03/03/2026;\n3/3x;Frais;1;;03/03/2026;\n"
                                    << "Ligne 3 du relevé : une date jj/mm/aaaa était attendue en « Date »,"
                                       " le fichier porte « 3/3x ».";
        QTest::newRow("value date") << head + "03/03/2026;Versement;;500;demain;\n"
                                    << "Ligne 2 du relevé : une date jj/mm/aaaa était attendue en « Date valeur »,"
                                       " le fichier porte « demain ».";
        QTest::newRow("not an amount") << head + "03/03/2026;Versement;;cinq cents;03/03/2026;\n"
                                       << "Ligne 2 du relevé : un montant était attendu en « Crédit »,"
                                          " le fichier porte « cinq cents ».";
        QTest::newRow("short line") << head + "03/03/2026;Versement;;500\n"
                                    << "Ligne 2 du relevé : la colonne « Date valeur » (n° 5) manque,"
                                       " la ligne n'a que 4 colonnes.";
        QTest::newRow("both sides") << head + "03/03/2026;Versement;1;500;03/03/2026;\n"
                                    << "Ligne 2 du relevé : un débit ou un crédit était attendu, pas les deux.";
        QTest::newRow("captions only") << head << "Le relevé ne contient aucun mouvement.";
    }
    void fileThatIsNoStatement()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const CsvFile file = CsvFile::parse(content);
        const ReleveBancaire::Colonnes colonnes = ReleveBancaire::devinees(file.rows.front());
        QCOMPARE(colonnes, (ReleveBancaire::Colonnes{0, 1, 2, 3, 4, 5, true}));
        try {
            ReleveBancaire::lire(file.rows, colonnes);
            QFAIL("read");
        } catch (const StoreError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void importAsksTheColumnsOnceAndWritesOnConfirmation()
    {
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
        QVERIFY(QDir(folder.path()).mkdir("work"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.filePath("work"));
        const QString path = folder.filePath("releve.csv");
        QFile csv(path);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Valeur,Opération,Montant débit,Montant crédit,Jour\n"
                  "04/03/2026,VERSEMENT ESPECES,,\"500,000\",03/03/2026\n"
                  "08/03/2026,RETRAIT DAB,\"100,000\",,08/03/2026\n");
        csv.close();
        Dialogs::chooseFilesWith([path](const QString &) { return path; });

        bool askedColumns = false;
        QStringList proposals;
        onNextModal(
            [&](QWidget *columns) {
                askedColumns = true;
                for (const auto &[box, index] :
                     {std::pair{"Date", 4}, {"Libellé", 1}, {"Débit", 2}, {"Crédit", 3}, {"Date valeur", 0}}) {
                    auto *choice = columns->findChild<QComboBox *>(box);
                    choice->setCurrentIndex(choice->findData(index));
                }
                onNextModal(
                    [&](QWidget *dialog) {
                        auto *table = dialog->findChild<QTableWidget *>("Propositions");
                        for (int row = 0; row < table->rowCount(); ++row) {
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
        // The deposit is proposed and ticked; the withdrawal has two candidates, left alone.
        QCOMPARE(proposals, (QStringList{"02/03/2026  Espèces  500.000 2", "— 2 opérations possibles : choisir — 0"}));
        QCOMPARE(base->value("select DATE_VALEUR from VERSEMENT where LG = 1").toDate(), QDate(2026, 3, 4));
        QVERIFY(!base->value("select DATEPOINTAGE from VERSEMENT where LG = 1").isNull());
        QCOMPARE(base->value("select count(*) from RETRET where DATE_VALEUR is not null").toInt(), 0);

        // The columns are remembered for the account; cancelling writes nothing.
        base->exec("update VERSEMENT set DATE_VALEUR = null, DATEPOINTAGE = null");
        QString first;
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
            ReleveBancaire::lire(sample.rows, ReleveBancaire::devinees(sample.rows.front())),
            ReleveBancaire::operations(base->module().session(), "BIAT", QDate(2026, 2, 1), QDate(2026, 3, 31)));
        QCOMPARE(r.propositions().size(), size_t(1));
        QCOMPARE(r.ambigus().size(), size_t(2));
        QCOMPARE(r.lignesSansOperation(), std::vector<int>{3});
        QVERIFY(r.operationsSansLigne().empty());
    }

    void allOrNoneIsWritten()
    {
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
        r.pointer(base->module().session(), {{0, 0}});
        QCOMPARE(base->value("select DATE_VALEUR from VERSEMENT").toDate(), QDate(2026, 3, 4));
        QVERIFY(!base->value("select DATEPOINTAGE from VERSEMENT").isNull());
    }
};

QTEST_MAIN(TestRapprochement)
#include "tst_rapprochement.moc"
