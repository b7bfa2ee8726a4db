/*
 * Drives the customer invoice and credit-note edit screens and their lists with simulated keys and
 * clicks, on a new test database with today fixed at 12/12/2026. A customer selection dialog is
 * modal, so answerSelection or onNextModal must register the answer before the key or click that
 * opens it. MessageRecorder captures every message shown between init and cleanup, which lets a
 * test check that Enter walked a screen without any complaint. Each test opens or appends on the
 * dataset itself before building the screen that edits its current record.
 */
#include "ClientScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "InvoiceScreens.h"
#include "ListScreen.h"
#include "SelectionDialog.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// Invoices and credit notes: the customer picked from its code field.
using namespace WidgetTesting;

class TestInvoiceScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Started in init and stopped in cleanup. Its texts let a test check that no message box
    // appeared.
    MessageRecorder messages;

    // Picks the row of a customer code in the next selection dialog, or cancels it.
    static void answerSelection(int code, bool *shown)
    {
        // Registered for the next modal named TFrmclientSelect. It has to be set up before the key
        // that opens the dialog, because the dialog blocks until it is answered. shown tells the
        // caller that the dialog opened at all.
        onNextModal([code, shown](QWidget *modal) {
            *shown = true;
            // A static_cast is enough because the callback only runs for a modal with the
            // selection dialog's object name.
            auto *dialog = static_cast<SelectionDialog *>(modal);
            // A negative code stands for cancelling the dialog.
            if (code < 0) {
                dialog->reject();
                return;
            }
            // The code is typed into the dialog's ECODE search field before accepting, so the row
            // that is taken is the one matching that code.
            QTest::keyClicks(dialog->findChild<QLineEdit *>("ECODE"), QString::number(code));
            dialog->accept();
        }, "TFrmclientSelect");
    }

private slots:
    void init()
    {
        // Fixes today, so a new invoice's DATELE reads 12/12/2026 as checked below.
        Clock::setToday(QDate(2026, 12, 12));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, ADRESSE, REPRESENTANT, NOMREPRESENTANT) "
                   "values (7, 'C007', 'Sotudis', 'Rue de Rome', 'R1', 'Ali Ben Salah')");
        // With invoice 41 already stored, the new invoice shown below is numbered 42.
        base->exec("insert into CLIFACTURE (NFACTURE, TOTAL, REGLE) values (41, 10, 0)");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    void newInvoicePicksItsCustomer()
    {
        Dataset &invoices = base->module().datasets()["IfactureClient"];
        QVERIFY(invoices.open());
        QVERIFY(invoices.append());
        TFrmFactureclientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        QCOMPARE(qobject_cast<QLineEdit *>(screen.fieldWidget("NFACTURE"))->text(), QStringLiteral("42"));
        QCOMPARE(qobject_cast<QLineEdit *>(screen.fieldWidget("DATELE"))->text(), QStringLiteral("12/12/2026"));
        // Four Enters carry focus from the number field through reference, date and amount to the
        // customer code.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("CLIENT"));

        bool shown = false;
        // Cancelling the selection leaves focus on CLIENT, as the comparison below checks.
        answerSelection(-1, &shown);
        QTest::keyClick(screen.fieldWidget("CLIENT"), Qt::Key_Return);
        QVERIFY(shown);
        QCOMPARE(screen.focusWidget(), screen.fieldWidget("CLIENT")); // cancelled: stays

        shown = false;
        // Accepting customer 7 copies its name, address, commercial code and representative into
        // the invoice and moves focus to Valider.
        answerSelection(7, &shown);
        QTest::keyClick(screen.fieldWidget("CLIENT"), Qt::Key_Return);
        QVERIFY(shown);
        QCOMPARE(invoices.value("IDENTITE").toString(), QStringLiteral("Sotudis"));
        QCOMPARE(invoices.value("ADRESSE").toString(), QStringLiteral("Rue de Rome"));
        QCOMPARE(invoices.value("CLIENT1").toString(), QStringLiteral("C007"));
        QCOMPARE(invoices.value("NOMREPRESENTANT").toString(), QStringLiteral("Ali Ben Salah"));
        QCOMPARE(screen.focusWidget(), screen.valider());
        QVERIFY(showActive(&screen));
        QTest::keyClick(screen.valider(), Qt::Key_Return);
        // Enter on Valider stores invoice 42 with customer 7.
        QCOMPARE(base->value("select CLIENT from CLIFACTURE where NFACTURE = 42").toInt(), 7);
    }

    // Enter alone goes from the first field to "Valider", down the screen.
    void enterWalksToValider_data()
    {
        // One row per document type: the dataset to append on, and whether to build the invoice
        // screen or the credit-note screen.
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<bool>("invoice");
        QTest::newRow("invoice") << "IfactureClient" << true;
        QTest::newRow("credit note") << "Iavoirclient" << false;
    }
    void enterWalksToValider()
    {
        QFETCH(QString, dataset);
        QFETCH(bool, invoice);
        Dataset &documents = base->module().datasets()[dataset];
        QVERIFY(documents.open());
        QVERIFY(documents.append());
        documents.setValue("CLIENT", 7); // a code typed: Enter does not open the selection
        std::unique_ptr<EditScreen> screen;
        // Both screens are driven through the common EditScreen type, so the walk and the checks
        // below are the same for both.
        if (invoice)
            screen = std::make_unique<TFrmFactureclientMAJ>(base->module());
        else
            screen = std::make_unique<TFrmavoirclientMAJ>(base->module());
        QVERIFY(showActive(screen.get()));
        // enterWalk presses Enter until Valider is reached and returns the widgets it met on the
        // way.
        const QWidgetList met = enterWalk(screen->valider());
        QCOMPARE(met.size(), 5); // number, reference, date, amount, customer
        QVERIFY(inVisualOrder(met));
        QVERIFY(messages.texts.isEmpty());
    }

    // Room left in a list goes to the texts it would cut; widths the system fixes stay.
    void columnsUseTheRoomLeft()
    {
        // A long address makes column 6 of the invoice list need more than 240 pixels.
        base->exec("update CLIFACTURE set ADRESSE = 'Rue du Lac Léman, Les Berges du Lac, 1053 Tunis' where NFACTURE = 41");
        std::unique_ptr<QWidget> invoices(InvoiceScreens::createInvoiceList(base->module()));
        std::unique_ptr<QWidget> customers(ClientScreens::createList(base->module()));
        for (QWidget *list : {invoices.get(), customers.get()}) {
            // 1600 pixels leaves room beyond the columns' own widths for both lists.
            list->resize(1600, 600);
            QVERIFY(showActive(list));
        }
        auto *grid = static_cast<ListScreen *>(invoices.get())->grid();
        // QTRY_VERIFY polls until the condition holds, so the check still passes if the width is
        // set only after the shown list has processed its events.
        QTRY_VERIFY(grid->columnWidth(6) > 240);
        // The column gets exactly its size hint, enough for the longest text, and no more.
        QCOMPARE(grid->columnWidth(6), static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(6));
        // Column 0 keeps 80 pixels.
        QCOMPARE(grid->columnWidth(0), 80);
        auto *fixed = static_cast<ListScreen *>(customers.get())->grid();
        // On the customer list, column 3 keeps its fixed width and the extra room goes to the last
        // column.
        QCOMPARE(fixed->columnWidth(3), 229);
        QVERIFY(fixed->columnWidth(6) > 171); // the last column takes the rest
    }

    void typedCodeIsKeptAsTyped()
    {
        Dataset &notes = base->module().datasets()["Iavoirclient"];
        QVERIFY(notes.open());
        QVERIFY(notes.append());
        TFrmavoirclientMAJ screen(base->module());
        QVERIFY(showActive(&screen));
        screen.fieldWidget("CLIENT")->setFocus();
        // A typed code followed by Enter is stored as it is: no selection opens, and IDENTITE
        // stays null.
        QTest::keyClicks(screen.fieldWidget("CLIENT"), "7");
        QTest::keyClick(screen.fieldWidget("CLIENT"), Qt::Key_Return);
        QVERIFY(notes.value("IDENTITE").isNull());
        QCOMPARE(notes.value("CLIENT").toInt(), 7);

        bool shown = false;
        answerSelection(7, &shown);
        // A double-click on the code field opens the selection. QTRY_VERIFY waits because the
        // dialog may open only after the click's events are handled.
        QTest::mouseDClick(screen.fieldWidget("CLIENT"), Qt::LeftButton);
        QTRY_VERIFY(shown);
        // The chosen customer's commercial code lands in REFERENCECOM.
        QCOMPARE(notes.value("REFERENCECOM").toString(), QStringLiteral("C007"));
        QCOMPARE(notes.value("IDENTITE").toString(), QStringLiteral("Sotudis"));
    }

    void creditNoteListShowsAndSortsTheCommercialCode()
    {
        // Customer 8 has a commercial code, A001, that sorts before C007 although its credit note
        // comes second.
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE) values (8, 'A001', 'Zitouna')");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, TOTAL) values (1, 7, 10)");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, TOTAL) values (2, 8, 20)");
        std::unique_ptr<QWidget> screen(InvoiceScreens::createCreditNoteList(base->module()));
        auto *list = static_cast<ListScreen *>(screen.get());
        auto *model = list->grid()->model();
        // Column 5 shows the commercial code, joined from CLIENT. Before sorting, note 1 (C007)
        // comes first.
        QCOMPARE(model->data(model->index(0, 5)).toString(), QStringLiteral("C007"));
        // Sorting by column 5 puts A001 first, which shows the sort follows the displayed code.
        list->trierPar(5);
        QCOMPARE(model->data(model->index(0, 5)).toString(), QStringLiteral("A001"));
        QCOMPARE(model->data(model->index(1, 5)).toString(), QStringLiteral("C007"));
    }
};

QTEST_MAIN(TestInvoiceScreens)
#include "tst_invoicescreens.moc"
