#include "Clock.h"
#include "Dataset.h"
#include "Money.h"
#include "PaymentScreens.h"
#include "ReglementClient.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The payment list and the payment edit screen, driven with the keyboard.
class TestPaymentScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<TFrmRegClientMAJ> screen;
    MessageRecorder messages;
    const QDate today{2026, 3, 10};

    Dataset &payments() { return base->module().datasets()["Iregclient"]; }
    Dataset &lines() { return base->module().datasets()["ICLIENTREGDETAIL"]; }

    static void showActive(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

    // Runs `act` on the next modal dialog once it is shown.
    static void onNextModal(std::function<void(QWidget *)> act)
    {
        auto *poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                act(modal);
            }
        });
        poll->start();
    }

    // A new payment of customer 7 on its screen, picked by typing its code.
    void openNewPayment()
    {
        payments().close();
        payments().setSql("select * from CLIENTREG Order by nreglement");
        QVERIFY(payments().open());
        QVERIFY(payments().append());
        screen = std::make_unique<TFrmRegClientMAJ>(base->module());
        showActive(screen.get());
        screen->fieldWidget("CLIENT")->setFocus();
        QTest::keyClicks(focused(), "7");
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_COMPARE(payments().value("IDENTITE").toString(), QStringLiteral("Sotudis"));
    }

    // Enters the grid, where a new line waits in column 0.
    void enterGrid()
    {
        screen->grid()->setFocus();
        QTRY_COMPARE(lines().state(), Dataset::State::Insert);
        QTRY_VERIFY(screen->grid()->isAncestorOf(focused()));
        QCOMPARE(column(), 0);
    }

    int column() const { return screen->grid()->currentIndex().column(); }

    // Key by key, accented letters too.
    static void keyClicks(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Types into the cell being edited, then Enter.
    void type(const QString &text)
    {
        if (!text.isEmpty()) {
            if (auto *edit = qobject_cast<QLineEdit *>(focused()))
                edit->selectAll();
            keyClicks(focused(), text);
        }
        QTest::keyClick(focused(), Qt::Key_Return);
    }

    int saved() { return base->value("select count(*) from CLIENTREGDETAIL").toInt(); }

private slots:
    void init()
    {
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, ADRESSE, REPORT, REGSOLDEINITIAL) "
                   "values (7, 'C007', 'Sotudis', 'Rue de Rome', 0, 0)");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, NUMERO_COMPTE) values ('BT1', '0401-22')");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (1, 7, '2026-02-20', "
                   "150, 'AV-1')");
        messages.start();
    }
    void cleanup()
    {
        screen.reset();
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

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
        QCOMPARE(payments().value("NREGLEMENT").toInt(), 3); // opened at the last row

        // The buttons, in a band below the grid; the menu without shortcuts.
        QStringList captions;
        for (auto *b : list->findChildren<QPushButton *>()) {
            QVERIFY(b->y() > grid->y() + grid->height() - 1);
            captions << b->text();
        }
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
        QCOMPARE(menu, (QStringList{"Ajouter", "Modifier", "Supprimer", "", "fermer"}));

        // Searches: the value in upper case, the orders of the table.
        auto *search = list->findChild<QLineEdit *>("eValChampRech");
        screen->trierPar(2);
        QCOMPARE(payments().sql(), QStringLiteral("select * from CLIENTREG Order by CLIENT"));
        QTest::keyClicks(search, "7");
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where Client LIKE cast(:valeur as varchar(255)) Order by Client,NREGLEMENT DESC"));
        payments().fetchAll();
        QCOMPARE(payments().rowCount(), 3);
        QCOMPARE(payments().value(0, "NREGLEMENT").toInt(), 3);
        search->clear();
        screen->trierPar(3);
        QTest::keyClicks(search, "sot");
        QCOMPARE(search->text(), QStringLiteral("SOT"));
        QCOMPARE(
            payments().sql(),
            QStringLiteral("select * from CLIENTREG Where IDENTITE LIKE cast(:valeur as varchar(255)) Order by IDENTITE,NREGLEMENT DESC"));
        search->clear();
        screen->trierPar(0);
        QTest::keyClicks(search, "2");
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where NREGLEMENT LIKE cast(:valeur as varchar(255)) Order by NREGLEMENT DESC"));
        QCOMPARE(payments().rowCount(), 1);
        search->clear();
        screen->trierPar(1);
        QTest::keyClicks(search, "2026");
        QCOMPARE(payments().sql(),
                 QStringLiteral("select * from CLIENTREG Where DATELE LIKE cast(:valeur as varchar(255)) Order by DATELE DESC"));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));

        // Deleting asks with a blank before the question mark and leaves the lines.
        search->clear();
        QVERIFY(payments().locate({"NREGLEMENT"}, {3}));
        screen->supprimer();
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours ?"});
        QCOMPARE(base->value("select count(*) from CLIENTREG").toInt(), 2);
        QCOMPARE(base->value("select count(*) from CLIENTREGDETAIL").toInt(), 1);

        // "Ajouter" lists every payment before starting a new one.
        screen->trierPar(3);
        QTest::keyClicks(search, "X");
        onNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        screen->ajouter();
        QCOMPARE(payments().sql(), QStringLiteral("select * from CLIENTREG Order by nreglement"));
        QCOMPARE(base->value("select count(*) from CLIENTREG").toInt(), 2);
    }

    void editScreenOpens()
    {
        openNewPayment();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Règlement Client"));
        QTabWidget *pages = screen->pageControl();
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
        enterGrid();
        QCOMPARE(base->value("select CLIENT from CLIENTREG").toInt(), 7);
    }

    // An existing payment: its lines, its allocations, the layout of its first line.
    void existingPaymentOpens()
    {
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
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(screen->button("Affecter les reglements")->isEnabled());
        QTest::keyClick(open, Qt::Key_Space);
        QVERIFY(!screen->button("Affecter les reglements")->isEnabled());
        QTest::mouseClick(screen->button("Annuler la dernière affectation"), Qt::LeftButton);
        QCOMPARE(allocations->model()->rowCount(), 0);
        QCOMPARE_MONEY(base->value("select REGLE from CLIFACTURE").toDouble(), 0);
    }

    void refusedNumberKeepsTheScreenOpen()
    {
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE) values (5, 7, '2026-03-01')");
        openNewPayment();
        QCOMPARE(payments().value("NREGLEMENT").toInt(), 6);
        auto *number = qobject_cast<QLineEdit *>(screen->fieldWidget("NREGLEMENT"));
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, "5");
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QVERIFY(screen->isVisible());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains("PK_CLIENTREG"), qPrintable(messages.texts.first()));
        QCOMPARE(payments().state(), Dataset::State::Insert);
        number->setText("7");
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QVERIFY(!screen->isVisible());
        QCOMPARE(base->value("select CLIENT from CLIENTREG where NREGLEMENT = 7").toInt(), 7);
    }

    void imputationOnTheOpeningBalance()
    {
        base->exec("update CLIENT set REPORT = 1000 where CLIENT = 7");
        openNewPayment();
        screen->pageControl()->setCurrentIndex(2);
        QCOMPARE(screen->findChild<QLineEdit *>("SoldeInitial")->text(), Money::format(1000));
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        type("1500");
        type("");
        type("");
        auto *mt = screen->fieldWidget("MTREGSOLDE");
        mt->setFocus();
        QTest::keyClicks(mt, "400");
        QTest::keyClick(mt, Qt::Key_Return);
        QTest::mouseClick(screen->button("Imputer sur SI"), Qt::LeftButton);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 1100);
        QVERIFY(!screen->button("Imputer sur SI")->isEnabled());
        // The next line saved cancels it, and the button is back.
        screen->grid()->setFocus();
        QTRY_VERIFY(screen->grid()->isAncestorOf(focused()));
        type("Espèces 2");
        type("");
        type("Espèce");
        type("10");
        type("");
        type("");
        QVERIFY(screen->button("Imputer sur SI")->isEnabled());
        QCOMPARE_MONEY(base->value("select MTREGSOLDE from CLIENTREG").toDouble(), 0);
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 1510);
    }

    // A code of no customer, the selection cancelled: the code stays, no other name comes.
    void unknownCustomerCancelled()
    {
        openNewPayment();
        QCOMPARE(base->module().datasets()["Iclient"].value("CLIENT").toInt(), 7);
        auto *code = qobject_cast<QLineEdit *>(screen->fieldWidget("CLIENT"));
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, "99");
        bool shown = false;
        onNextModal([&shown](QWidget *modal) {
            shown = modal->objectName() == "TFrmclientSelect";
            QCOMPARE(modal->findChild<QLineEdit *>("ECODE")->text(), QStringLiteral("99"));
            static_cast<QDialog *>(modal)->reject();
        });
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_VERIFY(shown);
        QTRY_VERIFY(payments().value("IDENTITE").isNull());
        QCOMPARE(payments().value("CLIENT").toInt(), 99);
        QVERIFY(payments().value("ADRESSE").isNull());
        QCOMPARE(code->text(), QStringLiteral("99"));
    }

    // "Ref. Com." comes after the address and the customer's three figures.
    void commercialCodeAfterTheFigures()
    {
        openNewPayment();
        const auto at = [this](const char *field) {
            QWidget *w = screen->fieldWidget(field);
            return w->mapTo(screen.get(), QPoint(0, 0));
        };
        QVERIFY(at("CLIENT1").y() > at("ADRESSE").y());
        QVERIFY(at("CLIENT1").y() > at("ENCOURS").y()
                || (at("CLIENT1").y() == at("ENCOURS").y() && at("CLIENT1").x() > at("ENCOURS").x()));
        QVERIFY(at("ENCOURS").x() > at("ECHEANCE").x() && at("ECHEANCE").x() > at("SOLDE").x());
    }

    void headerFieldsGoOnWithEnter()
    {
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
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(focused(), screen->fieldWidget("DATELE"));
        screen->fieldWidget("IDENTITE")->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), screen->fieldWidget("REPORT"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(screen->grid()->isAncestorOf(focused()) || focused() == screen->grid());
    }

    // Enter goes through the columns of the line's type and saves on the last one.
    void enterOrder_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QStringList>("typed"); // what is typed from column 3 on
        QTest::newRow("Espèce") << "Espèce" << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{"100"};
        QTest::newRow("Chèque") << "Chèque" << QList<int>{0, 1, 2, 3, 4, 5, 6, 11, 12}
                                << QStringList{"100", "", "0401-22", "15/04/2026", "STB", "Sotudis"};
        QTest::newRow("Effet") << "Effet" << QList<int>{0, 1, 2, 3, 4, 5, 6, 11, 12} << QStringList{"100"};
        // Hidden columns of the type are passed over.
        QTest::newRow("Virement") << "Virement" << QList<int>{0, 1, 2, 3, 4, 5, 7} << QStringList{"100"};
        QTest::newRow("Avoir") << "Avoir" << QList<int>{0, 1, 2, 3, 4, 8, 9} << QStringList{"", "", "AV-1"};
        QTest::newRow("Impayé") << "Impayé" << QList<int>{0, 1, 2, 3, 4, 10} << QStringList{"100"};
    }
    void enterOrder()
    {
        QFETCH(QString, nature);
        QFETCH(QList<int>, order);
        QFETCH(QStringList, typed);
        openNewPayment();
        enterGrid();
        QList<int> visited{column()};
        type("Pièce 1");
        visited << column();
        type("N1");
        visited << column();
        type(nature);
        for (int i = 0; lines().state() == Dataset::State::Insert && column() != 0 && i < 12; ++i) {
            visited << column();
            type(typed.value(i));
        }
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(visited, order);
        // Saved on the last column; a new line waits in column 0.
        QCOMPARE(saved(), 1);
        QCOMPARE(base->value("select NATURE from CLIENTREGDETAIL").toString().trimmed(), nature);
        QCOMPARE(lines().state(), Dataset::State::Insert);
        QCOMPARE(column(), 0);
        QCOMPARE(lines().currentRow(), 1);
    }

    void enterOrderDetails()
    {
        openNewPayment();
        enterGrid();
        type("Chèque STB");
        type("3301");
        type("cheque"); // not one of the six as typed: Enter stays
        QCOMPARE(column(), 2);
        type("Chèque");
        type("1 250,5");
        type("");
        type("0401-22");
        type("15/04/2026");
        type("STB");
        type("Sotudis");
        QCOMPARE(saved(), 1);
        const QString line = "select %1 from CLIENTREGDETAIL";
        QCOMPARE(base->value(line.arg("PIECE")).toString(), QStringLiteral("Chèque STB"));
        QCOMPARE(base->value(line.arg("NUMEROPIECE")).toString(), QStringLiteral("3301"));
        QCOMPARE_MONEY(base->value(line.arg("MOTANT")).toDouble(), 1250.5);
        QCOMPARE(base->value(line.arg("COMPTE")).toString().trimmed(), QStringLiteral("BT1"));
        QCOMPARE(base->value(line.arg("ECHEANCE")).toDate(), QDate(2026, 4, 15));
        QCOMPARE(base->value(line.arg("TITULAIRECHEQUE")).toString().trimmed(), QStringLiteral("Sotudis"));
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 1250.5);
    }

    void unknownAccountIsSaid()
    {
        openNewPayment();
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        type("40");
        type("");
        type("9999");
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains("9999"));
        QCOMPARE(column(), 5);
        QCOMPARE(saved(), 0);
        QVERIFY(lines().value("COMPTE").isNull());
        type("0401-22");
        QCOMPARE(saved(), 1);
    }

    void creditNoteFromThePickList()
    {
        openNewPayment();
        enterGrid();
        type("Avoir");
        type("");
        type("Avoir");
        type("");
        type("");
        QCOMPARE(column(), 8);
        auto *combo = qobject_cast<QComboBox *>(focused());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("AV-1"));
        combo->setCurrentIndex(0);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(column(), 9);
        QCOMPARE_MONEY(lines().value("MOTANT").toDouble(), 150);
        QCOMPARE(lines().value("DATEAVOIR").toDate(), QDate(2026, 2, 20));
        type("");
        QCOMPARE(saved(), 1);
        QCOMPARE(base->value("select NUMREGLEMENT from CLIAVOIR").toInt(), payments().value("NREGLEMENT").toInt());
        // On the new line the note is no longer offered.
        QVERIFY(payment().freeCreditNotes().isEmpty());
    }

    // The columns shown follow the current line's type.
    void columnLayout_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QList<int>>("shown"); // of columns 5 to 12
        QTest::addColumn<int>("gridWidth");
        QTest::newRow("Espèce") << "Espèce" << QList<int>{5} << 850;
        QTest::newRow("Chèque") << "Chèque" << QList<int>{5, 6, 11, 12} << 934;
        QTest::newRow("Effet") << "Effet" << QList<int>{5, 6, 11, 12} << 934;
        QTest::newRow("Virement") << "Virement" << QList<int>{5, 7} << 925;
        QTest::newRow("Avoir") << "Avoir" << QList<int>{8, 9} << 941;
        QTest::newRow("Impayé") << "Impayé" << QList<int>{10} << 943;
    }
    void columnLayout()
    {
        QFETCH(QString, nature);
        QFETCH(QList<int>, shown);
        QFETCH(int, gridWidth);
        openNewPayment();
        enterGrid();
        type("Ligne");
        type("");
        type(nature);
        QTableView *grid = screen->grid();
        for (int c = 0; c <= 12; ++c)
            QCOMPARE(!grid->isColumnHidden(c), c < 5 || shown.contains(c));
        // The widths of the type, wider only where a title or a date would be cut.
        const std::map<int, int> widths{{5, 120}, {6, 74}, {7, 75}, {8, 74}, {9, 81}, {10, 93}, {11, 214}, {12, 198}};
        for (int c : shown) {
            QVERIFY(grid->columnWidth(c) >= widths.at(c));
            QVERIFY(grid->columnWidth(c) < widths.at(c) + 40);
        }
        if (shown.contains(11))
            QCOMPARE(grid->columnWidth(11), 214);
        QVERIFY(grid->width() >= gridWidth);
        int total = 0;
        for (int c = 0; c <= 12; ++c)
            total += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        QVERIFY(total < grid->viewport()->width()); // every column seen whole

        // A type outside the six leaves the layout as it was, and Enter where it is.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(column(), 2);
        type("Traite");
        QCOMPARE(column(), 2);
        for (int c = 5; c <= 12; ++c)
            QCOMPARE(!grid->isColumnHidden(c), shown.contains(c));
    }

    void upAndDownAbandonLines()
    {
        openNewPayment();
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        type("75");
        type("");
        type("");
        QCOMPARE(saved(), 1);
        QCOMPARE(lines().rowCount(), 2);
        // Down on a new line without label drops it.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(lines().rowCount(), 1);
        QCOMPARE(lines().state(), Dataset::State::Edit);
        // Up abandons what was typed in the line.
        type("Changé");
        QCOMPARE(column(), 1);
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(lines().value("PIECE").toString(), QStringLiteral("Espèces"));
        QCOMPARE(base->value("select PIECE from CLIENTREGDETAIL").toString(), QStringLiteral("Espèces"));
        QCOMPARE(saved(), 1);
    }

    void duplicateWithShift()
    {
        openNewPayment();
        enterGrid();
        type("Effet 1");
        type("E1");
        type("Effet");
        type("200");
        type("");
        type("");
        type("31/03/2026");
        type("STB");
        type("Sotudis");
        QCOMPARE(saved(), 1);
        QTest::keyClick(focused(), Qt::Key_Up); // back on the saved line
        auto *shift = screen->findChild<QLineEdit *>("EDecalage");
        shift->setText("30");
        QTest::mouseClick(screen->button("Dupliquer"), Qt::LeftButton);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(saved(), 2);
        QCOMPARE(base->value("select max(ECHEANCE) from CLIENTREGDETAIL").toDate(), QDate(2026, 4, 30));
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 400);
    }

    void validerTotalsAndF10()
    {
        openNewPayment();
        enterGrid();
        type("Espèces");
        type("");
        type("Espèce");
        type("80");
        type("5");
        type("");
        base->exec("update CLIENTREG set TOTALREG = 0, TOTALREMISE = 0");
        QVERIFY(payments().refresh());
        QTest::mouseClick(screen->button("Valider"), Qt::LeftButton);
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE_MONEY(base->value("select TOTALREG from CLIENTREG").toDouble(), 80);
        QCOMPARE_MONEY(base->value("select TOTALREMISE from CLIENTREG").toDouble(), 5);
        // The screen clears the markers and closes the lines as it goes.
        QVERIFY(!lines().isOpen());

        QVERIFY(payments().open());
        QVERIFY(payments().edit());
        screen = std::make_unique<TFrmRegClientMAJ>(base->module());
        showActive(screen.get());
        screen->fieldWidget("REPORT")->setFocus();
        QTest::keyClicks(focused(), "12");
        QTest::keyClick(focused(), Qt::Key_F10);
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE_MONEY(base->value("select REPORT from CLIENTREG").toDouble(), 12);
    }

private:
    ReglementClient &payment() { return screen->reglement(); }
};

QTEST_MAIN(TestPaymentScreens)
#include "tst_paymentscreens.moc"
