#include "AmountEdit.h"
#include "Clock.h"
#include "DepositFixture.h"
#include "DepositScreen.h"
#include "DepositScreens.h"
#include "ListScreen.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "OperationScreens.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QPointer>
#include <QTimer>
#include <QContextMenuEvent>
#include <QAction>
#include <QTest>

// The deposit screens as a clerk drives them: marks and import of the selection dialog,
// the list of cheques not yet deposited, lines typed by hand, and what bad input leaves.
using namespace WidgetTesting;
using namespace DepositFixture;

class TestDepositScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

    Dataset &dataset(const char *name) { return base->module().datasets()[name]; }

    static void choose(LookupCombo *box, const QString &value)
    {
        box->setValue(value);
        emit box->activated(box->currentIndex());
    }

    // A new deposit of the dataset, in its edit screen, shown.
    std::unique_ptr<DepositScreen> openNew(const char *deposits, DepositScreen *(*create)(TDataFinance &, QWidget *),
                                           bool withAccount)
    {
        Dataset &d = dataset(deposits);
        d.open();
        d.append();
        std::unique_ptr<DepositScreen> screen(create(base->module(), nullptr));
        if (withAccount)
            choose(screen->compte(), "BIAT");
        showActive(screen.get());
        return screen;
    }

    // Double-clicks the row of the payment line `lg` in a picker's grid.
    static void doubleClick(QTableView *grid, Dataset &rows, int lg)
    {
        const int row = rows.find({"LG"}, {lg});
        QVERIFY(row >= 0);
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // The mark a picker's grid shows on the payment line `lg`.
    static QString mark(DepositPicker *picker, int lg)
    {
        const QAbstractItemModel *grid = picker->grid()->model();
        const int row = picker->candidates().find({"LG"}, {lg});
        for (int column = 0; column < grid->columnCount(); ++column)
            if (QStringList{"Sélectionné", "*"}.contains(grid->headerData(column, Qt::Horizontal).toString()))
                return grid->index(row, column).data().toString();
        return "no mark column";
    }
    QString etat(int lg) { return pieceValue(*base, lg); }

    static QPushButton *button(QWidget *picker, const QString &caption)
    {
        for (auto *b : picker->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        base = companyWithPortfolio();
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    // Double-clicks mark and unmark; F10 imports the marked cheques as "Valider" does. A
    // mark left in the payment line by an earlier version is nobody's.
    void selectionMarksAndImports()
    {
        base->exec("update CLIENTREGDETAIL set POINTAGE_REMISE = 'O' where LG = 2");
        auto screen = openNew("IVersementCheque", &DepositScreens::createCheque, true);
        QStringList marks;
        onNextModal(
            [&](QWidget *modal) {
                auto *picker = qobject_cast<DepositPicker *>(modal);
                // Closed whatever fails, so that the test goes on.
                const auto closing = qScopeGuard([picker] { picker->done(QDialog::Rejected); });
                QVERIFY(QTest::qWaitForWindowActive(picker));
                QCOMPARE(picker->windowTitle(), QStringLiteral("Selection Chèques"));
                marks << mark(picker, 2);
                for (int i = 0; i < 3; ++i) {
                    doubleClick(picker->grid(), picker->candidates(), 1);
                    marks << mark(picker, 1);
                }
                for (int i = 0; i < 2; ++i) {
                    doubleClick(picker->grid(), picker->candidates(), 2);
                    marks << mark(picker, 2);
                }
                QTest::keyClick(picker->grid(), Qt::Key_F10);
            },
            "TfrmVERSEMENTCHEQUESELECT");
        screen->importer();
        QCOMPARE(marks, (QStringList{"", "O", "N", "O", "O", "N"}));
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(screen->lines().rowCount(), 1);
        QCOMPARE(screen->lines().value("NUMEROCHEQUE").toString().trimmed(), QStringLiteral("4471"));
        QCOMPARE(screen->lines().value("NOMTIREUR").toString().trimmed(), QStringLiteral("Ali Ben Salah"));
        QCOMPARE(etat(1), QStringLiteral("Versé"));
        QCOMPARE(etat(2), QString());
        QCOMPARE_MONEY(screen->total()->amount().toDouble(), 100);
        screen->valider()->click();
        QVERIFY(!screen->isVisible());
        QCOMPARE(base->value("select CODECOMPTE from VERSEMENTCHEQUE").toString().trimmed(), QStringLiteral("BIAT"));
    }

    // Up arrow gives up the holder typed on a row without due date, from the cell or
    // after Enter left it; on a dated row it moves up, which stores the row.
    void upArrowOnUndatedRow_data()
    {
        QTest::addColumn<int>("lg");
        QTest::addColumn<bool>("enterFirst");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("undated, in the cell") << 2 << false << QString() << QString();
        QTest::newRow("undated, after Enter") << 2 << true << QString() << QString();
        QTest::newRow("dated, in the cell") << 1 << false << "Zied"
                                            << "Zied";
        QTest::newRow("dated, after Enter") << 1 << true << "Zied"
                                            << "Zied";
    }
    void upArrowOnUndatedRow()
    {
        QFETCH(int, lg);
        QFETCH(bool, enterFirst);
        base->exec("update CLIENTREGDETAIL set ECHEANCE = null where LG = 2");
        auto screen = openNew("IVersementCheque", &DepositScreens::createCheque, true);
        QString shown;
        onNextModal(
            [&](QWidget *modal) {
                auto *picker = qobject_cast<DepositPicker *>(modal);
                const auto closing = qScopeGuard([picker] { picker->done(QDialog::Rejected); });
                QVERIFY(showActive(picker)); // typed into
                Dataset &rows = picker->candidates();
                const int row = rows.find({"LG"}, {lg});
                const QRect holder = picker->grid()->visualRect(picker->grid()->model()->index(row, 3));
                QTest::mouseClick(picker->grid()->viewport(), Qt::LeftButton, {}, holder.center());
                type("Zied");
                if (enterFirst)
                    enter();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
                QCOMPARE(rows.state(), Dataset::State::Browse);
                shown = rows.value(rows.find({"LG"}, {lg}), "TITULAIRECHEQUE").toString();
            },
            "TfrmVERSEMENTCHEQUESELECT");
        screen->importer();
        QTEST(shown, "shown");
        QTEST(pieceValue(*base, lg, "TITULAIRECHEQUE").trimmed(), "stored");
        QCOMPARE(messages.texts, QStringList());
    }

    // "Ajouter à partir d'une liste": rows marked "*" are added and leave the list; the
    // marks left go with it, and the list shown again has none.
    void listeAddsAndClearsItsMarks()
    {
        auto screen = openNew("IVersementCheque", &DepositScreens::createCheque, true);
        int shownAfterAdding = -1;
        onNextModal(
            [&](QWidget *modal) {
                auto *picker = qobject_cast<DepositPicker *>(modal);
                // Closed whatever fails, so that the test goes on.
                const auto closing = qScopeGuard([picker] { picker->done(QDialog::Rejected); });
                QVERIFY(QTest::qWaitForWindowActive(picker));
                QCOMPARE(picker->windowTitle(), QStringLiteral("Liste des Chèques"));
                doubleClick(picker->grid(), picker->candidates(), 1);
                doubleClick(picker->grid(), picker->candidates(), 2);
                doubleClick(picker->grid(), picker->candidates(), 2);
                QCOMPARE(mark(picker, 1), QStringLiteral("*"));
                QCOMPARE(mark(picker, 2), QString());
                button(picker, "Ajouter")->click();
                shownAfterAdding = picker->candidates().rowCount();
                doubleClick(picker->grid(), picker->candidates(), 2);
                QCOMPARE(mark(picker, 2), QStringLiteral("*"));
                picker->reject(); // "Fermer"
            },
            "TFrmListeCheque");
        screen->ajouterDepuisListe();
        QCOMPARE(shownAfterAdding, 1);
        QCOMPARE(screen->lines().rowCount(), 1);
        QCOMPARE(etat(1), QStringLiteral("Versé"));
        QCOMPARE(etat(2), QString());
        QString shownAgain = "not shown";
        onNextModal(
            [&](QWidget *modal) {
                auto *picker = qobject_cast<DepositPicker *>(modal);
                shownAgain = mark(picker, 2);
                picker->done(QDialog::Rejected);
            },
            "TFrmListeCheque");
        screen->ajouterDepuisListe();
        QCOMPARE(shownAgain, QString());
    }

    // A tick is the list's that set it: another list, on another workstation or on this
    // one, shows the cheque unticked and its "Valider" leaves it; the first list's takes it.
    void aTickIsTheListsOwn_data()
    {
        QTest::addColumn<bool>("otherWorkstation");
        QTest::newRow("another workstation") << true;
        QTest::newRow("another list of this workstation") << false;
    }
    void aTickIsTheListsOwn()
    {
        QFETCH(bool, otherWorkstation);
        const DepositKind &kind = DepositScreens::cheques();
        TDataFinance &first = base->module();
        QVERIFY(newDeposit(first, "IVersementCheque", kind, Clock::today()));
        std::unique_ptr<TDataFinance> second;
        if (otherWorkstation) {
            second = std::make_unique<TDataFinance>(QStringLiteral("poste2"));
            QVERIFY2(second->connect(base->settings()), qPrintable(second->lastError()));
            QVERIFY(newDeposit(*second, "IVersementCheque", kind, Clock::today()));
        }
        TDataFinance &other = second ? *second : first;

        DepositPicker mine(first, kind, DepositScreens::chequeSelection());
        QVERIFY(showActive(&mine));
        doubleClick(mine.grid(), mine.candidates(), 1);
        QCOMPARE(mark(&mine, 1), QStringLiteral("O"));

        DepositPicker theirs(other, kind, DepositScreens::chequeSelection());
        QVERIFY(showActive(&theirs));
        QCOMPARE(theirs.candidates().rowCount(), 2);
        QCOMPARE(mark(&theirs, 1), QString());
        button(&theirs, "Valider")->click();
        QCOMPARE(other.datasets()[kind.lines].rowCount(), 0);
        QCOMPARE(etat(1), QString());

        // Still ticked, also when another list of this workstation read the shared rows again.
        QCOMPARE(mark(&mine, 1), QStringLiteral("O"));
        button(&mine, "Valider")->click();
        QCOMPARE(messages.texts, QStringList());
        Dataset &lines = first.datasets()[kind.lines];
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(lines.value("NUMEROCHEQUE").toString().trimmed(), QStringLiteral("4471"));
        QCOMPARE(etat(1), QStringLiteral("Versé"));
    }

    // A bill typed by hand is stored from its last column only; a missing bank or an
    // amount that is no number is said, and what was typed stays.
    void billTypedByHand()
    {
        auto screen = openNew("IVersementEffet", &DepositScreens::createBill, true);
        QVERIFY(screen->findChild<QRadioButton *>("TYPEE1")->isChecked());
        screen->ajouterLigne();
        Dataset &lines = screen->lines();
        QTableView *grid = screen->grid();
        for (const char *cell : {"01/03/2026", "1", "Dar", "Tunis"}) {
            type(cell);
            enter();
        }
        QCOMPARE(grid->currentIndex().column(), 4); // "Banque": nothing stored yet
        QCOMPARE(lines.state(), Dataset::State::Insert);
        enter(); // no bank
        enter(); // no RIB
        type("abc");
        enter();
        QCOMPARE(messages.texts, QStringList{"'abc' n'est pas un montant valide."});
        QCOMPARE(grid->currentIndex().column(), 6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type("300");
        enter();
        type("30/04/2026");
        enter();
        QCOMPARE(messages.texts.last(),
                 QStringLiteral("La banque tirée de l'effet est obligatoire (colonne « Banque »)."));
        QCOMPARE(lines.state(), Dataset::State::Insert);
        QCOMPARE(lines.value("MONTANT").toDouble(), 300.0);
        QCOMPARE(lines.value("LIEU").toString(), QStringLiteral("Tunis"));

        grid->setCurrentIndex(grid->model()->index(lines.currentRow(), 4));
        type("STB");
        for (int column = 4; column <= 7; ++column)
            enter();
        QCOMPARE(base->value("select count(*) from VERSEMENTEFFETDETAIL").toInt(), 1);
        QCOMPARE(base->value("select BANQUETIRE from VERSEMENTEFFETDETAIL").toString().trimmed(),
                 QStringLiteral("STB"));
        QCOMPARE(lines.state(), Dataset::State::Insert); // the next line, blank
        QCOMPARE(grid->currentIndex().column(), 0);
        screen->valider()->click();
        QVERIFY(!screen->isVisible());
        QCOMPARE(base->value("select count(*) from VERSEMENTEFFETDETAIL").toInt(), 1);
        QCOMPARE_MONEY(base->value("select TOTAL from VERSEMENTEFFET").toDouble(), 300);
        QCOMPARE(base->value("select TYPEE from VERSEMENTEFFET").toString().trimmed(), QStringLiteral("1"));
    }

    // An amount typed in a line that is not money that moves is refused in its cell, which
    // keeps the clerk to correct it.
    void lineAmountIsPositive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("negative") << "-300";
        QTest::newRow("zero") << "0";
    }
    void lineAmountIsPositive()
    {
        QFETCH(QString, typed);
        auto screen = openNew("IVersementEffet", &DepositScreens::createBill, true);
        screen->ajouterLigne();
        for (const char *cell : {"01/03/2026", "1", "Dar", "Tunis", "STB", "0401"}) {
            type(cell);
            enter();
        }
        type(typed);
        enter();
        QCOMPARE(messages.texts, QStringList{"Le montant doit être supérieur à zéro."});
        QCOMPARE(screen->grid()->currentIndex().column(), 6);
        QVERIFY(screen->lines().value("MONTANT").isNull());
        QCOMPARE(base->value("select count(*) from VERSEMENTEFFETDETAIL").toInt(), 0);
    }

    // A right-click in a cell being typed in, or on a selected cell, opens the lines' menu:
    // not the text's, and no typing starts in the cell.
    void rightClickOpensTheLinesMenu()
    {
        auto screen = openNew("IVersementEffet", &DepositScreens::createBill, true);
        screen->ajouterLigne();
        QTableView *grid = screen->grid();
        const auto menuOf = [](const std::function<void()> &click) {
            QStringList captions;
            QTimer::singleShot(0, [&captions] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    for (QAction *action : popup->actions())
                        captions << action->text();
                    popup->close();
                }
            });
            click();
            return captions;
        };
        type("01/03/2026"); // the cell's editor is open
        QPointer<QWidget> editor = QApplication::focusWidget();
        QVERIFY(editor != grid);
        const QPoint inside = editor->rect().center();
        QStringList captions = menuOf([&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, inside, editor->mapToGlobal(inside));
            QApplication::sendEvent(editor, &event);
        });
        QVERIFY2(captions.contains("Supprimer"), qPrintable(captions.join(',')));

        if (editor)
            QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!grid->viewport()->isAncestorOf(QApplication::focusWidget()));
        const QPoint cell = grid->visualRect(grid->currentIndex()).center();
        menuOf([&] {
            QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell);
            QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell);
        });
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!grid->viewport()->isAncestorOf(QApplication::focusWidget()));
    }

    // A deposit on no account is not stored; the clerk is told and keeps what he typed.
    void depositOnNoAccount()
    {
        auto screen = openNew("IVersementCheque", &DepositScreens::createCheque, false);
        auto *bordereau = qobject_cast<QLineEdit *>(screen->fieldWidget("BORDOREAU"));
        bordereau->setFocus();
        QTest::keyClicks(bordereau, "B-17");
        screen->importer();
        screen->valider()->click();
        QCOMPARE(messages.texts, QStringList(2, "Choisissez d'abord le compte de l'opération."));
        QVERIFY(screen->isVisible());
        QCOMPARE(dataset("IVersementCheque").state(), Dataset::State::Insert);
        QCOMPARE(dataset("IVersementCheque").value("BORDOREAU").toString(), QStringLiteral("B-17"));
        QCOMPARE(base->value("select count(*) from VERSEMENTCHEQUE").toInt(), 0);
    }

    // A cash deposit goes on the statement on its date; a value date before it is said.
    void cashDeposit()
    {
        Dataset &cash = dataset("IVersement");
        QVERIFY(cash.open());
        QVERIFY(cash.append());
        cash.setValue("MONTANT", 1500.0);
        cash.setValue("DATE_VALEUR", QDate(2026, 3, 9));
        std::unique_ptr<OperationScreen> screen(DepositScreens::createCash(base->module()));
        QVERIFY(showActive(screen.get()));
        choose(screen->compte(), "BIAT");
        screen->valider()->click();
        QCOMPARE(messages.texts, QStringList{"Attention : la date de valeur précède la date de l'opération."});
        QVERIFY(!screen->isVisible());
        QSqlQuery q = base->exec("select TYPEE, DATELE, DEBIT, CREDIT from RELEVE_COMPTE('BIAT')");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 10));
        QCOMPARE(q.value(2).toDouble(), 1500.0);
        QCOMPARE(q.value(3).toDouble(), 0.0);
    }

    // The cheque deposit screen leaves the application usable; its list waits for it.
    void chequeScreenIsModeless()
    {
        std::unique_ptr<QWidget> list(DepositScreens::createChequeList(base->module()));
        auto *screens = static_cast<ListScreen *>(list.get());
        screens->ajouter();
        auto *screen = list->findChild<DepositScreen *>();
        QVERIFY(screen && screen->isVisible());
        QVERIFY(!screens->grid()->isEnabled());
        QVERIFY(screen->isEnabled());
        screen->reject();
        QVERIFY(screens->grid()->isEnabled());
    }
};

QTEST_MAIN(TestDepositScreens)
#include "tst_depositscreens.moc"
