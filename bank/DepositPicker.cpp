/*
 * Shows a dialog of candidate pieces read from the "IpiecesEnCaisse" dataset, filtered by the
 * deposit kind's nature. The user marks rows and may edit cells, then copies each marked row into
 * the kind's lines dataset through DepositLines::ajouter. Enter, Up and F10 are routed both by an
 * event filter on the grid and by the cell delegates' afterKey callbacks, so the keys work whether
 * or not a cell editor is open. An import stops at the first line that fails and reloads the
 * candidates. The dialog closes only when every line posts and the declaration does not ask it to
 * stay open.
 */
#include "DepositPicker.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "FieldDelegate.h"
#include "PickListModel.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString holderField = QStringLiteral("TITULAIRECHEQUE");
const QString dueField = QStringLiteral("ECHEANCEPIECE");

// Deposit line field <- candidate field.
const std::pair<const char *, const char *> copies[] = {
    {"NUMEROREGLEMENT", "NREGLEMENT"}, {"LGREGLEMENT", "LG"}, {"MONTANT", "MONTANT"},
    {"BANQUETIRE", "BANQUETIRE"},      {"RIBTIRE", "RIB"},    {"TIREUR", "TIREUR"},
    {"ECHEANCE", "ECHEANCEPIECE"},
};

} // namespace

// Appends one line, copies the mapped fields, the number and the holder, then posts it. If the
// post fails the new line is cancelled so the lines dataset does not stay in insert mode, and the
// message goes to *error. For example, a holder of only spaces trims to empty, so NOMCLIENT is
// used instead.
bool DepositLines::ajouter(TDataFinance &finance, const DepositKind &kind, const Dataset &candidates, int row,
                           QString *error)
{
    Dataset &lines = finance.datasets()[kind.lines];
    if (!lines.append()) {
        *error = lines.lastError();
        return false;
    }
    // Each pair is read as the line field first, then the candidate field it takes its value from.
    for (const auto &[to, from] : copies)
        lines.setValue(QString::fromLatin1(to), candidates.value(row, QString::fromLatin1(from)));
    lines.setValue(kind.numberField, candidates.value(row, QStringLiteral("NUMERO")));
    // The holder of the cheque, or else the customer who gave it.
    const QString holder = candidates.value(row, holderField).toString().trimmed();
    lines.setValue(QStringLiteral("NOMTIREUR"),
                   holder.isEmpty() ? candidates.value(row, QStringLiteral("NOMCLIENT")) : QVariant(holder));
    if (lines.post())
        return true;
    *error = lines.lastError();
    lines.cancel();
    return false;
}

DepositPicker::DepositPicker(TDataFinance &finance, DepositKind k, PickerDeclaration d, QWidget *parent)
    : QDialog(parent), finance(finance), kind(std::move(k)), declaration(std::move(d)),
      rows(finance.datasets()[QStringLiteral("IpiecesEnCaisse")])
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);

    model = new PickListModel(rows, declaration.columns, declaration.markColumn, this);
    view = new QTableView(this);
    // The grid's width is whatever setUpGrid reports plus 30.
    view->setMinimumSize(setUpGrid(view, model, false) + 30, 320);
    // A double-click marks the row; typing edits the holder.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    view->installEventFilter(this);
    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { basculer(index.row()); });
    for (int column = 0; column < declaration.columns.size(); ++column) {
        auto *delegate = new FieldDelegate(declaration.columns[column].kind, {}, view);
        // The delegate reports keys after editing: Up goes to upPressed and every other reported
        // key to enterPressed.
        delegate->afterKey = [this, column](int key) {
            if (key == Qt::Key_Up)
                upPressed(column);
            else
                enterPressed(column);
        };
        view->setItemDelegateForColumn(column, delegate);
    }

    auto *valider = ScreenRights::ownButton(declaration.acceptCaption, this);
    auto *annuler = ScreenRights::ownButton(declaration.rejectCaption, this);
    // Without auto-default, Enter in the grid is not taken as a click on Valider or Annuler.
    valider->setAutoDefault(false);
    annuler->setAutoDefault(false);
    connect(valider, &QPushButton::clicked, this, &DepositPicker::importer);
    connect(annuler, &QPushButton::clicked, this, &DepositPicker::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(valider);
    buttons->addWidget(annuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    // The nature is set before the first read so the query filters on it.
    rows.setParam(QStringLiteral("nature"), kind.nature);
    if (!lire())
        Dialogs::showError(this, rows.lastError());
    view->setFocus();
}

// Closing and reopening reruns the query with the current parameters, so rows already imported
// drop out of the list.
bool DepositPicker::lire()
{
    rows.close();
    return rows.open();
}

int DepositPicker::holderColumn() const
{
    for (int i = 0; i < declaration.columns.size(); ++i)
        if (declaration.columns[i].field == holderField)
            return i;
    // Falls back to the first column when no column shows the holder.
    return 0;
}

void DepositPicker::basculer(int row)
{
    if (row < 0 || row >= rows.rowCount())
        return;
    // A row carrying the mark loses it; any other value, including an empty one, becomes the mark.
    model->setMark(row, model->mark(row) == declaration.mark ? declaration.unmark : declaration.mark);
}

bool DepositPicker::importer()
{
    // A pending edit, such as a typed holder, is posted first so the copy reads the stored values.
    if (rows.state() != Dataset::State::Browse && !rows.post()) {
        Dialogs::showError(this, rows.lastError());
        return false;
    }
    QList<int> marked;
    // All rows are fetched before the marks are scanned, so marked rows further down are not
    // missed.
    rows.fetchAll();
    for (int row = 0; row < rows.rowCount(); ++row)
        if (model->mark(row) == declaration.mark)
            marked << row;
    bool all = true;
    for (int row : marked) {
        QString error;
        if (!DepositLines::ajouter(finance, kind, rows, row, &error)) {
            Dialogs::showError(this, error);
            all = false;
            // Lines posted before the failure stay in place; later marked rows are not tried.
            break;
        }
        model->setMark(row, {}); // the row has left the portfolio
    }
    if (declaration.staysOpen || !all) {
        if (!lire())
            Dialogs::showError(this, rows.lastError());
        return all;
    }
    QDialog::accept();
    return true;
}

void DepositPicker::reject()
{
    rows.cancel();
    QDialog::reject();
}

// Enter moves along the row; on the amount (the last column before the mark) it stores
// the row and goes to the holder of the next one.
void DepositPicker::enterPressed(int column)
{
    // The amount is the next-to-last column. With 6 columns it is index 4: Enter on columns 0 to 3
    // moves right, and on 4 or 5 it stores the row and goes down.
    const int amount = declaration.columns.size() - 2;
    if (column < amount && column >= 0) {
        view->setCurrentIndex(model->index(std::max(rows.currentRow(), 0), column + 1));
        return;
    }
    if (rows.state() != Dataset::State::Browse && !rows.post()) {
        Dialogs::showError(this, rows.lastError());
        return;
    }
    // Stays on the last row when Enter is pressed there.
    const int next = std::min(rows.currentRow() + 1, rows.rowCount() - 1);
    view->setCurrentIndex(model->index(next, holderColumn()));
}

bool DepositPicker::annulerSansEcheance()
{
    // Only a row being edited with no valid due date is cancelled; a true result tells the caller
    // the key has been used.
    if (rows.state() == Dataset::State::Browse || rows.value(dueField).toDate().isValid())
        return false;
    rows.cancel();
    return true;
}

// Up arrow gives up what was typed on a row without due date; on any other row it
// moves up, which stores the row left.
void DepositPicker::upPressed(int column)
{
    if (!annulerSansEcheance())
        view->setCurrentIndex(model->index(std::max(rows.currentRow() - 1, 0), column));
}

bool DepositPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterPressed(view->currentIndex().column());
        return true;
    }
    // When nothing is cancelled the key is not consumed, so the grid moves up on its own.
    if (key == Qt::Key_Up)
        return annulerSansEcheance();
    if (key == Qt::Key_F10) {
        importer();
        return true;
    }
    return false;
}

void DepositPicker::keyPressEvent(QKeyEvent *event)
{
    // Catches F10 when focus is outside the grid, where the event filter does not see it.
    if (event->key() == Qt::Key_F10) {
        importer();
        return;
    }
    QDialog::keyPressEvent(event);
}
