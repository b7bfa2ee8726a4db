/*
 * Qt Test cases that drive the accounts screen, its book and cheque panes, the account and book
 * edit screens, the account-and-period prompt and the cheque listings against a fresh TestDatabase
 * for each slot. init fixes the clock, seeds two accounts (BIAT, STB), two BIAT cheque books and
 * four cheques in book 2, then starts recording messages; cleanup undoes all three, so every slot
 * starts from the same state. The tests reach the module's own datasets by name, so they see the
 * same current row and state the screens work on, and they read printed listings through
 * printedRows. The data-driven slots delete the seeded cheques and insert their own before
 * building a listing.
 */
#include "CarnetScreens.h"
#include "ChequeBookPanes.h"
#include "Clock.h"
#include "CompteListings.h"
#include "CompteScreens.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTesting.h"
#include "TFrmpointage.h"
#include "TestDatabase.h"
#include "Users.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The accounts screen, its panes and listings, the account edit screen and the
// account-and-period prompt.
using namespace WidgetTesting;

// Each slot builds its screens over the module of the database made in init.
class TestCompteScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Started in init after seeding and stopped in cleanup; its texts let a slot count and compare
    // the messages raised while it runs.
    MessageRecorder messages;

    // Looked up on every call rather than kept, so each call returns the dataset the screens are
    // bound to at that moment.
    Dataset &comptes() { return base->module().datasets()["Icompte"]; }
    Dataset &carnets() { return base->module().datasets()["ICarnetCheque"]; }
    Dataset &cheques() { return base->module().datasets()["icheques"]; }

    // Returns the trimmed text of one field for every row, or an empty list when the dataset is
    // closed.
    static QStringList column(Dataset &d, const QString &field)
    {
        QStringList result;
        if (!d.isOpen())
            return result;
        // Fetches every row first, so rowCount covers the whole result and not only the rows
        // fetched so far.
        d.fetchAll();
        for (int row = 0; row < d.rowCount(); ++row)
            result << d.value(row, field).toString().trimmed();
        return result;
    }

    // Inserts one cheque with amount 100 and label "Chèque " plus its number; for example
    // cheque("BIAT", 2, "1000", "Valable") stores ECHEANCE as null and LIBELLE "Chèque 1000".
    void cheque(const QString &compte, int carnet, const QString &numero, const QString &etat,
                const QDate &echeance = {})
    {
        base->exec("insert into CHEQUE (NUMEROCOMPTE, CODE_CARNET, NUMERO, ETAT, ECHEANCE, MONTANT, LIBELLE)"
                   " values (?, ?, ?, ?, ?, 100, ?)",
                   {compte, carnet, numero, etat,
                    echeance.isValid() ? QVariant(echeance) : QVariant(QMetaType(QMetaType::QDate)),
                    "Chèque " + numero});
    }

    // The rows of a listing as printed: the texts of each line under the column titles.
    static QList<QStringList> printedRows(const PreparedReport &report, const QString &firstTitle)
    {
        // Laid out with the C locale, so amounts read as "100.000"; only the first page is read
        // below.
        const PrintedReport printed = ReportLayout::layOut(report.definition, *report.rows, QLocale::c());
        QList<QStringList> rows;
        // Becomes true on the title line itself, after that line's own check, so the title row is
        // skipped and only the lines below it are kept.
        bool inRows = false;
        for (const auto &line : ReportExport::lines(printed.pages.front())) {
            QStringList texts;
            for (const PrintedText *t : line)
                texts << t->text;
            // A line starting with "Page " is the page footer and is left out of the rows.
            if (inRows && !texts.first().startsWith("Page "))
                rows << texts;
            if (texts.first() == firstTitle)
                inRows = true;
        }
        return rows;
    }

private slots:
    void init()
    {
        // A fixed today keeps the prompt's default dates and the "today" case of the circulation
        // listing the same on every run.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('BIAT', 'BIAT', "
                   "'Charguia', '08 006')");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('STB', 'STB', "
                   "'Ariana', '10 201')");
        base->exec(
            "insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BIAT', '1', '5')");
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (2, 'BIAT', "
                   "'999', '1002')");
        // Only book 2 gets cheques, so book 1 stays empty and BIAT has four cheques in all.
        for (const char *n : {"999", "1000", "1001", "1002"})
            cheque("BIAT", 2, n, "Valable");
        // Started after seeding, so the inserts above raise nothing that a slot counts.
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        // Clears the fixed date so it does not carry into later runs.
        Clock::setToday({});
    }

    void panesFollowTheCurrentAccount()
    {
        // Building the screen opens the account dataset on BIAT and the panes on its books and
        // cheques.
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        QCOMPARE(comptes().value("CODE_COMPTE").toString().trimmed(), QStringLiteral("BIAT"));
        // The last book is current; its cheques sort as text.
        QCOMPARE(carnets().value("NUMERO").toInt(), 2);
        // Text order puts "999" after "1002", because '9' sorts after '1'.
        QCOMPARE(column(cheques(), "NUMERO"), (QStringList{"1000", "1001", "1002", "999"}));

        // STB has no book, so both panes empty out.
        QVERIFY(comptes().next());
        QCOMPARE(column(carnets(), "NUMERO"), QStringList{});
        QCOMPARE(column(cheques(), "NUMERO"), QStringList{});

        // The book dataset is reloaded on the account whatever text another screen left.
        carnets().close();
        // The book dataset now holds another screen's query over all books.
        carnets().setSql("select * from CARNET_CHEQUE order by numero");
        // Moving back to BIAT reloads the books for that account in place of the leftover query.
        QVERIFY(comptes().prior());
        QCOMPARE(column(carnets(), "NUMERO"), (QStringList{"1", "2"}));

        // Reconciliation opens on the selected account.
        base->module().droits.attribuer({"Pointage du Relevé Bancaire"});
        // Every button with this caption is clicked; the reconciliation screen it opens is a
        // top-level window.
        for (QPushButton *button : screen->findChildren<QPushButton *>())
            if (button->text() == "Pointage Compte Bancaire")
                button->click();
        TFrmpointage *pointage = nullptr;
        // The last TFrmpointage among the top-level windows is kept.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TFrmpointage *>(window))
                pointage = found;
        QVERIFY(pointage);
        QCOMPARE(pointage->compte(), QStringLiteral("BIAT"));
        // The window has no parent here, so the test deletes it itself.
        delete pointage;
    }

    // The buttons that open what a main-menu command opens need its right, granted by
    // the sign-in of a user holding it, or by a later one while the screen is open.
    void buttonsNeedTheRightsOfTheirCommands()
    {
        // User 01 holds the listing and statement rights; user 02 holds only the reconciliation
        // right, written in lower case.
        for (const char *right : {"Liste des Comptes", "Relevés des comptes"})
            base->exec("insert into UTILISATEURAUTORISATION values ('01', ?)", {QString::fromUtf8(right)});
        base->exec("insert into UTILISATEURAUTORISATION values ('02', 'pointage du relevé bancaire')");
        // Rights granted before the screen is built.
        base->module().droits.attribuer(Users::rights(base->module(), "01"));
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        // Reads the buttons afresh on each call, so a later grant shows up.
        const auto enabled = [&screen] {
            QStringList texts;
            for (QPushButton *button : screen->findChildren<QPushButton *>())
                if (button->isEnabled())
                    texts << button->text();
            return texts;
        };
        const QString pointage = "Pointage Compte Bancaire";
        const QString valeur = "Relevé Compte Bancaire après Validation";
        QVERIFY(enabled().contains("Relevé"));
        QVERIFY(!enabled().contains(pointage));
        QVERIFY(!enabled().contains(valeur));
        // Without the cheque books' right, the books and their cheques are shown, not written.
        for (QPushButton *button : screen->panes().bookPane()->findChildren<QPushButton *>())
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
        // Column 2 of the first cheque row must not be editable without the cheque books' right.
        QTableView *cheques = screen->panes().chequeGrid();
        QVERIFY(!(cheques->model()->flags(cheques->model()->index(0, 2)) & Qt::ItemIsEditable));
        cheques->setCurrentIndex(cheques->model()->index(0, 2));
        // Without that right Ctrl+Delete raises no message and the count stays at the seeded 4.
        QTest::keyClick(cheques, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.texts, QStringList());
        QCOMPARE(base->value("select count(*) from CHEQUE").toInt(), 4);
        // Granted while the screen is open: the lower-case right enables the reconciliation
        // button, and the after-validation statement stays disabled.
        base->module().droits.attribuer(Users::rights(base->module(), "02"));
        QVERIFY(enabled().contains(pointage));
        QVERIFY(!enabled().contains(valeur));
    }

    void searchAndSort()
    {
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        auto *search = screen->findChild<QLineEdit *>("eValChampRech");
        // Sort column 2 reorders by bank, rewrites the dataset query and retitles the search
        // label.
        screen->trierPar(2);
        QCOMPARE(comptes().sql(), QStringLiteral("select * from COMPTE_BANCAIRE Order by Banque"));
        QCOMPARE(screen->findChild<QLabel *>("LabChpRech")->text(), QStringLiteral("Banque"));
        // Typing "S" searches on the bank, leaving STB alone.
        QTest::keyClicks(search, "S");
        QCOMPARE(column(comptes(), "CODE_COMPTE"), QStringList{"STB"});
        // Clearing the search brings back both accounts in bank order.
        search->clear();
        QCOMPARE(column(comptes(), "CODE_COMPTE"), (QStringList{"STB", "BIAT"}));
        QCOMPARE(column(carnets(), "NUMERO"), QStringList{}); // the panes follow STB, first again
    }

    void bookPaneRecordsABook()
    {
        // Both rights are needed for the book pane's buttons to act.
        base->module().droits.attribuer({"Liste des Comptes", "Carnet de Chèques"});
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        QVERIFY(showActive(screen.get()));
        // The new book takes number 3, one past the highest existing one.
        screen->panes().ajouterCarnet();
        QCOMPARE(carnets().value("NUMERO").toInt(), 3);
        // The bounds are read as numbers: "0007" to "8" yields cheques 7 and 8, two in all.
        carnets().setValue("CHEQUE_DEBUT", "0007");
        carnets().setValue("CHEQUE_FIN", "8");
        QTableView *grid = screen->panes().bookGrid();
        grid->setCurrentIndex(grid->model()->index(carnets().currentRow(), 3));
        // Return on column 3 posts the book and writes its cheques.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(base->value("select count(*) from CHEQUE where CODE_CARNET = 3").toInt(), 2);
        // A blank book follows; leaving it empty drops it.
        QCOMPARE(carnets().state(), Dataset::State::Insert);
        // Leaving the blank book untouched cancels its insert, so only books 1 to 3 remain.
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(carnets().state(), Dataset::State::Browse);
        QCOMPARE(column(carnets(), "NUMERO"), (QStringList{"1", "2", "3"}));

        // A book whose numbers are not numbers is refused and leaves nothing.
        screen->panes().ajouterCarnet();
        // Bounds that are not numbers raise one message, keep the row in insert and write no book.
        carnets().setValue("CHEQUE_DEBUT", "A1");
        carnets().setValue("CHEQUE_FIN", "A9");
        grid->setCurrentIndex(grid->model()->index(carnets().currentRow(), 3));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(carnets().state(), Dataset::State::Insert);
        QCOMPARE(base->value("select count(*) from CARNET_CHEQUE").toInt(), 3);
    }

    void chequePaneSetsAStateByHand()
    {
        base->module().droits.attribuer({"Liste des Comptes", "Carnet de Chèques"});
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        QVERIFY(showActive(screen.get()));
        // The first cheque in text order is "1000".
        QVERIFY(cheques().first());
        QVERIFY(cheques().edit());
        cheques().setValue("ETAT", "En circulation");
        QTableView *grid = screen->panes().chequeGrid();
        // Return on column 5 posts the new state; the current cell then moves to column 1.
        grid->setCurrentIndex(grid->model()->index(0, 5));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(base->value("select ETAT from CHEQUE where NUMERO = '1000'").toString(),
                 QStringLiteral("En circulation"));
        QCOMPARE(grid->currentIndex().column(), 1);

        // Ctrl+Delete deletes the cheque once confirmed.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        // The confirmation text is recorded, and afterwards cheque 1000 is gone from the table.
        QCOMPARE(messages.texts, QStringList{"Supprimer l'enregistrement ?"});
        QCOMPARE(base->value("select count(*) from CHEQUE where NUMERO = '1000'").toInt(), 0);
    }

    void deletingANamedAccountIsRefused()
    {
        std::unique_ptr<TFrmCompte> screen(new TFrmCompte(base->module()));
        // BIAT still has books and cheques, so the delete raises two messages, the last naming 2
        // books and 4 cheques, and both accounts remain.
        screen->supprimer();
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY2(messages.texts.last().contains("2 carnet(s) de chèques, 4 chèque(s)"),
                 qPrintable(messages.texts.last()));
        QCOMPARE(base->value("select count(*) from COMPTE_BANCAIRE").toInt(), 2);
        // STB has no book or cheque, so its delete goes through and one account is left.
        QVERIFY(comptes().next());
        screen->supprimer();
        QCOMPARE(base->value("select count(*) from COMPTE_BANCAIRE").toInt(), 1);
    }

    void editScreenRefusesADuplicateCode()
    {
        // The edit screen is built over an appended, empty account row.
        QVERIFY(comptes().open());
        QVERIFY(comptes().append());
        EditScreen screen(comptes(), CompteScreens::editDeclaration());
        QVERIFY(showActive(&screen));
        // Focus starts on the code; Return moves it to the account number.
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("CODE_COMPTE"));
        QTest::keyClicks(screen.fieldWidget("CODE_COMPTE"), "STB");
        QTest::keyClick(screen.fieldWidget("CODE_COMPTE"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen.fieldWidget("NUMERO_COMPTE"));
        // A full account number shows whole.
        auto *numero = static_cast<QLineEdit *>(screen.fieldWidget("NUMERO_COMPTE"));
        // The field must hold 23 characters with 8 pixels to spare.
        QVERIFY(numero->width() > numero->fontMetrics().horizontalAdvance("01234567890123456789012") + 8);
        // A code already used keeps the screen open and the row in insert, with one message naming
        // it.
        screen.valider()->click();
        QVERIFY(screen.isVisible());
        QCOMPARE(messages.texts, QStringList{"Le compte « STB » existe déjà."});
        QCOMPARE(comptes().state(), Dataset::State::Insert);
        // With a new code and a caution of 20000 the row is stored and the screen closes.
        static_cast<QLineEdit *>(screen.fieldWidget("CODE_COMPTE"))->setText("AMEN");
        screen.fieldWidget("CAUTION")->setFocus();
        QTest::keyClicks(screen.fieldWidget("CAUTION"), "20000");
        screen.valider()->click();
        QVERIFY(!screen.isVisible());
        QCOMPARE(base->value("select CAUTION from COMPTE_BANCAIRE where CODE_COMPTE = 'AMEN'").toDouble(), 20000.0);
    }

    void bookEditScreenOnAllBooks()
    {
        // Built first so the book dataset stands on BIAT's books when the list screen opens.
        std::unique_ptr<TFrmCompte> accounts(new TFrmCompte(base->module())); // leaves the books of BIAT
        std::unique_ptr<QWidget> list(CarnetScreens::createList(base->module()));
        QCOMPARE(column(carnets(), "NUMERO"), (QStringList{"1", "2"}));
        QVERIFY(comptes().next()); // the accounts screen follows STB: the book being written is left alone
        QVERIFY(carnets().append());
        // The account is cleared so the edit screen starts with none.
        carnets().setValue("CODE_COMPTE", QVariant());
        TFrmCarnetChequeMAJ screen(base->module());
        QTest::keyClicks(screen.fieldWidget("CHEQUE_DEBUT"), "10");
        QTest::keyClicks(screen.fieldWidget("CHEQUE_FIN"), "12");
        screen.valider()->click(); // no account yet
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(carnets().state(), Dataset::State::Insert);

        // Choosing STB and emitting activated copies the bank and the account number into the book
        // row.
        screen.compte()->setValue("STB");
        emit screen.compte()->activated(screen.compte()->currentIndex());
        QCOMPARE(carnets().value("BANQUE").toString().trimmed(), QStringLiteral("STB"));
        QCOMPARE(carnets().value("LIBELLECOMPTE").toString(), QStringLiteral("10 201"));
        screen.valider()->click();
        QVERIFY(!screen.isVisible());
        // Bounds 10 to 12 are both included: three cheques, all "Valable".
        QCOMPARE(base->value("select count(*) from CHEQUE where NUMEROCOMPTE = 'STB' and ETAT = 'Valable'").toInt(), 3);
    }

    void accountAndPeriodPrompt()
    {
        // The handler runs on the next modal of this class: it checks the title and the Du/Au
        // labels, then double-clicks row 1.
        onNextModal(
            [](QWidget *modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("Selection du Compte"));
                QStringList captions;
                for (const QLabel *label : modal->findChildren<QLabel *>())
                    captions << label->text();
                QVERIFY(captions.contains("Du :") && captions.contains("Au :"));
                auto *grid = modal->findChild<QTableView *>();
                grid->setCurrentIndex(grid->model()->index(1, 0));
                emit grid->doubleClicked(grid->currentIndex());
            },
            "TFrmSelectionCompteDate");
        // Row 1 is STB; both dates default to the fixed today, and the account dataset follows the
        // choice.
        const std::optional<ReportCriteria> chosen = CompteScreens::selectionCompteDate(base->module(), nullptr);
        QVERIFY(chosen);
        QCOMPARE(chosen->compte, QStringLiteral("STB"));
        QCOMPARE(chosen->du, QDate(2026, 3, 10));
        QCOMPARE(chosen->au, QDate(2026, 3, 10));
        QCOMPARE(comptes().value("CODE_COMPTE").toString().trimmed(), QStringLiteral("STB"));

        // Rejecting the prompt yields no criteria.
        onNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }, "TFrmSelectionCompteDate");
        QVERIFY(!CompteScreens::selectionCompteDate(base->module(), nullptr));
    }

    // Expected rows per listing entry, read under the listing's title line.
    void listings_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QList<QStringList>>("rows");

        // Circulation listings take no period: every due date.
        QTest::newRow("in circulation") << int(CompteListings::circulation) << "BIAT"
                                        << QList<QStringList>{{"1001", "01/03/2026", "Chèque 1001", "100.000"},
                                                              {"1000", "20/03/2026", "Chèque 1000", "100.000"},
                                                              {"1004", "21/03/2026", "Chèque 1004", "100.000"}};
        // The all-accounts listing adds STB's cheque 7 and a bank column, still in due-date order.
        QTest::newRow("in circulation, all accounts")
            << int(CompteListings::circulationTous) << ""
            << QList<QStringList>{{"7", "28/02/2026", "STB", "Chèque 7", "100.000"},
                                  {"1001", "01/03/2026", "BIAT", "Chèque 1001", "100.000"},
                                  {"1000", "20/03/2026", "BIAT", "Chèque 1000", "100.000"},
                                  {"1004", "21/03/2026", "BIAT", "Chèque 1004", "100.000"}};
        // Only the cheque in state "Annulé" is listed, without a due date.
        QTest::newRow("cancelled") << int(CompteListings::annules) << "BIAT"
                                   << QList<QStringList>{{"1002", "Chèque 1002", "100.000"}};
        // Bounds included; a bill of a supplier payment joins the cheques, by due date.
        QTest::newRow("commitments of the account")
            << int(CompteListings::engagementsCompte) << "BIAT"
            << QList<QStringList>{{"1001", "01/03/2026", "Chèque 1001", "100.000"},
                                  {"EF-9", "15/03/2026", "Traite Sotudis", "450.000"},
                                  {"1000", "20/03/2026", "Chèque 1000", "100.000"}};
        QTest::newRow("commitments of all accounts")
            << int(CompteListings::engagementsTous) << ""
            << QList<QStringList>{{"BIAT", "1001", "01/03/2026", "Chèque 1001", "100.000"},
                                  {"BIAT", "EF-9", "15/03/2026", "Traite Sotudis", "450.000"},
                                  {"BIAT", "1000", "20/03/2026", "Chèque 1000", "100.000"}};
    }
    void listings()
    {
        QFETCH(int, entry);
        QFETCH(QString, account);
        // Removes the seeded cheques so only the six below are listed.
        base->exec("delete from CHEQUE");
        cheque("BIAT", 2, "1000", "En circulation", QDate(2026, 3, 20));
        cheque("BIAT", 2, "1001", "En circulation", QDate(2026, 3, 1));
        cheque("BIAT", 2, "1002", "Annulé");
        cheque("BIAT", 2, "1003", "en circulation", QDate(2026, 3, 5));  // not the state: case counts
        cheque("BIAT", 2, "1004", "En circulation", QDate(2026, 3, 21)); // after the period
        cheque("STB", 3, "7", "En circulation", QDate(2026, 2, 28));     // before it
        // A supplier payment with a bill EF-9 and a cheque 1000 of 300 on BIAT; only the bill adds
        // a row, while cheque 1000 is listed once, from the cheque table, at 100.
        base->exec("insert into FRSREG (NREGLEMENT, DATELE) values (1, '2026-03-01')");
        base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, ECHEANCE, COMPTE, NUMEROPIECE, PIECE)"
                   " values (1, 1, 'Effet', 450, '2026-03-15', 'BIAT', 'EF-9', 'Traite Sotudis')");
        base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, NATURE, MONTANT, ECHEANCE, COMPTE, NUMEROPIECE, PIECE)"
                   " values (1, 2, 'Chèque', 300, '2026-03-15', 'BIAT', '1000', 'Chèque fournisseur')");

        // The period runs from 1 to 20 March on account BIAT.
        const PreparedReport report = CompteListings::build(base->module(), entry, {.code = account, .banque = "BIAT"},
                                                            QDate(2026, 3, 1), QDate(2026, 3, 20));
        // engagementsTous reads under "N°Compte"; engagementsCompte reads under "Chèque Pièce";
        // the other entries shown here read under "Chèque N°".
        const QString firstTitle = entry == CompteListings::engagementsTous ? "N°Compte" : "Chèque N°";
        const QString title =
            entry >= CompteListings::engagementsCompte && firstTitle == "Chèque N°" ? "Chèque Pièce" : firstTitle;
        QTEST(printedRows(report, title), "rows");
        // Every listing is laid out on paper 215.9 wide.
        QCOMPARE(report.definition.paper.width, 215.9);
    }

    // A cheque circulates from its issue until the bank debits or returns it, or it is cancelled;
    // today's listing is the cheques' recorded state.
    void circulationAtADate_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QDate>("le");
        QTest::addColumn<QStringList>("numbers");

        // Listings of one account and of all accounts.
        const int one = CompteListings::circulation, all = CompteListings::circulationTous;
        // On 28 February no cheque has been issued yet, so none is listed.
        QTest::newRow("before every issue") << one << QDate(2026, 2, 28) << QStringList{};
        // On 4 March four BIAT cheques are issued and none is yet valued, noticed or cancelled;
        // they come in due-date order, which here is issue order.
        QTest::newRow("issued, not yet debited nor cancelled")
            << one << QDate(2026, 3, 4) << QStringList{"1000", "1002", "1001", "1004"};
        QTest::newRow("all accounts") << all << QDate(2026, 3, 4) << QStringList{"7", "1000", "1002", "1001", "1004"};
        // By 7 March cheque 1000 was valued and 1004 noticed on the 5th, 1002 cancelled on the
        // 6th, and 1003 is not issued before the 8th, so only 1001 remains.
        QTest::newRow("after the debit, the return and the cancellation")
            << one << QDate(2026, 3, 7) << QStringList{"1001"};
        // At today's date the listing takes the recorded states: BIAT's cheques still "En
        // circulation" are 1001 and 1003.
        QTest::newRow("today: the recorded state") << one << QDate(2026, 3, 10) << QStringList{"1001", "1003"};
    }
    void circulationAtADate()
    {
        QFETCH(int, entry);
        QFETCH(QDate, le);
        // Starts from an empty cheque table so only the six issues below exist.
        base->exec("delete from CHEQUE");
        // number, issue, value date, state, notice of return; the due date is the issue's.
        const QVariant none(QMetaType(QMetaType::QDate));
        const QList<QVariantList> issues{{"BIAT", "1000", QDate(2026, 3, 1), QDate(2026, 3, 5), "Validé", none},
                                         {"BIAT", "1001", QDate(2026, 3, 3), none, "En circulation", none},
                                         {"BIAT", "1002", QDate(2026, 3, 2), none, "Annulé", none},
                                         {"BIAT", "1003", QDate(2026, 3, 8), none, "En circulation", none},
                                         {"BIAT", "1004", QDate(2026, 3, 4), none, "Préavis", QDate(2026, 3, 5)},
                                         {"STB", "7", QDate(2026, 2, 27), none, "En circulation", none}};
        int lg = 0;
        // Each issue writes a cheque whose due date is its issue date, and an issue row whose
        // value and reconciliation dates are both the value date.
        for (const QVariantList &i : issues) {
            cheque(i[0].toString(), 2, i[1].toString(), i[4].toString(), i[2].toDate());
            base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, NUMERO_CHEQUE, MONTANT, DATE_EMISSION,"
                       " DATE_ECHEANCE, DATEVALEUR, DATEPOINTAGE, DATEPREAVIS) values (?, ?, ?, 100, ?, ?, ?, ?, ?)",
                       {++lg, i[0], i[1], i[2], i[2], i[3], i[3], i[5]});
        }
        // Cheque 1002 is cancelled on 6 March, from "En circulation".
        base->exec("insert into CHEQUE_ANNULER (LG, CODE_COMPTE, NUMEROCHEQUE, DATE_ANNULATION, ETAT_PRECEDENT)"
                   " values (1, 'BIAT', '1002', '2026-03-06', 'En circulation')");

        // Only the date at which circulation is read is given; the start date is left empty.
        const PreparedReport report =
            CompteListings::build(base->module(), entry, {.code = "BIAT", .banque = "BIAT"}, {}, le);
        QStringList numbers;
        for (const QStringList &row : printedRows(report, "Chèque N°"))
            numbers << row.first();
        QTEST(numbers, "numbers");
        // The heading carries the date only for a past date; for today (10 March) it is left out.
        const bool dated =
            ReportTesting::printedLines(report).join('\n').contains("En circulation au: " + le.toString("dd/MM/yyyy"));
        QCOMPARE(dated, le < Clock::today());
    }
};

QTEST_MAIN(TestCompteScreens)
#include "tst_comptescreens.moc"
