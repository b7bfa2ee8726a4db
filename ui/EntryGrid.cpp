/*
 * Edits one of TDataFinance's shared datasets in place in a table view. An event filter on the
 * view turns focus, Enter, the Up and Down arrows and F10 into edits, posts and appends on that
 * dataset, and a context menu offers add, modify and delete. The dataset is closed and opened
 * again when the screen is built, so the grid starts from freshly read rows. A row is posted only
 * when its key field is not blank, and a blank row is cancelled when the clerk moves up or down.
 */
#include "EntryGrid.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

EntryGrid::EntryGrid(TDataFinance &finance, EntryGridDeclaration d, QWidget *parent)
    : QDialog(parent), declaration(std::move(d)), shared(finance.datasets()[declaration.dataset])
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);

    model = new GridModel(shared, declaration.columns, this);
    view = new QTableView(this);
    view->setMinimumSize(setUpGrid(view, model, false) + 30, 300);
    view->installEventFilter(this);
    // A double-click picks the row, the same as F10.
    connect(view, &QTableView::doubleClicked, this, &EntryGrid::choisir);

    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<QString, void (EntryGrid::*)()> commands[] = {
        {QStringLiteral("Ajouter"), &EntryGrid::ajouter},
        {QStringLiteral("Modifier"), &EntryGrid::modifier},
        {QStringLiteral("Supprimer"), &EntryGrid::supprimer},
    };
    for (const auto &[text, slot] : commands) {
        auto *action = new QAction(text, view);
        connect(action, &QAction::triggered, this, slot);
        view->addAction(action);
    }

    auto *fermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    fermer->setAutoDefault(false);
    connect(fermer, &QPushButton::clicked, this, &EntryGrid::fermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Cliquer Avec Le Bouton Droit Sur la Grille pour Ajouter/Modifier/Supprimer"), this));
    layout->addWidget(view, 1);
    layout->addWidget(fermer, 0, Qt::AlignRight);

    shared.close();
    // A failed open is reported, but the dialog is still built, with an empty grid.
    if (!shared.open())
        Dialogs::showError(this, shared.lastError());
}

void EntryGrid::selectColumn(int column)
{
    // When there is no current row (-1), the first row is used.
    const int row = std::max(shared.currentRow(), 0);
    view->setCurrentIndex(model->index(row, column));
}

void EntryGrid::ajouter()
{
    if (!shared.append())
        Dialogs::showError(this, shared.lastError());
    selectColumn(0);
    view->setFocus();
}

void EntryGrid::modifier()
{
    if (!shared.edit())
        Dialogs::showError(this, shared.lastError());
    selectColumn(0);
}

void EntryGrid::supprimer()
{
    // With no question declared, the row is deleted without asking.
    if (!declaration.deleteQuestion.isEmpty() &&
        !Dialogs::confirm(this, QStringLiteral("Confirmation"), declaration.deleteQuestion))
        return;
    if (!shared.remove())
        Dialogs::showError(this, shared.lastError());
}

bool EntryGrid::keyIsEmpty() const
{
    return shared.value(declaration.keyField).toString().trimmed().isEmpty();
}

void EntryGrid::enterPressed()
{
    const int column = view->currentIndex().column();
    // With three columns, Enter in column 0 moves to column 1, and Enter in column 1 moves to
    // column 2. Enter in column 2 stores the row.
    if (column < declaration.columns.size() - 1) {
        selectColumn(column + 1);
        return;
    }
    // An existing row shown in browse is put into edit, so Enter on its last column posts it
    // again. After a successful post a new row is appended. A blank key posts nothing, and the row
    // stays as it is.
    if (shared.state() == Dataset::State::Browse && !shared.isEmpty())
        shared.edit();
    if (shared.state() != Dataset::State::Browse && !keyIsEmpty()) {
        if (!shared.post())
            Dialogs::showError(this, shared.lastError());
        else
            shared.append();
    }
    selectColumn(0);
}

bool EntryGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Focus coming back to the grid stores a pending row that has a key, then puts the current
        // row into edit so it can be typed in at once.
        if (shared.state() != Dataset::State::Browse && !keyIsEmpty())
            shared.post();
        if (!shared.isEmpty() || shared.state() == Dataset::State::Insert)
            shared.edit();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Leaving a row whose key is blank throws it away instead of moving, and selection goes
        // back to its first column.
        if (shared.state() != Dataset::State::Browse && keyIsEmpty()) {
            shared.cancel();
            selectColumn(0);
            return true;
        }
        return false;
    case Qt::Key_F10:
        // F10 picks the row, as a double-click does.
        choisir();
        return true;
    default:
        return false;
    }
}
