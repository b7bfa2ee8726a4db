/*
 * Drives a signed-in main window whose database connection passes through a Relay that each case
 * cuts and mends, so the server seems to vanish and return. init gives every case three fresh
 * customers, a new relay, a new data module connected through it and a signed-in window. cleanup
 * tears these down in the reverse order. Every dialog text the application shows is collected in
 * messages, which lets cases count how often the loss was told. The server helper opens its own
 * direct connection, so setup and final checks see the database itself whether or not the relay is
 * cut.
 */
#include "Dataset.h"
#include "Dialogs.h"
#include "EditScreen.h"
#include "ListScreen.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "Relay.h"
#include "Schema.h"
#include "StaleNotice.h"
#include "TDataFinance.h"
#include "WidgetTesting.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// A signed-in workstation whose server goes away and comes back: one message, one
// click on "Reconnecter", and the screens are as they were, nothing lost or doubled.
class TestConnectionLoss : public QObject {
    Q_OBJECT

    QString serverPath;
    // The application's only route to the server: cut makes the server unreachable, and mend
    // restores it.
    std::unique_ptr<Relay> relay;
    std::unique_ptr<TDataFinance> finance;
    std::unique_ptr<Tfrmmain> window;
    QStringList messages;

    // Opens a second module named "autre" straight to localhost, bypassing the relay, so it works
    // while the relay is cut. A failed connection is fatal because no case can proceed without it.
    QVariant server(const QString &sql, const QVariantList &values = {})
    {
        TDataFinance other(QStringLiteral("autre"));
        if (!other.connect(ConnectionSettings::forDatabase("localhost:" + serverPath)))
            qFatal("%s", qPrintable(other.lastError()));
        return other.session().scalar(sql, values);
    }

    // Returns null if the command opened no screen of that object name, so callers verify the
    // pointer.
    ListScreen *customerList()
    {
        window->command("Liste des Clients")->trigger();
        return window->findChild<ListScreen *>("TFrmClient");
    }

    // Every box is answered; the lost connection's, by mending the network first and
    // choosing "Reconnecter".
    void answerByReconnecting()
    {
        // Mending before returning true matters: the reconnect that the answer triggers then finds
        // the server reachable. The answer is true for any box, lost connection or not.
        Dialogs::answerWith([this](const QString &text) {
            messages << text;
            if (ConnectionFailure::isLostMessage(text))
                relay->mend();
            return true;
        });
    }

private slots:
    // One database on the server for every case: creating one takes long.
    void initTestCase()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        if (folder.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        // The process id in the file name keeps concurrent runs from sharing one database.
        serverPath = QStringLiteral("%1/loss-%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        Schema::createDatabase(ConnectionSettings::forDatabase("localhost:" + serverPath));
        // The stored hash matches the "secret" that init's askCredentials supplies. The only menu
        // granted afterwards is the customer list.
        server("insert into UTILISATEUR values ('01', 'ALI', ?)", {PasswordHash::hash("secret")});
        server("insert into UTILISATEURAUTORISATION values ('01', 'Liste des Clients')");
    }

    void init()
    {
        // Keys come from max+1 over CLIENT, which is empty after the delete. coalesce turns the
        // empty table's null maximum into 0, so Alpha gets 1, Beta 2 and Gamma 3.
        server("delete from CLIENT");
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            server(
                "insert into CLIENT (CLIENT, IDENTITE) values ((select coalesce(max(CLIENT), 0) + 1 from CLIENT), ?)",
                {QString::fromLatin1(name)});

        // The relay must exist before the module, since the module connects to
        // relay->through(serverPath) rather than to the server.
        relay = std::make_unique<Relay>();
        finance = std::make_unique<TDataFinance>();
        QVERIFY2(finance->connect(ConnectionSettings::forDatabase(relay->through(serverPath))),
                 qPrintable(finance->lastError()));
        window = std::make_unique<Tfrmmain>(*finance);
        window->splashMilliseconds = 0;
        window->askCredentials = [](const QStringList &) { return Tfrmmain::Credentials{"ALI", "secret"}; };
        QVERIFY(window->signIn());
        // Sign-in may itself show boxes, so the list is emptied afterwards and each case counts
        // only the loss's messages.
        messages.clear();
        answerByReconnecting();
        QVERIFY(WidgetTesting::showActive(window.get()));
    }

    void cleanup()
    {
        // Resetting the answerer first leaves no answerer capturing this object once its members
        // are gone. The window goes before the module it references, and the relay goes last.
        Dialogs::answerWith({});
        window.reset();
        finance.reset();
        relay.reset();
    }

    void listComesBackWithItsRows()
    {
        ListScreen *list = customerList();
        QVERIFY(list);
        QVERIFY(list->dataset().locate({"IDENTITE"}, {"Beta"}));
        auto *notice = list->grid()->findChild<StaleNotice *>();
        QVERIFY(notice);
        QVERIFY(notice->isHidden());

        // Beta is current and the list loaded while connected, so the rows on screen predate the
        // loss.
        relay->cut();
        Dialogs::answerWith([this](const QString &text) {
            messages << text;
            return false; // "Fermer": the clerk reads the list first
        });
        // One action meeting the loss twice is told once.
        list->trierPar(0);
        // QTRY waits for the first box. processEvents then flushes anything queued, and the second
        // QCOMPARE proves that no late second box followed.
        list->trierPar(1);
        QTRY_COMPARE(messages.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(ConnectionFailure::isLostMessage(messages[0]), qPrintable(messages[0]));
        // The clerk's message must not carry raw driver text.
        QVERIFY(!messages[0].contains("Error"));
        // The rows stay, greyed and marked as not current.
        QCOMPARE(list->grid()->model()->rowCount(), 3);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), StaleNotice::staleText);
        QCOMPARE(list->grid()->model()->data(list->grid()->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::gray));

        // The next action tells it once more, and this time the clerk reconnects.
        answerByReconnecting();
        // With init's answerer back, this box both reports the loss and reconnects, so QTRY waits
        // for the session to come back.
        list->trierPar(0);
        QTRY_COMPARE(messages.size(), 2);
        QTRY_VERIFY(!finance->session().isLost());
        QCOMPARE(messages.size(), 2);
        QCOMPARE(list->grid()->model()->rowCount(), 3);
        QCOMPARE(list->dataset().value("IDENTITE").toString(), QStringLiteral("Beta"));
        // After reconnecting, the grid's current row and the dataset's row must agree, and Beta
        // must still be current.
        QCOMPARE(list->grid()->currentIndex().row(), list->dataset().currentRow());
        QVERIFY(notice->isHidden());
        QCOMPARE(finance->matricule, QStringLiteral("01"));
        QVERIFY(window->command("Liste des Clients")->isEnabled());
    }

    // "Valider" while the server is away: the screen stays with what was typed, the
    // clerk reconnects and validates again, and the customer is stored once.
    void editedCustomerIsStoredOnce()
    {
        ListScreen *list = customerList();
        QVERIFY(list);
        QVERIFY(list->dataset().locate({"IDENTITE"}, {"Gamma"}));
        bool closed = false;
        // The callback runs inside the modal edit screen that modifier() opens, so its checks
        // happen while modifier is still blocked. closed carries its result out.
        WidgetTesting::onNextModal(
            [&](QWidget *screen) {
                auto *name = screen->findChild<QLineEdit *>("IDENTITE");
                QPushButton *valider = qobject_cast<EditScreen *>(screen)->valider();
                name->clear();
                QTest::keyClicks(name, "Gamma Sarl");
                // The cut comes after typing, so only the save meets the loss.
                relay->cut();
                QTest::mouseClick(valider, Qt::LeftButton);
                // init's answerer is still in force: the single box mends the relay and
                // reconnects, and the screen must keep the typed text.
                QTRY_COMPARE(messages.size(), 1);
                QTRY_VERIFY(!finance->session().isLost());
                QVERIFY(screen->isVisible());
                QCOMPARE(name->text(), QStringLiteral("Gamma Sarl"));
                QTest::mouseClick(valider, Qt::LeftButton);
                closed = !screen->isVisible();
            },
            "TFrmClientMAJ");
        list->modifier();
        QVERIFY(closed);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("n'a pas été enregistrée"), qPrintable(messages[0]));
        // Exactly one "Gamma Sarl" among three customers proves that the first, failed Valider
        // neither stored the row nor added a duplicate.
        QCOMPARE(server("select count(*) from CLIENT where IDENTITE = 'Gamma Sarl'").toInt(), 1);
        QCOMPARE(server("select count(*) from CLIENT").toInt(), 3);
        QCOMPARE(list->dataset().value("IDENTITE").toString(), QStringLiteral("Gamma Sarl"));
    }
};

QTEST_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
