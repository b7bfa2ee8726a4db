/*
 * The telephone directory screen. Its grid edits the rows of the "irepertoire" dataset, which the
 * finance object shares. Clicking a column title re-sorts that dataset by the column and picks
 * that column for searching. Each edit of the search box then re-queries it, matching the typed
 * text without regard to case or accents. The label above the grid records which column was
 * chosen, and the search reads that label to find the column. Until a title has been clicked,
 * typing does not filter anything.
 */
#include "Repertoire.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "EntryGrid.h"
#include "ListQuery.h"
#include "ListScreen.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString table = QStringLiteral("REPERTOIRETELEPHONE");

const EntryGridDeclaration &contactsDeclaration()
{
    // Each column's `search` is the field name passed to ListQuery for sorting and searching.
    static const EntryGridDeclaration d{
        .name = "GridRepertoire",
        .caption = "Repertoire Téléphonique",
        .dataset = "irepertoire",
        .columns =
            {
                {.title = "Numéro", .field = "NUMERO", .width = 120, .search = "Numero"},
                {.title = "Nom Prénom", .field = "NOMPRENOM", .width = 240, .search = "nomprenom"},
                {.title = "Nature Relation", .field = "NATURERELATION", .width = 160, .search = "Naturerelation"},
                {.title = "SOCIETE", .field = "SOCIETE", .width = 180, .search = "SOCIETE"},
                {.title = "E-MAIL", .field = "EMAIL", .width = 200, .search = "EMAIL"},
                {.title = "MSN/SKYPE", .field = "MSNSKYPE", .width = 180, .search = "MSNSKYPE"},
            },
        .keyField = "NUMERO",
        .deleteQuestion = "Voulez-vous supprimer la ligne en cours ?",
    };
    return d;
}

// The directory's cells: a double-click edits the contact, and "Fermer" closes the screen.
class Contacts : public EntryGrid {
public:
    // The grid is embedded in the screen, not opened as a window of its own.
    Contacts(TDataFinance &finance, QWidget *screen) : EntryGrid(finance, contactsDeclaration(), screen), screen(screen)
    {
        setWindowFlags(Qt::Widget);
    }

protected:
    void choisir() override { modifier(); }
    void fermer() override { screen->close(); }

private:
    QWidget *screen;
};

} // namespace

TFrmrepertoire::TFrmrepertoire(TDataFinance &finance, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrmrepertoire"));
    setWindowTitle(QStringLiteral("Repertoire Téléphonique"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Each screen starts from the whole table, whatever order an earlier one left.
    finance.datasets()[QStringLiteral("irepertoire")].setSql(QStringLiteral("select * from ") + table);
    contacts = new Contacts(finance, this);
    // The grid is expected to use a GridModel, whose column colours mark the sort column.
    model = static_cast<GridModel *>(contacts->grid()->model());
    for (int i = 0; i < contactsDeclaration().columns.size(); ++i)
        model->setColumnColour(i, ListScreen::plainColour);
    contacts->grid()->horizontalHeader()->setSectionsClickable(true);
    connect(contacts->grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmrepertoire::trierPar);

    LabChpRech = new QLabel(this);
    LabChpRech->setObjectName(QStringLiteral("LabChpRech"));
    LabChpRech->setMinimumWidth(140);
    eValChampRech = new QLineEdit(this);
    eValChampRech->setObjectName(QStringLiteral("eValChampRech"));
    eValChampRech->setPlaceholderText(QStringLiteral("Cliquer sur un titre de colonne pour chercher"));
    eValChampRech->installEventFilter(this);
    // Typed text is forced to upper case, and the cursor is put back where it was, because setText
    // would otherwise move it to the end.
    connect(eValChampRech, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = eValChampRech->cursorPosition();
        eValChampRech->setText(text.toUpper());
        eValChampRech->setCursorPosition(at);
        FiltrerAffichage();
    });

    auto *buttons = new QHBoxLayout;
    const std::pair<QString, void (EntryGrid::*)()> commands[] = {
        {QStringLiteral("Ajouter"), &EntryGrid::ajouter},
        {QStringLiteral("Modifier"), &EntryGrid::modifier},
        {QStringLiteral("Suprimer"), &EntryGrid::supprimer},
    };
    for (const auto &[caption, slot] : commands) {
        auto *button = ScreenRights::ownButton(caption, this);
        button->setToolTip(caption);
        button->setAutoDefault(false);
        // Each button calls the matching EntryGrid slot on the embedded grid.
        connect(button, &QPushButton::clicked, contacts, slot);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Recherche :"), this));
    search->addWidget(LabChpRech);
    search->addWidget(eValChampRech, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(buttons);
    layout->addWidget(contacts, 1);
}

void TFrmrepertoire::trierPar(int column)
{
    // The header index is also an index into the declaration, since the grid's columns follow its
    // order.
    const GridColumn &c = contactsDeclaration().columns[column];
    Dataset &shared = contacts->dataset();
    // Pending edits are cancelled before the dataset is requeried.
    shared.cancel();
    if (!ListQuery::sorted(table, c.search).applyTo(shared))
        Dialogs::showError(this, shared.lastError());
    for (int i = 0; i < contactsDeclaration().columns.size(); ++i)
        model->setColumnColour(i, i == column ? ListScreen::highlightColour : ListScreen::plainColour);
    // The label keeps the column's title, and FiltrerAffichage looks the column up by it.
    LabChpRech->setText(c.title);
}

void TFrmrepertoire::FiltrerAffichage()
{
    const auto &columns = contactsDeclaration().columns;
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [this](const GridColumn &c) { return c.title == LabChpRech->text(); });
    // The label is still empty before a title is clicked, so there is nothing to search on yet.
    if (column == columns.end())
        return;
    Dataset &shared = contacts->dataset();
    shared.cancel();
    if (!ListQuery::search(table, column->search, eValChampRech->text(), column->search,
                           ListQuery::Matching::ignoringCaseAndAccents)
             .applyTo(shared))
        Dialogs::showError(this, shared.lastError());
    // Moves to the first match.
    shared.first();
    eValChampRech->setFocus();
}

bool TFrmrepertoire::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eValChampRech && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        contacts->grid()->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
