/*
 * Checks the customer payment list and the payment edit screen. PaymentScreenFixture gives the
 * database, the recorded messages, and the payments and lines datasets, and openNewPayment builds
 * the edit screen for a new payment of customer 7. The list tests read the dataset's SQL after
 * each sort or search to check the statement it runs. The edit-screen tests look at header field
 * order, invoice allocation and the imputation on the opening balance. They also check that totals
 * and REPORT are written on Valider or F10.
 */
#include "PaymentScreenFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

// The payment list and the payment edit screen: opening, header fields, the customer,
// the imputation on the opening balance and the totals.
class TestPaymentScreens : public QObject, protected PaymentScreenFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void listDiffersFromTheStandardOne()
    {
        for (int n = 1; n <= 3; ++n)
            base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, IDENTITE, DATELE, TOTALREG, TOTALREMISE) values (?, "
                       "7, 'Sotudis', ?, 10, 0)",
                       {n, today});
        base->exec(
            "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (3, 1, 'Espèce', 10, 0)");
        std::unique_ptr<QWidget> list(PaymentScreens::createList(base->module()));
        auto *screen = static_cast<ListScreen *>(list.get());
        showActive(list.get());
        QCOMPARE(list->objectName(), QStringLiteral("TFrmRegClient"));
        QCOMPARE(list->windowTitle(), QStringLiteral("Réglements Clients"));
        QTableView *grid = list->findChild<QTableView *>("GridEntete");
        QVERIFY(grid);
        // The list opens with the cursor on the last payment, number 3.
        QCOMPARE(payments().value("NREGLEMENT").toInt(), 3); // opened at the last row

        // The buttons, in a band below the grid; the menu without shortcuts.
        QStringList captions;
        // Each button's top must be at or below the grid's bottom edge.
        for (auto *b : list->findChildren<QPushButton *>()) {
            QVERIFY(b->y() > grid->y() + grid->height() - 1);
            captions << b->text();
        }
        // Sorts the captions by the x position of the button that carries them, so the comparison
        // reads them from left to right. The lambda returns 0 when no button has that text.
        std::sort(captions.begin(), captions.end(), [&](const QString &a, const QString &b) {
            auto x = [&](const QString &t) {
                for (auto *p : list->findChildren<QPushButton *>())
                    if (p->text() == t)
                        return p->x();
                return 0;
            };
            return x(a) < x(b);
        });
        QCOMPARE(captions, (QStringList{"Ajouter", "Modifier", "Suprimer", "Imprimer", "Fermer", "Visualiser"}));
        QStringList menu;
        for (QAction *action : grid->actions()) {
            menu << action->text();
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(menu, (QStringList{"Ajouter", "Modifier", "Supprimer", "Historique", "", "fermer"}));

        // Searches: the value in upper case, the orders of the table.
        auto *search = list->findChild<QLineEdit *>("eValChampRech");
        // Sorting by column 2 orders the statement by CLIENT.
        screen->trierPar(2);
        QCOMPARE(payments().sql(), QStringLiteral("select * from CLIENTREG Order by CLIENT"));
        // Typing a search value turns the statement into a LIKE on the sorted column, bound as
        // :valeur, ordered by that column and then by NREGLEMENT descending. Payment 3 therefore
        // comes first among customer 7's three payments.
        QTest::keyClicks(search, "7");
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where Client LIKE cast(:valeur as varchar(255)) Order by Client,NREGLEMENT DESC"));
        payments().fetchAll();
        QCOMPARE(payments().rowCount(), 3);
        QCOMPARE(payments().value(0, "NREGLEMENT").toInt(), 3);
        search->clear();
        screen->trierPar(3);
        QTest::keyClicks(search, "sot");
        // Lower-case input is shown in upper case.
        QCOMPARE(search->text(), QStringLiteral("SOT"));
        QCOMPARE(
            payments().sql(),
            QStringLiteral("select * from CLIENTREG Where IDENTITE LIKE cast(:valeur as varchar(255)) Order by IDENTITE,NREGLEMENT DESC"));
        search->clear();
        screen->trierPar(0);
        QTest::keyClicks(search, "2");
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where NREGLEMENT LIKE cast(:valeur as varchar(255)) Order by NREGLEMENT DESC"));
        // Searching "2" on the number column keeps only payment 2.
        QCOMPARE(payments().rowCount(), 1);
        search->clear();
        screen->trierPar(1);
        QTest::keyClicks(search, "2026");
        // On the date column the order is DATELE descending alone, without NREGLEMENT.
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where DATELE LIKE cast(:valeur as varchar(255)) Order by DATELE DESC"));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));

        // Deleting asks with a blank before the question mark and takes the payment's lines with it.
        search->clear();
        // Payment 3 is the only one with a line, so the count of 0 below shows that its lines were
        // deleted with it.
        QVERIFY(payments().locate({"NREGLEMENT"}, {3}));
        screen->supprimer();
        // The confirmation is the only message, and the deletion then goes ahead: two payments
        // remain.
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours ?"});
        QCOMPARE(base->value("select count(*) from CLIENTREG").toInt(), 2);
        QCOMPARE(base->value("select count(*) from CLIENTREGDETAIL").toInt(), 0);

        // "Ajouter" lists every payment before starting a new one.
        screen->trierPar(3);
        // A search is left active before "Ajouter". Rejecting the dialog it opens stores nothing,
        // yet the list's statement is back to every payment ordered by nreglement.
        QTest::keyClicks(search, "X");
        onNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        screen->ajouter();
        QCOMPARE(payments().sql(), QStringLiteral("select * from CLIENTREG Order by nreglement"));
        QCOMPARE(base->value("select count(*) from CLIENTREG").toInt(), 2);
    }

    // The list opens on the last of many payments without reading those before it; the
    // grid shows the first ones when scrolled to the top.
    void longListOpensAtItsEnd()
    {
        // An execute block inserts payments 1 to 2000 in a single statement.
        base->exec("execute block as declare n integer = 1; begin while (n <= 2000) do begin "
                   "insert into CLIENTREG (NREGLEMENT, CLIENT, IDENTITE, DATELE, TOTALREG, TOTALREMISE) "
                   "values (:n, 7, 'Sotudis', '2026-03-10', 10, 0); n = n + 1; end end");
        std::unique_ptr<QWidget> list(PaymentScreens::createList(base->module()));
        showActive(list.get());
        QTableView *grid = list->findChild<QTableView *>("GridEntete");
        QCOMPARE(payments().value("NREGLEMENT").toInt(), 2000);
        QCOMPARE(grid->currentIndex().row(), 1999);
        // The dataset holds at most 2 * 64 rows after opening at the end, instead of all 2000.
        QVERIFY2(payments().heldRowCount() <= 2 * 64, qPrintable(QString::number(payments().heldRowCount())));
        grid->scrollToTop();
        // After scrolling to the top, row 0 shows payment 1 and row 1000 shows payment 1001, so
        // rows are read as the view asks for them.
        QCOMPARE(grid->model()->index(0, 0).data().toInt(), 1);
        QCOMPARE(grid->model()->index(1000, 0).data().toInt(), 1001);
    }

    void editScreenOpens()
    {
        openNewPayment();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Règlement Client"));
        QTabWidget *pages = screen->pageControl();
        // The screen opens on the second tab, the unpaid invoices.
        QCOMPARE(pages->currentIndex(), 1);
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << pages->tabText(i);
        QCOMPARE(titles,
                 (QStringList{"Règlement en cours", "Liste des Factures Impayées", "Règlement sur Solde Initial",
                              "Règlement des Impayé"}));
        QVERIFY(!screen->button("Affecter les reglements")->isEnabled());
        QCOMPARE(screen->grid()->objectName(), QStringLiteral("GridCliLivDetail"));
        QCOMPARE(qobject_cast<QLineEdit *>(screen->fieldWidget("CLIENT1"))->text(), QStringLiteral("C007"));
        // No cell editor until the grid is entered.
        QVERIFY(!screen->grid()->indexWidget(screen->grid()->currentIndex()));
        // The new payment is saved when the grid is entered, before its first line.
        QCOMPARE(base->value("select count(*) from CLIENTREG").toInt(), 0);
        // Entering the grid stores the header with customer 7.
        enterGrid();
        QCOMPARE(base->value("select CLIENT from CLIENTREG").toInt(), 7);
    }

    // An existing payment: its lines, its allocations, the layout of its first line.
    void existingPaymentOpens()
    {
        // Invoice 5 of 900, with 500 already allocated by payment 1, leaves 400 shown as "reste"
        // in column 5 of the allocations.
        base->exec(
            "insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE) values (5, 7, '2026-01-05', 900, 0)");
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-03-01', 0)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE, ECHEANCE) "
                   "values (1, 1, 'Chèque 12', 'Chèque', 500, 0, '2026-04-01')");
        base->exec("insert into CLIENTREGFACT (NREGLEMENT, NFACTURE, DATELE, IMPUTATION, MONTANTFACTURE, MONTANTREGLE) "
                   "values (1, 5, '2026-03-01', 500, 900, 500)");
        QVERIFY(payments().open());
        QVERIFY(payments().edit());
        screen = std::make_unique<TFrmRegClientMAJ>(base->module());
        showActive(screen.get());
        QCOMPARE(focused(), screen->fieldWidget("NREGLEMENT"));
        QCOMPARE(qobject_cast<QLineEdit *>(screen->fieldWidget("CLIENT1"))->text(), QStringLiteral("C007"));
        QCOMPARE(screen->grid()->model()->rowCount(), 1);
        QVERIFY(!screen->grid()->isColumnHidden(11)); // a cheque's "Banque"
        auto *allocations = screen->findChild<QTableView *>("GridReglementEnCours");
        QCOMPARE(allocations->model()->rowCount(), 1);
        QCOMPARE(allocations->model()->index(0, 5).data().toString(), Money::format(400)); // reste
        auto *open = screen->findChild<QTableView *>("GridFacturesImpayees");
        QCOMPARE(open->model()->rowCount(), 1);

        // Marking enables the allocation; "Annuler la dernière affectation" undoes it.
        const QPoint invoice = open->visualRect(open->model()->index(0, 1)).center();
        QTest::mouseClick(open->viewport(), Qt::LeftButton, {}, invoice);
        QTest::mouseDClick(open->viewport(), Qt::LeftButton, {}, invoice);
        QVERIFY(screen->button("Affecter les reglements")->isEnabled());
        QCOMPARE(open->model()->index(0, 0).data().toString(), QStringLiteral("-->"));
        QTest::mouseClick(open->viewport(), Qt::LeftButton, {}, invoice);
        QTest::mouseDClick(open->viewport(), Qt::LeftButton, {}, invoice);
        QVERIFY(!screen->button("Affecter les reglements")->isEnabled());
        // Space marks as well.
        open->setFocus();
        // Space toggles the mark the same way: the first press marks, the second unmarks.
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(screen->button("Affecter les reglements")->isEnabled());
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(!screen->button("Affecter les reglements")->isEnabled());
        // Undoing the last allocation removes it and sets the invoice's REGLE back to 0.
        QTest::mouseClick(screen->button("Annuler la dernière affectation"), Qt::LeftButton);
        QCOMPARE(allocations->model()->rowCount(), 0);
        QCOMPARE_MONEY(base->value("select REGLE from CLIFACTURE").toDouble(), 0);
    }

    void refusedNumberKeepsTheScreenOpen()
    {
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (5, 7, '2026-03-01')");
        openNewPayment();
        // With payment 5 stored, the new payment gets number 6.
        QCOMPARE(payments().value("NREGLEMENT").toInt(), 6);
        auto *number = qobject_cast<QLineEdit *>(screen->fieldWidget("NREGLEMENT"));
        number->setFocus();
        number->selectAll();
        // Typing 5 duplicates an existing number. Valider shows one message that names the number
        // and the PK_CLIENTREG constraint, and the screen stays open.
        QTest::keyClicks(number, "5");
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QVERIFY(screen->isVisible());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().startsWith("Le numéro 5 existe déjà dans les règlements clients.") &&
                     messages.texts.first().contains("PK_CLIENTREG"),
                 qPrintable(messages.texts.first()));
        // The payment stays in Insert state, so a new number can be typed and validated, as done
        // next.
        QCOMPARE(payments().state(), Dataset::State::Insert);
        number->setText("7");
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QVERIFY(!screen->isVisible());
        QCOMPARE(base->value("select CLIENT from CLIENTREG where NREGLEMENT = 7").toInt(), 7);
    }

    void imputationOnTheOpeningBalance()
    {
        // REPORT is shown as the opening balance on the third tab.
        base->exec("update CLIENT set REPORT = 1000 where CLIENT = 7");
        openNewPayment();
        screen->pageControl()->setCurrentIndex(2);
        QCOMPARE(screen->findChild<QLineEdit *>("SoldeInitial")->text(), Money::format(1000));
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        // A cash line of 1,500 is saved with an empty discount and account.
        type("1500");
        type("");
        type("");
        auto *mt = screen->fieldWidget("MTREGSOLDE");
        mt->setFocus();
        QTest::keyClicks(mt, "400");
        QTest::keyClick(mt, Qt::Key_Return);
        QTest::mouseClick(screen->button("Imputer sur SI"), Qt::LeftButton);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        // Imputing 400 on the opening balance leaves IMPUTATION = 1,500 − 400 = 1,100 and disables
        // the button.
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 1100);
        QVERIFY(!screen->button("Imputer sur SI")->isEnabled());
        // The next line saved cancels it, and the button is back.
        screen->grid()->setFocus();
        // QTRY_VERIFY waits until focus has reached a widget inside the grid.
        QTRY_VERIFY(screen->grid()->isAncestorOf(focused()));
        type("Espèces 2");
        type("");
        type("Espèce");
        type("10");
        type("");
        type("");
        QVERIFY(screen->button("Imputer sur SI")->isEnabled());
        // Saving a new line of 10 resets MTREGSOLDE to 0. IMPUTATION becomes 1,500 + 10 = 1,510.
        QCOMPARE_MONEY(base->value("select MTREGSOLDE from CLIENTREG").toDouble(), 0);
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 1510);
    }

    // A code of no customer, the selection cancelled: the code stays, no other name comes.
    void unknownCustomerCancelled()
    {
        openNewPayment();
        // The fixture opens the customer dataset on customer 7.
        QCOMPARE(base->module().datasets()["Iclient"].value("CLIENT").toInt(), 7);
        auto *code = qobject_cast<QLineEdit *>(screen->fieldWidget("CLIENT"));
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, "99");
        bool shown = false;
        // The callback checks that the selection dialog opened with the typed code 99 already in
        // its search field, then cancels it.
        onNextModal([&shown](QWidget *modal) {
            shown = modal->objectName() == "TFrmclientSelect";
            QCOMPARE(modal->findChild<QLineEdit *>("ECODE")->text(), QStringLiteral("99"));
            static_cast<QDialog *>(modal)->reject();
        });
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_VERIFY(shown);
        QTRY_VERIFY(payments().value("IDENTITE").isNull());
        // After the cancel the unknown code 99 stays in CLIENT, and neither name nor address is
        // filled.
        QCOMPARE(payments().value("CLIENT").toInt(), 99);
        QVERIFY(payments().value("ADRESSE").isNull());
        QCOMPARE(code->text(), QStringLiteral("99"));
    }

    // "Ref. Com." comes after the address and the customer's three figures.
    void commercialCodeAfterTheFigures()
    {
        openNewPayment();
        // Maps each field's origin into the screen's coordinates, so fields held in different
        // containers can be compared.
        const auto at = [this](const char *field) {
            QWidget *w = screen->fieldWidget(field);
            return w->mapTo(screen.get(), QPoint(0, 0));
        };
        QVERIFY(at("CLIENT1").y() > at("ADRESSE").y());
        // CLIENT1 is either on a lower line than ENCOURS, or on the same line and to its right.
        QVERIFY(at("CLIENT1").y() > at("ENCOURS").y()
                || (at("CLIENT1").y() == at("ENCOURS").y() && at("CLIENT1").x() > at("ENCOURS").x()));
        // The three figures read SOLDE, then ECHEANCE, then ENCOURS from left to right.
        QVERIFY(at("ENCOURS").x() > at("ECHEANCE").x() && at("ECHEANCE").x() > at("SOLDE").x());
    }

    void headerFieldsGoOnWithEnter()
    {
        // The payment is appended directly here instead of through openNewPayment, and focus
        // starts on NREGLEMENT.
        payments().close();
        QVERIFY(payments().open());
        QVERIFY(payments().append());
        screen = std::make_unique<TFrmRegClientMAJ>(base->module());
        showActive(screen.get());
        QCOMPARE(focused(), screen->fieldWidget("NREGLEMENT"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), screen->fieldWidget("DATELE"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), screen->fieldWidget("CLIENT"));
        // Up moves back one field, from CLIENT to DATELE.
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(focused(), screen->fieldWidget("DATELE"));
        // From IDENTITE, Enter goes to REPORT and then into the lines grid.
        screen->fieldWidget("IDENTITE")->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), screen->fieldWidget("REPORT"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(screen->grid()->isAncestorOf(focused()) || focused() == screen->grid());
    }

    void validerTotalsAndF10()
    {
        openNewPayment();
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        type("80");
        // The line's amount is 80 and its discount 5.
        type("5");
        type("");
        // The stored totals are set to zero and reread, so the 80 and 5 checked below can only
        // come from Valider recomputing them.
        base->exec("update CLIENTREG set TOTALREG = 0, TOTALREMISE = 0");
        QVERIFY(payments().refresh());
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE_MONEY(base->value("select TOTALREG from CLIENTREG").toDouble(), 80);
        QCOMPARE_MONEY(base->value("select TOTALREMISE from CLIENTREG").toDouble(), 5);
        // The screen clears the markers and closes the lines as it goes.
        QVERIFY(!lines().isOpen());

        // The payment is reopened for editing to check F10.
        QVERIFY(payments().open());
        QVERIFY(payments().edit());
        screen = std::make_unique<TFrmRegClientMAJ>(base->module());
        showActive(screen.get());
        screen->fieldWidget("REPORT")->setFocus();
        QTest::keyClicks(focused(), "12");
        // F10 accepts the screen like Valider and stores the REPORT of 12 that was just typed.
        QTest::keyClick(focused(), Qt::Key_F10);
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE_MONEY(base->value("select REPORT from CLIENTREG").toDouble(), 12);
    }
};

QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
