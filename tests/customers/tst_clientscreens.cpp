/*
 * Tests the customer list, the edit screen, the selection dialog and the representatives entry
 * grid by sending keys and clicks. init seeds two representatives and three customers with zero
 * balances, then starts recording messages. Each test checks focus movement, dataset state, the
 * dataset's SQL text, the recorded messages and the rows stored in the test database.
 */
#include "ClientScreens.h"
#include "ConflictPrompt.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The four screen kinds, driven through the customer screens that are their model.
using namespace WidgetTesting;

class TestClientScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

    // The single "Iclient" dataset of the module, which the list, the edit screen and the
    // selection dialog all act on.
    Dataset &clients() { return base->module().datasets()["Iclient"]; }

    // Calls fetchAll first so that rowCount covers the whole result, then reads IDENTITE row by
    // row in dataset order.
    QStringList names(Dataset &d)
    {
        d.fetchAll();
        QStringList result;
        for (int row = 0; row < d.rowCount(); ++row)
            result << d.value(row, "IDENTITE").toString();
        return result;
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        base->exec("insert into REPRESENTANT (CODE, NOMPRENOM) values ('R1', 'Ali Ben Salah')");
        base->exec("insert into REPRESENTANT (CODE, NOMPRENOM) values ('R2', 'Sonia Trabelsi')");
        // Codes 1 to 3, inserted in this order. Two names share the prefix "Dar" to exercise
        // sorting and LIKE searches.
        const QVariantList rows[] = {{1, "Dar d'Or", "C-01"}, {2, "Sotudis", "C-02"}, {3, "Dar Zitouna", "C-03"}};
        for (const QVariantList &row : rows)
            base->exec("insert into CLIENT (CLIENT, IDENTITE, CLIENT1, REPORT, REGLEMENT, REGSOLDEINITIAL) values (?, ?, ?, 0, 0, 0)", row);
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
    }

    void listSortsAndSearches()
    {
        std::unique_ptr<QWidget> screen(ClientScreens::createList(base->module()));
        auto *list = static_cast<ListScreen *>(screen.get());
        auto *search = screen->findChild<QLineEdit *>("eValChampRech");
        auto *label = screen->findChild<QLabel *>("LabChpRech");

        // No search column yet: typing changes nothing.
        QTest::keyClicks(search, "Sot");
        // With no search column chosen, the typed "Sot" leaves all three customers listed.
        QCOMPARE(names(clients()).size(), 3);

        // Choosing column 2 makes Identite the sort and search column. The label, the SQL and the
        // highlight colour of both titles and cells all follow it.
        list->trierPar(2);
        QCOMPARE(label->text(), QStringLiteral("Raison Sociale"));
        QCOMPARE(clients().sql(), QStringLiteral("select * from client Order by Identite"));
        // French order: letter case and accents do not come before the alphabet.
        QCOMPARE(names(clients()), (QStringList{"Dar d'Or", "Dar Zitouna", "Sotudis"}));
        auto *model = static_cast<GridModel *>(list->grid()->model());
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), ListScreen::highlightColour);
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), ListScreen::plainColour);
        // The cells follow their column's colour, not only the titles.
        QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), ListScreen::highlightColour);
        QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), ListScreen::plainColour);

        search->clear();
        QTest::keyClicks(search, "Dar d'");
        // The typed text is bound as :valeur rather than spliced into the SQL, so the apostrophe
        // in "Dar d'" cannot break the statement.
        QCOMPARE(clients().sql(), QStringLiteral("select * from client Where Identite LIKE cast(:valeur as varchar(255)) Order by Identite DESC"));
        QCOMPARE(names(clients()), QStringList{"Dar d'Or"});
        // Searching keeps keyboard focus in the search box, or leaves no widget focused.
        QCOMPARE(QApplication::focusWidget() == search || !QApplication::focusWidget(), true);

        // Case as typed: the match is the server's, case-sensitive.
        search->setText("dar");
        QCOMPARE(names(clients()), QStringList{});
        search->clear();
        // With the search cleared, all three rows return in descending name order.
        QCOMPARE(names(clients()), (QStringList{"Sotudis", "Dar Zitouna", "Dar d'Or"}));

        // Sorting by column 0 searches the customer code, so "2" finds Sotudis, whose CLIENT is 2.
        list->trierPar(0);
        search->setText("2");
        QCOMPARE(names(clients()), QStringList{"Sotudis"});
    }

    void searchOfAnyLength()
    {
        // A 40-character name, as wide as its column, is inserted as customer 4.
        const QString full = QString(40, u'X');
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL) values (4, ?, 0, 0, 0)", {full});
        std::unique_ptr<QWidget> screen(ClientScreens::createList(base->module()));
        auto *list = static_cast<ListScreen *>(screen.get());
        auto *search = screen->findChild<QLineEdit *>("eValChampRech");
        list->trierPar(2);
        search->setText(full); // as wide as its column
        QCOMPARE(names(clients()), QStringList{full});
        search->setText(full + "Y"); // wider: finds nothing, and no error
        QCOMPARE(names(clients()), QStringList{});
        search->setText(QString(400, u'X'));
        QCOMPARE(names(clients()), QStringList{});
        // Neither the overlong search texts nor any other step recorded a message.
        QCOMPARE(messages.texts, QStringList{});
    }

    void listDeletesAfterConfirmation()
    {
        std::unique_ptr<QWidget> screen(ClientScreens::createList(base->module()));
        auto *list = static_cast<ListScreen *>(screen.get());
        // The confirmation is declined first, so nothing is deleted. Accepting it on the second
        // call deletes the current row, taking the count from 3 to 2.
        messages.answerWith(false);
        list->supprimer();
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours?"});
        QCOMPARE(base->value("select count(*) from CLIENT").toInt(), 3);
        messages.answerWith(true);
        list->supprimer();
        QCOMPARE(base->value("select count(*) from CLIENT").toInt(), 2);
    }

    void consultModeRefusesChanges()
    {
        // The commercial-management database, with customers of its own.
        base->integrate({"insert into CLIENT (CLIENT, IDENTITE) values (90, 'Client de la gestion')"});
        std::unique_ptr<QWidget> screen(ClientScreens::createList(base->module()));
        // showActive comes from WidgetTesting and waits until the window is active, so key events
        // reach it.
        QVERIFY(showActive(screen.get()));
        auto *list = static_cast<ListScreen *>(screen.get());
        QVERIFY(list->consultMode());
        // Only the commercial-management customer is listed, even though the test database still
        // holds its three customers.
        QCOMPARE(list->dataset().rowCount(), 1);
        QCOMPARE(list->dataset().value("IDENTITE").toString().trimmed(), QStringLiteral("Client de la gestion"));
        // In consult mode the second button reads "Consulter".
        QCOMPARE(screen->findChildren<QPushButton *>().at(1)->text(), QStringLiteral("Consulter"));
        list->grid()->setFocus();
        QTest::keyClick(list->grid(), Qt::Key_A, Qt::ControlModifier);
        // Neither Ctrl+A nor Delete may start an edit or delete a row in consult mode, and no
        // message is shown.
        QTest::keyClick(list->grid(), Qt::Key_Delete);
        QCOMPARE(list->dataset().state(), Dataset::State::Browse);
        QCOMPARE(base->value("select count(*) from CLIENT").toInt(), 3);
        QVERIFY(messages.texts.isEmpty());
    }

    void editScreenNavigatesAndPosts()
    {
        QVERIFY(clients().open());
        QVERIFY(clients().append());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        auto *code = screen.fieldWidget("CLIENT");
        // The edit screen opens with focus on the customer code.
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(code, "10");
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("CLIENT1"));
        // Up moves back to the previous field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), code);

        // From the representative, Enter skips the read-only name.
        screen.fieldWidget("REPRESENTANT")->setFocus();
        QTest::keyClicks(screen.fieldWidget("REPRESENTANT"), "r1");
        QTest::keyClick(screen.fieldWidget("REPRESENTANT"), Qt::Key_Return);
        // Lets pending events run so that the lookup of "r1" can complete before focus is checked.
        QTest::qWait(0);
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("REPORT"));
        QCOMPARE(clients().value("NOMREPRESENTANT").toString(), QStringLiteral("Ali Ben Salah"));
        // The code is kept as typed in lower case, while the name of R1 is still found.
        QCOMPARE(clients().value("REPRESENTANT").toString(), QStringLiteral("r1"));

        // The amount uses a decimal comma: "1250,5" is stored as 1250.5.
        QTest::keyClicks(screen.fieldWidget("REPORT"), "1250,5");
        QTest::keyClick(screen.fieldWidget("REPORT"), Qt::Key_Return);
        QTest::keyClicks(screen.fieldWidget("DATEREPORT"), "31/12/2025");
        QTest::keyClick(screen.fieldWidget("DATEREPORT"), Qt::Key_Return);
        // Enter from DATEREPORT goes straight to DELAIPAIEMENT, and Enter from there reaches
        // Valider.
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("DELAIPAIEMENT"));
        QTest::keyClicks(screen.fieldWidget("DELAIPAIEMENT"), "30");
        QTest::keyClick(screen.fieldWidget("DELAIPAIEMENT"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen.valider());
        QTest::keyClick(screen.valider(), Qt::Key_Return);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(base->value("select REPORT from CLIENT where CLIENT = 10").toDouble(), 1250.5);
        QCOMPARE(base->value("select DELAIPAIEMENT from CLIENT where CLIENT = 10").toInt(), 30);
        QCOMPARE(base->value("select DATEREPORT from CLIENT where CLIENT = 10").toDate(), QDate(2025, 12, 31));
    }

    void enterWalksToValider()
    {
        QVERIFY(clients().open());
        QVERIFY(clients().edit());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        // enterWalk presses Enter from the focused field until Valider gets focus and returns
        // every widget visited. The walk must start at CLIENT, cover more than five widgets and
        // follow screen order.
        const QWidgetList met = enterWalk(screen.valider());
        QVERIFY(met.size() > 5);
        QCOMPARE(met.first(), screen.fieldWidget("CLIENT"));
        QVERIFY(inVisualOrder(met));
    }

    void refusedValueIsNeverSaved_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        // An impossible date (31 February) and a non-numeric amount are both refused by the field.
        QTest::newRow("date") << "DATEREPORT" << "31/02/2026" << "28/02/2026";
        QTest::newRow("amount") << "REPORT" << "douze" << "12,5";
    }
    void refusedValueIsNeverSaved()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        QVERIFY(clients().open());
        QVERIFY(clients().edit());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        auto *edit = static_cast<QLineEdit *>(screen.fieldWidget(field));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // The refusal shows one message and keeps focus in the field with the typed text selected.
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), typed);
        // Neither F10 nor "Valider" saves the record without the value.
        QTest::keyClick(edit, Qt::Key_F10);
        screen.valider()->click();
        QVERIFY(screen.isVisible());
        QCOMPARE(clients().state(), Dataset::State::Edit);
        // F10 and Valider each add one message to the first, giving 3, and the record stays in
        // Edit.
        QCOMPARE(messages.texts.size(), 3);

        // The refused text is still selected, so typing replaces it with the corrected value.
        QTest::keyClicks(edit, corrected);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != edit);
        screen.valider()->click();
        QVERIFY(!screen.isVisible());
        // After the accepted save the screen is closed and the field's column holds a value for
        // customer 1.
        QVERIFY(!base->value("select " + field + " from CLIENT where CLIENT = 1").isNull());
    }

    void failedPostKeepsTheScreenOpen()
    {
        QVERIFY(clients().open());
        QVERIFY(clients().append());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        // Code 2 already belongs to Sotudis, so the post fails with a duplicate-key error.
        QTest::keyClicks(screen.fieldWidget("CLIENT"), "2");
        QTest::keyClicks(screen.fieldWidget("IDENTITE"), "Doublon");
        QTest::keyClick(screen.fieldWidget("IDENTITE"), Qt::Key_F10);
        QVERIFY(screen.isVisible());
        QCOMPARE(messages.texts.size(), 1);
        // The message starts with the number in plain words and still includes the constraint name
        // PK_CLIENT.
        QVERIFY2(messages.texts.first().startsWith("Le numéro 2 existe déjà dans les clients.") &&
                     messages.texts.first().contains("PK_CLIENT"),
                 qPrintable(messages.texts.first()));
        // After the failure the row stays in Insert and the typed name is kept, so the clerk can
        // correct it without retyping.
        QCOMPARE(clients().state(), Dataset::State::Insert);
        QCOMPARE(qobject_cast<QLineEdit *>(screen.fieldWidget("IDENTITE"))->text(), QStringLiteral("Doublon"));

        // An empty code is named as the screen names it.
        static_cast<QLineEdit *>(screen.fieldWidget("CLIENT"))->clear();
        QTest::keyClick(screen.fieldWidget("IDENTITE"), Qt::Key_F10);
        QVERIFY(screen.isVisible());
        // The empty code is reported with the screen's label "Code Client" rather than the column
        // name.
        QCOMPARE(messages.texts.last(), QStringLiteral("« Code Client » est obligatoire."));

        // Code 4 is free, so F10 saves the row and closes the screen.
        static_cast<QLineEdit *>(screen.fieldWidget("CLIENT"))->setText("4");
        QTest::keyClick(screen.fieldWidget("IDENTITE"), Qt::Key_F10);
        QVERIFY(!screen.isVisible());
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 4").toString().trimmed(), QStringLiteral("Doublon"));
    }

    // Another workstation changed the record since the screen read it: the clerk is told,
    // sees the stored value beside the typed one, and reloading takes the stored values.
    void aSaveOverAnotherWorkstationsChangeAsks()
    {
        ConflictPrompt::install();
        QVERIFY(clients().open());
        QVERIFY(clients().locate({"CLIENT"}, {2}));
        QVERIFY(clients().edit());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        {
            // A second connection named "autre poste" changes TELEPHONE. It lives only inside this
            // block, so it is gone before the screen saves.
            TDataFinance other(QStringLiteral("autre poste"));
            QVERIFY(other.connect(base->settings()));
            other.session().exec("update CLIENT set TELEPHONE = '11 111 111' where CLIENT = 2");
        }
        auto *fax = screen.fieldWidget("TELEFAX");
        fax->setFocus();
        QTest::keyClicks(fax, "71 000 000");
        QTest::keyClick(fax, Qt::Key_F10);
        QVERIFY(screen.isVisible());
        QVERIFY(!messages.texts.isEmpty());
        const QString asked = messages.texts.first();
        QVERIFY2(asked.startsWith("Ce client a été modifié par un autre poste depuis que vous l'avez ouvert."),
                 qPrintable(asked));
        // The message lists each differing column with its stored value and the typed one, and
        // shows "(vide)" for an empty value.
        QVERIFY2(asked.contains("TELEPHONE : enregistré « 11 111 111 », votre saisie « (vide) »"), qPrintable(asked));
        QVERIFY2(asked.contains("TELEFAX : enregistré « (vide) », votre saisie « 71 000 000 »"), qPrintable(asked));
        // The record is reloaded: the dataset is back in Browse with the other workstation's
        // telephone, and the typed fax is never stored.
        QCOMPARE(clients().state(), Dataset::State::Browse);
        QCOMPARE(clients().value("TELEPHONE").toString(), QStringLiteral("11 111 111"));
        QVERIFY(base->value("select TELEFAX from CLIENT where CLIENT = 2").isNull());
    }

    void closingOtherwiseCancels()
    {
        QVERIFY(clients().open());
        QVERIFY(clients().edit());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        static_cast<QLineEdit *>(screen.fieldWidget("IDENTITE"))->setText("Changé");
        // Escape closes the screen and cancels the edit, so the dataset returns to Browse with the
        // original name.
        QTest::keyClick(&screen, Qt::Key_Escape);
        QCOMPARE(clients().state(), Dataset::State::Browse);
        QCOMPARE(clients().value("IDENTITE").toString(), QStringLiteral("Dar d'Or"));
    }

    void unknownRepresentantShowsTheRepresentatives()
    {
        QVERIFY(clients().open());
        QVERIFY(clients().edit());
        TFrmClientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        auto *code = screen.fieldWidget("REPRESENTANT");
        code->setFocus();
        // "ZZ" matches no representative, so Enter opens the representatives list as a modal
        // dialog.
        QTest::keyClicks(code, "ZZ");
        bool shown = false;
        // Registered before Enter, because the modal blocks until it is closed. It picks row 1
        // (R2) and confirms with F10.
        onNextModal([&shown](QWidget *modal) {
            shown = modal->objectName() == "TFrmrepresentant";
            auto *grid = modal->findChild<QTableView *>();
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QTest::keyClick(grid, Qt::Key_F10);
        });
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_VERIFY(shown);
        // QTRY polls because the pick lands only after the modal has closed.
        QTRY_COMPARE(clients().value("REPRESENTANT").toString(), QStringLiteral("R2"));
        QCOMPARE(clients().value("NOMREPRESENTANT").toString(), QStringLiteral("Sonia Trabelsi"));
    }

    void selectionFiltersAndPicks()
    {
        SelectionDialog dialog(base->module(), ClientScreens::selection());
        QVERIFY(showActive(&dialog));
        auto *name = dialog.findChild<QLineEdit *>("Enom");
        auto *code = dialog.findChild<QLineEdit *>("ECODE");
        // Opening re-runs the shared dataset's current text.
        QCOMPARE(names(clients()), (QStringList{"Dar d'Or", "Sotudis", "Dar Zitouna"}));
        QTest::keyClicks(name, "Dar");
        // The name filter is bound as :f1 and rows are ordered by code, descending: Dar Zitouna
        // (3) comes before Dar d'Or (1).
        QCOMPARE(clients().sql(), QStringLiteral("select * from Client Where identite LIKE cast(:f1 as varchar(255)) Order by CLient DESC"));
        QCOMPARE(names(clients()), (QStringList{"Dar Zitouna", "Dar d'Or"}));
        QTest::keyClicks(code, "1");
        // The code filter is combined with the name filter, leaving customer 1.
        QCOMPARE(names(clients()), QStringList{"Dar d'Or"});

        // Left goes round the filters; Down reaches the grid, where Enter picks.
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Left);
        // Left from ECODE moves to the Ereference filter.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Ereference"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(qobject_cast<QTableView *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(clients().value("CLIENT").toInt(), 1);
    }

    void representativesEntryGrid()
    {
        TFrmrepresentant screen(base->module());
        QVERIFY(showActive(&screen));
        QTableView *grid = screen.grid();
        grid->setFocus();
        Dataset &reps = screen.dataset();
        // Giving the grid focus puts the representatives dataset into Edit.
        QCOMPARE(reps.state(), Dataset::State::Edit);

        // Enter along the row; on the last column the row is saved and a new one starts.
        screen.ajouter();
        QCOMPARE(reps.state(), Dataset::State::Insert);
        grid->model()->setData(grid->model()->index(reps.currentRow(), 0), "R3");
        grid->model()->setData(grid->model()->index(reps.currentRow(), 1), "Karim Jaziri");
        // Four Enters walk across the row. The last one saves R3 and starts a new row back in
        // column 0.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(base->value("select NOMPRENOM from REPRESENTANT where CODE = 'R3'").toString(), QStringLiteral("Karim Jaziri"));
        QCOMPARE(reps.state(), Dataset::State::Insert);
        QCOMPARE(grid->currentIndex().column(), 0);

        // An empty code is never saved, and Up drops the empty row.
        grid->setCurrentIndex(grid->model()->index(reps.currentRow(), 3));
        // Enter on the last column of the empty row saves nothing, so R1, R2 and R3 remain.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(base->value("select count(*) from REPRESENTANT").toInt(), 3);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(reps.state(), Dataset::State::Browse);
        // Up discards the empty row and returns to Browse with three rows.
        QCOMPARE(reps.rowCount(), 3);

        grid->setCurrentIndex(grid->model()->index(0, 1));
        // F10 on row 0 accepts the dialog and leaves R1 in pickedRepresentative.
        QTest::keyClick(grid, Qt::Key_F10);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(base->module().pickedRepresentative, QStringLiteral("R1"));
    }
};

QTEST_MAIN(TestClientScreens)
#include "tst_clientscreens.moc"
