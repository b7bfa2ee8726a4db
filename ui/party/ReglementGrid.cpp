#include "ReglementScreen.h"

#include "AmountEdit.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FieldBinder.h"
#include "FieldNavigation.h"
#include "GridModel.h"
#include "Reglement.h"
#include "ScreenParts.h"
#include "TDataFinance.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

using InstrumentLines::Compte;
using InstrumentLines::InstrumentType;
using InstrumentLines::Nature;
using InstrumentLines::Piece;
using ScreenParts::Busy;

namespace {

const QList<EditField> totalFields = {
    {.label = "Mt Reglement", .field = "TOTALREG", .kind = ValueKind::Money, .readOnly = true},
    {.label = "Mt Remise", .field = "TOTALREMISE", .kind = ValueKind::Money, .readOnly = true},
};
const EditField totalGeneral{
    .label = "Total Général", .field = "totalgeneral", .kind = ValueKind::Money, .readOnly = true};

} // namespace

QWidget *ReglementScreen::buildLines()
{
    auto *frame = new QGroupBox(QStringLiteral("Détails Règlement "), this);
    auto *column = new QVBoxLayout(frame);

    // The grid's width follows the line's type; the frame keeps room for the widest.
    gridHolder = new QWidget(frame);
    gridHolder->setFixedSize(declaration.gridArea, 176);
    // The view moves its cursor when rows come and go: no move of the user's. Counted
    // before the model hears of a change and after it has.
    Dataset &lines = payment->lines();
    connect(&lines, &Dataset::rowsAboutToBeAdded, this, [this] { ++reshaping; });
    connect(&lines, &Dataset::rowAboutToBeRemoved, this, [this] { ++reshaping; });
    connect(&lines, &Dataset::aboutToReset, this, [this] { ++reshaping; });
    lineModel = new GridModel(lines, declaration.lines.columns, this);
    connect(&lines, &Dataset::rowsAdded, this, [this] { --reshaping; });
    connect(&lines, &Dataset::rowRemoved, this, [this] { --reshaping; });
    connect(&lines, &Dataset::reset, this, [this] { --reshaping; });
    lineModel->setEditable(true);
    lineGrid = new InstrumentGrid(gridHolder);
    lineGrid->setObjectName(declaration.gridName);
    lineGrid->setModel(lineModel);
    lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    lineGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    lineGrid->verticalHeader()->setDefaultSectionSize(24);
    lineGrid->verticalHeader()->hide();
    lineGrid->horizontalHeader()->setHighlightSections(false);
    lineGrid->setFixedHeight(176);
    for (int i = 0; i < declaration.lines.columns.size(); ++i)
        lineGrid->setColumnWidth(i, declaration.lines.columns[i].width);
    delegate = new InstrumentDelegate(declaration.lines, lineGrid);
    delegate->pickList = [this](int column) { return pickList(column); };
    delegate->onKey = [this](QWidget *, int key) { return toucheGrille(key); };
    delegate->escaped = [this] { lineGrid->setFocus(); };
    lineGrid->setItemDelegate(delegate);
    lineGrid->onKey = [this](QWidget *, int key) { return toucheGrille(key); };
    connect(lineGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReglementScreen::celluleChangee);
    connect(lineGrid, &QTableView::doubleClicked, this, &ReglementScreen::modifier);

    connect(&lines, &Dataset::currentRowChanged, this, [this] {
        suivreLigneCourante();
        appliquerDisposition();
    });
    connect(&lines, &Dataset::reset, this, [this] {
        suivreLigneCourante();
        appliquerDisposition();
    });
    connect(&lines, &Dataset::rowChanged, this, [this, &lines](int row) {
        if (row == lines.currentRow())
            appliquerDisposition();
    });

    lineGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<QString, void (ReglementScreen::*)()> menu[] = {
        {QStringLiteral("Ajouter"), &ReglementScreen::ajouter},
        {QStringLiteral("Modifier"), &ReglementScreen::modifier},
        {QStringLiteral("Supprimer"), &ReglementScreen::supprimer},
    };
    for (const auto &[text, slot] : menu) {
        auto *action = new QAction(text, lineGrid);
        connect(action, &QAction::triggered, this, slot);
        lineGrid->addAction(action);
    }
    column->addWidget(gridHolder);

    auto *totals = new QHBoxLayout;
    auto *box = new QGroupBox(QStringLiteral("Totaux"), frame);
    auto *sums = new QHBoxLayout(box);
    for (const EditField &f : totalFields) {
        sums->addWidget(new QLabel(f.label, box));
        sums->addWidget(createField(f, box));
    }
    totals->addWidget(box);
    totals->addSpacing(16);
    totals->addWidget(new QLabel(totalGeneral.label, frame));
    totals->addWidget(createField(totalGeneral, frame));
    totals->addStretch();
    column->addLayout(totals);
    return frame;
}

// The grid is entered: a new payment is saved before its first line, the lines are
// read again, and the current line is put into edit mode.
void ReglementScreen::grilleEntree()
{
    if (closing || busy || !lineGrid->hasFocusWithin())
        return;
    if (!showFailure(payment->saveHeader())) {
        fields[QStringLiteral("NREGLEMENT")]->setFocus();
        return;
    }
    if (!showFailure(payment->openLines()))
        return;
    const QModelIndex at = lineGrid->currentIndex();
    allerA(std::max(payment->lines().currentRow(), 0), at.isValid() ? at.column() : 0);
}

// Closes the cell's editor from the grid, so that the focus stays in the grid.
void ReglementScreen::fermerEditeur(bool commit)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused == lineGrid || !lineGrid->isAncestorOf(focused))
        return;
    QWidget *editor = lineGrid->indexWidget(lineGrid->currentIndex());
    if (!commit && editor)
        delegate->setEditorData(editor, lineGrid->currentIndex());
    lineGrid->setFocus(); // the editor losing the focus gives its value and closes
}

// Makes a cell current and its line the one being edited.
void ReglementScreen::allerA(int row, int column)
{
    Dataset &lines = payment->lines();
    std::optional<Busy> moving(std::in_place, busy);
    if (lines.isOpen() && lines.rowCount() > 0 && row != lines.currentRow())
        lines.setCurrentRow(std::min(row, lines.rowCount() - 1));
    const bool wasNew = lines.state() == Dataset::State::Insert;
    const bool ok = payment->editLine();
    if (!wasNew && lines.state() == Dataset::State::Insert)
        column = Piece; // a new line starts in column 0
    lineGrid->moveTo(lineModel->index(std::max(lines.currentRow(), 0), column));
    moving.reset();
    appliquerDisposition();
    showFailure(ok);
}

void ReglementScreen::suivreLigneCourante()
{
    if (busy)
        return;
    const int row = payment->lines().currentRow();
    if (row < 0 || row == lineGrid->currentIndex().row())
        return;
    Busy moving(busy);
    const int column = lineGrid->currentIndex().isValid() ? lineGrid->currentIndex().column() : Piece;
    lineGrid->setCurrentIndex(lineModel->index(row, column));
}

// The mouse, Tab or Home moved the cursor: the column left asks its look-up, the line
// left is saved or dropped, and the cell reached is edited.
void ReglementScreen::celluleChangee(const QModelIndex &current, const QModelIndex &previous)
{
    if (busy || closing || reshaping > 0 || !current.isValid())
        return;
    Dataset &lines = payment->lines();
    const bool editing = lines.state() == Dataset::State::Insert || lines.state() == Dataset::State::Edit;
    const int row = current.row(), column = current.column();
    bool left = true;
    {
        Busy leaving(busy);
        // The editor just opened on the cell reached goes before the line is saved and re-read.
        fermerEditeur(true);
        if (editing && previous.isValid() && previous.row() == lines.currentRow())
            colonneQuittee(previous.column());
        if (editing && previous.isValid() && row != previous.row())
            left = showFailure(payment->leaveLine());
    }
    if (!left)
        allerA(lines.currentRow(), previous.column());
    else
        allerA(row, column);
}

bool ReglementScreen::toucheGrille(int key)
{
    if (busy)
        return true;
    const QModelIndex at = lineGrid->currentIndex();
    if (!at.isValid())
        return false;
    Dataset &lines = payment->lines();
    const bool editing = lines.state() == Dataset::State::Insert || lines.state() == Dataset::State::Edit;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        fermerEditeur(true);
        entree(at.row(), at.column());
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        fermerEditeur(true);
        const QModelIndex next = lineGrid->tabFrom(key == Qt::Key_Tab);
        if (next.isValid())
            lineGrid->moveTo(next); // through celluleChangee, as a click
        return true;
    }
    case Qt::Key_Up: {
        // The pending changes of the line are abandoned.
        Busy leaving(busy);
        fermerEditeur(false);
        const bool wasNew = lines.state() == Dataset::State::Insert;
        payment->dropLine();
        allerA(wasNew ? lines.currentRow() : std::max(at.row() - 1, 0), at.column());
        return true;
    }
    case Qt::Key_Down: {
        Busy leaving(busy);
        fermerEditeur(true);
        if (editing && lines.value(QStringLiteral("PIECE")).toString().trimmed().isEmpty()) {
            payment->dropLine(); // a line without its label is abandoned
            allerA(std::max(lines.currentRow(), 0), at.column());
            return true;
        }
        const bool last = at.row() + 1 >= lineModel->rowCount();
        if (!last && editing)
            colonneQuittee(at.column());
        if (!last && !showFailure(payment->leaveLine()))
            return true;
        allerA(last ? at.row() : at.row() + 1, at.column());
        return true;
    }
    default:
        return false;
    }
}

// Enter goes through the columns the line's type uses; on the last one the line is
// saved and a new one started. A hidden column is passed over: the cursor would vanish in it.
void ReglementScreen::entree(int row, int column)
{
    Dataset &lines = payment->lines();
    const QString nature = lines.value(QStringLiteral("NATURE")).toString().trimmed();
    // A line without a type goes as a cash line.
    const InstrumentType *type = declaration.lines.instrumentType(nature.isEmpty() ? QStringLiteral("Espèce") : nature);
    const auto visible = [this](const InstrumentType *t) {
        QList<int> order;
        for (int c : t->enterOrder)
            if (!lineGrid->isColumnHidden(c))
                order << c;
        return order;
    };
    if (!type || !visible(type).contains(column)) {
        allerA(row, column);
        return;
    }
    if (!colonneQuittee(column)) {
        allerA(row, column); // the look-up failed: the cell is typed again
        return;
    }
    // Leaving the label of a new line made it a cash line.
    const QString now = lines.value(QStringLiteral("NATURE")).toString().trimmed();
    if (const InstrumentType *after = now.isEmpty() ? type : declaration.lines.instrumentType(now))
        type = after;
    const QList<int> order = visible(type);
    const int at = int(order.indexOf(column));
    if (at >= 0 && at + 1 < order.size()) {
        allerA(row, order[at + 1]);
        return;
    }
    if (lines.state() != Dataset::State::Insert && lines.state() != Dataset::State::Edit) {
        allerA(row, column);
        return;
    }
    enregistrerEtSuivre(row, column);
}

void ReglementScreen::enregistrerEtSuivre(int row, int column)
{
    std::optional<Busy> saving(std::in_place, busy);
    const bool saved = payment->saveLine();
    const bool added = saved && payment->addLine();
    saving.reset();
    if (!saved || !added) {
        showFailure(false);
        allerA(saved ? payment->lines().currentRow() : row, saved ? Piece : column);
        return;
    }
    allerA(payment->lines().currentRow(), Piece);
}

// What leaving a column of a line being typed does.
bool ReglementScreen::colonneQuittee(int column)
{
    Dataset &lines = payment->lines();
    if (lines.state() != Dataset::State::Insert && lines.state() != Dataset::State::Edit)
        return true;
    bool ok = true;
    if (column == Piece)
        payment->lineStarted();
    else if (column == Compte)
        ok = payment->takeAccount(lines.value(QStringLiteral("LIBELLECOMPTE")).toString());
    else
        ok = columnLeft(column);
    if (!ok)
        Dialogs::inform(this, declaration.caption, payment->lastError());
    return ok;
}

void ReglementScreen::appliquerDisposition()
{
    const QString nature =
        payment->lines().currentRow() >= 0 ? payment->lines().value(QStringLiteral("NATURE")).toString() : QString();
    const InstrumentType *type = declaration.lines.instrumentType(nature);
    if (!type && laidOut)
        return; // a line of no known type leaves the layout as it was
    if (!type)
        type = declaration.lines.instrumentType(QStringLiteral("Espèce"));
    laidOut = true;
    int total = 0;
    for (int c = 0; c < declaration.lines.columns.size(); ++c) {
        const auto shown =
            std::find_if(type->shown.begin(), type->shown.end(), [c](const auto &s) { return s.first == c; });
        const bool hidden = c >= Compte && shown == type->shown.end();
        lineGrid->setColumnHidden(c, hidden);
        if (hidden)
            continue;
        const int width = std::max(c >= Compte ? shown->second : declaration.lines.columns[c].width, neededWidth(c));
        lineGrid->setColumnWidth(c, width);
        total += width;
    }
    // As wide as the type asks, and wider if its columns need it to be seen whole.
    const int frames = 2 * lineGrid->frameWidth() + lineGrid->verticalScrollBar()->sizeHint().width() + 2;
    lineGrid->setFixedWidth(std::min(std::max(type->gridWidth, total + frames), declaration.gridArea));
}

// The width a column needs for its title and its values not to be cut: the widths of
// the types were made for a smaller font.
int ReglementScreen::neededWidth(int column) const
{
    const QFontMetrics header = lineGrid->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = lineGrid->fontMetrics();
    int width = header.horizontalAdvance(declaration.lines.columns[column].title) + 16;
    if (declaration.lines.columns[column].kind == ValueKind::Date)
        width = std::max(width, cells.horizontalAdvance(QStringLiteral("00/00/0000")) + 14);
    if (column == Compte)
        for (const QString &numero : payment->accountNumbers())
            width = std::max(width, cells.horizontalAdvance(numero) + 14);
    return width;
}

void ReglementScreen::ajouter()
{
    fermerEditeur(true);
    const QModelIndex at = lineGrid->currentIndex();
    bool ok = false;
    {
        Busy adding(busy);
        if (at.isValid())
            colonneQuittee(at.column());
        ok = payment->addLine();
        if (ok)
            lineGrid->setFocus();
    }
    if (showFailure(ok))
        allerA(payment->lines().currentRow(), Piece);
}

void ReglementScreen::modifier()
{
    if (!showFailure(payment->editLine()))
        return;
    lineGrid->setFocus();
    const QModelIndex at = lineGrid->currentIndex();
    allerA(std::max(payment->lines().currentRow(), 0), at.isValid() ? at.column() : Piece);
}

void ReglementScreen::supprimer()
{
    bool ok = false;
    {
        Busy deleting(busy);
        fermerEditeur(false);
        ok = payment->deleteLine();
    }
    suivreLigneCourante();
    appliquerDisposition();
    showFailure(ok);
}

void ReglementScreen::dupliquer()
{
    bool ok = false;
    {
        Busy copying(busy);
        fermerEditeur(true);
        const QModelIndex at = lineGrid->currentIndex();
        if (at.isValid())
            colonneQuittee(at.column());
        ok = payment->duplicateLine(decalage->text().toInt());
    }
    suivreLigneCourante();
    appliquerDisposition();
    showFailure(ok);
}

std::optional<QStringList> ReglementScreen::pickList(int column)
{
    if (column == Nature)
        return InstrumentLines::natures();
    if (column == Compte)
        return payment->accountNumbers();
    return std::nullopt;
}

bool ReglementScreen::columnLeft(int)
{
    return true;
}
