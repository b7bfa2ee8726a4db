/*
 * Drives the supplier screens with the keyboard and with their list actions, each test on a fresh
 * TestDatabase that init seeds with supplier 3, bank account BT1 and two expense types. The clock
 * is fixed on `today`, so dates filled in as today compare exactly. `messages` answers every
 * message box yes and keeps its text, so a test can check which questions and refusals appeared.
 * The helper `type` fills whatever holds the focus and presses Enter. `openNewPaymentInGrid` uses
 * it to start a payment whose line grid has the focus.
 */
#include "Clock.h"
#include "Commitments.h"
#include "Dataset.h"
#include "EditScreen.h"
#include "MessageRecorder.h"
#include "SupplierDocuments.h"
#include "SupplierPayments.h"
#include "SupplierScreens.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using WidgetTesting::showActive;

// The supplier screens driven with the keyboard: the file, an invoice, and a payment's
// grid of lines with the supplier's columns.
class TestSupplierScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Created by `openNewPaymentInGrid` and kept until cleanup, which destroys it before the
    // database whose module it was built on.
    std::unique_ptr<TfrmregFournisseurMAJ> screen;
    // Started afresh in init, so each test sees only the boxes it caused.
    MessageRecorder messages;
    // Set on Clock in init; the invoice's DATELE and the commitment's DATEENGAGEMENT are compared
    // against it.
    const QDate today{2026, 3, 10};

    // The dataset behind the payment grid's lines, looked up by name in the module on each call.
    Dataset &lines() { return base->module().datasets()["IFrsRegDETAIL"]; }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // The grid's current column, read after each Enter to follow where the cursor went.
    int column() const { return screen->grid()->currentIndex().column(); }

    // Types into what has the focus, then Enter.
    static void type(const QString &text)
    {
        // An empty text sends Enter alone, so the field is passed over with its value untouched.
        if (!text.isEmpty()) {
            // Selecting first makes the typed text replace what the editor already holds instead
            // of adding to it.
            if (auto *edit = qobject_cast<QLineEdit *>(focused()))
                edit->selectAll();
            // The focus is read again for each character, so each key goes to whichever widget has
            // the focus when it is sent; the character travels as the event's text, with no key
            // code.
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // Enter goes to whatever holds the focus once the typing is done.
        QTest::keyClick(focused(), Qt::Key_Return);
    }

    // A new payment of supplier 3, picked by typing its code, with the grid entered.
    void openNewPaymentInGrid()
    {
        // Closing and reopening the header dataset, then appending, leaves it on a new row before
        // the screen is built on it.
        Dataset &payments = base->module().datasets()["Ifrsreg"];
        payments.close();
        QVERIFY(payments.open());
        QVERIFY(payments.append());
        screen = std::make_unique<TfrmregFournisseurMAJ>(base->module());
        QVERIFY(showActive(screen.get()));
        screen->fieldWidget("FOURNIS")->setFocus();
        // Typing the code and pressing Enter looks the supplier up; the QTRY waits until the name
        // from init's FOURNIS row arrives.
        type("3");
        QTRY_COMPARE(payments.value("IDENTITE").toString().trimmed(), QStringLiteral("Sotrapil"));
        // Entering the grid puts the lines dataset in Insert and moves the focus into one of the
        // grid's children; both are awaited.
        screen->grid()->setFocus();
        QTRY_COMPARE(lines().state(), Dataset::State::Insert);
        QTRY_VERIFY(screen->grid()->isAncestorOf(focused()));
    }

private slots:
    // Runs before each test function, so no test sees another's rows.
    void init()
    {
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        base->exec("insert into FOURNIS (FOURNIS, IDENTITE, ADRESSE, REPORT, REGLEMENT, REGSOLDEINITIAL) "
                   "values (3, 'Sotrapil', 'Sfax', 0, 0, 0)");
        // The account number 0401-22 is what the grid rows of enterOrder type into column 5.
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, NUMERO_COMPTE) values ('BT1', '0401-22')");
        // Inserted Transport first, yet the invoice test finds Carburant at index 1 and Transport
        // at 2, so the combo's order is not the insertion order.
        base->exec("insert into TYPE_DEPENSE (LIBELLE) values ('Transport')");
        base->exec("insert into TYPE_DEPENSE (LIBELLE) values ('Carburant')");
        // The default answer is yes, so confirmations go ahead and offers are accepted.
        messages.start();
    }
    void cleanup()
    {
        // Screen first, then the recorder, then the database the screen depends on; the fixed date
        // is cleared last.
        screen.reset();
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    void paymentScreenHasTheSupplierAreas()
    {
        openNewPaymentInGrid();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Règlement Fournisseur"));
        QStringList titles;
        for (int i = 0; i < screen->pageControl()->count(); ++i)
            titles << screen->pageControl()->tabText(i);
        QCOMPARE(titles,
                 (QStringList{"Règlement en cours", "Liste des Factures Impayées", "Règlement sur Solde Initial"}));
        QCOMPARE(screen->grid()->model()->columnCount(), 11);
        QVERIFY(screen->button("Fermer"));
        // Only "Fermer" exists among the buttons checked here.
        QVERIFY(!screen->button("Visualiser") && !screen->button("Imprimer") && !screen->button("Annuler"));
        QVERIFY(qobject_cast<QLineEdit *>(screen->fieldWidget("REPORT"))->isReadOnly());
        // The payment screen has no field named CLIENT1.
        QCOMPARE(screen->fieldWidget("CLIENT1"), nullptr);
    }

    // Enter goes through the columns of the line's type and saves on the last one.
    void enterOrder_data()
    {
        // `order` lists the grid columns Enter visits; `typed` fills the cells from column 3 on,
        // and any cell past its end is typed empty.
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QStringList>("typed"); // from "Montant" on
        QTest::newRow("no type") << "" << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{"100"};
        QTest::newRow("Espèce") << "Espèce" << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{"100", "", "0401-22"};
        // For Chèque the cells are amount 100, an empty column 4, the account 0401-22 in column 5
        // and a date in column 6.
        QTest::newRow("Chèque") << "Chèque" << QList<int>{0, 1, 2, 3, 4, 5, 6}
                                << QStringList{"100", "", "0401-22", "15/04/26"};
        QTest::newRow("Effet") << "Effet" << QList<int>{0, 1, 2, 3, 4, 5, 6} << QStringList{"100"};
        // Virement skips column 6 and ends on column 7.
        QTest::newRow("Virement") << "Virement" << QList<int>{0, 1, 2, 3, 4, 5, 7} << QStringList{"100"};
        // Avoir skips columns 5 to 7 and stops on columns 8 and 9, with "AV-7" landing in column
        // 9.
        QTest::newRow("Avoir") << "Avoir" << QList<int>{0, 1, 2, 3, 4, 8, 9} << QStringList{"100", "", "AV-7"};
        // "Compte" is hidden for an unpaid item: Enter passes over it.
        QTest::newRow("Impayé") << "Impayé" << QList<int>{0, 1, 2, 3, 4, 10} << QStringList{"100"};
    }
    void enterOrder()
    {
        QFETCH(QString, nature);
        QFETCH(QList<int>, order);
        QFETCH(QStringList, typed);
        openNewPaymentInGrid();
        // Label, number and type, then the rest; until the line is saved and a new one waits.
        const QStringList cells = QStringList{"Pièce 1", "N1", nature} + typed;
        QList<int> visited;
        // Records the column, then types its cell. The loop stops when the cursor returns to
        // column 0, meaning the line was saved and a new one waits, or after 11 steps at most.
        // Virement, for example, visits 0, 1, 2, 3, 4, 5 and 7, then comes back to 0.
        do {
            visited << column();
            type(cells.value(visited.size() - 1));
        } while (column() != 0 && visited.size() < 11);
        // No message box may appear while a line of any type is typed.
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(visited, order);
        // Exactly one saved line, holding the typed amount.
        QCOMPARE(base->value("select count(*) from FRSREGDETAIL").toInt(), 1);
        QCOMPARE(base->value("select MONTANT from FRSREGDETAIL").toDouble(), 100.0);
        // A line left without a type is a cash line.
        QCOMPARE(base->value("select NATURE from FRSREGDETAIL").toString().trimmed(),
                 nature.isEmpty() ? QStringLiteral("Espèce") : nature);
        QCOMPARE(column(), 0);
    }

    // A cheque line typed on a leaf of the account's book offers its issue once, and Yes records it.
    void chequeLineOffersItsIssue()
    {
        // A cheque book on BT1 that holds only cheque 4505, and that cheque in the Valable state.
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BT1', "
                   "'4505', '4505')");
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT) values ('BT1', 1, '4505', 'Valable')");
        openNewPaymentInGrid();
        // Label, number, type, amount 900, an empty column 4, the account and the due date.
        for (const QString &cell : QStringList{"Chèque 4505", "4505", "Chèque", "900", "", "0401-22", "15/04/26"})
            type(cell);
        QTRY_COMPARE(lines().state(), Dataset::State::Insert);
        // The single box is the offer to record the cheque's issue; the recorder answers yes to
        // it.
        QCOMPARE(messages.texts.size(), 1);
        // The account has no bank recorded: none is named.
        QVERIFY2(messages.texts.first().startsWith("Le chèque N° 4505 du compte BT1, de "),
                 qPrintable(messages.texts.first()));
        // Yes recorded one issue of cheque 4505 on BT1 for 900.
        QCOMPARE(base->value("select count(*) from EMISSION_CHEQUE where CODE_COMPTE = 'BT1' and NUMERO_CHEQUE = "
                             "'4505' and MONTANT = 900")
                     .toInt(),
                 1);
        // The cheque itself moved from Valable to En circulation.
        QCOMPARE(base->value("select ETAT from CHEQUE where NUMERO = '4505'").toString(),
                 QStringLiteral("En circulation"));
    }

    // The columns the line's type shows, with its widths, and the grid's width.
    void columnLayout_data()
    {
        QTest::addColumn<QString>("nature");
        // Columns 0 to 4 stay visible whatever the type; `shown` lists the visible ones from 5 on.
        QTest::addColumn<QList<int>>("shown"); // from column 5 on
        QTest::addColumn<int>("gridWidth");
        QTest::newRow("Espèce") << "Espèce" << QList<int>{5} << 710;
        QTest::newRow("Chèque") << "Chèque" << QList<int>{5, 6} << 780;
        QTest::newRow("Virement") << "Virement" << QList<int>{5, 7} << 780;
        QTest::newRow("Avoir") << "Avoir" << QList<int>{8, 9} << 780;
        QTest::newRow("Impayé") << "Impayé" << QList<int>{10} << 810;
    }
    void columnLayout()
    {
        QFETCH(QString, nature);
        QFETCH(QList<int>, shown);
        QFETCH(int, gridWidth);
        openNewPaymentInGrid();
        // The type is set on the dataset directly, and the grid lays itself out again from it.
        lines().setValue("NATURE", nature);
        QTableView *grid = screen->grid();
        for (int c = 0; c < 11; ++c)
            QCOMPARE(grid->isColumnHidden(c), c >= 5 && !shown.contains(c));
        // Minimum widths: a listed column may be wider, but never narrower.
        const std::map<int, int> widths{{5, 180}, {6, 70}, {7, 70}, {8, 80}, {9, 70}, {10, 90}};
        for (int c : shown)
            QVERIFY(grid->columnWidth(c) >= widths.at(c));
        QVERIFY(grid->width() >= gridWidth);
    }

    void listDiffersFromTheCustomerOne()
    {
        base->exec("insert into FRSREG (NREGLEMENT, FOURNIS, IDENTITE, DATELE, TOTALREG, TOTALREMISE) "
                   "values (1, 3, 'Sotrapil', '2026-03-01', 10, 0)");
        // An existing payment, so the list has a row to delete.
        std::unique_ptr<QWidget> list(SupplierPayments::createList(base->module()));
        QVERIFY(showActive(list.get()));
        QCOMPARE(list->windowTitle(), QStringLiteral("Réglement Fournisseur"));
        QStringList captions;
        for (auto *b : list->findChildren<QPushButton *>())
            captions << b->text();
        // Sorted so that the order in which findChildren returns the buttons does not matter.
        captions.sort();
        QCOMPARE(captions, (QStringList{"Ajouter", "Fermer", "Modifier", "Suprimer"}));
        // The confirmation is answered yes, so the payment row is deleted.
        static_cast<ListScreen *>(list.get())->supprimer();
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer le règlement"});
        QCOMPARE(base->value("select count(*) from FRSREG").toInt(), 0);
    }

    // Deleting a supplier that invoices still name says so and keeps it.
    void supplierWithInvoicesIsKept()
    {
        // An invoice that names supplier 3 keeps it from being deleted.
        base->exec(
            "insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REGLE) values (1, 3, '2026-03-01', 10, 0)");
        std::unique_ptr<QWidget> list(SupplierScreens::createList(base->module()));
        QVERIFY(showActive(list.get()));
        // The confirmation is answered yes, yet the delete is refused with the count of invoices
        // naming the supplier.
        static_cast<ListScreen *>(list.get())->supprimer();
        QCOMPARE(messages.texts, (QStringList{"Voulez-vous supprimer la ligne en cours?",
                                              "Suppression impossible : ce fournisseur est encore cité par 1 facture."}));
        QCOMPARE(base->value("select count(*) from FOURNIS").toInt(), 1);
    }

    void consultModeReadsTheCommercialManagement_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        // `screen` indexes the factory array below; for credit notes the row comes from the test's
        // own database, not the integrated one.
        QTest::newRow("suppliers") << 0 << "IDENTITE" << "Fournisseur de la gestion";
        QTest::newRow("invoices") << 1 << "REFERENCE" << "FG-1";
        QTest::newRow("credit notes, the system's own") << 2 << "REFERENCE" << "AV-1";
    }

    // Integrated, the lists show the commercial-management database's rows where it keeps
    // them, and their edit screens only show them.
    void consultModeReadsTheCommercialManagement()
    {
        QFETCH(int, screen);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        // A credit note in the test database itself.
        base->exec("insert into FRSAVOIR (NUMERO, FOURNIS, DATELE, TOTAL, REFERENCE) values (1, 3, '2026-03-01', 5,"
                   " 'AV-1')");
        // Supplier 70 and its invoice FG-1 exist only in the integrated commercial-management
        // database.
        base->integrate({"insert into FOURNIS (FOURNIS, IDENTITE) values (70, 'Fournisseur de la gestion')",
                         "insert into FRSFACTURE (NFACTURE, FOURNIS, DATELE, TOTAL, REGLE, REFERENCE)"
                         " values (9, 70, '2026-03-02', 40, 0, 'FG-1')"});
        using Create = QWidget *(*)(TDataFinance &);
        const Create create[] = {&SupplierScreens::createList, &SupplierDocuments::createInvoiceList,
                                 &SupplierDocuments::createCreditNoteList};
        std::unique_ptr<QWidget> widget(create[screen](base->module()));
        QVERIFY(showActive(widget.get()));
        auto *list = static_cast<ListScreen *>(widget.get());
        // Each list shows exactly one row: supplier 70, invoice FG-1, or the local credit note
        // AV-1.
        QVERIFY(list->consultMode());
        QCOMPARE(list->dataset().rowCount(), 1);
        QCOMPARE(list->dataset().value(field).toString().trimmed(), shown);

        bool consulted = false;
        // Runs when `modifier` opens the edit screen modally; it checks that Valider is disabled
        // and the field shows the row's value, then rejects the screen so nothing is saved.
        WidgetTesting::onNextModal([&](QWidget *modal) {
            auto *edit = static_cast<EditScreen *>(modal);
            consulted = !edit->valider()->isEnabled() &&
                        static_cast<QLineEdit *>(edit->fieldWidget(field))->text().trimmed() == shown;
            edit->reject();
        });
        list->modifier();
        QVERIFY(consulted);
        // The test database still holds only the supplier seeded in init, so consulting copied
        // nothing into it.
        QCOMPARE(base->value("select count(*) from FOURNIS").toInt(), 1);
    }

    void supplierEditScreenWrapsToValider()
    {
        Dataset &suppliers = base->module().datasets()["Ifournisseur"];
        QVERIFY(suppliers.open());
        QVERIFY(suppliers.append());
        TFrmFournisseurMAJ edit(base->module());
        QVERIFY(showActive(&edit));
        QCOMPARE(focused(), edit.fieldWidget("FOURNIS"));
        QStringList walked;
        // Nine Enters walk the nine fields in order, and the last one moves the focus to Valider.
        for (int i = 0; i < 9; ++i) {
            walked << focused()->objectName();
            QTest::keyClick(focused(), Qt::Key_Return);
        }
        QCOMPARE(walked, (QStringList{"FOURNIS", "IDENTITE", "ADRESSE", "TELEPHONE", "CONTACTER", "FONCTION", "REPORT",
                                      "DELAIPAIEMENT", "TELFAX"}));
        QCOMPARE(focused(), edit.valider());
    }

    // The expense type and the reference come after "Valider" and "Fermer".
    void invoiceTabOrderAndExpenseTypes()
    {
        Dataset &invoices = base->module().datasets()["IfactureFournisseur"];
        QVERIFY(invoices.open());
        QVERIFY(invoices.append());
        TFrmFactureFournisseurMAJ edit(base->module());
        QVERIFY(showActive(&edit));
        // No invoice exists yet, so the new one is numbered 1 and dated the fixed today.
        QCOMPARE(invoices.value("NFACTURE").toInt(), 1);
        QCOMPARE(invoices.value("DATELE").toDate(), today);
        QStringList walked;
        // Walks the focus chain without moving the focus, skipping widgets that take no tab focus;
        // a button is recorded by its caption, anything else by its object name.
        QWidget *at = edit.fieldWidget("NFACTURE");
        for (int i = 0; i < 8; ++i, at = at->nextInFocusChain()) {
            while (!(at->focusPolicy() & Qt::TabFocus))
                at = at->nextInFocusChain();
            walked << (qobject_cast<QPushButton *>(at) ? static_cast<QPushButton *>(at)->text() : at->objectName());
        }
        QCOMPARE(walked, (QStringList{"NFACTURE", "DATELE", "TOTAL", "FOURNIS", "Valider", "Fermer", "TYPEDEPENSE",
                                      "REFERENCE"}));
        auto *types = qobject_cast<QComboBox *>(edit.fieldWidget("TYPEDEPENSE"));
        // Three entries for two expense types.
        QCOMPARE(types->count(), 3);
        QCOMPARE(types->itemText(1), QStringLiteral("Carburant"));
        // Choosing index 2 writes Transport straight into the dataset.
        types->setCurrentIndex(2);
        QCOMPARE(invoices.value("TYPEDEPENSE").toString(), QStringLiteral("Transport"));
    }

    // Enter on an empty code picks the supplier; the invoice keeps the focus on the code.
    void pickByEnter_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("after");
        // The invoice keeps the focus on FOURNIS; the credit note moves it on to TOTAL.
        QTest::newRow("invoice") << true << "FOURNIS";
        QTest::newRow("credit note") << false << "TOTAL";
    }
    void pickByEnter()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, after);
        Dataset &documents = base->module().datasets()[invoice ? "IfactureFournisseur" : "Iavoirfrs"];
        QVERIFY(documents.open());
        QVERIFY(documents.append());
        std::unique_ptr<EditScreen> edit;
        if (invoice)
            edit = std::make_unique<TFrmFactureFournisseurMAJ>(base->module());
        else
            edit = std::make_unique<TFrmavoirfournisMAJ>(base->module());
        QVERIFY(showActive(edit.get()));
        edit->fieldWidget("FOURNIS")->setFocus();
        QString dialog;
        // Records which dialog Enter opened and accepts it, which picks supplier 3, the only one
        // seeded.
        WidgetTesting::onNextModal([&dialog](QWidget *modal) {
            dialog = modal->objectName();
            static_cast<QDialog *>(modal)->accept();
        });
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(dialog, QStringLiteral("TFrmFournisSelect"));
        QCOMPARE(documents.value("FOURNIS").toInt(), 3);
        QCOMPARE(documents.value("IDENTITE").toString().trimmed(), QStringLiteral("Sotrapil"));
        // The address is copied into the invoice but left empty on the credit note.
        QCOMPARE(documents.value("ADRESSE").toString().trimmed(), invoice ? QStringLiteral("Sfax") : QString());
        QVERIFY(edit->focusWidget());
        QCOMPARE(edit->focusWidget()->objectName(), after);
    }

    // A code typed by hand must name a supplier: the invoice would belong to no one.
    void invoiceOfUnknownSupplierIsRefused()
    {
        Dataset &invoices = base->module().datasets()["IfactureFournisseur"];
        QVERIFY(invoices.open());
        QVERIFY(invoices.append());
        TFrmFactureFournisseurMAJ edit(base->module());
        QVERIFY(showActive(&edit));
        edit.fieldWidget("FOURNIS")->setFocus();
        // The code is typed without Enter, so no lookup runs before accept.
        QTest::keyClicks(focused(), "99");
        // Accept refuses code 99 with a message, puts the focus back on the code and saves
        // nothing.
        edit.accept();
        QCOMPARE(messages.texts, QStringList{"Aucun fournisseur ne porte le code 99."});
        QCOMPARE(focused(), edit.fieldWidget("FOURNIS"));
        QCOMPARE(base->value("select count(*) from FRSFACTURE").toInt(), 0);
        // With a known code the same accept saves the invoice.
        qobject_cast<QLineEdit *>(focused())->setText("3");
        edit.accept();
        QCOMPARE(base->value("select FOURNIS from FRSFACTURE").toInt(), 3);
    }

    // A commitment typed from the list: numbered, dated today, its expense type picked.
    void commitmentAddedAndSearched()
    {
        // An existing commitment numbered 4, so the new one is numbered 5.
        base->exec("insert into ENGAGEMENTS (LG, DATELE, LIBELLE, MONTANT, DATEENGAGEMENT) "
                   "values (4, '2026-03-01', 'Loyer mars', 900, '2026-03-31')");
        std::unique_ptr<QWidget> widget(Commitments::createList(base->module()));
        auto *list = static_cast<ListScreen *>(widget.get());
        QVERIFY(showActive(list));
        QCOMPARE(list->windowTitle(), QStringLiteral("Engagements Prévisionnels"));
        bool typed = false;
        // Empty types pass over fields; the combo is set directly, as typing does not choose an
        // item; the last Enter must land on ETAT.
        WidgetTesting::onNextModal([&typed](QWidget *modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("TfrmENGAGEMENTmaj"));
            QCOMPARE(qobject_cast<QLineEdit *>(focused())->text(), QStringLiteral("5"));
            type("");
            type("");
            type("Assurance flotte");
            qobject_cast<QComboBox *>(focused())->setCurrentText("Transport");
            type("");
            // The comma is read as the decimal separator: "1250,500" is stored as 1250.5.
            type("1250,500");
            type("");
            QCOMPARE(focused()->objectName(), QStringLiteral("ETAT"));
            static_cast<QDialog *>(modal)->accept();
            typed = true;
        });
        list->ajouter();
        QVERIFY(typed);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(base->value("select LIBELLE from ENGAGEMENTS where LG = 5").toString().trimmed(),
                 QStringLiteral("Assurance flotte"));
        QCOMPARE(base->value("select TYPEDEPENSE from ENGAGEMENTS where LG = 5").toString().trimmed(),
                 QStringLiteral("Transport"));
        QCOMPARE(base->value("select DATEENGAGEMENT from ENGAGEMENTS where LG = 5").toDate(), today);
        QCOMPARE_MONEY(base->value("select MONTANT from ENGAGEMENTS where LG = 5").toDouble(), 1250.5);

        // Sorting by column 2 and typing "Loy" in the search field rebuild the query with a LIKE
        // filter on Libelle and a descending order; only "Loyer mars" matches.
        list->trierPar(2);
        QTest::keyClicks(list->findChild<QLineEdit *>("eValChampRech"), "Loy");
        QCOMPARE(list->dataset().sql(),
                 QStringLiteral("select * from ENGAGEMENTS Where Libelle LIKE cast(:valeur as varchar(255)) Order by Libelle DESC"));
        QCOMPARE(list->dataset().rowCount(), 1);
    }
};

// Creates the application and runs each private slot as a test, with init before and cleanup after
// each one.
QTEST_MAIN(TestSupplierScreens)
#include "tst_supplierscreens.moc"
