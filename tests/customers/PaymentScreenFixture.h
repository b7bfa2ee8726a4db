#pragma once

#include "Clock.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "Money.h"
#include "PaymentScreens.h"
#include "ReglementClient.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// The payment edit screen on a database holding customer 7, a bank account and a credit
// note, and the steps a clerk takes on it.
class PaymentScreenFixture {
protected:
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

    ReglementClient &payment() { return screen->reglement(); }

    void setUp()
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
    void tearDown()
    {
        screen.reset();
        messages.stop();
        base.reset();
        Clock::setToday({});
    }
};
