/*
 * Builds the list screens: a search line, command buttons and a grid over one shared dataset that
 * TDataFinance holds under the declaration's name. A title click sorts by that column and makes it
 * the search column, after which each change of the search text reruns a search. ajouter and
 * modifier put the dataset in insert or edit mode and open the editor the factory makes, modal or
 * modeless, and editorClosed cancels the edit whatever closed it. Consult mode opens the editor
 * without editing and disables adding and deleting.
 */
#include "ListScreen.h"

#include "Dataset.h"
#include "DatasetUse.h"
#include "Dialogs.h"
#include "Historique.h"
#include "ListQuery.h"
#include "TDataFinance.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Turns what is typed to upper case as it is typed.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Every input is upper-cased and accepted, so the validator changes case and never
        // refuses.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

Dataset &listDataset(TDataFinance &finance, QWidget *parent, const QString &name)
{
    // A list screen as parent gives its own dataset, so an editor opened from a list works on that
    // list's rows; any other parent gets the dataset by name.
    if (auto *list = qobject_cast<ListScreen *>(parent))
        return list->dataset();
    return finance.datasets()[name];
}

ListScreen *consultableList(TDataFinance &finance, ListDeclaration declaration, const QString &gestionDataset,
                            ListScreen::EditorFactory editor)
{
    const bool integrated = finance.integratedMode();
    // In integrated mode a given gestionDataset replaces the declared dataset, and the list opens
    // in consult mode.
    if (integrated && !gestionDataset.isEmpty())
        declaration.dataset = gestionDataset;
    auto *list = new ListScreen(finance, std::move(declaration), std::move(editor));
    list->setConsultMode(integrated);
    return list;
}

ListScreen::ListScreen(TDataFinance &finance, ListDeclaration d, EditorFactory editorFactory, QWidget *parent)
    : QWidget(parent), declaration(std::move(d)), data(finance), shared(finance.datasets()[declaration.dataset]),
      editor(std::move(editorFactory))
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    LabChpRech = new QLabel(this);
    LabChpRech->setObjectName(QStringLiteral("LabChpRech"));
    QFont bold = LabChpRech->font();
    bold.setBold(true);
    LabChpRech->setFont(bold);
    LabChpRech->setMinimumWidth(140);
    eValChampRech = new QLineEdit(this);
    eValChampRech->setObjectName(QStringLiteral("eValChampRech"));
    eValChampRech->setPlaceholderText(QStringLiteral("Cliquer sur un titre de colonne pour chercher"));
    if (declaration.upperCaseSearch)
        eValChampRech->setValidator(new UpperCase(eValChampRech));
    // FiltrerAffichage does nothing until a searchable title has been clicked.
    connect(eValChampRech, &QLineEdit::textChanged, this, &ListScreen::FiltrerAffichage);

    buttonAjouter = ScreenRights::ownButton(declaration.addCaption, this);
    buttonModifier = ScreenRights::ownButton(declaration.modifyCaption, this);
    buttonSupprimer = ScreenRights::ownButton(declaration.deleteCaption, this);
    auto *buttonFermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    connect(buttonAjouter, &QPushButton::clicked, this, &ListScreen::ajouter);
    connect(buttonModifier, &QPushButton::clicked, this, &ListScreen::modifier);
    connect(buttonSupprimer, &QPushButton::clicked, this, &ListScreen::supprimer);
    connect(buttonFermer, &QPushButton::clicked, this, &QWidget::close);

    model = new GridModel(shared, declaration.columns, this);
    view = new QTableView(this);
    view->setObjectName(declaration.gridName);
    // setUpGrid goes first, since the fitter takes its model from the view.
    setUpGrid(view, model);
    if (!declaration.fixedWidths)
        fitColumnsToGrid(view);
    QFont gridFont = view->font();
    gridFont.setPixelSize(13);
    gridFont.setBold(true);
    view->setFont(gridFont);
    for (int i = 0; i < declaration.columns.size(); ++i)
        model->setColumnColour(i, plainColour);
    view->horizontalHeader()->setSectionsClickable(true);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListScreen::trierPar);
    connect(view, &QTableView::doubleClicked, this, &ListScreen::modifier);

    // The context menu repeats the commands, with their shortcuts where the list has them.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto addCommand = [this](const QString &text, const QKeySequence &key, void (ListScreen::*slot)()) {
        auto *action = new QAction(text, view);
        if (declaration.menuShortcuts)
            action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut); // the search line keeps its own keys
        connect(action, &QAction::triggered, this, slot);
        view->addAction(action);
    };
    addCommand(QStringLiteral("Ajouter"), QKeySequence(Qt::CTRL | Qt::Key_A), &ListScreen::ajouter);
    addCommand(QStringLiteral("Modifier"), QKeySequence(Qt::CTRL | Qt::Key_M), &ListScreen::modifier);
    addCommand(QStringLiteral("Supprimer"), QKeySequence(Qt::Key_Delete), &ListScreen::supprimer);
    auto *historique = new QAction(QStringLiteral("Historique"), view);
    if (declaration.menuShortcuts)
        historique->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    historique->setShortcutContext(Qt::WidgetShortcut);
    // The history action is enabled by the right named by its own text, and follows that right as
    // rights change.
    const auto followRight = [historique, this] { historique->setEnabled(data.droits.accorde(historique->text())); };
    followRight();
    connect(&data.droits, &Droits::changed, historique, followRight);
    connect(historique, &QAction::triggered, this, [this] { Historique::montrer(shared, declaration.caption, this); });
    view->addAction(historique);
    auto *separator = new QAction(view);
    separator->setSeparator(true);
    view->addAction(separator);
    auto *fermer = new QAction(declaration.closeMenuCaption, view);
    connect(fermer, &QAction::triggered, this, &QWidget::close);
    view->addAction(fermer);

    auto *search = new QHBoxLayout;
    search->addWidget(LabChpRech);
    search->addWidget(eValChampRech, 1);
    QList<QPushButton *> row{buttonAjouter, buttonModifier, buttonSupprimer, buttonFermer};
    for (const ListButton &extra : declaration.extraButtons) {
        QPushButton *button = ScreenRights::button(extra.caption, extra.right, data.droits, this,
                                                   [this, action = extra.action] { action(*this); });
        extraButtons.append(button);
        // A negative position appends and a larger one is clamped to the end; position 1 goes
        // between Ajouter and Modifier, counting extras already placed.
        row.insert(extra.position < 0 ? row.size() : std::min<qsizetype>(extra.position, row.size()), button);
    }
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : row) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    if (!declaration.buttonsBelowGrid)
        layout->addLayout(buttons);
    layout->addWidget(view, 1);
    if (declaration.buttonsBelowGrid)
        layout->addLayout(buttons);

    new DatasetUse(shared, this);
    // Closed and opened again so the rows are read with the dataset's current SQL, such as the
    // order listOnInitialOrder sets before building the screen.
    shared.close();
    if (!shared.open())
        Dialogs::showError(this, shared.lastError());
    else if (declaration.openAtLastRow)
        shared.last();
    view->setFocus();
}

void ListScreen::setConsultMode(bool consult)
{
    consulting = consult;
    buttonAjouter->setEnabled(!consult);
    buttonSupprimer->setEnabled(!consult);
    // In consult mode the modify button opens the editor only to read, under the caption
    // Consulter.
    buttonModifier->setText(consult ? QStringLiteral("Consulter") : declaration.modifyCaption);
}

void ListScreen::ajouter()
{
    // The shortcut and the menu reach this even when the button is disabled, so consult mode is
    // checked here.
    if (consulting)
        return;
    // A declared addSql replaces the dataset's query and reopens it before the new row is
    // appended.
    if (!declaration.addSql.isEmpty()) {
        shared.close();
        shared.setSql(declaration.addSql);
        if (!shared.open()) {
            Dialogs::showError(this, shared.lastError());
            return;
        }
    }
    if (!shared.append()) {
        Dialogs::showError(this, shared.lastError());
        return;
    }
    showEditor();
}

void ListScreen::modifier()
{
    // In consult mode the record is not put into edit, and the editor opens on it as it is.
    if (!consulting && !shared.edit()) {
        Dialogs::showError(this, shared.lastError());
        return;
    }
    showEditor();
}

void ListScreen::showEditor()
{
    // Owned here until shown modelessly, when release hands it over to WA_DeleteOnClose.
    std::unique_ptr<QDialog> dialog(editor(this));
    Historique::equiper(*dialog, shared, data.droits);
    if (declaration.modelessEditor) {
        // Modeless: the list's controls stay disabled until finished brings editorClosed.
        setControlsEnabled(false);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog.get(), &QDialog::finished, this, &ListScreen::editorClosed);
        dialog.release()->show();
        return;
    }
    dialog->exec();
    // The modal dialog is destroyed before editorClosed runs cancel and afterEdit.
    dialog.reset();
    editorClosed();
}

// The list's own controls, not the edit screen that is a window among its children; a
// button under a right stays disabled without it.
void ListScreen::setControlsEnabled(bool enabled)
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->setEnabled(enabled);
    for (QPushButton *button : extraButtons)
        ScreenRights::setEnabled(button, enabled);
}

void ListScreen::editorClosed()
{
    // Whatever closed it, the record is no longer being edited.
    shared.cancel();
    setControlsEnabled(true);
    if (afterEdit)
        afterEdit();
    view->setFocus();
}

void ListScreen::supprimer()
{
    // Consult mode never deletes, and an empty dataset has nothing to delete.
    if (consulting || shared.isEmpty())
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Confirmation"), declaration.deleteQuestion))
        return;
    if (!shared.remove())
        Dialogs::showError(this, shared.lastError());
}

void ListScreen::apply(const ListQuery &query)
{
    if (!query.applyTo(shared))
        Dialogs::showError(this, shared.lastError());
}

void ListScreen::trierPar(int column)
{
    // The sort key is the column's order if set, else its search column, else its field.
    const GridColumn &c = declaration.columns[column];
    for (int i = 0; i < declaration.columns.size(); ++i)
        model->setColumnColour(i, plainColour);
    apply(ListQuery::sorted(declaration.table, !c.order.isEmpty() ? c.order : !c.search.isEmpty() ? c.search : c.field));
    // The label's text is what FiltrerAffichage matches against the titles to find the search
    // column, so a column without search sorts but is never searched.
    LabChpRech->setText(c.title);
    model->setColumnColour(column, highlightColour);
}

void ListScreen::FiltrerAffichage()
{
    const auto column = std::find_if(declaration.columns.begin(), declaration.columns.end(), [this](const GridColumn &c) {
        return !c.search.isEmpty() && c.title == LabChpRech->text();
    });
    if (column == declaration.columns.end())
        return;
    // A search on the current text, ordered by the column's searchOrder; the first match then
    // becomes current and the focus goes back to the search line.
    apply(ListQuery::search(declaration.table, column->search, eValChampRech->text(), column->searchOrder));
    shared.first();
    eValChampRech->setFocus();
}

ListScreen *listOnInitialOrder(TDataFinance &finance, const ListDeclaration &declaration, const QString &order,
                               ListScreen::EditorFactory editor)
{
    Dataset &rows = finance.datasets()[declaration.dataset];
    rows.close();
    // The shared dataset's SQL is set to the sorted query before the screen is built; the
    // constructor then closes and reopens the dataset with that SQL.
    rows.setSql(ListQuery::sorted(declaration.table, order).sql);
    return new ListScreen(finance, declaration, std::move(editor));
}
