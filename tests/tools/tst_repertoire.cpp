/*
 * Tests the TFrmrepertoire screen against a fresh database of three contacts: searching from the
 * start of the column whose title was clicked, entering contacts cell by cell, deleting after a
 * confirmation, and a new screen starting unfiltered. The screen and the tests share the module's
 * "irepertoire" dataset, so numbers() sees exactly the rows the screen's filter or search leaves.
 * A MessageRecorder catches the confirmation questions and answers them as each test chooses.
 */
#include "Dataset.h"
#include "EntryGrid.h"
#include "MessageRecorder.h"
#include "Repertoire.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// The telephone directory: search by a column's beginning, and contacts typed in the cells.
using namespace WidgetTesting;

class TestRepertoire : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

    Dataset &contacts() { return base->module().datasets()["irepertoire"]; }
    QStringList numbers()
    {
        // All rows are fetched first, so the list is not cut short by rows the dataset has not
        // loaded yet.
        contacts().fetchAll();
        QStringList result;
        for (int row = 0; row < contacts().rowCount(); ++row)
            result << contacts().value(row, "NUMERO").toString();
        return result;
    }
    // Counts the rows in the table itself, unlike numbers(), which reads the dataset.
    int stored() { return base->value("select count(*) from REPERTOIRETELEPHONE").toInt(); }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        // Names as clerks type them: capitals, mixed case, accents.
        const QVariantList rows[] = {{"71 000 001", "DUPONT ALI", "ali@exemple.tn", "zz.ali", QVariant()},
                                     {"71 000 002", "Ben Salah Sonia", "sonia@exemple.tn", "aa.sonia", "Épicerie Fine"},
                                     {"71 000 003", "Durand Mehdi", "mehdi@exemple.tn", "mm.mehdi", "Sotudis"}};
        for (const QVariantList &row : rows)
            base->exec("insert into REPERTOIRETELEPHONE (NUMERO, NOMPRENOM, EMAIL, MSNSKYPE, SOCIETE)"
                       " values (?, ?, ?, ?, ?)",
                       row);
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
    }

    void searchesTheClickedColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "du" finds both "DUPONT" and "Durand", whatever their case.
        QTest::newRow("name, typed in lower case") << 1 << "du" << QStringList{"71 000 001", "71 000 003"};
        QTest::newRow("mixed case found by capitals") << 1 << "ben" << QStringList{"71 000 002"};
        QTest::newRow("company, accent left out") << 3 << "epi" << QStringList{"71 000 002"};
        // An empty search keeps every row, sorted by MSNSKYPE: "aa", "mm", "zz" gives 002, 003,
        // 001.
        QTest::newRow("instant messaging") << 5 << "" << QStringList{"71 000 002", "71 000 003", "71 000 001"};
        QTest::newRow("nothing found") << 5 << "x" << QStringList{};
    }
    void searchesTheClickedColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        TFrmrepertoire screen(base->module());
        QVERIFY(showActive(&screen));
        auto *search = screen.findChild<QLineEdit *>("eValChampRech");

        // Before a title is clicked, typing changes nothing.
        QTest::keyClicks(search, "zz");
        QCOMPARE(numbers().size(), 3);
        search->clear();

        screen.trierPar(column);
        QTest::keyClicks(search, typed);
        QTest::keyClick(search, Qt::Key_Space);
        // A space and then a backspace leave the typed text unchanged, so the search has to run
        // again on the same text.
        QTest::keyClick(search, Qt::Key_Backspace);
        // The search box shows the typed text in capitals.
        QCOMPARE(search->text(), typed.toUpper());
        QCOMPARE(numbers(), expected);
        QCOMPARE(QApplication::focusWidget(), search);
        // The Down arrow moves from the search box into the grid.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), screen.grid()->grid());
    }

    void contactsAreTypedInTheCells()
    {
        TFrmrepertoire screen(base->module());
        QVERIFY(showActive(&screen));
        QTableView *grid = screen.grid()->grid();

        // A new row left by Up arrow before its number is typed changes nothing.
        screen.grid()->ajouter();
        // Leaving the new row with Up before anything is typed cancels it, and the dataset is back
        // to browsing.
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(contacts().state(), Dataset::State::Browse);
        QCOMPARE(numbers().size(), 3);
        QCOMPARE(stored(), 3);

        // Enter along a new row; on the last column it is stored and the next row opens.
        screen.grid()->ajouter();
        const QStringList values{"71 000 004", "TRABELSI NADIA",   "Fournisseur",
                                 "SOTUDIS",    "nadia@exemple.tn", "nadia.t"};
        const QStringList fields{"NUMERO", "NOMPRENOM", "NATURERELATION", "SOCIETE", "EMAIL", "MSNSKYPE"};
        for (const QString &value : values) {
            // Each value goes into the field of the current column; Return then moves to the next
            // column.
            contacts().setValue(fields[grid->currentIndex().column()], value);
            QTest::keyClick(grid, Qt::Key_Return);
        }
        QCOMPARE(stored(), 4);
        QCOMPARE(base->value("select SOCIETE from REPERTOIRETELEPHONE where NUMERO = '71 000 004'").toString(),
                 QStringLiteral("SOTUDIS"));
        QCOMPARE(contacts().state(), Dataset::State::Insert);
        // After the last column, the row is stored and a new empty row opens at the first column.
        QCOMPARE(grid->currentIndex().column(), 0);
        // Leaving that empty row stores nothing and shows no message.
        QTest::keyClick(grid, Qt::Key_Up);
        QVERIFY(messages.texts.isEmpty());

        // Deleting asks first.
        QVERIFY(contacts().locate({"NUMERO"}, {"71 000 004"}));
        messages.answerWith(false);
        screen.grid()->supprimer();
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours ?"});
        QCOMPARE(stored(), 4);
        messages.answerWith(true);
        screen.grid()->supprimer();
        QCOMPARE(stored(), 3);
    }

    void aNewScreenListsTheWholeTable()
    {
        {
            // The first screen searches NOMPRENOM for "BEN" and is destroyed at the end of the
            // block, leaving the shared dataset filtered to one row.
            TFrmrepertoire first(base->module());
            first.trierPar(1);
            QTest::keyClicks(first.findChild<QLineEdit *>("eValChampRech"), "BEN");
            QCOMPARE(numbers().size(), 1);
        }
        TFrmrepertoire second(base->module());
        // A new screen lists all three rows again, with an empty search label.
        QCOMPARE(numbers().size(), 3);
        QCOMPARE(second.findChild<QLabel *>("LabChpRech")->text(), QString());
    }
};

QTEST_MAIN(TestRepertoire)
#include "tst_repertoire.moc"
