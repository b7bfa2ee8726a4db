/*
 * Builds the edit screen of a deposit with lines: the header fields handled by
 * AccountDocumentScreen, an optional escompte/encaissement choice written to TYPEE, and a grid of
 * the lines dataset named by the declaration's kind, opened on the deposit's LG. Adding, editing,
 * picking or focusing lines first calls entrerLignes, which posts the header and reopens the lines
 * on its LG. Keys in the grid go through lineKey, which moves right until the posting column and
 * then lets postLine store the line and append the next. The total box shows the deposit row's own
 * TOTAL field.
 */
#include "DepositScreen.h"

#include "AmountEdit.h"
#include "CheckedEdit.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FieldDelegate.h"
#include "LookupCombo.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// True when TIREUR, NOMTIREUR, MONTANT and ECHEANCE are each null or only spaces; no other field
// is looked at, so a line with only LIEU typed still counts as blank and is dropped rather than
// stored.
bool blankLine(const Dataset &lines)
{
    for (const char *field : {"TIREUR", "NOMTIREUR", "MONTANT", "ECHEANCE"}) {
        const QVariant v = lines.value(QString::fromLatin1(field));
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// The lines dataset is found through declaration.kind.lines, which works because declaration is
// declared before lineRows in the class and so is initialised first; the base gets the
// BANQUE/BANQUE and NUMERO_COMPTE/NCOMPTE pairs and CODECOMPTE as the account field.
DepositScreen::DepositScreen(TDataFinance &finance, DepositDeclaration d, QWidget *parent)
    : AccountDocumentScreen(finance, finance.datasets()[d.deposits], d.screen,
                            {{QStringLiteral("BANQUE"), QStringLiteral("BANQUE")},
                             {QStringLiteral("NUMERO_COMPTE"), QStringLiteral("NCOMPTE")}},
                            parent, QStringLiteral("CODECOMPTE")),
      declaration(std::move(d)), lineRows(finance.datasets()[declaration.kind.lines])
{
    if (declaration.typed) {
        auto *type = new QWidget(this);
        auto *row = new QHBoxLayout(type);
        row->setContentsMargins(0, 0, 0, 0);
        escompte = new QRadioButton(QStringLiteral("à l'escompte"), type);
        encaissement = new QRadioButton(QStringLiteral("à l'encaissement"), type);
        escompte->setObjectName(QStringLiteral("TYPEE1"));
        encaissement->setObjectName(QStringLiteral("TYPEE2"));
        row->addWidget(escompte);
        row->addWidget(encaissement);
        row->addStretch();
        // The buttons are set from TYPEE before their toggled signals are connected, so showing
        // the stored type never writes it back; a TYPEE other than 1 or 2 leaves both unchecked.
        const QString typee = dataset().value(QStringLiteral("TYPEE")).toString().trimmed();
        escompte->setChecked(typee == QLatin1String("1"));
        encaissement->setChecked(typee == QLatin1String("2"));
        for (const auto &[button, value] : {std::pair{escompte, "1"}, std::pair{encaissement, "2"}}) {
            connect(button, &QRadioButton::toggled, this, [this, value](bool on) {
                // Only the button turning on writes, so a switch writes once; if the deposit
                // cannot enter edit, TYPEE keeps its old value although the button shows checked.
                if (on && dataset().edit())
                    dataset().setValue(QStringLiteral("TYPEE"), QString::fromLatin1(value));
            });
        }
        addArea(type);
    }

    auto *area = new QGroupBox(this);
    area->setObjectName(QStringLiteral("GroupLignes"));
    model = new GridModel(lineRows, declaration.columns, this);
    view = new QTableView(area);
    view->setObjectName(QStringLiteral("GridLignes"));
    view->setMinimumSize(setUpGrid(view, model, false) + 30, 260);
    // A cell is typed into when the clerk types, not whenever it becomes current: the
    // lines are read again after each post, which moves the current cell.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // The view is filtered for focus and for Enter and Up, its viewport for right-clicks.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    for (int column = 0; column < declaration.columns.size(); ++column) {
        auto *delegate = new FieldDelegate(declaration.columns[column].kind, {}, view);
        delegate->afterKey = [this](int key) { lineKey(key); };
        delegate->gridMenu = true;
        delegate->sign = declaration.columns[column].sign;
        view->setItemDelegateForColumn(column, delegate);
    }
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(view);

    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<QString, void (DepositScreen::*)()> commands[] = {
        {QStringLiteral("Ajouter à partir d'une liste"), &DepositScreen::ajouterDepuisListe},
        {QStringLiteral("Ajouter"), &DepositScreen::ajouterLigne},
        {QStringLiteral("Modifier"), &DepositScreen::modifierLigne},
        {{}, nullptr},
        {QStringLiteral("Supprimer"), &DepositScreen::supprimerLigne},
    };
    for (const auto &[text, slot] : commands) {
        auto *action = new QAction(text, view);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        else
            action->setSeparator(true);
        view->addAction(action);
    }

    totalBox = new AmountEdit(this);
    totalBox->setObjectName(QStringLiteral("TOTAL"));
    totalBox->setReadOnly(true);
    totalBox->setFocusPolicy(Qt::NoFocus);
    // The import button opens the declaration's selection picker; autoDefault is off so it does
    // not become the default button when focused.
    auto *importButton = ScreenRights::ownButton(declaration.importCaption, this);
    importButton->setToolTip(QStringLiteral("Importer à Partir des chèques en Caisse"));
    importButton->setAutoDefault(false);
    connect(importButton, &QPushButton::clicked, this, &DepositScreen::importer);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(declaration.totalLabel, this));
    bottom->addWidget(totalBox);
    bottom->addStretch();
    bottom->addWidget(importButton);
    areaLayout->addLayout(bottom);
    addArea(area);

    for (auto signal : {&Dataset::rowChanged, &Dataset::currentRowChanged})
        connect(&dataset(), signal, this, &DepositScreen::showTotal);
    connect(&dataset(), &Dataset::reset, this, &DepositScreen::showTotal);
    showTotal();

    // Opened here on the header's LG so existing lines show at once; a failure is reported but the
    // screen is still built, and entrerLignes tries again later.
    lineRows.close();
    lineRows.setParam(QStringLiteral("lg"), dataset().value(QStringLiteral("LG")));
    if (!lineRows.open())
        Dialogs::showError(this, lineRows.lastError());
}

void DepositScreen::showTotal()
{
    totalBox->setAmount(dataset().value(QStringLiteral("TOTAL")));
}

bool DepositScreen::entrerLignes()
{
    Dataset &deposit = dataset();
    // A header being typed must be complete before lines can exist: the account entered, every
    // checked editor committed, then the post.
    if (deposit.state() != Dataset::State::Browse) {
        if (!compteSaisi() || !CheckedEdit::commitAll(this))
            return false;
        if (!deposit.post()) {
            Dialogs::showError(this, deposit.lastError());
            return false;
        }
    }
    // The lines are reread only when closed or opened on another LG, so repeated calls, one per
    // focus on the grid, cost no query.
    const QVariant lg = deposit.value(QStringLiteral("LG"));
    if (lineRows.isOpen() && lineRows.param(QStringLiteral("lg")) == lg)
        return true;
    lineRows.close();
    lineRows.setParam(QStringLiteral("lg"), lg);
    if (lineRows.open())
        return true;
    Dialogs::showError(this, lineRows.lastError());
    return false;
}

void DepositScreen::selectColumn(int column)
{
    view->setCurrentIndex(model->index(std::max(lineRows.currentRow(), 0), column));
    view->setFocus();
}

void DepositScreen::ajouterLigne()
{
    if (!entrerLignes())
        return;
    if (!lineRows.append())
        Dialogs::showError(this, lineRows.lastError());
    selectColumn(0);
}

void DepositScreen::modifierLigne()
{
    if (!entrerLignes() || lineRows.isEmpty())
        return;
    if (!lineRows.edit())
        Dialogs::showError(this, lineRows.lastError());
    selectColumn(0);
}

void DepositScreen::supprimerLigne()
{
    if (!lineRows.isOpen() || lineRows.isEmpty() ||
        !Dialogs::confirm(this, QStringLiteral("Confirmation"),
                          QStringLiteral("Voulez-vous supprimer la ligne en cours?")))
        return;
    if (!lineRows.remove())
        Dialogs::showError(this, lineRows.lastError());
}

void DepositScreen::pick(const PickerDeclaration &picker)
{
    if (!entrerLignes())
        return;
    // Modal and local to this call, so its marks never carry over to the next opening.
    DepositPicker dialog(finance(), declaration.kind, picker, this);
    dialog.exec();
    view->setFocus();
}

void DepositScreen::importer()
{
    pick(declaration.selection);
}

void DepositScreen::ajouterDepuisListe()
{
    pick(declaration.liste);
}

// Stores the current line (a new one only once something is typed in it) and starts
// the next; a value date before the deposit's is said, and kept.
void DepositScreen::postLine()
{
    if (!entrerLignes())
        return;
    // A stored line under the cursor is put into edit so that Enter stores it again; on an empty
    // list this is skipped and a new line is simply appended.
    if (lineRows.state() == Dataset::State::Browse && !lineRows.isEmpty() && !lineRows.edit()) {
        Dialogs::showError(this, lineRows.lastError());
        return;
    }
    // A new line with nothing typed is neither stored nor followed by another, so repeated Enter
    // on it just returns to its first column.
    if (lineRows.state() == Dataset::State::Insert && blankLine(lineRows)) {
        selectColumn(0);
        return;
    }
    if (lineRows.state() != Dataset::State::Browse) {
        // Both dates are read before post, because the lines are reread after a post and the
        // current row may then be another line.
        const QDate valeur = lineRows.value(QStringLiteral("DATEVALEUR")).toDate();
        const QDate date = dataset().value(QStringLiteral("DATEJOURNE")).toDate();
        if (!lineRows.post()) {
            Dialogs::showError(this, lineRows.lastError());
            return;
        }
        // Only a valid value date strictly earlier than a valid deposit date warns, e.g. 03/05
        // against 05/05; the line is already stored either way.
        if (valeur.isValid() && date.isValid() && valeur < date)
            Dialogs::inform(this, windowTitle(),
                            QStringLiteral("Attention : la date de valeur précède la date du versement."));
    }
    if (!lineRows.append())
        Dialogs::showError(this, lineRows.lastError());
    selectColumn(0);
}

void DepositScreen::lineKey(int key)
{
    if (key == Qt::Key_Up) {
        lineRows.cancel();
        return;
    }
    const int column = view->currentIndex().column();
    // With the cheque grid's postingColumn 4, Enter in columns 0 to 3 moves one column right and
    // in 4, 5 or 6 stores the line; an invalid current index gives -1 and moves to column 0.
    if (column < declaration.postingColumn)
        selectColumn(column + 1);
    else
        postLine();
}

bool DepositScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A right-click on a selected cell opens the lines' menu, and no typing in the cell.
    if (watched == view->viewport())
        return event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    if (watched != view)
        return AccountDocumentScreen::eventFilter(watched, event);
    // Focusing the grid stores the header first; the event is not consumed, so the view takes
    // focus even when storing failed.
    if (event->type() == QEvent::FocusIn) {
        entrerLignes();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter always belongs to the screen; Up only while a line is being typed, so in browse state
    // it still moves up through the lines.
    if (key == Qt::Key_Return || key == Qt::Key_Enter ||
        (key == Qt::Key_Up && lineRows.state() != Dataset::State::Browse)) {
        lineKey(key);
        return true;
    }
    return false;
}

void DepositScreen::accept()
{
    // A blank new line is dropped and any other pending line stored; if storing fails the screen
    // stays open with the reason shown.
    if (!compteSaisi())
        return;
    if (lineRows.state() == Dataset::State::Insert && blankLine(lineRows))
        lineRows.cancel();
    if (lineRows.state() != Dataset::State::Browse && !lineRows.post()) {
        Dialogs::showError(this, lineRows.lastError());
        return;
    }
    AccountDocumentScreen::accept();
}

void DepositScreen::reject()
{
    lineRows.cancel();
    AccountDocumentScreen::reject();
}
