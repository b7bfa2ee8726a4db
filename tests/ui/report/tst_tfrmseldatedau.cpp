/*
 * Tests the period prompt used before reports. init pins Clock to 15 March 2026 before each test
 * and cleanup unpins it, so every expected "today" is a known day. Each test builds a
 * TFrmSelDateDuAu, finds its widgets by object name through child(), and drives them with
 * simulated keys, clicks or setters. It then reads the outcome from periode(), result(), or the
 * optional that ask() returns. Refused dates are checked through the texts a MessageRecorder
 * collects.
 */
#include "Clock.h"
#include "DateEdit.h"
#include "MessageRecorder.h"
#include "TFrmSelDateDuAu.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The day Clock reports during each test. It is 15 March 2026, so today.addDays(1) below is 16
// March.
const QDate today(2026, 3, 15);

// Looks a child up by object name. When none matches it logs a warning naming the child and
// returns null, so a renamed widget in the form shows up by name in the test log.
template <typename T> T *child(QWidget &form, const QString &name)
{
    T *widget = form.findChild<T *>(name);
    if (!widget)
        qWarning("no %s", qPrintable(name));
    return widget;
}

} // namespace

// The period prompt of the reports.
class TestTFrmSelDateDuAu : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setToday(today); }
    // Hands Clock a null QDate after each test, so the pinned day does not carry into later tests.
    void cleanup() { Clock::setToday({}); }

    // The dates must be reset on every show, not only at construction. Here the Du field is moved
    // to 1 January, the prompt is hidden, the clock is advanced one day, and both fields must come
    // back as 16 March.
    void datesAreTodayAtEachShowing()
    {
        TFrmSelDateDuAu prompt;
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Selection Période"));
        prompt.show();
        auto *du = child<DateEdit>(prompt, "AsDateDu");
        auto *au = child<DateEdit>(prompt, "AsDateAu");
        QCOMPARE(du->date().toDate(), today);
        QCOMPARE(au->date().toDate(), today);
        // The field writes day/month/year with zero padding, so 15 March appears as 15/03/2026.
        QCOMPARE(du->text(), QStringLiteral("15/03/2026"));

        du->setDate(QDate(2026, 1, 1));
        prompt.hide();
        Clock::setToday(today.addDays(1));
        prompt.show();
        QCOMPARE(du->date().toDate(), today.addDays(1));
        QCOMPARE(au->date().toDate(), today.addDays(1));
    }

    // One row shows both dates with the Solde Nul box hidden. The other shows only the Du date
    // with the box shown.
    void visibleParts_data()
    {
        QTest::addColumn<bool>("au");
        QTest::addColumn<bool>("soldeNul");
        QTest::newRow("period") << true << false;
        QTest::newRow("as-of date with zero balances") << false << true;
    }
    void visibleParts()
    {
        QFETCH(bool, au);
        QFETCH(bool, soldeNul);

        TFrmSelDateDuAu prompt(nullptr, {.au = au, .soldeNul = soldeNul});
        prompt.show();
        QCOMPARE(child<QLabel>(prompt, "LabDu")->text(), QStringLiteral("Du:"));
        QCOMPARE(child<QLabel>(prompt, "LabAu")->text(), QStringLiteral("Au :"));
        // Visibility is only meaningful after show(), which is why the prompt is shown first.
        QCOMPARE(child<QLabel>(prompt, "LabAu")->isVisible(), au);
        QCOMPARE(child<DateEdit>(prompt, "AsDateAu")->isVisible(), au);
        QVERIFY(child<DateEdit>(prompt, "AsDateDu")->isVisible());
        auto *nul = child<QCheckBox>(prompt, "SoldeNul");
        QCOMPARE(nul->text(), QStringLiteral("Solde Nul"));
        QCOMPARE(nul->isVisible(), soldeNul);
        QCOMPARE(child<QPushButton>(prompt, "BtnValider")->text(), QStringLiteral("Valider"));
        QCOMPARE(child<QPushButton>(prompt, "BtnAnnuler")->text(), QStringLiteral("Annuler"));
        // A fixed dialog.
        QCOMPARE(prompt.minimumSize(), prompt.maximumSize());

        child<DateEdit>(prompt, "AsDateDu")->setDate(QDate(2026, 2, 28));
        // The box is ticked in both rows. In the period row periode() still reports soldeNul
        // false, because the tick of a hidden box does not count.
        nul->setChecked(true);
        const TFrmSelDateDuAu::Periode periode = prompt.periode();
        QCOMPARE(periode.du, QDate(2026, 2, 28));
        // When the Au field is hidden, au takes the Du date, 28 February. When it is shown, au
        // keeps today.
        QCOMPARE(periode.au, au ? today : QDate(2026, 2, 28));
        QCOMPARE(periode.soldeNul, soldeNul);
    }

    void enterMovesToTheNextField()
    {
        TFrmSelDateDuAu prompt;
        prompt.show();
        // Keys go to whichever widget holds focus, and focus only exists once the window is
        // active. Without this wait the Return presses could land nowhere.
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        auto *du = child<DateEdit>(prompt, "AsDateDu");
        auto *au = child<DateEdit>(prompt, "AsDateAu");
        QVERIFY(du->hasFocus());
        // The key is sent to the focused widget rather than to a fixed one, so the test follows
        // focus the way the clerk's keyboard would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(au->hasFocus());
        QVERIFY(prompt.isVisible());
        // "Solde Nul" is hidden: the next stop is "Valider", which Enter presses.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(child<QPushButton>(prompt, "BtnValider")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!prompt.isVisible());
        // Return on the focused Valider button closes the prompt as accepted.
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
    }

    // An impossible day and an emptied field must each raise their own message.
    void refusedDateKeepsTheClerkInTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such day") << "31/02/2026" << "'31/02/2026' n'est pas une date valide (jj/mm/aaaa).";
        QTest::newRow("empty") << "" << "Veuillez saisir une date (jj/mm/aaaa).";
    }
    void refusedDateKeepsTheClerkInTheField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MessageRecorder messages;
        messages.start();
        TFrmSelDateDuAu prompt;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        auto *du = child<DateEdit>(prompt, "AsDateDu");
        // Select-all followed by Delete removes the prefilled 15/03/2026. In the empty row nothing
        // is typed afterwards, so the field stays blank.
        du->selectAll();
        QTest::keyClick(du, Qt::Key_Delete);
        QTest::keyClicks(du, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Exactly one message, with the expected text, is raised for the refused entry.
        QCOMPARE(messages.texts, QStringList{message});
        QVERIFY(du->hasFocus());
        QCOMPARE(du->text(), typed);
        // The whole typed text is left selected, so the clerk's next keystrokes replace it.
        QCOMPARE(du->selectedText(), typed);
        // Nor does "Valider" take it: the prompt stays, with the same message.
        child<QPushButton>(prompt, "BtnValider")->click();
        QVERIFY(prompt.isVisible());
        // Clicking Valider refuses the same date again, which brings the count to two.
        QCOMPARE(messages.texts.size(), 2);
        // Corrected, it goes on.
        du->setText("28/02/2026");
        child<QPushButton>(prompt, "BtnValider")->click();
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
        QCOMPARE(prompt.periode().du, QDate(2026, 2, 28));
        messages.stop();
    }

    void calendarSetsTheField()
    {
        TFrmSelDateDuAu prompt;
        prompt.show();
        // The Au calendar button opens a child QDialog named Calendrier, which the test finds
        // under the prompt.
        QTest::mouseClick(child<QWidget>(prompt, "BtnCalendrierAu"), Qt::LeftButton);
        auto *calendar = prompt.findChild<QDialog *>("Calendrier");
        QVERIFY(calendar);
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->windowTitle(), QStringLiteral("Veuillez selectioner le date"));
        auto *days = calendar->findChild<QCalendarWidget *>();
        // The calendar opens on the field's current date, today.
        QCOMPARE(days->selectedDate(), today);
        days->setSelectedDate(QDate(2026, 3, 31));
        // Emitting activated stands in for the clerk choosing a day. The Au field must take 31
        // March and the calendar must close.
        emit days->activated(days->selectedDate());
        QCOMPARE(child<DateEdit>(prompt, "AsDateAu")->date().toDate(), QDate(2026, 3, 31));
        QVERIFY(!calendar->isVisible());
    }

    // Valider must yield a period and Annuler must yield none.
    void askReturnsThePeriodOrNothing_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("Valider") << "BtnValider" << true;
        QTest::newRow("Annuler") << "BtnAnnuler" << false;
    }
    void askReturnsThePeriodOrNothing()
    {
        QFETCH(QString, buttonName);
        QFETCH(bool, chosen);

        // The prompt is modal: it is answered from the event loop it runs.
        QTimer::singleShot(0, this, [buttonName] {
            // While ask() runs its modal loop, the active modal widget is the prompt. A failed
            // QVERIFY here only leaves the lambda, and the test failure is still recorded.
            auto *prompt = qobject_cast<TFrmSelDateDuAu *>(QApplication::activeModalWidget());
            QVERIFY(prompt);
            child<DateEdit>(*prompt, "AsDateDu")->setDate(QDate(2026, 1, 1));
            child<QCheckBox>(*prompt, "SoldeNul")->setChecked(true);
            QTest::mouseClick(child<QPushButton>(*prompt, buttonName), Qt::LeftButton);
        });
        // ask() returns an optional that holds the period after Valider and is empty after
        // Annuler.
        const auto periode = TFrmSelDateDuAu::ask(nullptr, {.au = true, .soldeNul = true});
        QCOMPARE(periode.has_value(), chosen);
        if (chosen) {
            QCOMPARE(periode->du, QDate(2026, 1, 1));
            // Au was never touched, so it still holds today.
            QCOMPARE(periode->au, today);
            QVERIFY(periode->soldeNul);
        }
    }
};

QTEST_MAIN(TestTFrmSelDateDuAu)
#include "tst_tfrmseldatedau.moc"
