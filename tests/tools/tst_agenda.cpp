/*
 * Tests the agenda screen, its task editor, the task type picker and the agenda reports against a
 * fresh database with three tasks. The clock is fixed before each database is built, so the
 * screens open on the same day every time. The screens share the module's iagenda dataset, so each
 * check reads the rows that the screen has loaded.
 */
#include "Agenda.h"
#include "AgendaMaj.h"
#include "AgendaReports.h"
#include "Clock.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "EditScreen.h"
#include "HourEdit.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The agenda: its periods and filters, task numbers, postponed tasks and its reports.
using namespace WidgetTesting;

// Each slot gets its own database and fixed day through init, and cleanup undoes both.
class TestAgenda : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Records the messages the screens show, so a test can check a refusal or a confirmation.
    MessageRecorder messages;

    // The same dataset the agenda screen loads, so reading it shows the screen's current filter.
    Dataset &agenda() { return base->module().datasets()["iagenda"]; }
    QStringList objets()
    {
        // Fetches every row first, so rowCount covers the whole result; trimming lets the texts be
        // compared without padding.
        agenda().fetchAll();
        QStringList result;
        for (int row = 0; row < agenda().rowCount(); ++row)
            result << agenda().value(row, "OBJET").toString().trimmed();
        return result;
    }
    // Every task has the APPEL type; only the number, time, object, urgency and verdict vary.
    void task(int numero, const QDate &date, double heure, const QString &objet, const QVariant &urgence,
              const QVariant &satisfait)
    {
        base->exec("insert into AGENDA (NUMERO, DATELE, HEURE, NATURE, OBJET, URGENCE, SATISFAIT) values (?, ?, ?, "
                   "'APPEL', ?, ?, ?)",
                   {numero, date, heure, objet, urgence, satisfait});
    }

private slots:
    void init()
    {
        // Fixed before the database and screens exist, so today's period is the same in every run.
        Clock::setToday(QDate(2026, 3, 10));
        base = std::make_unique<TestDatabase>();
        base->exec("insert into TYPEAGENDA (TYPEAGENDA) values ('APPEL')");
        base->exec("insert into TYPEAGENDA (TYPEAGENDA) values ('VISITE')");
        // Two tasks on the fixed day, Banque at 8.15 before Relancer Sotudis at 9.30, and a
        // cancelled one two days later.
        task(1, QDate(2026, 3, 10), 9.30, "Relancer Sotudis", "Urgent", "bien réalisée");
        task(2, QDate(2026, 3, 10), 8.15, "Banque", "Ordinaire", QVariant());
        task(3, QDate(2026, 3, 12), 14, "Inventaire", "Trés Urgent", "Annulée");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
        // An empty date gives the clock back to the real day.
        Clock::setToday({});
    }

    void hoursReadAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        // Minutes sit after the decimal point: 14:30 is stored as 14.30, and 8h05 as 8.05.
        QTest::newRow("hh:mm") << "14:30" << QVariant(14.30);
        QTest::newRow("hour alone") << "9" << QVariant(9.0);
        QTest::newRow("with h") << "8h05" << QVariant(8.05);
        // Minute 75 and hour 24 give a null value.
        QTest::newRow("no such minute") << "10:75" << QVariant();
        QTest::newRow("no such hour") << "24:00" << QVariant();
    }
    void hoursReadAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        const QVariant hour = HourEdit::parse(typed);
        QCOMPARE(hour.isNull(), stored.isNull());
        if (!stored.isNull()) {
            // Compared in hundredths, 14.30 giving 1430 on both sides, so floating error cannot
            // fail the check; formatting and parsing again gives the same hour.
            QCOMPARE(qRound(hour.toDouble() * 100), qRound(stored.toDouble() * 100));
            QCOMPARE(HourEdit::parse(HourEdit::format(hour)), hour);
        }
    }

    void filtersAndPeriods()
    {
        TFrmAGENDA screen(base->module());
        QVERIFY(showActive(&screen));
        // Today's tasks in hour order.
        QCOMPARE(objets(), (QStringList{"Banque", "Relancer Sotudis"}));
        QCOMPARE(screen.findChild<QLabel *>("LabMois")->text(), QStringLiteral("3"));

        // The verdict filter finds the verdict whatever its letter case, and stays applied
        // when a date is changed.
        screen.filtre()->setCurrentText("Bien réalisée");
        screen.charger();
        QCOMPARE(objets(), QStringList{"Relancer Sotudis"});
        screen.au()->setDate(QDate(2026, 3, 31));
        // Editing the end date reloads the list with the same filter.
        emit screen.au()->editingFinished();
        QCOMPARE(objets(), QStringList{"Relancer Sotudis"});
        screen.filtre()->setCurrentText("Trés Urgent");
        screen.charger();
        QCOMPARE(objets(), QStringList{"Inventaire"});
        screen.filtre()->setCurrentText("Toutes");
        screen.charger();
        QCOMPARE(objets(), (QStringList{"Banque", "Relancer Sotudis", "Inventaire"}));

        // A day of the calendar lists that day without filter.
        screen.filtre()->setCurrentText("Annulée");
        // Choosing a day puts the filter back to Toutes and lists only that day's task.
        screen.calendar()->setSelectedDate(QDate(2026, 3, 12));
        QCOMPARE(screen.filtre()->currentText(), QStringLiteral("Toutes"));
        QCOMPARE(objets(), QStringList{"Inventaire"});
    }

    void monthButtonsCrossYears()
    {
        TFrmAGENDA screen(base->module());
        // From January, going back one month gives December of the year before, keeping the day;
        // the year label and start date follow.
        screen.calendar()->setSelectedDate(QDate(2020, 1, 15));
        screen.moisPrecedent();
        QCOMPARE(screen.calendar()->selectedDate(), QDate(2019, 12, 15));
        QCOMPARE(screen.findChild<QLabel *>("LabAnnee")->text(), QStringLiteral("2019"));
        QCOMPARE(screen.du()->date().toDate(), QDate(2019, 12, 15));
        screen.moisSuivant();
        QCOMPARE(screen.calendar()->selectedDate(), QDate(2020, 1, 15));
    }

    void tasksAreNumberedFromTheLargest()
    {
        // One past the largest number: 3 gives 4; once 3 is deleted, the largest is 2, giving 3;
        // with no task at all, 1.
        QCOMPARE(AgendaScreens::nextNumero(base->module()), 4);
        base->exec("delete from AGENDA where NUMERO = 3");
        QCOMPARE(AgendaScreens::nextNumero(base->module()), 3);
        base->exec("delete from AGENDA");
        QCOMPARE(AgendaScreens::nextNumero(base->module()), 1);
    }

    void aPostponedTaskIsCopied()
    {
        TFrmAGENDA screen(base->module());
        QVERIFY(agenda().locate({"NUMERO"}, {2}));
        QVERIFY(agenda().edit());
        TFrmagendamaj editor(base->module());
        QVERIFY(showActive(&editor));
        auto *satisfaction = qobject_cast<QComboBox *>(editor.fieldWidget("SATISFAIT"));
        // The postponed verdict shows the report date field.
        satisfaction->setCurrentText("Reportée");
        QVERIFY(editor.dateReport()->isVisible());

        // Without a report date nothing is stored.
        editor.accept();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(editor.isVisible());
        QVERIFY(base->value("select SATISFAIT from AGENDA where NUMERO = 2").isNull());

        editor.dateReport()->setDate(QDate(2026, 3, 17));
        editor.accept();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(base->value("select SATISFAIT from AGENDA where NUMERO = 2").toString(), QStringLiteral("Reportée"));
        // The copy takes number 4, the next after 3, with the report date and the original's hour,
        // type, object and urgency, but no verdict or check date.
        QSqlQuery copy = base->exec(
            "select DATELE, HEURE, NATURE, OBJET, URGENCE, SATISFAIT, DATEPOINTAGE from AGENDA where NUMERO = 4");
        QVERIFY(copy.next());
        QCOMPARE(copy.value(0).toDate(), QDate(2026, 3, 17));
        QCOMPARE(copy.value(1).toDouble(), 8.15);
        QCOMPARE(copy.value(2).toString(), QStringLiteral("APPEL"));
        QCOMPARE(copy.value(3).toString().trimmed(), QStringLiteral("Banque"));
        QCOMPARE(copy.value(4).toString(), QStringLiteral("Ordinaire"));
        QVERIFY(copy.value(5).isNull());
        QVERIFY(copy.value(6).isNull());
    }

    void anUnknownTypeOpensThePicker()
    {
        QVERIFY(agenda().open());
        QVERIFY(agenda().locate({"NUMERO"}, {1}));
        QVERIFY(agenda().edit());
        TFrmagendamaj editor(base->module());
        QVERIFY(showActive(&editor));
        auto *type = qobject_cast<QLineEdit *>(editor.fieldWidget("NATURE"));
        // A stored type typed in lower case is taken as typed.
        type->setFocus();
        type->selectAll();
        QTest::keyClicks(type, "visite");
        QTest::keyClick(type, Qt::Key_Return);
        // Gives a picker time to appear, so its absence is meaningful.
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget()); // no picker
        // The text is kept as typed, in lower case.
        QCOMPARE(agenda().value("NATURE").toString(), QStringLiteral("visite"));

        QString filtered;
        // Registered before Return, since the picker is modal and blocks until it closes.
        onNextModal(
            [&filtered](QWidget *picker) {
                filtered = picker->findChild<QLineEdit *>("Filtre")->text();
                QTest::keyClick(picker, Qt::Key_Escape);
            },
            "TFRMTYPEAGENDAselect");
        type->setFocus();
        type->selectAll();
        QTest::keyClicks(type, "vis");
        QTest::keyClick(type, Qt::Key_Return);
        // A partial type opens the picker with the typed text, in upper case, as its filter; QTRY
        // waits for the modal action to run.
        QTRY_COMPARE(filtered, QStringLiteral("VIS"));
    }

    void typesAreKeptInThePicker()
    {
        TFRMTYPEAGENDAselect picker(base->module());
        QVERIFY(showActive(&picker));
        auto *filtre = picker.findChild<QLineEdit *>("Filtre");
        QTest::keyClicks(filtre, "vi");
        // The filter upper-cases what is typed and keeps one type of the two.
        QCOMPARE(filtre->text(), QStringLiteral("VI"));
        QCOMPARE(picker.dataset().rowCount(), 1);

        onNextModal([](QWidget *editor) {
            QTest::keyClicks(editor->findChild<QLineEdit *>("TYPEAGENDA"), "visite client");
            static_cast<EditScreen *>(editor)->accept();
        }, "TFRMTYPEAGENDAMAJ");
        // The editor opened by ajouter stores the new type in upper case.
        picker.ajouter();
        QCOMPARE(base->value("select count(*) from TYPEAGENDA where TYPEAGENDA = 'VISITE CLIENT'").toInt(), 1);

        filtre->clear();
        QVERIFY(picker.dataset().locate({"TYPEAGENDA"}, {"APPEL"}));
        picker.supprimer();
        // Deleting asks for confirmation and then removes the type.
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours ?"});
        QCOMPARE(base->value("select count(*) from TYPEAGENDA where TYPEAGENDA = 'APPEL'").toInt(), 0);
    }

    void reportsListThePeriod()
    {
        const auto &reports = AgendaReports::commands();
        const ReportCriteria march{.du = QDate(2026, 3, 1), .au = QDate(2026, 3, 31)};
        QCOMPARE(reports[0].caption, QStringLiteral("Etat Global des Tâches"));
        const PreparedReport all = reports[0].build(base->module(), march);
        // The global report lists all three tasks of the month: row 2 exists, row 3 does not.
        QVERIFY(all.rows->has(2) && !all.rows->has(3));
        // The pending list leaves out the tasks with a verdict, "Annulée" included.
        const PreparedReport pending = reports[1].build(base->module(), march);
        // Only Banque has no verdict, so the pending list holds one row.
        QVERIFY(pending.rows->has(0) && !pending.rows->has(1));
        QCOMPARE(pending.rows->value(0, "OBJET").toString().trimmed(), QStringLiteral("Banque"));
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
