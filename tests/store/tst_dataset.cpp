/*
 * Runs the shared Dataset against a new TestDatabase for each test. init inserts three customers
 * and opens a list ordered by code, with CLIENT as both key and required field. Each slot drives
 * append, edit, post, cancel, locate, refresh or remove, then checks the dataset's state and what
 * the database itself returns. Failures show up as post or remove returning false, with lastError
 * holding the message and the state left as it was. The long-list slots add customers 4 to 1000
 * and compare a dataset that reads rows on demand against the same query read whole by codesOf.
 */
#include "Dataset.h"
#include "EngineRefusal.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

// The shared dataset: its editing cycle, navigation, and what it does on failure.
class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // The three-customer list each slot works on, built again by init for every test function and
    // every data row.
    std::unique_ptr<Dataset> clients;

    // REPORT is written as 0 for each customer added here; the code given is the key and the order
    // of the list init opens.
    void addClient(int code, const QString &name)
    {
        base->exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (?, ?, 0)", {code, name});
    }

    // Customers 4 to 1000, a third of them without a representative.
    void addManyClients()
    {
        // One statement runs the whole loop in the database. mod(i, 3) gives null for codes
        // divisible by 3, 'R1' for remainder 1 and 'R2' otherwise. So the R1-filtered list holds
        // codes 4, 7, ... 1000, and code 900, which has no representative, is not in it.
        base->exec("execute block as declare i integer = 4; begin while (i <= 1000) do begin "
                   "insert into CLIENT (CLIENT, IDENTITE, REPORT, REPRESENTANT) values (:i, 'Client ' || :i, 0, "
                   "case mod(:i, 3) when 0 then null when 1 then 'R1' else 'R2' end); i = i + 1; end end");
    }

    // Returns an unopened dataset over the given query with CLIENT as key; rep is set to R1
    // whether or not the query uses :rep.
    std::unique_ptr<Dataset> longList(const QString &sql)
    {
        auto d = std::make_unique<Dataset>("Iclient", base->module().session());
        d->setSql(sql);
        d->setTable("CLIENT", {"CLIENT"});
        d->setParam("rep", "R1");
        return d;
    }

    // The customers' codes in the list's order, every row read.
    QList<int> codesOf(const QString &sql)
    {
        // This dataset is read to its end with fetchAll, so its rows give the reference order that
        // the on-demand datasets must reproduce row for row.
        const auto all = longList(sql);
        all->open();
        all->fetchAll();
        QList<int> codes;
        for (int row = 0; row < all->rowCount(); ++row)
            codes << all->value(row, "CLIENT").toInt();
        return codes;
    }

private slots:
    void init()
    {
        // Each test gets its own TestDatabase, customers and dataset, so writes in one slot are
        // not seen by the next.
        base = std::make_unique<TestDatabase>();
        addClient(1, "Dar d'Or");
        addClient(2, "Sotudis");
        addClient(3, "Médina Import");
        clients = std::make_unique<Dataset>("Iclient", base->module().session());
        clients->setSql("select * from CLIENT order by client");
        clients->setTable("CLIENT", {"CLIENT"});
        // Makes post refuse a row whose CLIENT was never set, which requiredFieldKeepsTheRecord
        // relies on.
        clients->setRequired({"CLIENT"});
        // Every slot assumes an open list positioned on its rows; the dataset's error text is
        // printed if opening fails.
        QVERIFY2(clients->open(), qPrintable(clients->lastError()));
    }
    void cleanup()
    {
        // The dataset is released first, while the database its session comes from still exists.
        clients.reset();
        base.reset();
    }

    void fixedWidthTextHasNoPadding()
    {
        // IDENTITE comes back exactly as inserted with no trailing blanks, whereas the direct
        // base->value reads elsewhere trim it themselves.
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Dar d'Or"));
        QCOMPARE(clients->rowCount(), 3);
    }

    void insertPostsDurably()
    {
        // Two signals are expected: one when append moves Browse to Insert, one when post moves
        // Insert back to Browse.
        QSignalSpy states(clients.get(), &Dataset::stateChanged);
        QVERIFY(clients->append());
        QCOMPARE(clients->state(), Dataset::State::Insert);
        clients->setValue("CLIENT", 4);
        clients->setValue("IDENTITE", "Nouveau");
        QVERIFY2(clients->post(), qPrintable(clients->lastError()));
        QCOMPARE(clients->state(), Dataset::State::Browse);
        QCOMPARE(states.count(), 2);
        // Committed: another connection sees it at once.
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 4").toString().trimmed(), QStringLiteral("Nouveau"));
    }

    void cancelRestoresTheValues()
    {
        QVERIFY(clients->edit());
        clients->setValue("IDENTITE", "Changé");
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Changé"));
        // cancel on an edit brings back the values read from the database, undoing setValue.
        clients->cancel();
        QCOMPARE(clients->state(), Dataset::State::Browse);
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Dar d'Or"));

        // append adds the new row to the list at once, so the count goes from 3 to 4, and cancel
        // takes it out again.
        QVERIFY(clients->append());
        QCOMPARE(clients->rowCount(), 4);
        clients->cancel();
        QCOMPARE(clients->rowCount(), 3);
    }

    void keyChangeRewritesTheRow()
    {
        // The row is found by its old key 2. Posting CLIENT 20 must rewrite that row rather than
        // add a second one, so code 2 disappears and code 20 carries the name Sotudis.
        QVERIFY(clients->locate({"CLIENT"}, {2}));
        QVERIFY(clients->edit());
        clients->setValue("CLIENT", 20);
        QVERIFY2(clients->post(), qPrintable(clients->lastError()));
        QCOMPARE(base->value("select count(*) from CLIENT where CLIENT = 2").toInt(), 0);
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 20").toString().trimmed(), QStringLiteral("Sotudis"));
    }

    void refreshKeepsTheRowAndSeesOthers()
    {
        QVERIFY(clients->locate({"CLIENT"}, {3}));
        // Code 0 sorts before every other customer. After refresh, customer 3 is still current but
        // has moved from row 2 to row 3, out of 4 rows.
        base->exec("insert into CLIENT (CLIENT, IDENTITE) values (0, 'Premier')");
        QVERIFY(clients->refresh());
        QCOMPARE(clients->rowCount(), 4);
        QCOMPARE(clients->value("CLIENT").toInt(), 3);
        QCOMPARE(clients->currentRow(), 3);
    }

    // The current row is read again: its new values show and the list keeps its place; a
    // list the key cannot address is read again whole.
    void refreshRowReadsTheCurrentRow()
    {
        // In code order customer 2 is row 1, and refreshRow must leave it there.
        QVERIFY(clients->locate({"CLIENT"}, {2}));
        QSignalSpy changed(clients.get(), &Dataset::rowChanged);
        base->exec("update CLIENT set IDENTITE = 'Sotudis SA' where CLIENT = 2");
        QVERIFY(clients->refreshRow());
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Sotudis SA"));
        QCOMPARE(clients->currentRow(), 1);
        QCOMPARE(changed.count(), 1);

        // Without customer 1 and ordered by name, the list is Médina Import then Sotudis SA.
        // Renaming customer 3 to a name that sorts after Sotudis SA changes the order, so the
        // renamed row must be found at row 1 after the re-read.
        clients->setSql("select * from CLIENT where CLIENT > 1 order by IDENTITE");
        QVERIFY(clients->open());
        base->exec("update CLIENT set IDENTITE = 'Zitouna Import' where CLIENT = 3");
        QVERIFY(clients->refreshRow());
        QCOMPARE(clients->value(1, "IDENTITE").toString(), QStringLiteral("Zitouna Import"));
    }

    void locateIgnoresCaseAndTrailingBlanks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("client");
        // Each data row gives the fields, the values sought and the expected customer code, with
        // -1 for none; 'Sotu' shows that a prefix alone is not a match.
        QTest::newRow("case") << QStringList{"IDENTITE"} << QVariantList{"SOTUDIS"} << 2;
        QTest::newRow("blanks") << QStringList{"IDENTITE"} << QVariantList{"Dar d'Or   "} << 1;
        QTest::newRow("accents and case") << QStringList{"IDENTITE"} << QVariantList{"médina import"} << 3;
        QTest::newRow("several fields") << QStringList{"CLIENT", "IDENTITE"} << QVariantList{3, "Médina Import"} << 3;
        QTest::newRow("no match") << QStringList{"IDENTITE"} << QVariantList{"Sotu"} << -1;
    }

    void locateIgnoresCaseAndTrailingBlanks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, client);
        // locate must succeed exactly when a customer is expected, and then that customer must be
        // the current row.
        QCOMPARE(clients->locate(fields, values), client > 0);
        if (client > 0)
            QCOMPARE(clients->value("CLIENT").toInt(), client);
    }

    void requiredFieldKeepsTheRecord()
    {
        QVERIFY(clients->append());
        clients->setValue("IDENTITE", "Sans code");
        // CLIENT was never set, so the required-field check refuses before anything is written.
        // The row stays in Insert and can still be completed and posted.
        QVERIFY(!clients->post());
        QCOMPARE(clients->lastError(), QStringLiteral("« CLIENT » est obligatoire."));
        QCOMPARE(clients->state(), Dataset::State::Insert);
        clients->setValue("CLIENT", 9);
        QVERIFY2(clients->post(), qPrintable(clients->lastError()));
    }

    void refusedPostKeepsTheRecordAndTheMessage()
    {
        QVERIFY(clients->append());
        // Code 1 already exists, so the insert hits the primary key. lastError carries a readable
        // message plus a detail naming PK_CLIENT, which EngineRefusal splits apart.
        clients->setValue("CLIENT", 1);
        clients->setValue("IDENTITE", "Doublon");
        QVERIFY(!clients->post());
        QCOMPARE(EngineRefusal::withoutDetail(clients->lastError()),
                 QStringLiteral("Le numéro 1 existe déjà dans les clients."));
        QVERIFY2(EngineRefusal::detail(clients->lastError()).contains("PK_CLIENT"), qPrintable(clients->lastError()));
        QCOMPARE(clients->state(), Dataset::State::Insert);
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Doublon"));
        clients->setValue("CLIENT", 5);
        QVERIFY2(clients->post(), qPrintable(clients->lastError()));
        // The three original customers plus code 5 make 4: the refused attempt left no row behind.
        QCOMPARE(base->value("select count(*) from CLIENT").toInt(), 4);
    }

    void updateOfARowGoneElsewhereIsReported()
    {
        QVERIFY(clients->edit());
        // Another connection deletes the row being edited, so the update finds nothing to change.
        // post must fail and leave the dataset in Edit.
        base->exec("delete from CLIENT where CLIENT = 1");
        clients->setValue("IDENTITE", "Perdu ?");
        QVERIFY(!clients->post());
        QCOMPARE(clients->state(), Dataset::State::Edit);
    }

    void deleteKeepsAPositionAndFailureLeavesTheRow()
    {
        QVERIFY(clients->locate({"CLIENT"}, {3}));
        // Customer 3 is the last row, so removing it makes the row before it, customer 2, current.
        QVERIFY(clients->remove());
        QCOMPARE(clients->rowCount(), 2);
        QCOMPARE(clients->value("CLIENT").toInt(), 2);

        // A BeforeDelete rule that throws StoreError stops the delete. remove returns false with
        // the exception's text, and both remaining rows stay in the table.
        clients->addRule(Dataset::Event::BeforeDelete, [](Dataset &) { throw StoreError("refusé"); });
        QVERIFY(!clients->remove());
        QCOMPARE(clients->lastError(), QStringLiteral("refusé"));
        QCOMPARE(base->value("select count(*) from CLIENT").toInt(), 2);
    }

    void rulesAndCalculatedValues()
    {
        // The AfterInsert rule runs during append, so the new row's REPORT is 0 before anything is
        // typed.
        clients->addRule(Dataset::Event::AfterInsert, [](Dataset &d) { d.setValue("REPORT", 0); });
        // The value is computed for a given row from that row's own fields, so it reflects
        // setValue on an unposted row: 7 and Sept give '7 - Sept'.
        clients->addCalculated("LIBELLE", [](const Dataset &d, int row) {
            return QString("%1 - %2").arg(d.value(row, "CLIENT").toInt()).arg(d.value(row, "IDENTITE").toString());
        });
        QVERIFY(clients->refresh());
        QCOMPARE(clients->value("LIBELLE").toString(), QStringLiteral("1 - Dar d'Or"));
        QVERIFY(clients->append());
        QCOMPARE(clients->value("REPORT").toDouble(), 0.0);
        clients->setValue("CLIENT", 7);
        clients->setValue("IDENTITE", "Sept");
        QCOMPARE(clients->value("LIBELLE").toString(), QStringLiteral("7 - Sept"));
    }

    void parametersAndReplacedText()
    {
        // The prefix is bound as a parameter, so the quote in Dar d'% needs no escaping; only
        // customer 1 matches.
        clients->setSql("select * from CLIENT where IDENTITE like :prefix order by IDENTITE desc");
        clients->setParam("prefix", "Dar d'%");
        QVERIFY2(clients->open(), qPrintable(clients->lastError()));
        QCOMPARE(clients->rowCount(), 1);
        // With % all three customers match, and descending name order puts Sotudis first.
        clients->setParam("prefix", "%");
        QVERIFY(clients->open());
        QCOMPARE(clients->value("IDENTITE").toString(), QStringLiteral("Sotudis"));
    }

    void lookups()
    {
        // Only customer 2 gets representative R1, so customer 1's looked-up NOM is null.
        base->exec("insert into REPRESENTANT (CODE, NOMPRENOM) values ('R1', 'Ali Ben Salah')");
        base->exec("update CLIENT set REPRESENTANT = 'R1' where CLIENT = 2");
        Dataset representants("irepresentant", base->module().session());
        representants.setSql("select * from REPRESENTANT order by code");
        QVERIFY(representants.open());
        // For each client row, NOM takes NOMPRENOM from the representants row whose CODE equals
        // the client's REPRESENTANT.
        clients->addLookup("NOM", "REPRESENTANT", representants, "CODE", "NOMPRENOM");
        QVERIFY(clients->refresh());
        QCOMPARE(clients->value(1, "NOM").toString(), QStringLiteral("Ali Ben Salah"));
        QVERIFY(clients->value(0, "NOM").isNull());
    }

    // A row far down a long list is found and kept by asking the database for its place:
    // the result must be the one of reading every row, whatever the order and filter.
    void farRowsOfALongList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("values");
        // IDENTITE is 'Client <code>' and the expected row is found case-insensitively, so 'CLIENT
        // 900' names customer 900.
        QTest::newRow("by name") << "select * from CLIENT order by client" << QStringList{"IDENTITE"}
                                 << QVariantList{"CLIENT 900"};
        QTest::newRow("descending") << "select * from CLIENT order by client desc" << QStringList{"IDENTITE"}
                                    << QVariantList{"Client 90"};
        QTest::newRow("filtered") << "select * from CLIENT where REPRESENTANT = :rep order by client"
                                  << QStringList{"CLIENT"} << QVariantList{900};
        // The expected row comes from scanning every row, so it holds whatever place the engine
        // gives to null representatives.
        QTest::newRow("two columns, empty values first") << "select * from CLIENT order by REPRESENTANT desc, CLIENT"
                                                         << QStringList{"IDENTITE"} << QVariantList{"client 999"};
        // Ordered by name alone, text order puts 'Client 1000' before 'Client 4', so a row's place
        // is not given by its key.
        QTest::newRow("order without the key")
            << "select * from CLIENT order by IDENTITE" << QStringList{"CLIENT"} << QVariantList{700};
        // No customer 5000 exists, so locate must fail and the slot ends there.
        QTest::newRow("no match") << "select * from CLIENT order by client" << QStringList{"IDENTITE"}
                                  << QVariantList{"Client 5000"};
    }

    void farRowsOfALongList()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, values);
        // Added before codesOf, so the reference order and every dataset below see the same 1000
        // customers.
        addManyClients();
        const QList<int> codes = codesOf(sql);
        const auto all = longList(sql);
        QVERIFY(all->open());
        all->fetchAll();
        // The first row matching case-insensitively on the first field, or -1 when none does.
        int expected = -1;
        for (int row = 0; row < all->rowCount() && expected < 0; ++row)
            if (all->value(row, fields[0]).toString().compare(values[0].toString(), Qt::CaseInsensitive) == 0)
                expected = row;

        const auto sought = longList(sql);
        QVERIFY(sought->open());
        // This dataset has only been opened, not read to its end, yet locate must land on the same
        // row as the full scan.
        QCOMPARE(sought->locate(fields, values), expected >= 0);
        if (expected < 0)
            return;
        QCOMPARE(sought->currentRow(), expected);
        QCOMPARE(sought->value("CLIENT").toInt(), codes[expected]);
        // A calculated value is found among the rows passed over.
        sought->addCalculated("DOUBLE", [](const Dataset &d, int row) { return d.value(row, "CLIENT").toInt() * 2; });
        // expected / 3 lies among the rows locate passed over. For customer 900 in code order,
        // expected is 899, so find must return row 299, customer 300, whose DOUBLE is 600.
        QCOMPARE(sought->find({"DOUBLE"}, {codes[expected / 3] * 2}), expected / 3);
        // The rows passed over, read when asked for, and the one after it.
        for (int row : {expected / 2, expected - 1})
            QCOMPARE(sought->value(row, "CLIENT").toInt(), codes[row]);
        // Skipped when the match is the last row, because next has nowhere to go.
        if (expected + 1 < codes.size()) {
            QVERIFY(sought->next());
            QCOMPARE(sought->value("CLIENT").toInt(), codes[expected + 1]);
        }
        QVERIFY(sought->setCurrentRow(expected / 3));
        QCOMPARE(sought->value("CLIENT").toInt(), codes[expected / 3]);
        // last reaches the end, so rowCount must then equal the full count from codesOf.
        sought->last();
        QCOMPARE(sought->rowCount(), codes.size());
        QCOMPARE(sought->value("CLIENT").toInt(), codes.last());

        QVERIFY(sought->setCurrentRow(expected));
        // Deleting the list's first customer moves every later row up one place, so after refresh
        // the same customer sits at expected - 1.
        base->exec("delete from CLIENT where CLIENT = ?", {codes[0]});
        QVERIFY(sought->refresh());
        QCOMPARE(sought->currentRow(), expected - 1);
        QCOMPARE(sought->value("CLIENT").toInt(), codes[expected]);
    }

    // A long list opened at its end holds the rows around its last one; scrolling up reads
    // the others, in the list's order, and editing and locating behave as on a list read
    // row by row. A list whose order is not keyed is read to its end.
    void endOfALongList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("keyed");
        QTest::newRow("by key") << "select * from CLIENT order by client" << true;
        QTest::newRow("descending") << "select * from CLIENT order by client desc" << true;
        QTest::newRow("filtered") << "select * from CLIENT where REPRESENTANT = :rep order by client" << true;
        QTest::newRow("two columns, empty values first")
            << "select * from CLIENT order by REPRESENTANT, CLIENT desc" << true;
        QTest::newRow("order without the key") << "select * from CLIENT order by IDENTITE" << false;
    }

    void endOfALongList()
    {
        QFETCH(QString, sql);
        QFETCH(bool, keyed);
        addManyClients();
        const QList<int> codes = codesOf(sql);

        const auto atEnd = longList(sql);
        QVERIFY(atEnd->open());
        // last on a list that has only been opened must reach the true final row.
        QVERIFY(atEnd->last());
        QCOMPARE(atEnd->rowCount(), codes.size());
        QCOMPARE(atEnd->currentRow(), codes.size() - 1);
        QCOMPARE(atEnd->value("CLIENT").toInt(), codes.last());
        QVERIFY(!atEnd->canFetchMore());
        // A list ordered on the key holds at most 2 * 64 rows after jumping to its end. Ordered by
        // IDENTITE alone, it had to read every row.
        if (keyed)
            QVERIFY2(atEnd->heldRowCount() <= 2 * 64, qPrintable(QString::number(atEnd->heldRowCount())));
        else
            QCOMPARE(atEnd->heldRowCount(), codes.size());
        // Walking up from the end, each row is read on demand and must match the reference order.
        for (int row = codes.size() - 1; row >= 0; --row)
            QCOMPARE(atEnd->value(row, "CLIENT").toInt(), codes[row]);
        // At the last row next fails, and prior moves to the row before it.
        QVERIFY(!atEnd->next());
        QVERIFY(atEnd->prior());
        QCOMPARE(atEnd->value("CLIENT").toInt(), codes[codes.size() - 2]);

        // Editing the last row, locating a row above it, and a new row after it.
        QVERIFY(atEnd->last());
        QVERIFY(atEnd->edit());
        atEnd->setValue("IDENTITE", "Dernier");
        QVERIFY2(atEnd->post(), qPrintable(atEnd->lastError()));
        QCOMPARE(base->value("select trim(IDENTITE) from CLIENT where CLIENT = ?", {codes.last()}).toString(),
                 QStringLiteral("Dernier"));
        // The middle customer must be found at its place in the full list, even though the list
        // held only rows near its end.
        QVERIFY(atEnd->locate({"CLIENT"}, {codes[codes.size() / 2]}));
        QCOMPARE(atEnd->currentRow(), codes.size() / 2);
        // The posted row becomes current, and the former last row keeps its index codes.size() -
        // 1.
        QVERIFY(atEnd->append());
        atEnd->setValue("CLIENT", 5000);
        atEnd->setValue("REPORT", 0);
        QVERIFY2(atEnd->post(), qPrintable(atEnd->lastError()));
        QCOMPARE(atEnd->value("CLIENT").toInt(), 5000);
        QCOMPARE(atEnd->value(codes.size() - 1, "CLIENT").toInt(), codes.last());
    }

    void datesWithoutTime()
    {
        // DATEREPORT must come back as a QDate, not a date-time, with the same day.
        base->exec("update CLIENT set DATEREPORT = ? where CLIENT = 1", {QDate(2026, 1, 31)});
        QVERIFY(clients->refresh());
        QCOMPARE(clients->value("DATEREPORT").typeId(), QMetaType::QDate);
        QCOMPARE(clients->value("DATEREPORT").toDate(), QDate(2026, 1, 31));
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
