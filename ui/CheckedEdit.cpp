/*
 * Commits typed text through the subclass's takeText and rejection, either when the field loses
 * focus or when commitAll asks for it.
 */
#include "CheckedEdit.h"

#include "Dialogs.h"

#include <QFocusEvent>

bool CheckedEdit::commitText()
{
    // While the message box is up, a second commit answers true, so one refusal shows only one
    // message.
    if (telling)
        return true;
    // A read-only field is never refused.
    refused = !isReadOnly() && !takeText();
    if (!refused)
        return true;
    telling = true;
    Dialogs::showError(this, rejection());
    telling = false;
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

bool CheckedEdit::commitAll(QWidget *form)
{
    const auto fields = form->findChildren<CheckedEdit *>();
    // Fields not visible in their window are skipped. all_of stops at the first refusal, which
    // leaves the focus in that field.
    return std::all_of(fields.begin(), fields.end(), [](CheckedEdit *field) {
        return !field->isVisibleTo(field->window()) || field->commitText();
    });
}

void CheckedEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A message box or a calendar opening over the field is not leaving it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        commitText();
}
