/*
 * A task editor built from a static declaration over the shared "iagenda" dataset, with helpers
 * that number tasks and check types. The editor adds a "Date Report" row that is visible only
 * while SATISFAIT reads "Reportée". When accept succeeds with that verdict, a second task is
 * appended at the report date. NATURE, OBJET and ACTION are watched by an event filter: a double
 * click on them, or leaving them, checks NATURE against TYPEAGENDA. If the text is not a stored
 * type, the type picker opens and writes the choice back.
 */
#include "AgendaMaj.h"

#include "Dataset.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "FinanceDatasets.h"
#include "TDataFinance.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Compared after trimming and without regard to case, so " reportée " in the dataset counts too.
const QString verdictReportee = QStringLiteral("Reportée");

const EditDeclaration &agendaDeclaration()
{
    // Used only by the first call, when the static declaration is built.
    const QString pointage = QStringLiteral("Pointage");
    // The verdicts start in lower case here; the agenda filter compares them through upper() in
    // SQL, so "bien réalisée" still meets its entry "Bien réalisée".
    static const EditDeclaration d{
        .name = "TFrmagendamaj",
        .caption = "Mise à Jour Agenda",
        .fields =
            {
                {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
                {.label = "Heure", .field = "HEURE", .kind = ValueKind::Hour},
                {.label = "Type Agenda", .field = "NATURE", .maxLength = 30},
                {.label = "Objet", .field = "OBJET", .maxLength = 40},
                {.label = "Urgence", .field = "URGENCE", .choices = {"Trés Urgent", "Urgent", "Ordinaire"}},
                {.label = "Date Pointage", .field = "DATEPOINTAGE", .kind = ValueKind::Date, .group = pointage},
                {.label = "Satisfaction",
                 .field = "SATISFAIT",
                 .group = pointage,
                 .choices = {"Trés bien réalisée", "bien réalisée", "réalisée", "Annulée", "Reportée"}},
                {.label = "Action", .field = "ACTION", .maxLength = 30, .group = pointage},
            },
        .f10Valide = true,
    };
    return d;
}

} // namespace

int AgendaScreens::nextNumero(TDataFinance &finance)
{
    finance.datasets().InitialiserQueryMax();
    Dataset &query = finance.datasets()[QStringLiteral("QueryMaxNumero")];
    query.setSql(QStringLiteral("select max(agenda.Numero) as MaxNumero from agenda"));
    // Worked through: with 41 as the largest number the result is 42. With no rows, max gives
    // null, which toInt turns into 0, so the result is 1; a failed open also gives 1.
    const int numero = query.open() ? query.value(QStringLiteral("MAXNUMERO")).toInt() + 1 : 1;
    // Closed after reading so the next call runs the query again on fresh data.
    query.close();
    return numero;
}

const SelectionDeclaration &AgendaScreens::typeSelection()
{
    static const SelectionDeclaration d{
        .name = "TFRMTYPEAGENDAselect",
        .caption = "Type Agenda",
        .dataset = "itypeagenda",
        .table = "TYPEAGENDA",
        .order = "TYPEAGENDA",
        .columns = {{.title = "Type Agenda", .field = "TYPEAGENDA", .width = 260}},
        .filters = {{.name = "Filtre", .label = "Filtre", .column = "TYPEAGENDA"}},
    };
    return d;
}

bool AgendaScreens::isType(TDataFinance &finance, const QString &text)
{
    Dataset &types = finance.datasets()[QStringLiteral("itypeagenda")];
    // Closed and reopened on each call so that types added since the last check are seen.
    types.close();
    types.setSql(QStringLiteral("select * from TYPEAGENDA"));
    // A blank text is refused before find is called, so an empty NATURE always opens the picker.
    return types.open() && !text.trimmed().isEmpty() &&
           types.find({QStringLiteral("TYPEAGENDA")}, {text.trimmed()}) >= 0;
}

TFrmagendamaj::TFrmagendamaj(TDataFinance &finance, QWidget *parent)
    : EditScreen(finance.datasets()[QStringLiteral("iagenda")], agendaDeclaration(), parent), finance(finance)
{
    // The report date belongs to the copy, not to the task: shown once "Reportée" is chosen.
    QWidget *action = fieldWidget(QStringLiteral("ACTION"));
    auto *form = qobject_cast<QFormLayout *>(action->parentWidget()->layout());
    report = new DateEdit(action->parentWidget());
    report->setObjectName(QStringLiteral("DateReport"));
    form->addRow(QStringLiteral("Date Report"), report);
    // Hidden first, then set from the current verdict, so editing a task already marked "Reportée"
    // shows the row at once.
    form->setRowVisible(report, false);
    setTabOrder(action, report);
    auto *satisfaction = qobject_cast<QComboBox *>(fieldWidget(QStringLiteral("SATISFAIT")));
    connect(satisfaction, &QComboBox::currentTextChanged, this,
            [this, form] { form->setRowVisible(report, reportee()); });
    form->setRowVisible(report, reportee());

    // These three fields start the type check; the filter is installed on their widgets, so it
    // sees their own mouse and focus events.
    for (const char *field : {"NATURE", "OBJET", "ACTION"})
        fieldWidget(QString::fromLatin1(field))->installEventFilter(this);
}

bool TFrmagendamaj::reportee() const
{
    return dataset()
               .value(QStringLiteral("SATISFAIT"))
               .toString()
               .trimmed()
               .compare(verdictReportee, Qt::CaseInsensitive) == 0;
}

bool TFrmagendamaj::eventFilter(QObject *watched, QEvent *event)
{
    // While the picker is open, the filter only passes events on, so focus moves into the picker
    // do not start another check. The focus-out check is queued so it runs after the focus change
    // has finished, not inside its handling.
    if (!choosing) {
        // A double click is consumed here and does not reach the field.
        if (event->type() == QEvent::MouseButtonDblClick) {
            verifierType();
            return true;
        }
        // Leaving the field checks the type, unless the user is leaving the screen.
        if (event->type() == QEvent::FocusOut && focusWidget() != cancelButton() && isVisible())
            QMetaObject::invokeMethod(this, &TFrmagendamaj::verifierType, Qt::QueuedConnection);
    }
    return EditScreen::eventFilter(watched, event);
}

void TFrmagendamaj::verifierType()
{
    // Checked again because the queued call can arrive after the screen was closed or while a pick
    // is running.
    if (choosing || !isVisible())
        return;
    const QString typed = dataset().value(QStringLiteral("NATURE")).toString();
    if (AgendaScreens::isType(finance, typed))
        return;
    choosing = true;
    // The picker opens filtered on the typed text in upper case; NATURE changes only when a type
    // is picked and the dataset can be put into edit state.
    if (SelectionDialog::pick(finance, AgendaScreens::typeSelection(), this, QStringLiteral("Filtre"),
                              typed.trimmed().toUpper()) &&
        dataset().edit()) {
        // The picker leaves the chosen row current in "itypeagenda", where the type is read.
        const QString type =
            finance.datasets()[QStringLiteral("itypeagenda")].value(QStringLiteral("TYPEAGENDA")).toString();
        dataset().setValue(QStringLiteral("NATURE"), type);
    }
    choosing = false;
}

void TFrmagendamaj::accept()
{
    // A postponed task without a valid report date keeps the screen open and stores nothing.
    QDate date;
    if (reportee()) {
        date = report->date().toDate();
        if (!date.isValid()) {
            Dialogs::inform(this, windowTitle(), QStringLiteral("Indiquez la date à laquelle la tâche est reportée."));
            report->setFocus();
            return;
        }
    }
    EditScreen::accept();
    // The copy is made only when EditScreen::accept ended with the dialog accepted.
    if (result() == QDialog::Accepted && date.isValid())
        copierReportee(date);
}

void TFrmagendamaj::copierReportee(const QDate &date)
{
    Dataset &agenda = dataset();
    QVariantMap copied;
    // The values are read before append, which moves the dataset to a new empty row. SATISFAIT and
    // DATEPOINTAGE are not copied, so the copy starts without a verdict.
    for (const char *field : {"NATURE", "HEURE", "OBJET", "ACTION", "URGENCE"})
        copied[QString::fromLatin1(field)] = agenda.value(QString::fromLatin1(field));
    const int numero = AgendaScreens::nextNumero(finance);
    if (!agenda.append()) {
        Dialogs::showError(this, agenda.lastError());
        return;
    }
    agenda.setValue(QStringLiteral("NUMERO"), numero);
    agenda.setValue(QStringLiteral("DATELE"), date);
    for (auto it = copied.begin(); it != copied.end(); ++it)
        agenda.setValue(it.key(), it.value());
    // If the copy cannot be stored, the new row is cancelled and the original task stays as
    // stored.
    if (!agenda.post()) {
        Dialogs::showError(this, agenda.lastError());
        agenda.cancel();
    }
}
