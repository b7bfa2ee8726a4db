/*
 * A modal pick-list. Line edits filter the shared dataset through ListQuery as their text changes,
 * and the grid shows that dataset through a GridModel. Accepting leaves the chosen row as the
 * dataset's current row for the caller to read. Key presses on the edits and the grid go through
 * eventFilter, so Enter or Down moves to the grid and Enter there accepts. pick and pickWithPeriod
 * wrap construction and exec, and count a pick only when the dataset has a current row.
 */
#include "SelectionDialog.h"

#include "Clock.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "ListQuery.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SelectionDialog::SelectionDialog(TDataFinance &finance, SelectionDeclaration d, QWidget *parent)
    : QDialog(parent), declaration(std::move(d)), shared(finance.datasets()[declaration.dataset])
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);

    auto *filters = new QHBoxLayout;
    for (const SelectionFilter &f : declaration.filters) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(f.name);
        edit->installEventFilter(this);
        // Each keystroke re-filters on all fields at once, so the conditions always match every
        // edit's current text.
        connect(edit, &QLineEdit::textChanged, this, &SelectionDialog::filtrer);
        filters->addWidget(new QLabel(f.label, this));
        filters->addWidget(edit);
        filterEdits << edit;
    }

    auto *model = new GridModel(shared, declaration.columns, this);
    view = new QTableView(this);
    view->setMinimumSize(setUpGrid(view, model) + 30, 320);
    view->installEventFilter(this);
    connect(view, &QTableView::doubleClicked, this, &QDialog::accept);

    periodFrame = new QWidget(this);
    auto *periodLayout = new QFormLayout(periodFrame);
    du = new DateEdit(periodFrame);
    au = new DateEdit(periodFrame);
    du->setObjectName(QStringLiteral("Du"));
    au->setObjectName(QStringLiteral("Au"));
    periodLayout->addRow(declaration.periodCaptions.first, du);
    periodLayout->addRow(declaration.periodCaptions.second, au);
    // Hidden until showPeriod, so only report prompts show the dates.
    periodFrame->hide();

    auto *layout = new QVBoxLayout(this);
    if (!filterEdits.isEmpty())
        layout->addLayout(filters);
    layout->addWidget(view, 1);
    layout->addWidget(periodFrame);
    if (!declaration.acceptCaption.isEmpty()) {
        auto *valider = ScreenRights::ownButton(declaration.acceptCaption, this);
        // Not auto-default, so Enter in a filter or in the grid is left to eventFilter instead of
        // pressing this button.
        valider->setAutoDefault(false);
        connect(valider, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(valider, 0, Qt::AlignRight);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Closed and opened again so the grid starts on a fresh read of the shared dataset; a failure
    // is shown, but the dialog still opens.
    shared.close();
    if (!shared.open())
        Dialogs::showError(this, shared.lastError());
    (filterEdits.isEmpty() ? static_cast<QWidget *>(view) : filterEdits.first())->setFocus();
}

// Setting the text emits textChanged, so the dataset is filtered at once; a name that matches no
// edit is ignored.
void SelectionDialog::setFilterText(const QString &filter, const QString &text)
{
    for (QLineEdit *edit : filterEdits)
        if (edit->objectName() == filter)
            edit->setText(text);
}

void SelectionDialog::showPeriod()
{
    du->setDate(Clock::today());
    au->setDate(Clock::today());
    periodFrame->show();
}

Period SelectionDialog::period() const
{
    return {du->date().toDate(), au->date().toDate()};
}

void SelectionDialog::filtrer()
{
    QList<ListQuery::Filter> conditions;
    // Filters and edits share indices: the edit at i was built from declaration.filters[i] in the
    // constructor.
    for (int i = 0; i < filterEdits.size(); ++i)
        conditions.append({declaration.filters[i].column, filterEdits[i]->text()});
    if (!ListQuery::filter(declaration.table, conditions, declaration.order).applyTo(shared))
        Dialogs::showError(this, shared.lastError());
}

bool SelectionDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == view) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        return false;
    }
    const auto at = filterEdits.indexOf(static_cast<QLineEdit *>(watched));
    // Any other watched object is not in the list, so its key passes on.
    if (at < 0)
        return false;
    if (key == Qt::Key_Down) {
        view->setFocus();
        return true;
    }
    if (key == Qt::Key_Left) {
        // Left goes round the filters: code, reference, name, code.
        filterEdits[(at + 1) % filterEdits.size()]->setFocus();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        view->setFocus();
        return true;
    }
    return false;
}

bool SelectionDialog::pick(TDataFinance &finance, const SelectionDeclaration &declaration, QWidget *parent,
                           const QString &filter, const QString &text)
{
    // Destroyed when this returns; the pick survives because it lives in the shared dataset's
    // current row.
    SelectionDialog dialog(finance, declaration, parent);
    if (!filter.isEmpty())
        dialog.setFilterText(filter, text);
    return dialog.exec() == QDialog::Accepted && dialog.dataset().currentRow() >= 0;
}

std::optional<Period> SelectionDialog::pickWithPeriod(TDataFinance &finance, const SelectionDeclaration &declaration,
                                                      QWidget *parent)
{
    SelectionDialog dialog(finance, declaration, parent);
    dialog.showPeriod();
    // The period is read only when a row was picked; cancelling or accepting an empty grid gives
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.dataset().currentRow() < 0)
        return std::nullopt;
    return dialog.period();
}
