/*
 * Checks keyboard entry in the lines grid of the customer payment edit screen, through
 * PaymentScreenFixture's helpers: openNewPayment builds the screen, enterGrid puts focus in the
 * grid, and type and column let the tests follow where Enter goes. A line's type (NATURE, column
 * 2) decides which columns from 5 to 12 are shown and which ones Enter visits. Enter on the last
 * of these saves the line and starts a new one in column 0. The tests check this through saved,
 * through the stored rows, and through the messages the recorder caught.
 */
#include "PaymentScreenFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

// The lines of the payment edit screen typed with the keyboard: the Enter order of each
// type of line, the columns it shows, abandoning and duplicating lines.
class TestPaymentLines : public QObject, protected PaymentScreenFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Enter goes through the columns of the line's type and saves on the last one.
    void enterOrder_data()
    {
        // The typed values fill the columns in order from column 3: amount, then discount, then
        // the type's own columns. A missing entry is typed as an empty string.
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QStringList>("typed"); // what is typed from column 3 on
        // Cash visits only the account (column 5) after amount and discount, and saves there.
        QTest::newRow("Espèce") << "Espèce" << QList<int>{0, 1, 2, 3, 4, 5} << QStringList{"100"};
        // For a cheque, "0401-22" goes to the account, the date to column 6, "STB" to column 11
        // and the holder to column 12.
        QTest::newRow("Chèque") << "Chèque" << QList<int>{0, 1, 2, 3, 4, 5, 6, 11, 12}
                                << QStringList{"100", "", "0401-22", "15/04/2026", "STB", "Sotudis"};
        QTest::newRow("Effet") << "Effet" << QList<int>{0, 1, 2, 3, 4, 5, 6, 11, 12} << QStringList{"100"};
        // Hidden columns of the type are passed over.
        QTest::newRow("Virement") << "Virement" << QList<int>{0, 1, 2, 3, 4, 5, 7} << QStringList{"100"};
        // For a credit note the amount is left empty and the note is picked in column 8. Its date
        // follows in column 9.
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
        // The label and the number move on to columns 1 and 2, and the type then takes Enter into
        // its own columns.
        type("Pièce 1");
        visited << column();
        type("N1");
        visited << column();
        type(nature);
        // The loop stops once Enter has saved the line and the new one waits in column 0, or after
        // 12 steps at most, so a walk that never saves cannot loop forever. typed.value returns an
        // empty string past the end of the list.
        for (int i = 0; lines().state() == Dataset::State::Insert && column() != 0 && i < 12; ++i) {
            visited << column();
            type(typed.value(i));
        }
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(visited, order);
        // Saved on the last column; a new line waits in column 0.
        QCOMPARE(saved(), 1);
        // trimmed() is needed because the stored NATURE may carry trailing padding.
        QCOMPARE(base->value("select NATURE from CLIENTREGDETAIL").toString().trimmed(), nature);
        QCOMPARE(lines().state(), Dataset::State::Insert);
        QCOMPARE(column(), 0);
        // The saved line is row 0, so the new line is row 1.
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
        // Typed with a space between thousands and a comma for decimals, it is stored as 1250.5.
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
        // The stored account is BT1 although "0401-22" was typed in column 5.
        QCOMPARE(base->value(line.arg("COMPTE")).toString().trimmed(), QStringLiteral("BT1"));
        QCOMPARE(base->value(line.arg("ECHEANCE")).toDate(), QDate(2026, 4, 15));
        QCOMPARE(base->value(line.arg("TITULAIRECHEQUE")).toString().trimmed(), QStringLiteral("Sotudis"));
        // The header's IMPUTATION follows the sum of the saved lines, here the single cheque.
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
        // The unknown account gives one message naming it, and Enter stays in column 5 with
        // nothing saved and COMPTE still null.
        type("9999");
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains("9999"));
        QCOMPARE(column(), 5);
        QCOMPARE(saved(), 0);
        QVERIFY(lines().value("COMPTE").isNull());
        // A known account typed in the same cell then saves the line.
        type("0401-22");
        QCOMPARE(saved(), 1);
    }

    // In the type's open list the arrows move from choice to choice; Enter takes the one reached.
    void arrowsMoveInTheOpenTypeList()
    {
        openNewPayment();
        enterGrid();
        type("Pièce 1");
        type("N1");
        auto *combo = qobject_cast<QComboBox *>(focused());
        QVERIFY(combo);
        // Alt+Down opens the type list. QTRY_VERIFY waits for the popup to show.
        QTest::keyClick(focused(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        const int row = lines().currentRow();
        const int first = combo->view()->currentIndex().row();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // Down, Down, Up move only inside the open list (first + 1) and never change the grid's
        // current line.
        QCOMPARE(lines().currentRow(), row);
        QCOMPARE(combo->view()->currentIndex().row(), first + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentText(), combo->itemText(first + 1));
        QCOMPARE(lines().currentRow(), row);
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
        // Empty amount, discount and date skip straight to the credit-note column 8.
        QCOMPARE(column(), 8);
        auto *combo = qobject_cast<QComboBox *>(focused());
        QVERIFY(combo);
        // The fixture's customer has exactly one free credit note, AV-1.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QStringLiteral("AV-1"));
        combo->setCurrentIndex(0);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(column(), 9);
        // Picking the note fills the amount (150) and the note's date for the line.
        QCOMPARE_MONEY(lines().value("MOTANT").toDouble(), 150);
        QCOMPARE(lines().value("DATEAVOIR").toDate(), QDate(2026, 2, 20));
        type("");
        QCOMPARE(saved(), 1);
        // Saving links the note to this payment through NUMREGLEMENT.
        QCOMPARE(base->value("select NUMREGLEMENT from CLIAVOIR").toInt(), payments().value("NREGLEMENT").toInt());
        // On the new line the note is no longer offered.
        QVERIFY(payment().freeCreditNotes().isEmpty());
    }

    // The columns shown follow the current line's type.
    void columnLayout_data()
    {
        QTest::addColumn<QString>("nature");
        // Only the columns from 5 to 12 are listed, because columns 0 to 4 show for every type.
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
        // Each shown column is at least the type's width and less than 40 pixels wider. Column 11
        // stays exactly 214, as checked below.
        for (int c : shown) {
            QVERIFY(grid->columnWidth(c) >= widths.at(c));
            QVERIFY(grid->columnWidth(c) < widths.at(c) + 40);
        }
        if (shown.contains(11))
            QCOMPARE(grid->columnWidth(11), 214);
        // gridWidth is the smallest width the grid must reach for that type.
        QVERIFY(grid->width() >= gridWidth);
        int total = 0;
        for (int c = 0; c <= 12; ++c)
            total += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
        // The visible widths add up to less than the viewport, so no column is cut or needs a
        // scroll.
        QVERIFY(total < grid->viewport()->width()); // every column seen whole

        // A type outside the six leaves the layout as it was, and Enter where it is.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        // Back-tab returns to the type column. "Traite" is refused there and Enter does not move.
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
        // Two rows: the saved line and the new empty one.
        QCOMPARE(lines().rowCount(), 2);
        // Down on a new line without label drops it.
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(lines().rowCount(), 1);
        // Dropping the empty line leaves the cursor on the saved line, in Edit state.
        QCOMPARE(lines().state(), Dataset::State::Edit);
        // Up abandons what was typed in the line.
        type("Changé");
        // The typed label moved Enter to column 1 without saving.
        QCOMPARE(column(), 1);
        QTest::keyClick(focused(), Qt::Key_Up);
        // Up restores the saved label, both in the dataset and in the table, and saves nothing
        // more.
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
        // A shift of 30 days moves the copy's due date from 31/03 to 30/04, the maximum checked
        // below.
        shift->setText("30");
        QTest::mouseClick(screen->button("Dupliquer"), Qt::LeftButton);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(saved(), 2);
        QCOMPARE(base->value("select max(ECHEANCE) from CLIENTREGDETAIL").toDate(), QDate(2026, 4, 30));
        // IMPUTATION 400 = 200 for the original line + 200 for the copy.
        QCOMPARE_MONEY(base->value("select IMPUTATION from CLIENTREG").toDouble(), 400);
    }
};

QTEST_MAIN(TestPaymentLines)
#include "tst_paymentlines.moc"
