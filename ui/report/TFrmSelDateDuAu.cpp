/*
 * Asks for a period with two date fields, each with a button that opens a calendar, and an
 * optional check box. The constructor builds the widgets, and then the options hide the second
 * date or the check box. showEvent resets both dates to today before each showing. Key presses on
 * the date fields and the check box are filtered, so F4 or Alt+Down opens the calendar and Enter
 * moves on instead of validating. periode reads the result, using the first date and false for
 * hidden parts.
 */
#include "TFrmSelDateDuAu.h"

#include "Clock.h"
#include "DateEdit.h"
#include "ScreenRights.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString calendarTitle = QStringLiteral("Veuillez selectioner le date");

} // namespace

TFrmSelDateDuAu::TFrmSelDateDuAu(QWidget *parent, Options options) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelDateDuAu"));
    setWindowTitle(QStringLiteral("Selection Période"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    asDateDu = addDateField(QStringLiteral("AsDateDu"));
    asDateAu = addDateField(QStringLiteral("AsDateAu"));
    auto *calendarDu = new QToolButton(this);
    calendarAu = new QToolButton(this);
    // The cast gives both pairs the same type so the braced list can be deduced. Each button's
    // name takes the field name from its seventh character: AsDateDu gives BtnCalendrierDu.
    for (auto [button, field] : {std::pair{calendarDu, asDateDu}, std::pair{static_cast<QToolButton *>(calendarAu), asDateAu}}) {
        button->setObjectName(QStringLiteral("BtnCalendrier") + field->objectName().mid(6));
        button->setText(QStringLiteral("..."));
        button->setToolTip(calendarTitle);
        // Kept out of the tab chain, so Tab goes from date to date.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, field = field] { showCalendar(field); });
    }

    auto *labDu = new QLabel(QStringLiteral("Du:"), this);
    labDu->setObjectName(QStringLiteral("LabDu"));
    labDu->setBuddy(asDateDu);
    labAu = new QLabel(QStringLiteral("Au :"), this);
    labAu->setObjectName(QStringLiteral("LabAu"));
    labAu->setBuddy(asDateAu);

    soldeNul = new QCheckBox(QStringLiteral("Solde Nul"), this);
    soldeNul->setObjectName(QStringLiteral("SoldeNul"));
    // Filtered so that Enter on the check box moves to the next widget instead of pressing
    // Valider.
    soldeNul->installEventFilter(this);

    auto *valider = ScreenRights::ownButton(QStringLiteral("Valider"), this);
    valider->setObjectName(QStringLiteral("BtnValider"));
    // Enter in the date fields or the check box is consumed by the filter, so it reaches Valider
    // only from the buttons.
    valider->setDefault(true);
    auto *annuler = ScreenRights::ownButton(QStringLiteral("Annuler"), this);
    annuler->setObjectName(QStringLiteral("BtnAnnuler"));
    connect(valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(labDu, 0, 0);
    fields->addWidget(asDateDu, 0, 1);
    fields->addWidget(calendarDu, 0, 2);
    fields->addWidget(labAu, 1, 0);
    fields->addWidget(asDateAu, 1, 1);
    fields->addWidget(calendarAu, 1, 2);
    fields->addWidget(soldeNul, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(valider);
    buttons->addWidget(annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // A fixed dialog: it keeps the size its contents ask, also when "Au :" is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(asDateDu, asDateAu);
    setTabOrder(asDateAu, soldeNul);
    setTabOrder(soldeNul, valider);
    setTabOrder(valider, annuler);

    // Applied last, once the widgets exist; hiding Au also hides its label and its calendar
    // button.
    setAuVisible(options.au);
    setSoldeNulVisible(options.soldeNul);
}

DateEdit *TFrmSelDateDuAu::addDateField(const QString &name)
{
    auto *field = new DateEdit(this);
    field->setObjectName(name);
    field->setRequired(true);
    field->setDate(Clock::today());
    field->installEventFilter(this);
    return field;
}

std::optional<TFrmSelDateDuAu::Periode> TFrmSelDateDuAu::ask(QWidget *parent, Options options)
{
    TFrmSelDateDuAu prompt(parent, options);
    // The dialog lives only for this call; a cancelled prompt gives nothing.
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompt.periode();
}

TFrmSelDateDuAu::Periode TFrmSelDateDuAu::periode() const
{
    const QDate du = asDateDu->date().toDate();
    // With Au hidden, the period is the single day Du and both dates are equal; a hidden check box
    // counts as unchecked even if it is ticked.
    return {.du = du,
            .au = asDateAu->isHidden() ? du : asDateAu->date().toDate(),
            .soldeNul = !soldeNul->isHidden() && soldeNul->isChecked()};
}

void TFrmSelDateDuAu::setAuVisible(bool visible)
{
    labAu->setVisible(visible);
    asDateAu->setVisible(visible);
    calendarAu->setVisible(visible);
}

void TFrmSelDateDuAu::setSoldeNulVisible(bool visible)
{
    soldeNul->setVisible(visible);
}

void TFrmSelDateDuAu::showEvent(QShowEvent *event)
{
    // Every showing starts from today, whatever was chosen the time before.
    asDateDu->setDate(Clock::today());
    asDateAu->setDate(Clock::today());
    asDateDu->setFocus();
    QDialog::showEvent(event);
}

bool TFrmSelDateDuAu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *field = qobject_cast<DateEdit *>(watched);
    // F4 or Alt+Down on a date field opens its calendar and consumes the key.
    if (field && (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier))) {
        showCalendar(field);
        return true;
    }
    // Enter moves to the next field, as in every entry screen; it validates only from the buttons.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        // On a date field, focus moves only when its text is accepted; on the check box it always
        // moves. In both cases the key is consumed.
        if (!field || field->commitText())
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSelDateDuAu::accept()
{
    // When CheckedEdit::commitAll fails for this dialog, Valider leaves the dialog open.
    if (CheckedEdit::commitAll(this))
        QDialog::accept();
}

void TFrmSelDateDuAu::showCalendar(DateEdit *field)
{
    // A child of the prompt, opened without blocking and deleted when closed, so each call makes
    // its own window.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("Calendrier"));
    dialog->setWindowTitle(calendarTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("Calendar"));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    // Opens on the field's date, or on today when the field holds no valid date.
    calendar->setSelectedDate(field->date().isValid() ? field->date().toDate() : Clock::today());
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(calendar);
    // A single click and activated (a double-click or Enter) both set the date and close the
    // calendar.
    connect(calendar, &QCalendarWidget::activated, dialog, [dialog, field](QDate date) {
        field->setDate(date);
        dialog->accept();
    });
    connect(calendar, &QCalendarWidget::clicked, dialog, [dialog, field](QDate date) {
        field->setDate(date);
        dialog->accept();
    });
    // Focus returns to the field whether a day was picked or the calendar was closed.
    connect(dialog, &QDialog::finished, field, [field] { field->setFocus(); });
    dialog->open();
}
