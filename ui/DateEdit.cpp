/*
 * Holds a date field's value as a QVariant that is a QDate or nothing, and emits dateChanged only
 * when that value really changes. takeText and rejection are its CheckedEdit overrides: takeText
 * parses what was typed and stores it or refuses, and rejection words the refusal. The calendar
 * button, F4 or Alt+Down opens a modal calendar, and a picked date goes through setDate just as a
 * typed one does.
 */
#include "DateEdit.h"

#include "Clock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

DateEdit::DateEdit(QWidget *parent) : CheckedEdit(parent)
{
    setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    calendarAction = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    calendarAction->setToolTip(calendarTitle);
    connect(calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
}

QDate DateEdit::parse(const QString &text)
{
    const QString t = text.trimmed();
    // The layouts are tried in this order and the first that gives a valid date wins; "05032024"
    // matches only "ddMMyyyy".
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy", "dd/MM/yy", "d/M/yy", "dd-MM-yyyy", "dd.MM.yyyy"}) {
        QDate date = QDate::fromString(t, QString::fromLatin1(format));
        if (date.isValid()) {
            // Qt reads a two-digit year in the 1900s, so the century is moved to today's:
            // "05/03/24" is read as 1924, and with today in 2025 it gains 100 * (20 - 19) years,
            // giving 2024.
            if (QString::fromLatin1(format).endsWith(QLatin1String("/yy")))
                date = date.addYears(100 * ((Clock::today().year() / 100) - date.year() / 100));
            return date;
        }
    }
    return {};
}

void DateEdit::setDate(const QVariant &date)
{
    // Anything that is not a valid date becomes no value. The text is rewritten even when the
    // value is unchanged, so "5/3/2024" is shown as "05/03/2024".
    const QVariant next = date.toDate().isValid() ? QVariant(date.toDate()) : QVariant();
    setText(next.isValid() ? next.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // No signal for an unchanged value, so loading a value back into the field does not report a
    // change.
    if (next == value)
        return;
    value = next;
    emit dateChanged(value);
}

bool DateEdit::takeText()
{
    // A blank field is refused when a date is required, and otherwise clears the value.
    if (text().trimmed().isEmpty()) {
        if (dateRequired)
            return false;
        setDate({});
        return true;
    }
    const QDate typed = parse(text());
    if (!typed.isValid())
        return false;
    setDate(typed);
    return true;
}

QString DateEdit::rejection() const
{
    if (text().trimmed().isEmpty())
        return QStringLiteral("Veuillez saisir une date (jj/mm/aaaa).");
    return QStringLiteral("'%1' n'est pas une date valide (jj/mm/aaaa).").arg(text());
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter takes the typed date, where no field navigation has done it already.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commitText())
        return;
    // A read-only field opens no calendar and lets these keys go to QLineEdit.
    if (!isReadOnly() && (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::showCalendar()
{
    QDialog dialog(this);
    dialog.setWindowTitle(calendarTitle);
    auto *calendar = new QCalendarWidget(&dialog);
    // The calendar opens on the field's date, or on today when the field is empty.
    calendar->setSelectedDate(value.isValid() ? value.toDate() : Clock::today());
    calendar->setGridVisible(true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    // Activating a day accepts the dialog. Closing the dialog any other way leaves the value as it
    // was.
    connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() == QDialog::Accepted)
        setDate(calendar->selectedDate());
}

void DateEdit::changeEvent(QEvent *event)
{
    // A field that is only shown offers no calendar.
    if (event->type() == QEvent::ReadOnlyChange)
        calendarAction->setVisible(!isReadOnly());
    QLineEdit::changeEvent(event);
}
