#include "PaymentScreens.h"

#include "AmountEdit.h"
#include "ClientScreens.h"
#include "CustomerReports.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FieldBinder.h"
#include "FieldNavigation.h"
#include "InstrumentLines.h"
#include "Money.h"
#include "ReglementClient.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "SelectionDialog.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

using InstrumentLines::Compte;
using InstrumentLines::InstrumentType;
using InstrumentLines::Nature;
using InstrumentLines::NumeroAvoir;
using InstrumentLines::Piece;

namespace {

const QString caption = QStringLiteral("Règlement Client");


// Room for the grid in its frame: the widest type with its columns at full width.
constexpr int gridArea = 1200;

// The header, by frame and row, in tab order.
const QList<QList<EditField>> reglementFields = {
    {{.label = "Reglement N°:", .field = "NREGLEMENT", .kind = ValueKind::Integer}},
    {{.label = "Date", .field = "DATELE", .kind = ValueKind::Date}},
};
const QList<QList<EditField>> clientFields = {
    {{.label = "Client", .field = "CLIENT", .kind = ValueKind::Integer},
     {.label = "", .field = "IDENTITE", .maxLength = 40},
     {.label = "Ref. Com.", .field = "CLIENT1", .maxLength = 15, .readOnly = true}},
    {{.label = "Adresse", .field = "ADRESSE", .maxLength = 50}},
    {{.label = "Solde", .field = "SOLDE", .kind = ValueKind::Money, .readOnly = true},
     {.label = "échéance", .field = "ECHEANCE", .kind = ValueKind::Money, .readOnly = true},
     {.label = "encours", .field = "ENCOURS", .kind = ValueKind::Money, .readOnly = true}},
};
const QList<EditField> imputationFields = {
    {.label = "Montant à Imputer", .field = "IMPUTATION", .kind = ValueKind::Money, .readOnly = true},
    {.label = "Report", .field = "REPORT", .kind = ValueKind::Money},
};
const QList<EditField> totalFields = {
    {.label = "Mt Reglement", .field = "TOTALREG", .kind = ValueKind::Money, .readOnly = true},
    {.label = "Mt Remise", .field = "TOTALREMISE", .kind = ValueKind::Money, .readOnly = true},
};
const EditField totalGeneral{
    .label = "Total Général", .field = "totalgeneral", .kind = ValueKind::Money, .readOnly = true};
const EditField mtRegSolde{.label = "Mt du Règlement en Cours", .field = "MTREGSOLDE", .kind = ValueKind::Money};

const QList<GridColumn> allocationColumns = {
    {.title = "N° Facture", .field = "NFACTURE", .width = 90, .kind = ValueKind::Integer},
    {.title = "Date", .field = "DATELE", .width = 95, .kind = ValueKind::Date},
    {.title = "Mt à Payer", .field = "MONTANTFACTURE", .width = 140, .kind = ValueKind::Money},
    {.title = "Mt Reglé", .field = "MONTANTREGLE", .width = 140, .kind = ValueKind::Money},
    {.title = "Mt Imputé", .field = "IMPUTATION", .width = 140, .kind = ValueKind::Money},
    {.title = "reste", .field = "reste", .width = 140, .kind = ValueKind::Money},
};
const QList<GridColumn> openInvoiceColumns = {
    {.title = "-->", .field = "IMPUTATION", .width = 40},
    {.title = "N° Fac", .field = "NFACTURE", .width = 80, .kind = ValueKind::Integer},
    {.title = "Date", .field = "DATELE", .width = 95, .kind = ValueKind::Date},
    {.title = "Mt à Payer", .field = "TOTAL", .width = 140, .kind = ValueKind::Money},
    {.title = "Mt Reglé", .field = "REGLE", .width = 140, .kind = ValueKind::Money},
    {.title = "Reste", .field = "RESTE", .width = 140, .kind = ValueKind::Money},
    {.title = "Identité", .field = "IDENTITE", .width = 280},
};
const QList<GridColumn> unpaidColumns = {
    {.title = "Pièce", .field = "RPIECE", .width = 190},
    {.title = "Compte", .field = "RCOMPTE", .width = 80},
    {.title = "Banque", .field = "RBANQUE", .width = 140},
    {.title = "Titulaire  du Chèque/Effet", .field = "RTITULAIRE", .width = 200},
    {.title = "Montant", .field = "RMONTANT", .width = 125, .kind = ValueKind::Money},
    {.title = "Mt Règlé", .field = "RREGLE", .width = 125, .kind = ValueKind::Money},
    {.title = "Reste", .field = "RESTE", .width = 125, .kind = ValueKind::Money},
};

void showVoucher(TDataFinance &finance, int nreglement, QWidget *parent, bool print)
{
    PreparedReport report;
    try {
        report = CustomerReports::paymentVoucher(finance, nreglement);
    } catch (const StoreError &e) {
        Dialogs::showError(parent, e.message());
        return;
    }
    if (!report.rows) {
        Dialogs::inform(parent, caption, QStringLiteral("Le bon de règlement n'est pas disponible."));
        return;
    }
    if (!print) {
        ReportPreview::preview(report.definition, *report.rows, parent);
        return;
    }
    if (!ReportPainter::printDirect(ReportLayout::layOut(report.definition, *report.rows)))
        Dialogs::showError(parent, QStringLiteral("Aucune imprimante n'est installée."));
}

int currentNumber(ListScreen &list)
{
    return list.dataset().currentRow() < 0 ? -1 : list.dataset().value(QStringLiteral("NREGLEMENT")).toInt();
}

// Shown, not typed in: on the window's background and skipped by Enter and Tab.
void showOnly(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setReadOnly(true);
    widget->setFocusPolicy(Qt::NoFocus);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
}

// Set while the screen moves the grid's cursor or changes its lines itself, so that the
// view's own signals are not taken for the user's moves.
class Busy {
public:
    explicit Busy(bool &flag) : flag(flag), before(flag) { flag = true; }
    ~Busy() { flag = before; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &flag;
    bool before;
};


} // namespace



const ListDeclaration &PaymentScreens::listDeclaration()
{
    static const ListDeclaration declaration{
        .name = "TFrmRegClient",
        .caption = "Réglements Clients",
        .dataset = "Iregclient",
        .table = "CLIENTREG",
        .columns = {
            {.title = "Reglement N°", .field = "NREGLEMENT", .width = 120, .search = "NREGLEMENT", .kind = ValueKind::Integer},
            {.title = "Date", .field = "DATELE", .width = 110, .search = "DATELE", .kind = ValueKind::Date},
            {.title = "Code", .field = "CLIENT", .width = 90, .search = "Client", .kind = ValueKind::Integer,
             .order = "CLIENT", .searchOrder = "Client,NREGLEMENT DESC"},
            {.title = "Client", .field = "IDENTITE", .width = 360, .search = "IDENTITE",
             .searchOrder = "IDENTITE,NREGLEMENT DESC"},
            {.title = "Mt Reglement", .field = "TOTALREG", .width = 160, .search = "TOTALREG", .kind = ValueKind::Money},
            {.title = "Mt Remise", .field = "TOTALREMISE", .width = 160, .search = "TOTALREMISE", .kind = ValueKind::Money},
        },
        .gridName = "GridEntete",
        .deleteCaption = "Suprimer",
        .deleteQuestion = "Voulez-vous supprimer la ligne en cours ?",
        .closeMenuCaption = "fermer",
        .menuShortcuts = false,
        .upperCaseSearch = true,
        .buttonsBelowGrid = true,
        .openAtLastRow = true,
        .addSql = "select * from CLIENTREG Order by nreglement",
        .extraButtons = {
            {.caption = "Imprimer",
             .action = [](ListScreen &list) {
                 if (const int number = currentNumber(list); number >= 0)
                     PaymentScreens::imprimer(list.finance(), number, &list);
             },
             .position = 3},
            {.caption = "Visualiser", .action = [](ListScreen &list) {
                 if (const int number = currentNumber(list); number >= 0)
                     PaymentScreens::visualiser(list.finance(), number, &list);
             }},
        },
    };
    return declaration;
}

QWidget *PaymentScreens::createList(TDataFinance &finance)
{
    return new ListScreen(finance, listDeclaration(),
                          [&finance](QWidget *parent) { return new TFrmRegClientMAJ(finance, parent); });
}

void PaymentScreens::visualiser(TDataFinance &finance, int nreglement, QWidget *parent)
{
    showVoucher(finance, nreglement, parent, false);
}

void PaymentScreens::imprimer(TDataFinance &finance, int nreglement, QWidget *parent)
{
    showVoucher(finance, nreglement, parent, true);
}

TFrmRegClientMAJ::TFrmRegClientMAJ(TDataFinance &finance, QWidget *parent)
    : QDialog(parent), finance(finance), payment(new ReglementClient(finance)),
      binder(new FieldBinder(payment->header(), this)), navigation(new FieldNavigation(this))
{
    setObjectName(QStringLiteral("TFrmRegClientMAJ"));
    setWindowTitle(caption);

    // Created in tab order: header, "Report", the lines, the pages, the buttons.
    QWidget *header = buildHeader();
    QWidget *lines = buildLines();
    QWidget *pageArea = buildPages();

    auto *buttonRow = new QHBoxLayout;
    const std::pair<QString, void (TFrmRegClientMAJ::*)()> commands[] = {
        {QStringLiteral("Valider"), nullptr},
        {QStringLiteral("Annuler"), nullptr},
        {QStringLiteral("Suprimer"), &TFrmRegClientMAJ::supprimer},
        {QStringLiteral("Modifier"), &TFrmRegClientMAJ::modifier},
        {QStringLiteral("Ajouter"), &TFrmRegClientMAJ::ajouter},
        {QStringLiteral("Visualiser"), &TFrmRegClientMAJ::visualiser},
        {QStringLiteral("Imprimer"), &TFrmRegClientMAJ::imprimer},
        {QStringLiteral("Dupliquer"), &TFrmRegClientMAJ::dupliquer},
    };
    for (const auto &[text, slot] : commands) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        b->setMinimumWidth(105);
        navigation->watch(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        buttons[text] = b;
        buttonRow->addWidget(b);
        if (text == QLatin1String("Annuler"))
            buttonRow->addSpacing(24);
    }
    connect(buttons[QStringLiteral("Valider")], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons[QStringLiteral("Annuler")], &QPushButton::clicked, this, &QDialog::reject);
    decalage = new QLineEdit(this);
    decalage->setObjectName(QStringLiteral("EDecalage"));
    decalage->setValidator(new QIntValidator(0, 99, decalage));
    decalage->setMaxLength(2);
    decalage->setFixedWidth(44);
    decalage->setAlignment(Qt::AlignRight);
    buttonRow->addSpacing(8);
    buttonRow->addWidget(new QLabel(QStringLiteral("Décalage\nd'Echéance"), this));
    buttonRow->addWidget(decalage);
    buttonRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(lines);
    layout->addWidget(pageArea);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget::setTabOrder(fields[QStringLiteral("IDENTITE")], fields[QStringLiteral("REPORT")]);
    QWidget::setTabOrder(fields[QStringLiteral("REPORT")], lineGrid);
    QWidget::setTabOrder(lineGrid, pages);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inGrid = [this](QWidget *w) { return w && (w == lineGrid || lineGrid->isAncestorOf(w)); };
        if (inGrid(now) && !inGrid(old) && !busy)
            QMetaObject::invokeMethod(this, &TFrmRegClientMAJ::grilleEntree, Qt::QueuedConnection);
    });

    showFailure(payment->open());
    binder->load(); // "Ref. Com." is looked up in the customers just read
    appliquerDisposition();
    afficherSoldeInitial();
    buttonAffecter->setEnabled(false);
    // Disabled once the payment was put on the opening balance, until its allocation is cancelled.
    const auto imputable = [this] { buttonImputer->setEnabled(payment->canImputeOpeningBalance()); };
    connect(&payment->header(), &Dataset::rowChanged, this, imputable);
    connect(&payment->header(), &Dataset::reset, this, imputable);
    imputable();
    fields[QStringLiteral("NREGLEMENT")]->setFocus();
    // Deleted after the grids that show its rows.
    payment->setParent(this);
}

TFrmRegClientMAJ::~TFrmRegClientMAJ() = default;

QWidget *TFrmRegClientMAJ::createField(const EditField &f, QWidget *parent)
{
    QWidget *widget = createFieldWidget(f.kind, parent);
    widget->setObjectName(f.field);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (f.maxLength > 0)
            edit->setMaxLength(f.maxLength);
        const int width = f.kind == ValueKind::Money ? 130
            : f.kind == ValueKind::Date              ? 115
            : f.kind == ValueKind::Integer           ? 80
            : f.maxLength >= 40                      ? 300
                                                     : 120;
        edit->setFixedWidth(f.field == QLatin1String("ADRESSE") ? 420 : width);
    }
    if (f.readOnly)
        showOnly(widget);
    else
        navigation->watch(widget);
    binder->bind(widget, f.field);
    fields[f.field] = widget;
    return widget;
}

QWidget *TFrmRegClientMAJ::buildHeader()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    auto *reglement = new QGroupBox(QStringLiteral(" Reglement "), area);
    auto *inside = new QHBoxLayout(reglement);
    auto *numbers = new QFormLayout;
    for (const QList<EditField> &line : reglementFields)
        for (const EditField &f : line)
            numbers->addRow(f.label, createField(f, reglement));
    inside->addLayout(numbers);

    auto *client = new QGroupBox(QStringLiteral("  Client "), reglement);
    auto *grid = new QGridLayout(client);
    for (int r = 0; r < clientFields.size(); ++r) {
        // The first field of a row under the others' first; the rest follow it.
        auto *cell = new QHBoxLayout;
        for (const EditField &f : clientFields[r]) {
            QWidget *widget = createField(f, client);
            if (&f == &clientFields[r].front()) {
                grid->addWidget(new QLabel(f.label, client), r, 0, Qt::AlignRight);
            } else if (!f.label.isEmpty()) {
                cell->addSpacing(8);
                cell->addWidget(new QLabel(f.label, client));
            }
            cell->addWidget(widget);
        }
        cell->addStretch();
        grid->addLayout(cell, r, 1);
    }
    // Copied from the customer: reached with the mouse only.
    fields[QStringLiteral("ADRESSE")]->setFocusPolicy(Qt::ClickFocus);
    fields[QStringLiteral("CLIENT")]->installEventFilter(this);
    inside->addWidget(client, 1);
    row->addWidget(reglement, 1);
    row->addWidget(buildImputation(area));
    return area;
}

QWidget *TFrmRegClientMAJ::buildImputation(QWidget *parent)
{
    auto *imputation = new QGroupBox(QStringLiteral("Imputation"), parent);
    auto *form = new QFormLayout(imputation);
    for (const EditField &f : imputationFields)
        form->addRow(f.label, createField(f, imputation));
    return imputation;
}

QWidget *TFrmRegClientMAJ::buildLines()
{
    auto *frame = new QGroupBox(QStringLiteral("Détails Règlement "), this);
    auto *column = new QVBoxLayout(frame);

    // The grid's width follows the line's type; the frame keeps room for the widest.
    gridHolder = new QWidget(frame);
    gridHolder->setFixedSize(gridArea, 176);
    // The view moves its cursor when rows come and go: no move of the user's. Counted
    // before the model hears of a change and after it has.
    Dataset &lines = payment->lines();
    connect(&lines, &Dataset::rowsAboutToBeAdded, this, [this] { ++reshaping; });
    connect(&lines, &Dataset::rowAboutToBeRemoved, this, [this] { ++reshaping; });
    connect(&lines, &Dataset::aboutToReset, this, [this] { ++reshaping; });
    lineModel = new GridModel(lines, InstrumentLines::columns(), this);
    connect(&lines, &Dataset::rowsAdded, this, [this] { --reshaping; });
    connect(&lines, &Dataset::rowRemoved, this, [this] { --reshaping; });
    connect(&lines, &Dataset::reset, this, [this] { --reshaping; });
    lineModel->setEditable(true);
    lineGrid = new InstrumentGrid(gridHolder);
    lineGrid->setObjectName(QStringLiteral("GridCliLivDetail"));
    lineGrid->setModel(lineModel);
    lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    lineGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    lineGrid->verticalHeader()->setDefaultSectionSize(24);
    lineGrid->verticalHeader()->hide();
    lineGrid->horizontalHeader()->setHighlightSections(false);
    lineGrid->setFixedHeight(176);
    for (int i = 0; i < InstrumentLines::columns().size(); ++i)
        lineGrid->setColumnWidth(i, InstrumentLines::columns()[i].width);
    delegate = new InstrumentDelegate(lineGrid);
    delegate->pickList = [this](int column) -> std::optional<QStringList> {
        if (column == Nature)
            return InstrumentLines::natures();
        if (column == Compte)
            return payment->accountNumbers();
        if (column == NumeroAvoir)
            return payment->freeCreditNotes();
        return std::nullopt;
    };
    delegate->onKey = [this](QWidget *, int key) { return toucheGrille(key); };
    delegate->escaped = [this] { lineGrid->setFocus(); };
    lineGrid->setItemDelegate(delegate);
    lineGrid->onKey = [this](QWidget *, int key) { return toucheGrille(key); };
    connect(lineGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmRegClientMAJ::celluleChangee);
    connect(lineGrid, &QTableView::doubleClicked, this, &TFrmRegClientMAJ::modifier);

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
    const std::pair<QString, void (TFrmRegClientMAJ::*)()> menu[] = {
        {QStringLiteral("Ajouter"), &TFrmRegClientMAJ::ajouter},
        {QStringLiteral("Modifier"), &TFrmRegClientMAJ::modifier},
        {QStringLiteral("Supprimer"), &TFrmRegClientMAJ::supprimer},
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

QTableView *TFrmRegClientMAJ::createPageGrid(Dataset &dataset, const QList<GridColumn> &columns, const QString &name,
                                             QWidget *parent)
{
    auto *model = new GridModel(dataset, columns, parent);
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    setUpGrid(view, model);
    return view;
}

QWidget *TFrmRegClientMAJ::buildPages()
{
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    pages->setFixedHeight(226);

    auto *current = new QWidget(pages);
    auto *currentLayout = new QVBoxLayout(current);
    currentLayout->addWidget(
        createPageGrid(payment->allocations(), allocationColumns, QStringLiteral("GridReglementEnCours"), current));
    auto *annuler = new QPushButton(QStringLiteral("Annuler la dernière affectation"), current);
    annuler->setAutoDefault(false);
    navigation->watch(annuler);
    connect(annuler, &QPushButton::clicked, this, &TFrmRegClientMAJ::annulerDerniereAffectation);
    currentLayout->addWidget(annuler, 0, Qt::AlignRight);
    buttons[annuler->text()] = annuler;

    auto *open = new QWidget(pages);
    auto *openLayout = new QVBoxLayout(open);
    invoiceGrid
        = createPageGrid(payment->openInvoices(), openInvoiceColumns, QStringLiteral("GridFacturesImpayees"), open);
    connect(invoiceGrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { marquer(index.row()); });
    invoiceGrid->installEventFilter(this); // Space marks too, for the keyboard
    openLayout->addWidget(invoiceGrid);
    buttonAffecter = new QPushButton(QStringLiteral("Affecter les reglements"), open);
    buttonAffecter->setAutoDefault(false);
    navigation->watch(buttonAffecter);
    connect(buttonAffecter, &QPushButton::clicked, this, &TFrmRegClientMAJ::affecter);
    openLayout->addWidget(buttonAffecter, 0, Qt::AlignRight);
    buttons[buttonAffecter->text()] = buttonAffecter;

    auto *initial = new QWidget(pages);
    auto *initialLayout = new QVBoxLayout(initial);
    auto *initialForm = new QFormLayout;
    soldeInitial = new AmountEdit(initial);
    soldeInitial->setObjectName(QStringLiteral("SoldeInitial"));
    soldeInitial->setFixedWidth(150);
    showOnly(soldeInitial);
    initialForm->addRow(QStringLiteral("Solde Initial du Client"), soldeInitial);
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
    operationForm->addRow(QStringLiteral("Anciens Reg/Solde Initial"), anciensReglements);
    QWidget *mt = createField(mtRegSolde, operation);
    mt->setFixedWidth(150);
    operationForm->addRow(mtRegSolde.label, mt);
    operationForm->addRow(QStringLiteral("Reste à Payer"), resteAPayer);
    buttonImputer = new QPushButton(QStringLiteral("Imputer sur SI"), operation);
    buttonImputer->setAutoDefault(false);
    navigation->watch(buttonImputer);
    buttonImputer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(buttonImputer, &QPushButton::clicked, this, &TFrmRegClientMAJ::imputerSurSI);
    operationForm->addRow(QString(), buttonImputer);
    buttons[buttonImputer->text()] = buttonImputer;
    auto *operationRow = new QHBoxLayout;
    operationRow->addWidget(operation);
    operationRow->addStretch();
    initialLayout->addLayout(operationRow);
    initialLayout->addStretch();

    auto *unpaid = new QWidget(pages);
    auto *unpaidLayout = new QVBoxLayout(unpaid);
    unpaidLayout->addWidget(
        new QLabel(QStringLiteral("Double Clicquer sur la ligne à la quelle vous voulez affecter le montant de "
                                  "régularisatio de l'impayé"),
                   unpaid));
    QTableView *items = createPageGrid(payment->unpaidItems(), unpaidColumns, QStringLiteral("GridImpayes"), unpaid);
    connect(items, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { showFailure(payment->regularise(index.row())); });
    unpaidLayout->addWidget(items);

    pages->addTab(current, QStringLiteral("Règlement en cours"));
    pages->addTab(open, QStringLiteral("Liste des Factures Impayées"));
    pages->addTab(initial, QStringLiteral("Règlement sur Solde Initial"));
    pages->addTab(unpaid, QStringLiteral("Règlement des Impayé"));
    pages->setCurrentIndex(1);
    connect(pages, &QTabWidget::currentChanged, this, &TFrmRegClientMAJ::pageAffichee);
    return pages;
}

QWidget *TFrmRegClientMAJ::fieldWidget(const QString &field) const
{
    const auto it = fields.find(field);
    return it == fields.end() ? nullptr : it->second;
}

QTableView *TFrmRegClientMAJ::grid() const
{
    return lineGrid;
}

QPushButton *TFrmRegClientMAJ::button(const QString &text) const
{
    const auto it = buttons.find(text);
    return it == buttons.end() ? nullptr : it->second;
}

bool TFrmRegClientMAJ::showFailure(bool ok)
{
    if (!ok)
        Dialogs::showError(this, payment->lastError());
    return ok;
}

void TFrmRegClientMAJ::marquer(int row)
{
    showFailure(payment->toggleMark(row));
    buttonAffecter->setEnabled(payment->anyMarked());
}

bool TFrmRegClientMAJ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == invoiceGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && invoiceGrid->currentIndex().isValid()) {
        marquer(invoiceGrid->currentIndex().row());
        return true;
    }
    if (watched == fields[QStringLiteral("CLIENT")] && !choosing && !closing) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            choisirClient();
            return true;
        }
        // Leaving the code looks the customer up, unless the screen is being left.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && focusWidget() != buttons[QStringLiteral("Annuler")] && isVisible())
                QMetaObject::invokeMethod(this, &TFrmRegClientMAJ::choisirClient, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmRegClientMAJ::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10) {
        f10();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmRegClientMAJ::choisirClient()
{
    if (choosing || closing || !isVisible())
        return;
    choosing = true;
    const QString code = qobject_cast<QLineEdit *>(fields[QStringLiteral("CLIENT")])->text().trimmed();
    if (code.isEmpty() || !payment->findCustomer(code)) {
        if (SelectionDialog::pick(finance, ClientScreens::selection(), this, QStringLiteral("ECODE"), code))
            showFailure(payment->copyCustomer());
    }
    showFailure(payment->customerChosen());
    buttonAffecter->setEnabled(false);
    afficherSoldeInitial();
    choosing = false;
}

void TFrmRegClientMAJ::afficherSoldeInitial()
{
    const ReglementClient::OpeningBalance balance = payment->openingBalance();
    soldeInitial->setAmount(balance.report);
    anciensReglements->setAmount(payment->earlierOnOpeningBalance());
    resteAPayer->setAmount(ReglementClient::round3(balance.report - balance.settled));
}

void TFrmRegClientMAJ::pageAffichee(int page)
{
    if (closing)
        return;
    if (page == 1) {
        showFailure(payment->reloadOpenInvoices());
        buttonAffecter->setEnabled(false);
    } else if (page == 2) {
        afficherSoldeInitial();
    }
}

// The grid is entered: a new payment is saved before its first line, the lines are
// read again, and the current line is put into edit mode.
void TFrmRegClientMAJ::grilleEntree()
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
void TFrmRegClientMAJ::fermerEditeur(bool commit)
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
void TFrmRegClientMAJ::allerA(int row, int column)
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

void TFrmRegClientMAJ::suivreLigneCourante()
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
void TFrmRegClientMAJ::celluleChangee(const QModelIndex &current, const QModelIndex &previous)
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

bool TFrmRegClientMAJ::toucheGrille(int key)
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
void TFrmRegClientMAJ::entree(int row, int column)
{
    Dataset &lines = payment->lines();
    const QString nature = lines.value(QStringLiteral("NATURE")).toString().trimmed();
    // A line without a type goes as a cash line.
    const InstrumentType *type = InstrumentLines::instrumentType(nature.isEmpty() ? QStringLiteral("Espèce") : nature);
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
    if (const InstrumentType *after = now.isEmpty() ? type : InstrumentLines::instrumentType(now))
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

void TFrmRegClientMAJ::enregistrerEtSuivre(int row, int column)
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
bool TFrmRegClientMAJ::colonneQuittee(int column)
{
    Dataset &lines = payment->lines();
    if (lines.state() != Dataset::State::Insert && lines.state() != Dataset::State::Edit)
        return true;
    bool ok = true;
    if (column == Piece)
        payment->lineStarted();
    else if (column == Compte)
        ok = payment->takeAccount(lines.value(QStringLiteral("LIBELLECOMPTE")).toString());
    else if (column == NumeroAvoir)
        ok = payment->takeCreditNote(lines.value(QStringLiteral("NUMEROAVOIR")).toString());
    if (!ok)
        Dialogs::inform(this, caption, payment->lastError());
    return ok;
}

void TFrmRegClientMAJ::appliquerDisposition()
{
    const QString nature
        = payment->lines().currentRow() >= 0 ? payment->lines().value(QStringLiteral("NATURE")).toString() : QString();
    const InstrumentType *type = InstrumentLines::instrumentType(nature);
    if (!type && laidOut)
        return; // a line of no known type leaves the layout as it was
    if (!type)
        type = InstrumentLines::instrumentType(QStringLiteral("Espèce"));
    laidOut = true;
    int total = 0;
    for (int c = 0; c < InstrumentLines::columns().size(); ++c) {
        const auto shown
            = std::find_if(type->shown.begin(), type->shown.end(), [c](const auto &s) { return s.first == c; });
        const bool hidden = c >= Compte && shown == type->shown.end();
        lineGrid->setColumnHidden(c, hidden);
        if (hidden)
            continue;
        const int width = std::max(c >= Compte ? shown->second : InstrumentLines::columns()[c].width, neededWidth(c));
        lineGrid->setColumnWidth(c, width);
        total += width;
    }
    // As wide as the type asks, and wider if its columns need it to be seen whole.
    const int frames = 2 * lineGrid->frameWidth() + lineGrid->verticalScrollBar()->sizeHint().width() + 2;
    lineGrid->setFixedWidth(std::min(std::max(type->gridWidth, total + frames), gridArea));
}

// The width a column needs for its title and its values not to be cut: the widths of
// the types were made for a smaller font.
int TFrmRegClientMAJ::neededWidth(int column) const
{
    const QFontMetrics header = lineGrid->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = lineGrid->fontMetrics();
    int width = header.horizontalAdvance(InstrumentLines::columns()[column].title) + 16;
    if (InstrumentLines::columns()[column].kind == ValueKind::Date)
        width = std::max(width, cells.horizontalAdvance(QStringLiteral("00/00/0000")) + 14);
    if (column == Compte)
        for (const QString &numero : payment->accountNumbers())
            width = std::max(width, cells.horizontalAdvance(numero) + 14);
    return width;
}

void TFrmRegClientMAJ::ajouter()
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

void TFrmRegClientMAJ::modifier()
{
    if (!showFailure(payment->editLine()))
        return;
    lineGrid->setFocus();
    const QModelIndex at = lineGrid->currentIndex();
    allerA(std::max(payment->lines().currentRow(), 0), at.isValid() ? at.column() : Piece);
}

void TFrmRegClientMAJ::supprimer()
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

void TFrmRegClientMAJ::dupliquer()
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

void TFrmRegClientMAJ::visualiser()
{
    if (showFailure(payment->saveHeader()))
        PaymentScreens::visualiser(finance, payment->number(), this);
}

void TFrmRegClientMAJ::imprimer()
{
    if (showFailure(payment->saveHeader()))
        PaymentScreens::imprimer(finance, payment->number(), this);
}

void TFrmRegClientMAJ::affecter()
{
    showFailure(payment->allocate());
    buttonAffecter->setEnabled(payment->anyMarked());
}

void TFrmRegClientMAJ::annulerDerniereAffectation()
{
    showFailure(payment->cancelLastAllocation());
}

void TFrmRegClientMAJ::imputerSurSI()
{
    if (const std::optional<double> reste = payment->imputeOpeningBalance()) {
        resteAPayer->setAmount(*reste);
        anciensReglements->setAmount(payment->earlierOnOpeningBalance());
    } else {
        showFailure(false);
    }
}

// OK: a line typed and changed is saved with the rest, then the totals of the lines
// and the header.
void TFrmRegClientMAJ::accept()
{
    if (closing)
        return;
    if (!takeTyping(true))
        return;
    QDialog::accept();
}

// What is being typed is taken and saved with the header; the totals of the lines too
// unless F10 closes. A failure keeps the screen open where it was.
bool TFrmRegClientMAJ::takeTyping(bool totals)
{
    Busy closingLines(busy);
    fermerEditeur(true);
    QWidget *focused = focusWidget();
    if (focused && focused != fields[QStringLiteral("CLIENT")])
        focused->clearFocus(); // an amount or a date being typed gives its value
    const bool ok = showFailure(payment->leaveLine()) && (!totals || showFailure(payment->computeTotals()))
        && showFailure(payment->saveHeader());
    if (!ok && focused)
        focused->setFocus();
    return ok;
}

void TFrmRegClientMAJ::f10()
{
    if (closing)
        return;
    if (!takeTyping(false))
        return;
    QDialog::accept();
}

void TFrmRegClientMAJ::reject()
{
    payment->header().cancel();
    QDialog::reject();
}

void TFrmRegClientMAJ::done(int result)
{
    if (!closing) {
        closing = true;
        payment->close();
    }
    QDialog::done(result);
}
