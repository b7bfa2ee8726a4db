/*
 * Checks that a list screen keeps reading and editing its own rows after another screen has been
 * opened over it on the same shared datasets and closed again. init fills customers, suppliers,
 * invoices, credit notes, one payment each, accounts and cheque books, then signs in a user
 * allowed the listed commands. Each data row opens a list, stands it on the record given by
 * listsShown, notes what its datasets were read with, then opens the other screen and drives its
 * edit screen through onEditScreen, either cancelling it or allocating a payment. After the other
 * screen is closed, the list must show the same rows, record and queries, and an edit of one field
 * must write only that field. Every message shown in the meantime is recorded and must stay empty.
 */
#include "Dataset.h"
#include "DatasetUse.h"
#include "EditScreen.h"
#include "ListScreen.h"
#include "MainWindow.h"
#include "MessageRecorder.h"
#include "PasswordHash.h"
#include "Reglement.h"
#include "ReglementScreen.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

// Screens open side by side on the same shared datasets: another screen opened over a
// list and closed again, after an edit cancelled or a payment allocated there, leaves
// the list reading its own rows as stored, and editing them.
using namespace WidgetTesting;

namespace {

// A list left open: the record it stands on, and the field its edit screen changes.
struct ListShown {
    // Table queried by stored(); its rows are selected where column key equals code.
    QString table;
    QString key;
    // Integer for the numbered tables, text for accounts, as bound into the where clause.
    QVariant code;
    // Both the column stored() checks and the object name of the line edit typed into on the edit
    // screen.
    QString field;
    // For "Avoirs Clients", CLIENT1 of customer 2, which init inserts as "C00" followed by the
    // code, so "C002".
    QString lookedUp = {}; // a column the list reads from another shared dataset
    QString expected = {};
};

// Built once and keyed by the command caption that open() triggers; at() on a caption missing here
// throws.
const std::map<QString, ListShown> &listsShown()
{
    static const std::map<QString, ListShown> lists{
        {"Liste des Clients", {"CLIENT", "CLIENT", 2, "ADRESSE"}},
        {"Liste des Fournisseurs", {"FOURNIS", "FOURNIS", 2, "ADRESSE"}},
        {"Factures Clients", {"CLIFACTURE", "NFACTURE", 2, "REFERENCE"}},
        {"Factures Fournisseurs", {"FRSFACTURE", "NFACTURE", 2, "REFERENCE"}},
        {"Avoirs Clients", {"CLIAVOIR", "NAVOIR", 2, "REFERENCECOM", "CLIENT1", "C002"}},
        {"Liste des Comptes", {"COMPTE_BANCAIRE", "CODE_COMPTE", "BNA", "AGENCE"}},
    };
    return lists;
}

// Compared with trimmed stored text, so a padded column still equals it.
const QString typed = QStringLiteral("Rue Neuve");

} // namespace

class TestSharedDatasets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<Tfrmmain> window;
    MessageRecorder messages;

    // Triggers the command and returns whatever ListScreen the active subwindow then holds, or
    // null when no subwindow is active or it holds another widget.
    ListScreen *open(const QString &command)
    {
        window->command(command)->trigger();
        QMdiSubWindow *active = window->area()->activeSubWindow();
        return active ? qobject_cast<ListScreen *>(active->widget()) : nullptr;
    }

    // The stored record, text without its padding.
    QVariantMap stored(const ListShown &list)
    {
        // Table and key come from listsShown, the code is bound as a parameter.
        QSqlQuery query = base->exec(QString("select * from %1 where %2 = ?").arg(list.table, list.key), {list.code});
        QVariantMap values;
        // No matching row leaves the map empty, so the comparison in the test then fails on every
        // field.
        if (query.next())
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant v = query.value(i);
                // Padded text columns are trimmed so they compare equal to what was typed.
                values[query.record().fieldName(i)] = v.typeId() == QMetaType::QString ? v.toString().trimmed() : v;
            }
        return values;
    }

    // What each dataset the screen holds was read with.
    static QStringList readWith(QWidget *screen)
    {
        QStringList queries;
        for (const DatasetUse *use : screen->findChildren<DatasetUse *>()) {
            // Name, SQL text and parameters together: a dataset reopened with other SQL or other
            // values gives a different line.
            QString query = use->dataset().name() + u' ' + use->dataset().sql();
            const QVariantMap params = use->dataset().params();
            // QVariantMap iterates in key order, so the same parameters always give the same
            // string.
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                query += u' ' + it.key() + u'=' + it.value().toString();
            queries << query;
        }
        return queries;
    }

    // Runs `act` on the edit screen the list's "Modifier" opens; the screen is closed after.
    static bool onEditScreen(ListScreen *list, const std::function<void(QDialog *)> &act)
    {
        // Set by run, so a dialog met while modifier() waits is not run again afterwards.
        bool shown = false;
        const auto run = [&](QDialog *dialog) {
            shown = true;
            act(dialog);
            // An edit screen that closed itself, as after valider(), is not rejected a second
            // time.
            if (dialog->isVisible())
                dialog->reject();
        };
        // A modal edit screen is met while "Modifier" waits; a modeless one is open after it.
        QTimer modal;
        modal.setInterval(20);
        // The timer is the context, so the connection ends with it when this method returns.
        connect(&modal, &QTimer::timeout, &modal, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                modal.stop();
                run(dialog);
            }
        });
        modal.start();
        // For a modal screen this returns only after run has rejected it from the timer.
        list->modifier();
        modal.stop();
        // Only a modeless edit screen, still visible as a child of the list, is handled here.
        if (auto *dialog = list->findChild<QDialog *>(); !shown && dialog && dialog->isVisible())
            run(dialog);
        return shown;
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        // Stored hashed; askCredentials below answers ALI with the same password.
        base->exec("insert into UTILISATEUR values ('01', 'ALI', ?)", {PasswordHash::hash("secret")});
        // One authorisation row per command for user 01.
        for (const char *command : {"Liste des Clients", "Factures Clients", "Avoirs Clients", "Règlements Clients",
                                    "Liste des Fournisseurs", "Factures Fournisseurs", "Règlements Fournisseurs",
                                    "Liste des Comptes", "Carnet de Chèques", "Emissions Chèques"})
            base->exec("insert into UTILISATEURAUTORISATION values ('01', ?)", {QString::fromUtf8(command)});
        // Two of each so that code 2, the one the lists stand on, sits among other rows.
        for (int code : {1, 2}) {
            const QString name = code == 1 ? "Alpha" : "Beta";
            base->exec("insert into CLIENT (CLIENT, CLIENT1, IDENTITE, REPORT) values (?, ?, ?, 0)",
                       {code, QString("C00%1").arg(code), name});
            base->exec("insert into FOURNIS (FOURNIS, IDENTITE, REPORT) values (?, ?, 0)", {code, name});
            // Each string holds the table and its first two columns so both invoice tables share
            // one insert: total 1000, nothing settled.
            for (const char *table : {"CLIFACTURE (NFACTURE, CLIENT", "FRSFACTURE (NFACTURE, FOURNIS"})
                base->exec(QString("insert into %1, IDENTITE, DATELE, TOTAL, REGLE) values (?, ?, ?, '2026-03-01',"
                                   " 1000, 0)")
                               .arg(table),
                           {code, code, name});
            base->exec("insert into CLIAVOIR (NAVOIR, CLIENT, IDENTITE, DATELE, TOTAL) values (?, ?, ?,"
                       " '2026-03-02', 50)",
                       {code, code, name});
        }
        // Customer 2's payment and supplier 2's, each with 300 left to allocate.
        base->exec("insert into CLIENTREG (NREGLEMENT, DATELE, CLIENT, IDENTITE, TOTALREG, REPORT, IMPUTATION)"
                   " values (1, '2026-03-05', 2, 'Beta', 300, 0, 300)");
        base->exec("insert into CLIENTREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MOTANT, REMISE)"
                   " values (1, 1, 'Espèce', 'Espèce', 300, 0)");
        base->exec("insert into FRSREG (NREGLEMENT, DATELE, FOURNIS, IDENTITE, TOTALREG, REPORT, IMPUTATION)"
                   " values (1, '2026-03-05', 2, 'Beta', 300, 0, 300)");
        base->exec("insert into FRSREGDETAIL (NREGLEMENT, LG, PIECE, NATURE, MONTANT, REMISE)"
                   " values (1, 1, 'Espèce', 'Espèce', 300, 0)");
        // Two accounts; the accounts list stands on BNA, each has a book of 25 cheques.
        for (const char *code : {"BIAT", "BNA"})
            base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values (?, ?, ?)",
                       {code, code, QString(code) + " 01"});
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BIAT',"
                   " '100', '124')");
        base->exec("insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (2, 'BNA',"
                   " '500', '524')");

        window = std::make_unique<Tfrmmain>(base->module());
        window->splashMilliseconds = 0;
        // Answers the sign-in without a dialog.
        window->askCredentials = [](const QStringList &) { return Tfrmmain::Credentials{"ALI", "secret"}; };
        QVERIFY(window->signIn());
        messages.start();
        // Fails the test if the main window does not become active.
        QVERIFY(showActive(window.get()));
    }
    void cleanup()
    {
        messages.stop();
        window.reset();
        base.reset();
    }

    void listOutlivesTheScreenOpenedOverIt_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("other");
        // True rows allocate payment 1 to invoice 2 on the payment's edit screen.
        QTest::addColumn<bool>("allocate"); // else an edit is cancelled there
        QTest::newRow("customers, payment") << "Liste des Clients" << "Règlements Clients" << false;
        QTest::newRow("customers, invoice") << "Liste des Clients" << "Factures Clients" << false;
        QTest::newRow("credit notes, customer") << "Avoirs Clients" << "Liste des Clients" << false;
        QTest::newRow("suppliers, payment") << "Liste des Fournisseurs" << "Règlements Fournisseurs" << false;
        QTest::newRow("suppliers, invoice") << "Liste des Fournisseurs" << "Factures Fournisseurs" << false;
        QTest::newRow("invoices, allocation") << "Factures Clients" << "Règlements Clients" << true;
        QTest::newRow("supplier invoices, allocation") << "Factures Fournisseurs" << "Règlements Fournisseurs" << true;
        QTest::newRow("accounts, cheque deposit") << "Liste des Comptes" << "Versement Chèque" << false;
        QTest::newRow("accounts, cheque issue") << "Liste des Comptes" << "Emissions Chèques" << false;
        QTest::newRow("accounts, cheque books") << "Liste des Comptes" << "Carnet de Chèques" << false;
    }
    void listOutlivesTheScreenOpenedOverIt()
    {
        QFETCH(QString, list);
        QFETCH(QString, other);
        QFETCH(bool, allocate);
        const ListShown &shown = listsShown().at(list);
        ListScreen *screen = open(list);
        QVERIFY(screen);
        // Fails when the seeded record cannot be found in the list's dataset.
        QVERIFY(screen->dataset().locate({shown.key}, {shown.code}));
        const QStringList queries = readWith(screen);

        ListScreen *over = open(other);
        // The other command must open a distinct screen, not reactivate the list.
        QVERIFY(over && over != screen);
        QVERIFY(onEditScreen(over, [allocate](QDialog *editor) {
            if (!allocate)
                return;
            auto *payment = qobject_cast<ReglementScreen *>(editor);
            Reglement &work = payment->engine();
            // affecter() runs only when marking invoice 2 succeeded.
            if (work.toggleMark(work.openInvoices().find({"NFACTURE"}, {2})))
                payment->affecter();
        }));
        // Behind, in its own window, the list still shows its rows.
        QVERIFY(screen->grid()->model()->rowCount() > 0);
        if (allocate)
            QCOMPARE(base->value(QString("select REGLE from %1 where NFACTURE = 2").arg(shown.table)).toDouble(), 300.0);
        // Becomes null once the closed screen is deleted; QTRY_VERIFY waits for that deferred
        // deletion.
        QPointer<QWidget> closing = over;
        window->area()->activeSubWindow()->close();
        QTRY_VERIFY(!closing);
        // The list's parent widget is its subwindow.
        window->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(screen->parentWidget()));

        QVERIFY(screen->grid()->model()->rowCount() > 0);
        QCOMPARE(screen->dataset().value(shown.key).toString(), shown.code.toString());
        // Closing the other screen must not have reopened the list's datasets with other SQL or
        // values.
        QCOMPARE(readWith(screen), queries);
        if (!shown.lookedUp.isEmpty())
            QCOMPARE(screen->dataset().value(shown.lookedUp).toString(), shown.expected);

        // Only what was typed changes: nothing the list read before is written back.
        QVariantMap expected = stored(shown);
        expected[shown.field] = typed;
        QVERIFY(onEditScreen(screen, [&shown](QDialog *editor) {
            // Found by object name, which equals the column name.
            auto *field = editor->findChild<QLineEdit *>(shown.field);
            field->clear();
            QTest::keyClicks(field, typed);
            static_cast<EditScreen *>(editor)->valider()->click();
        }));
        // A column the list had read stale and wrote back would differ here.
        QCOMPARE(stored(shown), expected);
        QCOMPARE(messages.texts, QStringList());
    }
};

QTEST_MAIN(TestSharedDatasets)
#include "tst_shareddatasets.moc"
