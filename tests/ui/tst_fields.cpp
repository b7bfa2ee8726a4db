/*
 * Tests what a clerk types into amount and date fields and how Enter and Up move between fields.
 * init starts a MessageRecorder and pins Clock, and cleanup stops and unpins both. Refusals are
 * therefore read from messages.texts. AmountEdit and DateEdit take their text on Return. Accepted
 * text sets the value. Refused text keeps the old value, raises one message, and stays selected in
 * the focused field. Money parses and formats amounts directly, Localisation picks the
 * workstation's locale, and FieldNavigation moves focus on Enter and Up.
 */
#include "AmountEdit.h"
#include "Localisation.h"
#include "Clock.h"
#include "DateEdit.h"
#include "FieldNavigation.h"
#include "Money.h"
#include "MessageRecorder.h"
#include "WidgetTesting.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// What a clerk types in amount and date fields, and how Enter and Up arrow move.
class TestFields : public QObject {
    Q_OBJECT

    MessageRecorder messages;

private slots:
    void init()
    {
        messages.start();
        Clock::setToday(QDate(2026, 12, 12));
    }
    void cleanup()
    {
        messages.stop();
        Clock::setToday({});
    }

    // An amount is digits, thousands blanks, one decimal separator and three decimals at
    // most, up to what the amount in words writes; anything else is refused, the value kept.
    void amounts_data()
    {
        // The amount column is a QVariant so that a null variant can stand for an emptied field.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QString>("refusal");
        // The value set in amounts() before typing, which every refused row must leave unchanged.
        const QVariant kept(99.0);
        QTest::newRow("decimal comma") << "1250,5" << QVariant(1250.5) << "";
        QTest::newRow("decimal point") << "1250.5" << QVariant(1250.5) << "";
        QTest::newRow("grouped with blanks") << "1 250 000,125" << QVariant(1250000.125) << "";
        // Narrow no-break spaces, the French group separator that Money::format itself writes, as
        // amountsShowThreeDecimals shows.
        QTest::newRow("grouped as shown") << "1\u202f250\u202f000,125" << QVariant(1250000.125) << "";
        QTest::newRow("negative") << "-20" << QVariant(-20.0) << "";
        QTest::newRow("signed") << "+20,000" << QVariant(20.0) << "";
        QTest::newRow("millimes only") << ",5" << QVariant(0.5) << "";
        // The largest amount accepted, which is also the top of the words conversion.
        QTest::newRow("largest") << "999 999 999,999" << QVariant(999999999.999) << "";
        // Emptying the field is accepted, with no message, and gives no amount.
        QTest::newRow("emptied") << "" << QVariant() << "";
        QTest::newRow("exponent") << "1e5" << kept << "'1e5' n'est pas un montant valide.";
        QTest::newRow("four decimals") << "12,34567" << kept << "'12,34567' : un montant a au plus trois décimales.";
        QTest::newRow("beyond the words") << "999999999999,999" << kept
                                          << "'999999999999,999' dépasse le plus grand montant, 999 999 999,999.";
        QTest::newRow("a billion") << "1 000 000 000" << kept
                                   << "'1 000 000 000' dépasse le plus grand montant, 999 999 999,999.";
        QTest::newRow("two separators") << "1.250.000,125" << kept << "'1.250.000,125' n'est pas un montant valide.";
        QTest::newRow("grouped with commas") << "1,250,000.125" << kept << "'1,250,000.125' n'est pas un montant valide.";
        // A blank must split digits into groups of three, so "12 50" is refused.
        QTest::newRow("blank inside a group") << "12 50" << kept << "'12 50' n'est pas un montant valide.";
        // A sum is refused in the field itself. Only the F4 calculator below works it out.
        QTest::newRow("a sum") << "1200*3-150,5" << kept << "'1200*3-150,5' n'est pas un montant valide.";
        QTest::newRow("sign alone") << "-" << kept << "'-' n'est pas un montant valide.";
    }

    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, amount);
        QFETCH(QString, refusal);
        AmountEdit edit;
        edit.setAmount(99.0);
        // The edit must be shown and active so that Return reaches it and hasFocus can be checked.
        QVERIFY(WidgetTesting::showActive(&edit));
        edit.setText(typed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.amount(), amount);
        // Accepted rows raise no message at all, and refused rows raise exactly their own.
        QCOMPARE(messages.texts, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty()) {
            QVERIFY(edit.hasFocus());
            QCOMPARE(edit.selectedText(), typed);
        }
    }

    // F4's calculator works an amount out; its result is held to the bounds of a typed one.
    void calculator_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<int>("refusals");
        // 1200*3 is 3600, and 3600 - 150.5 = 3449.5.
        QTest::newRow("a sum worked out") << "1200*3-150,5" << QVariant(3449.5) << 0;
        // 999999999*10 is 9 999 999 990, beyond the largest amount. It is refused with one
        // message, and 99 stays.
        QTest::newRow("beyond the words") << "999999999*10" << QVariant(99.0) << 1;
    }
    void calculator()
    {
        QFETCH(QString, sum);
        QFETCH(QVariant, amount);
        QFETCH(int, refusals);
        AmountEdit edit;
        edit.setAmount(99.0);
        QVERIFY(WidgetTesting::showActive(&edit));
        // The callback runs on the calculator dialog that F4 opens modally. It types the sum and
        // presses Return there.
        WidgetTesting::onNextModal([sum](QWidget *calculator) {
            auto *expression = calculator->findChild<QLineEdit *>();
            expression->setText(sum);
            QTest::keyClick(expression, Qt::Key_Return);
        });
        QTest::keyClick(&edit, Qt::Key_F4);
        QCOMPARE(edit.amount(), amount);
        QCOMPARE(int(messages.texts.size()), refusals);
    }

    // The amount shown, grouped as the workstation groups, is taken again as it is.
    void shownAmountsAreTakenBack()
    {
        // The same amount is formatted under a comma-and-point locale and a French one, and the
        // shown text must be taken back under each.
        for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
            QLocale::setDefault(locale);
            QDialog form;
            auto *amount = new AmountEdit(&form);
            new QLineEdit(&form);
            amount->setAmount(1234567.125);
            // Bare, 1234567.125 is 11 characters, so a length above 12 shows that at least two
            // group separators were written.
            QVERIFY(amount->text().size() > 12);
            // commitAll must accept the shown text, and the amount afterwards must equal the one
            // set, to the millime.
            QVERIFY(CheckedEdit::commitAll(&form));
            QCOMPARE(amount->amount(), QVariant(1234567.125));
        }
        // Later tests must not inherit the French default locale.
        QLocale::setDefault(QLocale::c());
        QVERIFY(messages.texts.isEmpty());
    }

    void signWhereTheFieldRefusesOne()
    {
        // With Sign::refused a minus gets its own message while a plus is accepted. With
        // Sign::allowed, "-0" reads as zero.
        QCOMPARE(Money::typed("-5", Money::Sign::refused).refusal, QStringLiteral("'-5' : le montant ne peut être négatif."));
        QCOMPARE(Money::typed("+5", Money::Sign::refused).amount, std::optional<double>(5.0));
        QCOMPARE(Money::typed("-0", Money::Sign::allowed).amount, std::optional<double>(0.0));
    }

    void notAnAmountKeepsTheValue()
    {
        AmountEdit edit;
        edit.setAmount(12.5);
        QVERIFY(WidgetTesting::showActive(&edit));
        edit.setText("douze");
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.amount(), QVariant(12.5));
        QCOMPARE(messages.texts.size(), 1);
    }

    void amountsShowThreeDecimals()
    {
        const QLocale french(QLocale::French, QLocale::France);
        QCOMPARE(Money::format(1234567.5, french), QStringLiteral("1\u202f234\u202f567,500"));
        // -0.0004 rounds to zero and is written without a minus sign.
        QCOMPARE(Money::format(-0.0004, french), QStringLiteral("0,000"));
    }

    // A workstation without regional settings of its own gets French ones; Qt speaks French.
    void workstationConventions()
    {
        // Only the C locale is replaced by French France. A real workstation locale such as German
        // is kept.
        QCOMPARE(Localisation::workstationLocale(QLocale::c()), QLocale(QLocale::French, QLocale::France));
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(Localisation::workstationLocale(german), german);
        // After apply(), Qt's own texts come out in French, so "Cancel" reads "Annuler".
        Localisation::apply(*qApp);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        // Resets the default locale to C afterwards, as the test above does.
        QLocale::setDefault(QLocale::c());
    }

    void dates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // Dates are day first. The day and month may drop their leading zero, the separators may
        // be left out, and a two-digit year such as 26 reads as 2026.
        QTest::newRow("full") << "05/03/2026" << QDate(2026, 3, 5);
        QTest::newRow("short day and month") << "5/3/2026" << QDate(2026, 3, 5);
        QTest::newRow("without separators") << "05032026" << QDate(2026, 3, 5);
        QTest::newRow("two-digit year") << "05/03/26" << QDate(2026, 3, 5);
        // An impossible day and a word both parse to a null QDate.
        QTest::newRow("not a day") << "31/02/2026" << QDate();
        QTest::newRow("not a date") << "demain" << QDate();
    }

    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QCOMPARE(DateEdit::parse(typed), date);
    }

    // The date field keeps its value on nonsense, but an emptied field is accepted as no date.
    void dateFieldMayBeEmptiedAndRefusesNonsense()
    {
        DateEdit edit;
        edit.setDate(QDate(2026, 1, 31));
        QVERIFY(WidgetTesting::showActive(&edit));
        edit.setText("31/02/2026");
        QTest::keyClick(&edit, Qt::Key_Return);
        // Refused: the value stays, the typed text stays selected for correction.
        QCOMPARE(edit.date(), QVariant(QDate(2026, 1, 31)));
        QCOMPARE(edit.text(), QStringLiteral("31/02/2026"));
        QCOMPARE(edit.selectedText(), QStringLiteral("31/02/2026"));
        QCOMPARE(messages.texts.size(), 1);
        edit.clear();
        QTest::keyClick(&edit, Qt::Key_Return);
        QVERIFY(!edit.date().isValid());
    }

    // Enter goes forward and Up back, skipping what is not a tab stop, wrapping around.
    void enterAndUpArrow()
    {
        QDialog form;
        auto *layout = new QVBoxLayout(&form);
        auto *first = new QLineEdit(&form);
        auto *shown = new QLineEdit(&form);
        // NoFocus takes this field out of the tab stops, so Enter and Up skip it.
        shown->setFocusPolicy(Qt::NoFocus);
        auto *last = new AmountEdit(&form);
        auto *valider = new QPushButton("Valider", &form);
        bool pressed = false;
        connect(valider, &QPushButton::clicked, [&pressed] { pressed = true; });
        // Enter and Up only move between the widgets given to watch().
        FieldNavigation navigation(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{first, shown, last, valider}) {
            layout->addWidget(w);
            navigation.watch(w);
        }
        QVERIFY(WidgetTesting::showActive(&form));
        first->setFocus();
        // Enter from the first field skips the unfocusable one and lands on the amount.
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), last);
        QTest::keyClick(last, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), valider);
        // Return on the focused button presses it, which clicked records.
        QTest::keyClick(valider, Qt::Key_Return);
        QVERIFY(pressed);
        QTest::keyClick(valider, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), last);
        first->setFocus();
        // Up from the first field wraps around to the last stop, Valider.
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), valider);
    }
};

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
