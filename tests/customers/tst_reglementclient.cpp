/*
 * Runs a customer payment through its whole life against a fresh test database, with no screen
 * involved. Each test picks a customer, types and saves lines, marks invoices, allocates, and then
 * reads the resulting rows back with plain SQL. init builds a new database and fixes the clock
 * date before every test, and cleanup tears them down again. The helpers follow the order the
 * screen uses: startPayment appends a row to the "Iregclient" list before the ReglementClient is
 * built, then sets the customer there and calls customerChosen. Assertions check both the
 * in-memory datasets and the stored tables, so each test covers what is kept as well as what is
 * shown.
 */
#include "Clock.h"
#include "Dataset.h"
#include "ReglementClient.h"
#include "TestDatabase.h"

#include <QTest>

// A customer payment worked without its screen: lines, allocation to invoices, the
// opening balance, unpaid items, credit notes and duplicated lines.
class TestReglementClient : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Built again by each startPayment, which drops the previous payment object; tests that call
    // startPayment twice work on the newer payment afterwards.
    std::unique_ptr<ReglementClient> payment;
    // Fixed date handed to Clock in init. Allocation rows are expected to carry it as DATELE, and
    // the carry-forward cases place earlier payments before or after it.
    const QDate today{2026, 3, 10};

    Dataset &header() { return payment->header(); }
    Dataset &lines() { return payment->lines(); }
    // Reads one scalar through the test database, binding the values to the placeholders in order.
    QVariant value(const QString &sql, const QVariantList &values = {}) { return base->value(sql, values); }

    // A payment as "Ajouter" starts it, for a customer picked by its code.
    void startPayment(int client)
    {
        // The list is reopened sorted by number and given a new row before the payment object
        // exists, so the payment opens on an appended header. With payments 1 and 2 stored, the
        // next one is expected to be number 3.
        Dataset &payments = base->module().datasets()["Iregclient"];
        payments.close();
        payments.setSql("select * from CLIENTREG Order by nreglement");
        QVERIFY(payments.open());
        QVERIFY(payments.append());
        payment = std::make_unique<ReglementClient>(base->module());
        QVERIFY2(payment->open(), qPrintable(payment->lastError()));
        // The customer goes into the list dataset; customerChosen then reacts to it as a pick on
        // screen would, and its failure text is shown if it refuses.
        payments.setValue("CLIENT", client);
        QVERIFY2(payment->customerChosen(), qPrintable(payment->lastError()));
    }

    // A line typed and saved, as Enter on its last column saves it.
    void saveLine(const QString &nature, double amount, const QVariantMap &more = {})
    {
        QVERIFY2(payment->addLine(), qPrintable(payment->lastError()));
        // PIECE gets the nature and the amount, e.g. "Chèque 100", so a line can be told apart
        // later; duplicateFailures reads this text back.
        lines().setValue("PIECE", nature + " " + QString::number(amount));
        lines().setValue("NATURE", nature);
        lines().setValue("MOTANT", amount);
        // Extra columns are set after the three basic ones, so a caller can also override PIECE,
        // NATURE or MOTANT.
        for (auto it = more.begin(); it != more.end(); ++it)
            lines().setValue(it.key(), it.value());
        // Saved through the payment, not the dataset, so the payment's own work on a saved line
        // runs: the amount left to allocate, giving back credit notes and undoing an allocation.
        QVERIFY2(payment->saveLine(), qPrintable(payment->lastError()));
    }

    // Inserts an invoice directly into CLIFACTURE, for customer 7 unless told otherwise, with
    // REGLE as the part already paid.
    void invoice(int number, const QDate &date, double total, double regle = 0, int client = 7)
    {
        base->exec("insert into CLIFACTURE (NFACTURE, CLIENT, DATELE, TOTAL, REGLE, IDENTITE) values (?, ?, ?, ?, ?, "
                   "'Sotudis')",
                   {number, client, date, total, regle});
    }

    // Marks the open invoices of these numbers, as a double-click does.
    void mark(const QList<int> &numbers)
    {
        // Rows are found by invoice number rather than position, so the order of the numbers
        // passed does not depend on how the open list is sorted.
        Dataset &open = payment->openInvoices();
        for (int number : numbers) {
            const int row = open.find({"NFACTURE"}, {number});
            // A number missing from the open list fails the test here instead of toggling row -1.
            QVERIFY(row >= 0);
            QVERIFY2(payment->toggleMark(row), qPrintable(payment->lastError()));
        }
    }

    double imputation()
    {
        // Reads the stored value for the current payment number, so it shows what was written to
        // CLIENTREG rather than what the header holds in memory.
        return value("select IMPUTATION from CLIENTREG where NREGLEMENT = ?", {payment->number()}).toDouble();
    }
    double regle(int invoice) { return value("select REGLE from CLIFACTURE where NFACTURE = ?", {invoice}).toDouble(); }
    int count(const QString &sql, const QVariantList &values = {}) { return value(sql, values).toInt(); }

private slots:
    // Runs before each test function and each data row. Every test starts with customers 7 (with a
    // representative) and 8, and with one bank account whose number 0401-22 belongs to code BT1.
    void init()
    {
        Clock::setToday(today);
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, ADRESSE, REPRESENTANT, NOMREPRESENTANT, REPORT, "
                   "REGSOLDEINITIAL) "
                   "values (7, 'C007', 'Sotudis', 'Rue de Rome', 'R1', 'Ali Ben Salah', 0, 0)");
        base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, REPORT, REGSOLDEINITIAL) values (8, 'C008', "
                   "'Zitouna', 0, 0)");
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BT1', 'BT', '0401-22')");
    }
    // Torn down in reverse order of creation: the payment was built on the database's module, so
    // it goes first. The fixed date is cleared last.
    void cleanup()
    {
        payment.reset();
        base.reset();
        Clock::setToday({});
    }

    void customerPickCopiesTheCustomer()
    {
        invoice(1, QDate(2026, 1, 5), 800);
        startPayment(7);
        QCOMPARE(header().value("IDENTITE").toString(), QStringLiteral("Sotudis"));
        QCOMPARE(header().value("NOMREPRESENTANT").toString(), QStringLiteral("Ali Ben Salah"));
        QCOMPARE(header().value("CLIENT1").toString(), QStringLiteral("C007"));
        // With REPORT at 0, the balance is just the one open invoice of 800.
        QCOMPARE_MONEY(header().value("SOLDE").toDouble(), 800);
        QCOMPARE(payment->openInvoices().rowCount(), 1);
    }

    // A code matching no customer keeps the code and takes nothing from another one.
    void unknownCodeFillsNothing()
    {
        startPayment(7);
        // A search for customer 8 comes first, so the check below shows that nothing from that
        // earlier lookup leaks into the header.
        QVERIFY(payment->findCustomer("8"));
        // Code 99 matches no customer. customerChosen still succeeds, keeps 99 and leaves the
        // copied fields null.
        header().setValue("CLIENT", 99);
        QVERIFY(payment->customerChosen());
        QCOMPARE(header().value("CLIENT").toInt(), 99);
        QVERIFY(header().value("IDENTITE").isNull());
        QVERIFY(header().value("ADRESSE").isNull());
        QVERIFY(header().value("NOMREPRESENTANT").isNull());
    }

    // REPORT is expected to be the IMPUTATION of the latest earlier payment of the same customer
    // dated no later than today (10 March). In the last row, 999 is dated 1 April, after today,
    // and 40 belongs to customer 8, so 0 is carried.
    void carryForward_data()
    {
        QTest::addColumn<QString>("earlier"); // payments of the customer before this one
        QTest::addColumn<double>("report");
        QTest::newRow("first payment") << "" << 0.0;
        QTest::newRow("nothing left")
            << "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-03-01', 0)" << 0.0;
        QTest::newRow("remainder")
            << "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-03-01', 250.5)"
            << 250.5;
        QTest::newRow("latest one counts")
            << "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-02-01', 999);"
               "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (2, 7, '2026-03-02', 40)"
            << 40.0;
        QTest::newRow("later or other customer")
            << "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-04-01', 999);"
               "insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (2, 8, '2026-03-02', 40)"
            << 0.0;
    }
    void carryForward()
    {
        QFETCH(QString, earlier);
        QFETCH(double, report);
        // Rows with two statements are split on ';' and run one at a time; SkipEmptyParts makes
        // the empty first row run nothing.
        for (const QString &statement : earlier.split(';', Qt::SkipEmptyParts))
            base->exec(statement);
        startPayment(7);
        QCOMPARE_MONEY(header().value("REPORT").toDouble(), report);
        saveLine("Espèce", 100);
        // Saving a line adds to the carried amount: for the remainder row, 250.5 + 100 = 350.5.
        QCOMPARE_MONEY(imputation(), report + 100);
    }

    // The worked example: 1 000,000 in one cheque against 600,000 and 700,000.
    void allocationFollowsInvoiceDates()
    {
        // Invoice 8 is older (5 January) than invoice 4 (1 February) despite its higher number.
        // Allocation follows dates, so the 1000 pays invoice 8 in full (600) and gives the
        // remaining 400 to invoice 4, which keeps 300 open.
        invoice(8, QDate(2026, 1, 5), 600);
        invoice(4, QDate(2026, 2, 1), 700);
        startPayment(7);
        saveLine("Chèque", 1000, {{"ECHEANCE", QDate(2026, 4, 1)}});
        QCOMPARE_MONEY(imputation(), 1000);
        // Marked in the order 4 then 8, so the marking order is shown not to decide which invoice
        // is paid first.
        mark({4, 8});
        QVERIFY(payment->anyMarked());
        QVERIFY2(payment->allocate(), qPrintable(payment->lastError()));

        QCOMPARE_MONEY(imputation(), 0);
        QCOMPARE_MONEY(header().value("IMPUTATION").toDouble(), 0);
        QCOMPARE_MONEY(regle(8), 600);
        QCOMPARE_MONEY(regle(4), 400);
        // CLIENTREGFACT holds one row per payment and invoice: MONTANTFACTURE is the invoice
        // total, while IMPUTATION and MONTANTREGLE are what this payment put on it.
        const QString allocation = "select %1 from CLIENTREGFACT where NREGLEMENT = ? and NFACTURE = ?";
        QCOMPARE_MONEY(value(allocation.arg("IMPUTATION"), {payment->number(), 8}).toDouble(), 600);
        QCOMPARE_MONEY(value(allocation.arg("MONTANTREGLE"), {payment->number(), 8}).toDouble(), 600);
        QCOMPARE_MONEY(value(allocation.arg("IMPUTATION"), {payment->number(), 4}).toDouble(), 400);
        QCOMPARE_MONEY(value(allocation.arg("MONTANTFACTURE"), {payment->number(), 4}).toDouble(), 700);
        QCOMPARE_MONEY(value(allocation.arg("MONTANTREGLE"), {payment->number(), 4}).toDouble(), 400);
        QCOMPARE(value(allocation.arg("DATELE"), {payment->number(), 4}).toDate(), today);
        QCOMPARE(payment->allocations().rowCount(), 2);

        // The second invoice stays open with 300,000 left; no marker outlives the allocation.
        Dataset &open = payment->openInvoices();
        QCOMPARE(open.rowCount(), 1);
        QCOMPARE(open.value(0, "NFACTURE").toInt(), 4);
        QCOMPARE_MONEY(open.value(0, "RESTE").toDouble(), 300);
        // The marks live in CLIFACTURE.IMPUTATION; after allocating, none may remain on any
        // invoice.
        QCOMPARE(count("select count(*) from CLIFACTURE where IMPUTATION is not null"), 0);
        QVERIFY(!payment->anyMarked());
    }

    // Allocating with nothing marked succeeds but does nothing: the 250 stays to allocate, no row
    // is written, and the header is back in Browse.
    void allocationWithNothingMarked()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        saveLine("Espèce", 250);
        QVERIFY(payment->allocate());
        QCOMPARE_MONEY(imputation(), 250);
        QCOMPARE(count("select count(*) from CLIENTREGFACT"), 0);
        QCOMPARE_MONEY(regle(8), 0);
        QCOMPARE(header().state(), Dataset::State::Browse);
    }

    void markerToggles()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        mark({8});
        // A mark is stored as the text "-->" in the invoice's IMPUTATION column; a second toggle
        // empties it again.
        QCOMPARE(value("select IMPUTATION from CLIFACTURE where NFACTURE = 8").toString().trimmed(),
                 QStringLiteral("-->"));
        mark({8});
        QVERIFY(value("select IMPUTATION from CLIFACTURE where NFACTURE = 8").isNull());
        // A third toggle leaves the invoice marked, and close() is expected to clear that mark
        // too.
        mark({8});
        payment->close();
        QVERIFY(value("select IMPUTATION from CLIFACTURE where NFACTURE = 8").isNull());
    }

    // Saving or deleting a line undoes the allocation: it must be made again.
    void lineChangeCancelsAllocation_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("line saved") << false;
        QTest::newRow("line deleted") << true;
    }
    // The setup is 500 + 200 = 700 paid, invoice 8 settled with 600, and 50 put on the opening
    // balance. Any line change then undoes all of it: no allocation rows, REGLE back to 0,
    // MTREGSOLDE 0 and SOLDEINITIAL "N". The amount left is rebuilt from the lines: deleting the
    // 500 leaves 200, and changing it to 550 gives 550 + 200 = 750.
    void lineChangeCancelsAllocation()
    {
        QFETCH(bool, remove);
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        saveLine("Espèce", 500);
        saveLine("Espèce", 200);
        mark({8});
        QVERIFY(payment->allocate());
        QCOMPARE_MONEY(regle(8), 600);
        QVERIFY(header().edit());
        header().setValue("MTREGSOLDE", 50.0);
        header().setValue("SOLDEINITIAL", "O");
        QVERIFY(payment->saveHeader());

        if (remove) {
            QVERIFY(lines().first());
            QVERIFY2(payment->deleteLine(), qPrintable(payment->lastError()));
        } else {
            QVERIFY(lines().first());
            QVERIFY(payment->editLine());
            lines().setValue("MOTANT", 550.0);
            QVERIFY2(payment->saveLine(), qPrintable(payment->lastError()));
        }
        QCOMPARE(count("select count(*) from CLIENTREGFACT"), 0);
        QCOMPARE_MONEY(regle(8), 0);
        QCOMPARE_MONEY(value("select MTREGSOLDE from CLIENTREG").toDouble(), 0);
        QCOMPARE(value("select SOLDEINITIAL from CLIENTREG").toString().trimmed(), QStringLiteral("N"));
        QCOMPARE_MONEY(imputation(), remove ? 200 : 750);
        QCOMPARE(payment->allocations().rowCount(), 0);
        QVERIFY(payment->canImputeOpeningBalance());
    }

    // Leaving a line that was not changed neither saves it nor undoes the allocation.
    void unchangedLineIsDropped()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        saveLine("Espèce", 500);
        mark({8});
        QVERIFY(payment->allocate());
        QVERIFY(lines().first());
        QVERIFY(payment->editLine());
        // leaveLine on an untouched line just returns to Browse; the single allocation row shows
        // that no save ran.
        QVERIFY(payment->leaveLine());
        QCOMPARE(lines().state(), Dataset::State::Browse);
        QCOMPARE(count("select count(*) from CLIENTREGFACT"), 1);
    }

    void cancelLastAllocationKeepsTheAmount()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        saveLine("Espèce", 500);
        mark({8});
        QVERIFY(payment->allocate());
        QCOMPARE_MONEY(imputation(), 0);
        // Undoing the last allocation removes its row and the invoice's REGLE but leaves the
        // stored amount to allocate at 0. A line change, by contrast, recomputes that amount.
        QVERIFY(payment->cancelLastAllocation());
        QCOMPARE(count("select count(*) from CLIENTREGFACT"), 0);
        QCOMPARE_MONEY(regle(8), 0);
        QCOMPARE_MONEY(imputation(), 0);
    }

    // The typed text is matched against the bank account numbers, ignoring surrounding spaces. An
    // unknown number keeps the previous code "OLD" and sets an error, and emptied text clears the
    // code and counts as found.
    void accountLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << "0401-22"
                               << "BT1" << true;
        QTest::newRow("case ignored") << " 0401-22 "
                                      << "BT1" << true;
        QTest::newRow("unknown") << "9999"
                                 << "OLD" << false;
        QTest::newRow("emptied") << ""
                                 << "" << true;
    }
    void accountLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, compte);
        QFETCH(bool, found);
        startPayment(7);
        QCOMPARE(payment->accountNumbers(), QStringList{"0401-22"});
        QVERIFY(payment->addLine());
        lines().setValue("COMPTE", "OLD");
        lines().setValue("LIBELLECOMPTE", typed);
        // The result and an empty lastError must agree: failure is the only case that leaves a
        // message.
        QCOMPARE(payment->takeAccount(typed), found);
        QCOMPARE(lines().value("COMPTE").toString(), compte);
        QCOMPARE(payment->lastError().isEmpty(), found);
    }

    void creditNoteIsConsumed()
    {
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (1, 7, '2026-02-20', "
                   "150, 'AV-1')");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM, NUMREGLEMENT) values (2, 7, "
                   "'2026-02-21', 90, 'AV-2', 99)");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (3, 8, '2026-02-22', 70, "
                   "'AV-3')");
        // Only AV-1 is free: AV-2 already carries payment number 99 and AV-3 belongs to customer
        // 8.
        startPayment(7);
        QCOMPARE(payment->freeCreditNotes(), QStringList{"AV-1"});

        QVERIFY(payment->addLine());
        lines().setValue("PIECE", "Avoir");
        lines().setValue("NATURE", "Avoir");
        lines().setValue("MOTANT", 5.0);
        // A rejected note must leave the typed 5 as the amount.
        QVERIFY(!payment->takeCreditNote("AV-2")); // another payment's
        QVERIFY(!payment->takeCreditNote("AV-3")); // another customer's
        QVERIFY(payment->lastError().contains("AV-3"));
        QCOMPARE_MONEY(lines().value("MOTANT").toDouble(), 5);
        // Given in lower case, the reference is still accepted; taking the note replaces the
        // amount with its total (150) and copies its date and reference.
        QVERIFY(payment->takeCreditNote("av-1"));
        QCOMPARE_MONEY(lines().value("MOTANT").toDouble(), 150);
        QCOMPARE(lines().value("DATEAVOIR").toDate(), QDate(2026, 2, 20));
        QCOMPARE(lines().value("NUMEROAVOIR").toString(), QStringLiteral("AV-1"));
        QVERIFY(payment->saveLine());
        // Saving the line stamps the payment number on the note, which takes it off the free list
        // and adds 150 to the amount to allocate.
        QCOMPARE(value("select NUMREGLEMENT from CLIAVOIR where NAVOIR = 1").toInt(), payment->number());
        QCOMPARE(payment->freeCreditNotes(), QStringList{});
        QCOMPARE_MONEY(imputation(), 150);

        // The line keeps its own note when it is saved again.
        QVERIFY(payment->editLine());
        // Taking the line's own note again while editing is accepted, and the note stays with this
        // payment after the new save.
        QVERIFY(payment->takeCreditNote("AV-1"));
        lines().setValue("REMISE", 1.0);
        QVERIFY(payment->saveLine());
        QCOMPARE(value("select NUMREGLEMENT from CLIAVOIR where NAVOIR = 1").toInt(), payment->number());
    }

    void creditNoteIsGivenBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("line deleted") << "delete";
        QTest::newRow("type changed") << "type";
        QTest::newRow("other note") << "note";
    }
    // A note is given back in three ways: deleting the line, changing its nature away from
    // "Avoir", or switching it to AV-4. In each case AV-1 is freed, and AV-4 is held only in the
    // "note" case.
    void creditNoteIsGivenBack()
    {
        QFETCH(QString, how);
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (1, 7, '2026-02-20', "
                   "150, 'AV-1')");
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (4, 7, '2026-02-24', 60, "
                   "'AV-4')");
        startPayment(7);
        saveLine("Avoir", 150, {{"NUMEROAVOIR", "AV-1"}});
        QCOMPARE(payment->freeCreditNotes(), QStringList{"AV-4"});
        QVERIFY(lines().first());
        if (how == "delete") {
            QVERIFY(payment->deleteLine());
        } else {
            QVERIFY(payment->editLine());
            if (how == "type")
                lines().setValue("NATURE", "Espèce");
            else
                QVERIFY(payment->takeCreditNote("AV-4"));
            QVERIFY(payment->saveLine());
        }
        QVERIFY(value("select NUMREGLEMENT from CLIAVOIR where NAVOIR = 1").isNull());
        QCOMPARE(payment->freeCreditNotes().contains("AV-1"), true);
        QCOMPARE(value("select NUMREGLEMENT from CLIAVOIR where NAVOIR = 4").isNull(), how != "note");
    }

    // "Imputer sur SI": an opening balance of 1 000, of which earlier payments paid 300.
    void openingBalance_data()
    {
        QTest::addColumn<double>("mtregsolde");
        QTest::addColumn<double>("imputation");
        QTest::addColumn<double>("reste");
        QTest::newRow("covers the balance") << 700.0 << 1000.0 << 0.0;
        QTest::newRow("part of it") << 400.0 << 1600.0 << 600.0;
    }
    void openingBalance()
    {
        // Each row gives the amount put on the opening balance, the stored amount to allocate
        // expected afterwards for the 2000 line, and the remainder returned.
        QFETCH(double, mtregsolde);
        QFETCH(double, imputation);
        QFETCH(double, reste);
        base->exec("update CLIENT set REPORT = 1000 where CLIENT = 7");
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION, MTREGSOLDE) values (1, 7, "
                   "'2026-01-10', 0, 300)");
        startPayment(7);
        // The earlier payment put 300 on the balance, while the customer's REPORT of 1000 is read
        // from CLIENT.
        QCOMPARE_MONEY(payment->earlierOnOpeningBalance(), 300);
        QCOMPARE_MONEY(payment->openingBalance().report, 1000);
        saveLine("Espèce", 2000);
        QVERIFY(header().edit());
        header().setValue("MTREGSOLDE", mtregsolde);
        QVERIFY(payment->canImputeOpeningBalance());
        // Empty on failure, with lastError set; otherwise it holds what is left of the balance.
        const std::optional<double> left = payment->imputeOpeningBalance();
        QVERIFY2(left, qPrintable(payment->lastError()));
        QCOMPARE_MONEY(*left, reste);
        QCOMPARE_MONEY(this->imputation(), imputation);
        QCOMPARE_MONEY(value("select MTREGSOLDE from CLIENTREG where NREGLEMENT = 2").toDouble(), mtregsolde);
        // The balance can be used only once until cancelAllocation, which also resets the stored
        // MTREGSOLDE to 0.
        QVERIFY(!payment->canImputeOpeningBalance());
        QVERIFY(payment->cancelAllocation());
        QVERIFY(payment->canImputeOpeningBalance());
        QCOMPARE_MONEY(value("select MTREGSOLDE from CLIENTREG where NREGLEMENT = 2").toDouble(), 0);
    }

    // An unpaid cheque of 500,000 settled by two later payments of 300 and 400.
    void unpaidItemInTwoPayments()
    {
        // Payment 1 holds a 500 line of nature "Impayé", which the next payments of customer 7
        // list as an unpaid item.
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-01-10', 0)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE) values (1, 1, 'Chq "
                   "77', 'Impayé', 500, 0)");
        startPayment(7);
        QCOMPARE(payment->unpaidItems().rowCount(), 1);
        QVERIFY(payment->regularise(0)); // nothing to spend yet
        QCOMPARE(count("select count(*) from CLIENTREGIMPAYE"), 0);
        saveLine("Espèce", 300);
        QVERIFY2(payment->regularise(0), qPrintable(payment->lastError()));
        QCOMPARE_MONEY(
            value("select MONTANT from CLIENTREGIMPAYE where NREGLEMENT = 1 and LG = 1 and NREGLEMENTENCOURS = 2")
                .toDouble(),
            300);
        QCOMPARE_MONEY(imputation(), 0);
        QCOMPARE_MONEY(payment->unpaidItems().value(0, "RREGLE").toDouble(), 300);
        QCOMPARE_MONEY(payment->unpaidItems().value(0, "RESTE").toDouble(), 200);

        startPayment(7);
        QCOMPARE(payment->number(), 3);
        saveLine("Espèce", 400);
        QVERIFY(payment->regularise(0));
        // Payment 3 has 400 but spends only the 200 still owed, so 200 stays to allocate and the
        // item shows nothing left.
        QCOMPARE_MONEY(value("select MONTANT from CLIENTREGIMPAYE where NREGLEMENTENCOURS = 3").toDouble(), 200);
        QCOMPARE_MONEY(imputation(), 200);
        QCOMPARE_MONEY(payment->unpaidItems().value(0, "RESTE").toDouble(), 0);
        // Settled: a later payment no longer lists it.
        QVERIFY(payment->regularise(0));
        QCOMPARE_MONEY(imputation(), 200);
        startPayment(7);
        QCOMPARE(payment->unpaidItems().rowCount(), 0);
    }

    // Deleted from its list, a payment takes what it holds with it: the invoice it paid is
    // open again, its credit note free, the unpaid item it settled owed again, and the next
    // payment of its number starts empty. An unpaid item another payment settled stays.
    void deletedPaymentTakesWhatItHolds()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, DATELE, TOTAL, REFERENCECOM) values (1, 7, '2026-02-20', "
                   "150, 'AV-1')");
        base->exec("insert into CLIENTREG (NREGLEMENT, CLIENT, DATELE, IMPUTATION) values (1, 7, '2026-01-10', 0)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE) values (1, 1, 'Chq "
                   "77', 'Impayé', 500, 0)");
        startPayment(7);
        const int number = payment->number();
        saveLine("Chèque", 700, {{"ECHEANCE", QDate(2026, 4, 1)}});
        saveLine("Avoir", 150, {{"NUMEROAVOIR", "AV-1"}});
        mark({8});
        QVERIFY2(payment->allocate(), qPrintable(payment->lastError()));
        // The 700 + 150 = 850 paid covers invoice 8's 600 first; what is left then goes to the 500
        // unpaid item.
        QVERIFY2(payment->regularise(0), qPrintable(payment->lastError()));
        QCOMPARE_MONEY(regle(8), 600);

        // Payment 1 is now cited by the new payment's settlement row, so removing it is refused
        // with that message.
        QVERIFY(header().locate({"NREGLEMENT"}, {1}));
        QVERIFY(!header().remove());
        QCOMPARE(header().lastError(),
                 QStringLiteral("Suppression impossible : ce règlement est encore cité par 1 règlement d'impayé."));

        QVERIFY(header().locate({"NREGLEMENT"}, {number}));
        QVERIFY2(header().remove(), qPrintable(header().lastError()));
        QCOMPARE_MONEY(regle(8), 0);
        QVERIFY(value("select NUMREGLEMENT from CLIAVOIR where NAVOIR = 1").isNull());
        // Every table that holds rows under the payment's number must be empty for it afterwards.
        for (const char *held : {"CLIENTREGDETAIL where NREGLEMENT", "CLIENTREGFACT where NREGLEMENT",
                                 "CLIENTREGIMPAYE where NREGLEMENTENCOURS", "CLIENTREGMVT where NREGLEMENT"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1 = ?").arg(held), {number}), 0);

        startPayment(7);
        // The deleted number was the highest, so the next payment gets it again, starting with no
        // lines, no allocations and nothing to allocate.
        QCOMPARE(payment->number(), number);
        QCOMPARE(lines().rowCount(), 0);
        QCOMPARE(payment->allocations().rowCount(), 0);
        QCOMPARE_MONEY(imputation(), 0);
        QCOMPARE(payment->openInvoices().rowCount(), 1);
        QCOMPARE_MONEY(payment->unpaidItems().value(0, "RESTE").toDouble(), 500);
        QCOMPARE(payment->freeCreditNotes(), QStringList{"AV-1"});
    }

    // The copy is expected as line LG + 1, due 30 days later (31 March to 30 April), with the same
    // nature, piece number, holder, account code and amount. LIBELLECOMPTE comes back null and
    // REMISE 0.
    void duplicateShiftsTheDueDate()
    {
        invoice(8, QDate(2026, 1, 5), 600);
        startPayment(7);
        saveLine("Effet", 400,
                 {{"ECHEANCE", QDate(2026, 3, 31)},
                  {"NUMEROPIECE", "E-1"},
                  {"BANQUE", "STB"},
                  {"TITULAIRECHEQUE", "Sotudis"},
                  {"REMISE", 10.0},
                  {"LIBELLECOMPTE", "0401-22"},
                  {"COMPTE", "BT1"}});
        mark({8});
        QVERIFY(payment->allocate());
        // Read before duplicating, because the copy is looked up at the next line number.
        const int lg = lines().value("LG").toInt();
        QVERIFY2(payment->duplicateLine(30), qPrintable(payment->lastError()));
        QCOMPARE(lines().state(), Dataset::State::Browse);
        const QString copy = "select %1 from CLIENTREGDETAIL where NREGLEMENT = ? and LG = ?";
        const QVariantList key{payment->number(), lg + 1};
        QCOMPARE(value(copy.arg("ECHEANCE"), key).toDate(), QDate(2026, 4, 30));
        QCOMPARE(value(copy.arg("NATURE"), key).toString().trimmed(), QStringLiteral("Effet"));
        QCOMPARE(value(copy.arg("NUMEROPIECE"), key).toString(), QStringLiteral("E-1"));
        QCOMPARE(value(copy.arg("TITULAIRECHEQUE"), key).toString().trimmed(), QStringLiteral("Sotudis"));
        QCOMPARE(value(copy.arg("COMPTE"), key).toString().trimmed(), QStringLiteral("BT1"));
        QVERIFY(value(copy.arg("LIBELLECOMPTE"), key).isNull());
        QCOMPARE_MONEY(value(copy.arg("MOTANT"), key).toDouble(), 400);
        QCOMPARE_MONEY(value(copy.arg("REMISE"), key).toDouble(), 0);
        // The copy adds to what is left, and the allocation made stays.
        QCOMPARE_MONEY(imputation(), 400 + 400 + 10);
        QCOMPARE(count("select count(*) from CLIENTREGFACT"), 1);
    }

    // Two failures: a line without a due date gives an error naming "échéance", and a next line
    // number already taken by a second line gives the duplicate key message for NREGLEMENT 1, LG
    // 2.
    void duplicateFailures_data()
    {
        QTest::addColumn<bool>("dueDate");
        QTest::addColumn<bool>("nextUsed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no due date") << false << false << "échéance";
        QTest::newRow("number used")
            << true << true << "La clé (NREGLEMENT 1, LG 2) existe déjà dans les lignes de règlements clients.";
    }
    void duplicateFailures()
    {
        QFETCH(bool, dueDate);
        QFETCH(bool, nextUsed);
        QFETCH(QString, message);
        startPayment(7);
        saveLine("Chèque", 100, dueDate ? QVariantMap{{"ECHEANCE", QDate(2026, 4, 1)}} : QVariantMap{});
        if (nextUsed)
            saveLine("Chèque", 200, {{"ECHEANCE", QDate(2026, 5, 1)}});
        QVERIFY(lines().first());
        const int saved = count("select count(*) from CLIENTREGDETAIL");
        QVERIFY(!payment->duplicateLine(30));
        QVERIFY2(payment->lastError().contains(message), qPrintable(payment->lastError()));
        // After a failure the lines dataset is left in Insert holding the first line's values,
        // nothing new is stored, and the amount to allocate stays at 100 or 100 + 200 = 300.
        QCOMPARE(lines().state(), Dataset::State::Insert);
        QCOMPARE(lines().value("PIECE").toString(), QStringLiteral("Chèque 100"));
        QCOMPARE(count("select count(*) from CLIENTREGDETAIL"), saved);
        QCOMPARE_MONEY(imputation(), nextUsed ? 300 : 100);
    }

    void totalsFromTheSavedLines()
    {
        startPayment(7);
        saveLine("Espèce", 120, {{"REMISE", 3.5}});
        saveLine("Virement", 80, {{"DTVIREMENT", today}});
        // The stored totals are zeroed behind the object and the header reloaded, so computeTotals
        // must rebuild them from the saved lines: 120 + 80 = 200 paid and 3.5 discount.
        base->exec("update CLIENTREG set TOTALREG = 0, TOTALREMISE = 0");
        QVERIFY(header().refresh());
        QVERIFY(payment->computeTotals());
        QVERIFY(payment->saveHeader());
        QCOMPARE_MONEY(value("select TOTALREG from CLIENTREG").toDouble(), 200);
        QCOMPARE_MONEY(value("select TOTALREMISE from CLIENTREG").toDouble(), 3.5);
    }
};

// Generates main, which runs each private slot in turn with init before it and cleanup after it.
QTEST_MAIN(TestReglementClient)
#include "tst_reglementclient.moc"
