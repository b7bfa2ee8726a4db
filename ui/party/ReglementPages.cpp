/*
 * Builds the three tabs under the payment's lines and runs their commands. The first tab lists the
 * allocations already made, with a button that undoes the last one. The second lists open
 * invoices: rows are marked by double-click or Space, then allocated. The third shows the opening
 * balance, what was put on it before and what is left, with a button that imputes the payment on
 * it. Each command calls the Reglement and hands its boolean result to showFailure, which shows
 * the Reglement's last error. Switching tabs reloads the open invoices or recomputes the balance
 * amounts.
 */
#include "ReglementScreen.h"

#include "AmountEdit.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FieldBinder.h"
#include "FieldNavigation.h"
#include "GridModel.h"
#include "Reglement.h"
#include "ScreenParts.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using ScreenParts::showOnly;

namespace {

// The imputed column is added only when the declaration asks for it, and the rest column always
// comes last under the declaration's title, so a grid has 6 columns with imputation and 5 without.
QList<GridColumn> allocationColumns(const ReglementScreenDeclaration &declaration)
{
    QList<GridColumn> columns{
        {.title = "N° Facture", .field = "NFACTURE", .width = 90, .kind = ValueKind::Integer},
        {.title = "Date", .field = "DATELE", .width = 95, .kind = ValueKind::Date},
        {.title = "Mt à Payer", .field = "MONTANTFACTURE", .width = 140, .kind = ValueKind::Money},
        {.title = "Mt Reglé", .field = "MONTANTREGLE", .width = 140, .kind = ValueKind::Money},
    };
    if (declaration.allocationImputed)
        columns.append({.title = "Mt Imputé", .field = "IMPUTATION", .width = 140, .kind = ValueKind::Money});
    columns.append({.title = declaration.allocationReste, .field = "reste", .width = 140, .kind = ValueKind::Money});
    return columns;
}

// The narrow first column shows the IMPUTATION field with no value kind. Identity, when the
// declaration asks for it, is appended last, giving 7 columns instead of 6.
QList<GridColumn> openInvoiceColumns(const ReglementScreenDeclaration &declaration)
{
    QList<GridColumn> columns{
        {.title = "-->", .field = "IMPUTATION", .width = 40},
        {.title = "N° Fac", .field = "NFACTURE", .width = 80, .kind = ValueKind::Integer},
        {.title = "Date", .field = "DATELE", .width = 95, .kind = ValueKind::Date},
        {.title = "Mt à Payer", .field = "TOTAL", .width = 140, .kind = ValueKind::Money},
        {.title = "Mt Reglé", .field = "REGLE", .width = 140, .kind = ValueKind::Money},
        {.title = "Reste", .field = "RESTE", .width = 140, .kind = ValueKind::Money},
    };
    if (declaration.openInvoiceIdentity)
        columns.append({.title = "Identité", .field = "IDENTITE", .width = 280});
    return columns;
}

} // namespace

QTableView *ReglementScreen::createPageGrid(Dataset &dataset, const QList<GridColumn> &columns, const QString &name,
                                            QWidget *parent)
{
    // Both model and view are children of the page widget, so they are deleted with it; setUpGrid
    // attaches the model to the view.
    auto *model = new GridModel(dataset, columns, parent);
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    setUpGrid(view, model);
    return view;
}

QWidget *ReglementScreen::buildPages()
{
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    // Fixed height, so the dialog's fixed-size layout does not change when the tabs change.
    pages->setFixedHeight(226);

    auto *current = new QWidget(pages);
    auto *currentLayout = new QVBoxLayout(current);
    currentLayout->addWidget(createPageGrid(payment->allocations(), allocationColumns(declaration),
                                            QStringLiteral("GridReglementEnCours"), current));
    auto *annuler = ScreenRights::ownButton(QStringLiteral("Annuler la dernière affectation"), current);
    annuler->setAutoDefault(false);
    navigation->watch(annuler);
    connect(annuler, &QPushButton::clicked, this, &ReglementScreen::annulerDerniereAffectation);
    currentLayout->addWidget(annuler, 0, Qt::AlignRight);
    // Registered under its caption so that button(text) finds it.
    buttons[annuler->text()] = annuler;

    auto *open = new QWidget(pages);
    auto *openLayout = new QVBoxLayout(open);
    invoiceGrid = createPageGrid(payment->openInvoices(), openInvoiceColumns(declaration),
                                 QStringLiteral("GridFacturesImpayees"), open);
    // Double-clicking toggles the mark of that row; Space does the same through eventFilter.
    connect(invoiceGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { marquer(index.row()); });
    invoiceGrid->installEventFilter(this); // Space marks too, for the keyboard
    openLayout->addWidget(invoiceGrid);
    buttonAffecter = ScreenRights::ownButton(QStringLiteral("Affecter les reglements"), open);
    buttonAffecter->setAutoDefault(false);
    navigation->watch(buttonAffecter);
    connect(buttonAffecter, &QPushButton::clicked, this, &ReglementScreen::affecter);
    openLayout->addWidget(buttonAffecter, 0, Qt::AlignRight);
    buttons[buttonAffecter->text()] = buttonAffecter;

    pages->addTab(current, QStringLiteral("Règlement en cours"));
    pages->addTab(open, QStringLiteral("Liste des Factures Impayées"));
    // buildOpeningBalancePage parents its widget to `pages`, so it must run after `pages` is
    // created.
    pages->addTab(buildOpeningBalancePage(), QStringLiteral("Règlement sur Solde Initial"));
    // Hook for a side's own tabs, added after the three shown here at index 3 and beyond;
    // pageAffichee ignores them.
    addPages(pages);
    // Set before currentChanged is connected, so this first switch does not reload invoices while
    // the screen is still being built and the payment is not yet open.
    pages->setCurrentIndex(1);
    connect(pages, &QTabWidget::currentChanged, this, &ReglementScreen::pageAffichee);
    return pages;
}

// No extra pages by default.
void ReglementScreen::addPages(QTabWidget *)
{
}

QWidget *ReglementScreen::buildOpeningBalancePage()
{
    auto *initial = new QWidget(pages);
    auto *initialLayout = new QVBoxLayout(initial);
    auto *initialForm = new QFormLayout;
    soldeInitial = new AmountEdit(initial);
    soldeInitial->setObjectName(QStringLiteral("SoldeInitial"));
    soldeInitial->setFixedWidth(150);
    // The balance is only displayed, never typed in.
    showOnly(soldeInitial);
    initialForm->addRow(declaration.soldeInitialLabel, soldeInitial);
    initialLayout->addLayout(initialForm);
    auto *operation = new QGroupBox(QStringLiteral(" Opération sur le Solde "), initial);
    auto *operationForm = new QFormLayout(operation);
    anciensReglements = new AmountEdit(operation);
    anciensReglements->setObjectName(QStringLiteral("AnciensReglements"));
    resteAPayer = new AmountEdit(operation);
    resteAPayer->setObjectName(QStringLiteral("ResteAPayer"));
    for (AmountEdit *edit : {anciensReglements, resteAPayer}) {
        edit->setFixedWidth(150);
        showOnly(edit);
    }
    operationForm->addRow(declaration.earlierLabel, anciensReglements);
    // Unlike the read-only amounts around it, this field is created through createField, so it is
    // bound to the header's MTREGSOLDE and can be typed in.
    const EditField mtRegSolde{.label = "Mt du Règlement en Cours", .field = "MTREGSOLDE", .kind = ValueKind::Money};
    QWidget *mt = createField(mtRegSolde, operation);
    mt->setFixedWidth(150);
    operationForm->addRow(mtRegSolde.label, mt);
    operationForm->addRow(QStringLiteral("Reste à Payer"), resteAPayer);
    buttonImputer = ScreenRights::ownButton(QStringLiteral("Imputer sur SI"), operation);
    buttonImputer->setAutoDefault(false);
    navigation->watch(buttonImputer);
    // Fixed size keeps the button from stretching across the form's field column.
    buttonImputer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(buttonImputer, &QPushButton::clicked, this, &ReglementScreen::imputerSurSI);
    operationForm->addRow(QString(), buttonImputer);
    buttons[buttonImputer->text()] = buttonImputer;
    // The stretch keeps the group box at its natural width on the left.
    auto *operationRow = new QHBoxLayout;
    operationRow->addWidget(operation);
    operationRow->addStretch();
    initialLayout->addLayout(operationRow);
    initialLayout->addStretch();
    return initial;
}

void ReglementScreen::marquer(int row)
{
    showFailure(payment->toggleMark(row));
    // Enabled only while at least one row is marked; this is recomputed even when the toggle
    // failed.
    buttonAffecter->setEnabled(payment->anyMarked());
}

void ReglementScreen::afficherSoldeInitial()
{
    const Reglement::OpeningBalance balance = payment->openingBalance();
    soldeInitial->setAmount(balance.report);
    // Two ways of showing the same balance. With earlierIsTotalPaid, for example report 1000 and
    // paid 400.5, the earlier amount is 400.5 and the rest is 1000 − 400.5 = 599.5, passed through
    // round3. Otherwise the earlier amount comes from earlierOnOpeningBalance and the rest is
    // report minus settled.
    if (declaration.earlierIsTotalPaid) {
        anciensReglements->setAmount(balance.paid);
        resteAPayer->setAmount(Reglement::round3(balance.report - balance.paid));
    } else {
        anciensReglements->setAmount(payment->earlierOnOpeningBalance());
        resteAPayer->setAmount(Reglement::round3(balance.report - balance.settled));
    }
}

void ReglementScreen::pageAffichee(int page)
{
    // During closing the payment has already been closed by done, so tab changes are ignored.
    if (closing)
        return;
    // Indexes follow the order of addTab in buildPages: 1 is the open invoices, 2 the opening
    // balance.
    if (page == 1) {
        showFailure(payment->reloadOpenInvoices());
        // A freshly loaded list starts with Affecter disabled until a row is marked.
        buttonAffecter->setEnabled(false);
    } else if (page == 2) {
        afficherSoldeInitial();
    }
}

void ReglementScreen::affecter()
{
    showFailure(payment->allocate());
    // Rows still marked after the allocation keep the button enabled.
    buttonAffecter->setEnabled(payment->anyMarked());
}

void ReglementScreen::annulerDerniereAffectation()
{
    showFailure(payment->cancelLastAllocation());
}

void ReglementScreen::imputerSurSI()
{
    // An empty optional means imputation failed; otherwise it holds the new rest, and the earlier
    // amount is read again in the same mode that afficherSoldeInitial uses.
    if (const std::optional<double> reste = payment->imputeOpeningBalance()) {
        resteAPayer->setAmount(*reste);
        anciensReglements->setAmount(declaration.earlierIsTotalPaid ? payment->openingBalance().paid
                                                                    : payment->earlierOnOpeningBalance());
    } else {
        // showFailure(false) shows the Reglement's last error.
        showFailure(false);
    }
}
