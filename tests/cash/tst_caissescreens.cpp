/*
 * Tests the register and expense-type datasets and the cash screens built by CaisseScreens. init
 * fixes today's date and seeds two registers and two expense types. It also adds exactly one row
 * in each referencing table that names "Caisse principale" or "Carburant", then starts recording
 * messages. cleanup undoes these steps in reverse order. The tests cover the following behaviour:
 * renames propagate to referencing rows, deletion is refused while a name is still in use, an
 * unused register is deleted, lists open on their own SQL, and new fundings get default values.
 * They also check that a missing right blocks the expense-types button, and that a type added from
 * the expense screen becomes selectable.
 */
#include "CaisseScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

// Registers and expense types are named by other rows: renames carry, deletions of names
// still in use are refused. The expense screen reaches the types list.
using namespace WidgetTesting;

class TestCaisseScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Collects the texts of the messages shown while recording is on, so tests can compare them
    // exactly.
    MessageRecorder messages;

    Dataset &dataset(const char *name) { return base->module().datasets()[name]; }
    // Returns the first value of the query as an int, which suits count(*) queries.
    int count(const QString &sql) { return base->value(sql).toInt(); }
    // Rows whose "TABLE.COLUMN" holds the name.
    int naming(const QString &column, const QString &name)
    {
        // "DEPENSE.CODE_CAISSE" splits into table DEPENSE and column CODE_CAISSE. Both are spliced
        // into the SQL text, and only the name is bound as a parameter.
        const QStringList parts = column.split('.');
        return base->value(QStringLiteral("select count(*) from %1 where %2 = ?").arg(parts[0], parts[1]), {name})
            .toInt();
    }

private slots:
    void init()
    {
        // A fixed today lets newFundingStartsAtZeroToday compare the default date with 10/03/2026.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CAISSE (LIBELLE) values ('Caisse principale')");
        base->exec("insert into CAISSE (LIBELLE) values ('Caisse vide')");
        base->exec("insert into TYPE_DEPENSE (LIBELLE) values ('Carburant')");
        base->exec("insert into TYPE_DEPENSE (LIBELLE) values ('Loyer')");
        // Each of these rows gives one namedBy column exactly one row holding the name. This is
        // why the rename test expects a count of 1 on the new name and 0 on the old one.
        base->exec("insert into DEPENSE (LG, CODE_CAISSE, TYPE_DEPENSE, MONTANT) values (1, 'Caisse principale', "
                   "'Carburant', 180)");
        base->exec("insert into ALIMENTATION_CAISSE (LG, CODE_CAISSE, MONTANT) values (1, 'Caisse principale', 1500)");
        base->exec("insert into EMISSION_CHEQUE (LG, CODE_COMPTE, DATE_EMISSION, TYPEDEPENSE) values (1, 'BIAT', "
                   "'2026-03-01', 'Carburant')");
        base->exec("insert into EMISSION_EFFET (LG, CODE_COMPTE, TYPEDEPENSE) values (1, 'BIAT', 'Carburant')");
        base->exec("insert into ENGAGEMENTS (LG, TYPEDEPENSE) values (1, 'Carburant')");
        base->exec("insert into FRSFACTURE (NFACTURE, TYPEDEPENSE) values (1, 'Carburant')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        Clock::setToday({});
    }

    void renameCarriesToTheRowsNamingIt_data()
    {
        QTest::addColumn<QString>("datasetName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("namedBy");
        // Each row gives the dataset to act on, the name its current row holds, and every
        // "TABLE.COLUMN" that refers to that name.
        QTest::newRow("register") << "ICaisse"
                                  << "Caisse principale"
                                  << QStringList{"DEPENSE.CODE_CAISSE", "ALIMENTATION_CAISSE.CODE_CAISSE"};
        QTest::newRow("expense type") << "ItypeDepense"
                                      << "Carburant"
                                      << QStringList{"DEPENSE.TYPE_DEPENSE", "EMISSION_CHEQUE.TYPEDEPENSE",
                                                     "EMISSION_EFFET.TYPEDEPENSE", "ENGAGEMENTS.TYPEDEPENSE",
                                                     "FRSFACTURE.TYPEDEPENSE"};
    }
    void renameCarriesToTheRowsNamingIt()
    {
        QFETCH(QString, datasetName);
        QFETCH(QString, name);
        QFETCH(QStringList, namedBy);
        Dataset &named = base->module().datasets()[datasetName];
        QVERIFY(named.open());
        QVERIFY(named.locate({"LIBELLE"}, {name}));

        // Still named: nothing is deleted, and the message says what names it.
        QVERIFY(!named.remove());
        QVERIFY2(named.lastError().contains("suppression impossible") && named.lastError().contains(name),
                 qPrintable(named.lastError()));

        QVERIFY(named.edit());
        named.setValue("LIBELLE", "Renommé");
        QVERIFY2(named.post(), qPrintable(named.lastError()));
        for (const QString &column : namedBy) {
            // After the rename, every referencing column must hold the new name and none may keep
            // the old one.
            QCOMPARE(naming(column, "Renommé"), 1);
            QCOMPARE(naming(column, name), 0);
        }

        // A rename onto an existing name is refused as a whole.
        QVERIFY(named.edit());
        // A register is moved onto "Caisse vide" and a type onto "Loyer", both of which already
        // exist.
        named.setValue("LIBELLE", datasetName == "ICaisse" ? "Caisse vide" : "Loyer");
        QVERIFY(!named.post());
        QVERIFY2(named.lastError().endsWith("existe déjà."), qPrintable(named.lastError()));
        // The refused post must leave the earlier rename in place in the referencing rows, as
        // checked through the first column.
        named.cancel();
        QCOMPARE(naming(namedBy[0], "Renommé"), 1);
    }

    void unusedRegisterIsDeleted()
    {
        std::unique_ptr<QWidget> list(CaisseScreens::createRegisters(base->module()));
        Dataset &caisses = dataset("ICaisse");
        QVERIFY(caisses.locate({"LIBELLE"}, {"Caisse vide"}));
        // "Caisse vide" is named by no seeded row, so deleting it succeeds and the table goes from
        // 2 rows to 1.
        static_cast<ListScreen *>(list.get())->supprimer();
        QCOMPARE(count("select count(*) from CAISSE"), 1);
    }

    void listsOpenOnTheirInitialOrder()
    {
        Dataset &depenses = dataset("idepense");
        // This filter matches no row. Building the screen must replace it with the list's own
        // ordered SQL, which finds the single seeded expense.
        depenses.setSql("select * from DEPENSE where LG = 99");
        std::unique_ptr<QWidget> list(CaisseScreens::createExpenses(base->module()));
        QCOMPARE(depenses.sql(), QStringLiteral("select * from DEPENSE Order by LG"));
        QCOMPARE(depenses.rowCount(), 1);
    }

    void newFundingStartsAtZeroToday()
    {
        std::unique_ptr<QWidget> list(CaisseScreens::createFundings(base->module()));
        Dataset &fundings = dataset("Ialimentationcaisse");
        QVERIFY(fundings.append());
        // One funding with LG 1 is seeded, so the new row gets LG 2.
        QCOMPARE(fundings.value("LG").toInt(), 2);
        QCOMPARE(fundings.value("MONTANT").toDouble(), 0.0);
        QCOMPARE(fundings.value("DATE_ALIMENTATION").toDate(), QDate(2026, 3, 10));
        // The register lookup on the edit screen offers both seeded registers in this order.
        TFrmalimentationCaisseMAj screen(base->module());
        QCOMPARE(qobject_cast<LookupCombo *>(screen.fieldWidget("CODE_CAISSE"))->values(),
                 (QStringList{"Caisse principale", "Caisse vide"}));
        fundings.cancel();
    }

    // A clerk granted the expenses but not their types cannot reach the types from an
    // expense: the button is disabled, a click reaching it is refused, nothing opens.
    void typesNeedTheirOwnRight()
    {
        // The granted rights leave out "Type de Dépenses", which the types button needs.
        base->module().droits.attribuer({"Liste des Fournisseurs", "Dépenses"});
        std::unique_ptr<QWidget> list(CaisseScreens::createExpenses(base->module()));
        QVERIFY(dataset("idepense").append());
        TFrmDepenseMAJ screen(base->module());
        QPushButton *types = nullptr;
        for (QPushButton *button : screen.findChildren<QPushButton *>())
            if (button->text() == "Types de Dépenses")
                types = button;
        QVERIFY(types);
        QVERIFY(!types->isEnabled());
        bool opened = false;
        // If the click ever opened a modal, this single-shot timer would note it and close it so
        // the test could not hang. The timer is stopped once the click returns.
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [&opened] {
            if (QWidget *holder = QApplication::activeModalWidget()) {
                opened = true;
                holder->close();
            }
        });
        closer.start(50);
        emit types->clicked();
        closer.stop();
        QVERIFY(!opened);
        // Exactly one refusal message is recorded, naming the missing right.
        QCOMPARE(messages.texts, QStringList{"Vous n'avez pas le droit « Type de Dépenses »."});

        // Granting the right enables the button on the screen that is already open.
        base->module().droits.attribuer({"Dépenses", "Type de Dépenses"});
        QVERIFY(types->isEnabled());
        // Drops the row appended by this test.
        dataset("idepense").cancel();
    }

    void typesAddedFromTheExpenseAreSelectable()
    {
        std::unique_ptr<QWidget> list(CaisseScreens::createExpenses(base->module()));
        QVERIFY(dataset("idepense").append());
        TFrmDepenseMAJ screen(base->module());
        // Registered before the call that opens the types list. It adds "Téléphone" and closes the
        // list, which lets typesDeDepenses return.
        onNextModal([this](QWidget *holder) {
            Dataset &types = dataset("ItypeDepense");
            QVERIFY(types.append());
            types.setValue("LIBELLE", "Téléphone");
            QVERIFY(types.post());
            holder->findChild<ListScreen *>()->close();
        });
        screen.typesDeDepenses();
        auto *type = qobject_cast<LookupCombo *>(screen.fieldWidget("TYPE_DEPENSE"));
        // Once the types list is closed, the type lookup must already offer the new entry.
        QVERIFY(type->values().contains("Téléphone"));
        type->setValue("Téléphone");
        qobject_cast<LookupCombo *>(screen.fieldWidget("CODE_CAISSE"))->setValue("Caisse vide");
        screen.valider()->click();
        // The seeded expense has LG 1, so the saved one is LG 2. The stored value is trimmed
        // before comparison.
        QCOMPARE(base->value("select TYPE_DEPENSE from DEPENSE where LG = 2").toString().trimmed(),
                 QStringLiteral("Téléphone"));
    }
};

QTEST_MAIN(TestCaisseScreens)
#include "tst_caissescreens.moc"
