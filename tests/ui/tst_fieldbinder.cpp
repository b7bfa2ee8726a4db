/*
 * Tests that FieldBinder and DatasetModel keep edit widgets and a grid on one record of the same
 * Dataset. init builds a fresh TestDatabase with two CLIENT rows and opens the module's Iclient
 * dataset. DatasetModel shows it in a QTableView, and follow() makes the grid's current row move
 * the dataset. Typing into a bound widget puts the dataset in Edit and shows in the grid at once;
 * cancel() restores the record and post() writes it to the table.
 */
#include "Dataset.h"
#include "DatasetModel.h"
#include "FieldBinder.h"
#include "TestDatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// Edit widgets and grids on one dataset always show the same record.
class TestFieldBinder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Points into the module owned by base, so it is only usable between init and cleanup, which
    // destroys the database.
    Dataset *clients = nullptr;

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        // The doubled quote is the SQL escape for Dar d'Or. The date is passed as a bound
        // parameter for the placeholder.
        base->exec("insert into CLIENT (CLIENT, IDENTITE, DATEREPORT) values (1, 'Dar d''Or', ?)", {QDate(2026, 1, 1)});
        base->exec("insert into CLIENT (CLIENT, IDENTITE) values (2, 'Sotudis')");
        clients = &base->module().datasets()["Iclient"];
        QVERIFY(clients->open());
    }
    void cleanup() { base.reset(); }

    void widgetsFollowTheGridAndWriteTheRecord()
    {
        // Only two columns are shown: CLIENT under Code and IDENTITE under Raison Sociale.
        DatasetModel model(*clients, {{"CLIENT", "Code"}, {"IDENTITE", "Raison Sociale"}});
        QTableView grid;
        grid.setModel(&model);
        // Without follow(), changing the grid's current row would leave the bound widgets on the
        // first client.
        model.follow(grid.selectionModel());
        QLineEdit name;
        QDateEdit date;
        FieldBinder binder(*clients);
        binder.bind(&name, "IDENTITE");
        binder.bind(&date, "DATEREPORT");
        // Binding alone fills the widgets from the current record, the first client.
        QCOMPARE(name.text(), QStringLiteral("Dar d'Or"));
        QCOMPARE(date.date(), QDate(2026, 1, 1));

        // Row 1 is the second client, so the name field must switch to Sotudis.
        grid.setCurrentIndex(model.index(1, 1));
        QCOMPARE(name.text(), QStringLiteral("Sotudis"));

        QTest::keyClicks(&name, " SA");
        // The keystrokes put the dataset in Edit, and the grid already shows the unposted name.
        QCOMPARE(clients->state(), Dataset::State::Edit);
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Sotudis SA"));
        clients->cancel();
        QCOMPARE(name.text(), QStringLiteral("Sotudis"));

        // The text is set without keystrokes, and post() must still write it. The value read back
        // is trimmed, so trailing blanks returned by the database do not fail the check.
        name.setText("Sotudis Tunisie");
        QVERIFY(clients->post());
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 2").toString().trimmed(),
                 QStringLiteral("Sotudis Tunisie"));
    }

    // Clearing a bound line edit must store null in the field, not an empty string.
    void emptyTextIsNoValue()
    {
        QLineEdit address;
        FieldBinder binder(*clients);
        binder.bind(&address, "ADRESSE");
        QVERIFY(clients->edit());
        address.setText("x");
        address.clear();
        QVERIFY(clients->value("ADRESSE").isNull());
    }
};

QTEST_MAIN(TestFieldBinder)
#include "tst_fieldbinder.moc"
