/*
 * Implements an edit screen whose party code field can pick a customer or supplier. The
 * constructor filters the code field's events, keeps the parties dataset in use and reopens it,
 * and takes consult mode from a parent list screen. A double-click, or Enter on an empty code,
 * opens the selection dialog and copies the chosen party's columns into the record. `accept`
 * refuses a typed code that is not numeric or is absent from the party table.
 */
#include "PartyDocumentScreen.h"

#include "Dataset.h"
#include "DatasetUse.h"
#include "Dialogs.h"
#include "FieldNavigation.h"
#include "ListScreen.h"
#include "Session.h"
#include "TDataFinance.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void reopen(Dataset &d)
{
    // Closing before opening makes the dataset read its rows again.
    d.close();
    d.open();
}

} // namespace

PartyDocumentScreen::PartyDocumentScreen(TDataFinance &finance, Dataset &document, EditDeclaration declaration,
                                         PartyPick pick, QWidget *parent)
    : EditScreen(document, std::move(declaration), parent), finance(finance), pick(std::move(pick)),
      codeField(fieldWidget(this->pick.codeField))
{
    // `this->pick` is used because the `pick` parameter has already been moved from.
    codeField->installEventFilter(this);
    Dataset &parties = finance.datasets()[this->pick.parties];
    new DatasetUse(parties, this);
    reopen(parties);
    if (auto *list = qobject_cast<ListScreen *>(parent))
        setConsultMode(list->consultMode());
}

bool PartyDocumentScreen::pickParty()
{
    if (!SelectionDialog::pick(finance, pick.selection, this))
        return false;
    const Dataset &party = finance.datasets()[pick.parties];
    // If the record cannot enter edit mode, nothing is copied and false is returned.
    if (!dataset().edit())
        return false;
    for (const auto &[from, to] : pick.copies)
        dataset().setValue(to, party.value(from));
    return true;
}

void PartyDocumentScreen::accept()
{
    // The code field is assumed to be a line edit.
    const QString code = static_cast<QLineEdit *>(codeField)->text().trimmed();
    if (!consultMode() && !code.isEmpty()) {
        bool number = false;
        // A code that is not a number, such as "A12", is refused without a query.
        const int value = code.toInt(&number);
        const bool known =
            number &&
            finance.session()
                    .scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(pick.table, pick.codeField),
                            {value})
                    .toInt() > 0;
        if (!known) {
            Dialogs::showError(this, pick.unknown.arg(code));
            codeField->setFocus();
            return;
        }
    }
    EditScreen::accept();
}

bool PartyDocumentScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == codeField && !consultMode()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickParty();
            // The double-click is consumed even when the pick is cancelled.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                static_cast<QLineEdit *>(codeField)->text().trimmed().isEmpty()) {
                // An empty code opens the selection; a typed one is kept as typed.
                if (pickParty() && pick.nextAfterEnterPick)
                    FieldNavigation::PassageChampSuiv(codeField);
                // Enter on an empty code is consumed even when nothing is picked.
                return true;
            }
        }
    }
    return EditScreen::eventFilter(watched, event);
}
