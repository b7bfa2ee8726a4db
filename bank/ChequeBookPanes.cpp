/*
 * Runs two linked editable grids: the books of one account over "ICarnetCheque", and the cheques
 * of the current book over "icheques". chargerCarnets loads an account's books and makes the last
 * one current. Every change of current book reruns AFFICHERCCHEQUES, which queries the cheques
 * again. An event filter on both grids handles the keys. Enter walks across the columns and stores
 * the row at the last one, Up or Down drops an unfilled new row, and Ctrl+Delete deletes after
 * confirmation. The editability and the keys follow the "Carnet de Chèques" right, checked again
 * whenever the rights change.
 */
#include "ChequeBookPanes.h"

#include "Dataset.h"
#include "DatasetUse.h"
#include "Dialogs.h"
#include "FieldDelegate.h"
#include "GridModel.h"
#include "IssueRules.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column indices in the order the grid models declare their columns. The key handlers compare and
// step through these values, so they must stay in step with the models.
enum BookColumn { bookNumero, bookDebut, bookFin, bookDate };
enum ChequeColumn { chequeNumero, chequeDate, chequeLibelle, chequeMontant, chequeEcheance, chequeEtat };

const QString carnetsRight = QStringLiteral("Carnet de Chèques");

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// True for a null or blank value; the key handlers use it to spot a new row that was never filled.
bool isEmpty(const Dataset &d, const QString &field)
{
    return d.value(field).toString().trimmed().isEmpty();
}

} // namespace

const QStringList &ChequeBookPanes::etats()
{
    // The order here is the order the Etat editor offers.
    static const QStringList states{IssueRules::valable,       QStringLiteral("Validé"),
                                    IssueRules::enCirculation, IssueRules::annule,
                                    QStringLiteral("Préavis"), QStringLiteral("Préavis Régularisé"),
                                    QStringLiteral("Impayé"),  QStringLiteral("Impayé Régularisé")};
    return states;
}

ChequeBookPanes::ChequeBookPanes(TDataFinance &finance, QWidget *parent)
    : QObject(parent), carnets(finance.datasets()[QStringLiteral("ICarnetCheque")]),
      cheques(finance.datasets()[QStringLiteral("icheques")]), droits(finance.droits)
{
    new DatasetUse(carnets, this);
    new DatasetUse(cheques, this);
    books = new QWidget(parent);
    bookModel =
        new GridModel(carnets,
                      {{.title = "N°", .field = "NUMERO", .width = 50, .kind = ValueKind::Integer},
                       {.title = "N°Début", .field = "CHEQUE_DEBUT", .width = 90},
                       {.title = "N°Fin", .field = "CHEQUE_FIN", .width = 90},
                       {.title = "Date", .field = "DATELE", .width = 90, .kind = ValueKind::Date, .readOnly = true}},
                      this);
    bookView = new QTableView(books);
    bookView->setObjectName(QStringLiteral("DBGrid1"));
    setUpGrid(bookView, bookModel, false);
    // Both buttons are made under the books right, the same right the key filter and suivreDroits
    // check.
    auto *ajouter = ScreenRights::button(QStringLiteral("+"), ButtonRight::of(carnetsRight), droits, books,
                                         [this] { ajouterCarnet(); });
    auto *supprimer = ScreenRights::button(QStringLiteral("-"), ButtonRight::of(carnetsRight), droits, books,
                                           [this] { supprimerCarnet(); });
    ajouter->setToolTip(QStringLiteral("Ajouter Carnet"));
    supprimer->setToolTip(QStringLiteral("Supprimer Carnet"));
    for (QPushButton *b : {ajouter, supprimer}) {
        b->setFixedWidth(28);
        b->setAutoDefault(false);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ajouter);
    buttons->addWidget(supprimer);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(books);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bookView, 1);
    layout->addLayout(buttons);

    chequeModel =
        new GridModel(cheques,
                      {{.title = "N°", .field = "NUMERO", .width = 70, .kind = ValueKind::Integer, .readOnly = true},
                       {.title = "Date Chèque", .field = "DATELE", .width = 90, .kind = ValueKind::Date},
                       {.title = "Libellé", .field = "LIBELLE", .width = 200},
                       {.title = "Montant", .field = "MONTANT", .width = 100, .kind = ValueKind::Money},
                       {.title = "Echéance", .field = "ECHEANCE", .width = 90, .kind = ValueKind::Date},
                       {.title = "Etat", .field = "ETAT", .width = 130}},
                      this);
    // The cheque grid is a child of `parent`, not of the book pane, so the owner places it on its
    // own through chequeGrid.
    chequeView = new QTableView(parent);
    chequeView->setObjectName(QStringLiteral("DBGrid2"));
    setUpGrid(chequeView, chequeModel, false);
    for (int column : {chequeDate, chequeEcheance})
        chequeView->setItemDelegateForColumn(column, new FieldDelegate(ValueKind::Date, {}, chequeView));
    chequeView->setItemDelegateForColumn(chequeMontant, new FieldDelegate(ValueKind::Money, {}, chequeView));
    // The Etat column offers the list from etats().
    chequeView->setItemDelegateForColumn(chequeEtat, new FieldDelegate(ValueKind::Text, etats(), chequeView));

    for (QTableView *view : {bookView, chequeView})
        view->installEventFilter(this);
    // The right is applied once now, then again on each change of rights.
    suivreDroits();
    connect(&droits, &Droits::changed, this, &ChequeBookPanes::suivreDroits);
    // Whatever moves in the book pane, the cheque pane shows the current book.
    connect(&carnets, &Dataset::currentRowChanged, this, &ChequeBookPanes::AFFICHERCCHEQUES);
}

void ChequeBookPanes::showError(const Dataset &d)
{
    Dialogs::showError(books, d.lastError());
}

void ChequeBookPanes::chargerCarnets(const QString &compte)
{
    // The dataset is closed before its query and parameter change.
    carnets.close();
    carnets.setSql(QStringLiteral("select * from CARNET_CHEQUE where code_compte = :code order by numero"));
    carnets.setParam(QStringLiteral("code"), compte);
    if (!carnets.open()) {
        showError(carnets);
        return;
    }
    // The last book becomes current. AFFICHERCCHEQUES is also called directly, so the cheques
    // follow the loaded books whether or not this move emits currentRowChanged.
    carnets.last();
    AFFICHERCCHEQUES();
}

void ChequeBookPanes::AFFICHERCCHEQUES()
{
    cheques.close();
    cheques.setSql(QStringLiteral("select * from cheque where code_carnet = :code order by numero"));
    // If the books are closed or have no current row, the parameter becomes 0 and the cheques are
    // selected for code_carnet 0.
    const QVariant book =
        carnets.isOpen() && carnets.currentRow() >= 0 ? carnets.value(QStringLiteral("NUMERO")) : QVariant();
    cheques.setParam(QStringLiteral("code"), book.isNull() ? 0 : book.toInt());
    if (!cheques.open())
        showError(cheques);
}

void ChequeBookPanes::select(QTableView *view, int column)
{
    const Dataset &d = view == bookView ? carnets : cheques;
    // A current row of -1, from an empty dataset, is clamped to the first row.
    view->setCurrentIndex(view->model()->index(std::max(d.currentRow(), 0), column));
    view->setFocus();
}

void ChequeBookPanes::ajouterCarnet()
{
    if (!carnets.isOpen() || !carnets.append()) {
        showError(carnets);
        return;
    }
    // Focus lands on N°Début, skipping the N° column.
    select(bookView, bookDebut);
}

void ChequeBookPanes::supprimerCarnet()
{
    if (!carnets.isOpen() || carnets.isEmpty())
        return;
    if (!Dialogs::confirm(books, QStringLiteral("Confirmation"),
                          QStringLiteral("Voulez-vous supprimer la ligne en cours ?")))
        return;
    // The cheques are read again even when the removal fails, so the pane matches whatever book is
    // now current.
    if (!carnets.remove())
        showError(carnets);
    AFFICHERCCHEQUES();
}

// Enter goes along the book; on "Date" it stores the book (a new one gets its cheques)
// and starts the next one.
bool ChequeBookPanes::bookKey(int key)
{
    if (isEnter(key)) {
        const int column = bookView->currentIndex().column();
        // Example: Enter on N°Début (1) moves to N°Fin (2); Enter on Date (3) stores the book.
        if (column < bookDate) {
            select(bookView, column + 1);
            return true;
        }
        // edit followed by post stores the row, whether it was being appended or was already
        // stored.
        if (!carnets.edit() || !carnets.post()) {
            showError(carnets);
            return true;
        }
        AFFICHERCCHEQUES();
        // A fresh book is appended after the save, so typing can go on at once.
        ajouterCarnet();
        return true;
    }
    // Moving off an unsaved row whose CHEQUE_DEBUT is blank drops it rather than storing an empty
    // book. The cheques are then read for the book that becomes current.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && carnets.state() != Dataset::State::Browse &&
        isEmpty(carnets, QStringLiteral("CHEQUE_DEBUT"))) {
        carnets.cancel();
        AFFICHERCCHEQUES();
        return true;
    }
    return false;
}

// Enter goes along the cheque; on "Etat" it stores the cheque and comes back to its date.
bool ChequeBookPanes::chequeKey(int key)
{
    if (isEnter(key)) {
        const int column = chequeView->currentIndex().column();
        if (column < chequeEtat) {
            select(chequeView, column + 1);
            return true;
        }
        // An empty dataset has no row to store, but focus still returns to the date column.
        if (!cheques.isEmpty() && (!cheques.edit() || !cheques.post()))
            showError(cheques);
        select(chequeView, chequeDate);
        return true;
    }
    // A row being edited or appended whose NUMERO is blank is cancelled on Up or Down, and the key
    // is consumed.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && cheques.state() != Dataset::State::Browse &&
        isEmpty(cheques, QStringLiteral("NUMERO"))) {
        cheques.cancel();
        return true;
    }
    return false;
}

void ChequeBookPanes::supprimerCheque()
{
    if (!cheques.isOpen() || cheques.isEmpty())
        return;
    if (!Dialogs::confirm(chequeView, QStringLiteral("Confirmation"), QStringLiteral("Supprimer l'enregistrement ?")))
        return;
    if (!cheques.remove())
        showError(cheques);
}

// Books and cheques are what the cheque books' command opens: written here only under its right.
void ChequeBookPanes::suivreDroits()
{
    const bool writable = droits.accorde(carnetsRight);
    bookModel->setEditable(writable);
    chequeModel->setEditable(writable);
}

bool ChequeBookPanes::eventFilter(QObject *watched, QEvent *event)
{
    // Without the right, no key is consumed, so the grids keep their default key handling.
    if (event->type() != QEvent::KeyPress || !droits.accorde(carnetsRight))
        return false;
    const auto *press = static_cast<QKeyEvent *>(event);
    const int key = press->key();
    // Ctrl+Delete deletes the current row, once confirmed.
    if (key == Qt::Key_Delete && press->modifiers() & Qt::ControlModifier) {
        if (watched == bookView)
            supprimerCarnet();
        else
            supprimerCheque();
        return true;
    }
    if (watched == bookView)
        return bookKey(key);
    if (watched == chequeView)
        return chequeKey(key);
    return false;
}
