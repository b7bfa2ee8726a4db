/*
 * Is the payment edit dialog. The constructor only stores its collaborators, and the final class
 * calls build(), which lays out header, lines, pages and buttons, sets the tab order, opens the
 * Reglement and loads the header into the bound fields. Every header field comes from createField,
 * which binds it to the header dataset and records it in `fields` by field name. The party code
 * field is filtered: double-clicking it or leaving it looks up or picks the party. Closing goes
 * through accept or F10, which save what is typed, or reject, which cancels header edits. Both
 * paths end in done, which closes the payment once; the busy, choosing and closing flags keep
 * handlers from re-entering.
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

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using ScreenParts::Busy;
using ScreenParts::showOnly;

namespace {

// The number and date in the payment frame, ahead of the party's fields.
const QList<EditField> reglementFields = {
    {.label = "Reglement N°:", .field = "NREGLEMENT", .kind = ValueKind::Integer},
    {.label = "Date", .field = "DATELE", .kind = ValueKind::Date},
};

} // namespace

// The binder is built from payment->header(), so payment must not be null. The declaration is kept
// by reference and must outlive the screen.
ReglementScreen::ReglementScreen(TDataFinance &finance, const ReglementScreenDeclaration &declaration,
                                 Reglement *payment, QWidget *parent)
    : QDialog(parent), finance(finance), declaration(declaration), payment(payment),
      binder(new FieldBinder(payment->header(), this)), navigation(new FieldNavigation(this))
{
    setObjectName(declaration.name);
    setWindowTitle(declaration.caption);
}

void ReglementScreen::build()
{
    // Created in tab order: header, "Report", the lines, the pages, the buttons.
    QWidget *header = buildHeader();
    QWidget *lines = buildLines();
    QWidget *pageArea = buildPages();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(lines);
    layout->addWidget(pageArea);
    layout->addLayout(buildButtons());
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order runs identity, then Report only when it is editable, then the line grid, then the
    // pages.
    QWidget *beforeGrid = fields[QStringLiteral("IDENTITE")];
    if (declaration.reportEditable) {
        QWidget::setTabOrder(beforeGrid, fields[QStringLiteral("REPORT")]);
        beforeGrid = fields[QStringLiteral("REPORT")];
    }
    QWidget::setTabOrder(beforeGrid, lineGrid);
    QWidget::setTabOrder(lineGrid, pages);

    // Only a move into the grid from outside it counts. grilleEntree is queued so it runs after
    // the focus change has finished, and moves made while busy are the screen's own and are
    // skipped.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inGrid = [this](QWidget *w) { return w && (w == lineGrid || lineGrid->isAncestorOf(w)); };
        if (inGrid(now) && !inGrid(old) && !busy)
            QMetaObject::invokeMethod(this, &ReglementScreen::grilleEntree, Qt::QueuedConnection);
    });

    // The payment is opened only after every widget exists. The binder then loads the header, and
    // the balance page is filled from what was loaded.
    showFailure(payment->open());
    binder->load(); // values looked up in the parties just read
    appliquerDisposition();
    afficherSoldeInitial();
    buttonAffecter->setEnabled(false);
    // Disabled once the payment was put on the opening balance, until its allocation is cancelled.
    const auto imputable = [this] { buttonImputer->setEnabled(this->payment->canImputeOpeningBalance()); };
    // Whether imputing is allowed is re-read whenever the header row changes or is reset.
    connect(&payment->header(), &Dataset::rowChanged, this, imputable);
    connect(&payment->header(), &Dataset::reset, this, imputable);
    imputable();
    fields[QStringLiteral("NREGLEMENT")]->setFocus();
    // Deleted after the grids that show its rows.
    payment->setParent(this);
}

ReglementScreen::~ReglementScreen()
{
    // While the grids showing the shared datasets still stand: the last hold closes them.
    payment->letGo();
}

QLayout *ReglementScreen::buildButtons()
{
    buttonRow = new QHBoxLayout;
    const QString cancel = declaration.cancelCaption;
    // A null slot marks Valider and the cancel button, which are connected to accept and reject
    // below.
    std::vector<std::pair<QString, void (ReglementScreen::*)()>> commands = {
        {QStringLiteral("Valider"), nullptr},
        {cancel, nullptr},
        {QStringLiteral("Suprimer"), &ReglementScreen::supprimer},
        {QStringLiteral("Modifier"), &ReglementScreen::modifier},
        {QStringLiteral("Ajouter"), &ReglementScreen::ajouter},
    };
    // Visualiser and Imprimer exist only when the declaration provides a voucher.
    if (declaration.voucher) {
        commands.emplace_back(QStringLiteral("Visualiser"), &ReglementScreen::visualiser);
        commands.emplace_back(QStringLiteral("Imprimer"), &ReglementScreen::imprimer);
    }
    // Dupliquer is added last, so addButton's default position places new buttons right after it.
    commands.emplace_back(QStringLiteral("Dupliquer"), &ReglementScreen::dupliquer);
    for (const auto &[text, slot] : commands) {
        auto *b = ScreenRights::ownButton(text, this);
        b->setAutoDefault(false);
        b->setMinimumWidth(105);
        navigation->watch(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        buttons[text] = b;
        buttonRow->addWidget(b);
        // The gap separates the two closing buttons from the line commands.
        if (text == cancel)
            buttonRow->addSpacing(24);
    }
    // accept and reject are virtual, so these connections reach ReglementScreen's overrides.
    connect(buttons[QStringLiteral("Valider")], &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons[cancel], &QPushButton::clicked, this, &QDialog::reject);
    decalage = new QLineEdit(this);
    decalage->setObjectName(QStringLiteral("EDecalage"));
    // Accepts 0 to 99, two characters at most.
    decalage->setValidator(new QIntValidator(0, 99, decalage));
    decalage->setMaxLength(2);
    decalage->setFixedWidth(44);
    decalage->setAlignment(Qt::AlignRight);
    buttonRow->addSpacing(8);
    buttonRow->addWidget(new QLabel(QStringLiteral("Décalage\nd'Echéance"), this));
    buttonRow->addWidget(decalage);
    buttonRow->addStretch();
    return buttonRow;
}

QWidget *ReglementScreen::createField(const EditField &f, QWidget *parent)
{
    // createFieldWidget picks the widget from the value kind.
    QWidget *widget = createFieldWidget(f.kind, parent);
    widget->setObjectName(f.field);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (f.maxLength > 0)
            edit->setMaxLength(f.maxLength);
        // Widths by kind: Money 130, Date 115, Integer 80, text with maxLength of 30 or more 300,
        // other text 120. For example, a text field with maxLength 35 gets 300, and ADRESSE always
        // gets 420.
        const int width = f.kind == ValueKind::Money     ? 130
                          : f.kind == ValueKind::Date    ? 115
                          : f.kind == ValueKind::Integer ? 80
                          : f.maxLength >= 30            ? 300
                                                         : 120;
        edit->setFixedWidth(f.field == QLatin1String("ADRESSE") ? 420 : width);
    }
    // Read-only fields get no focus. Only typed fields join the navigation.
    if (f.readOnly)
        showOnly(widget);
    else
        navigation->watch(widget);
    binder->bind(widget, f.field);
    // A second field with the same name replaces the first in the map.
    fields[f.field] = widget;
    return widget;
}

const QString &ReglementScreen::partyField() const
{
    // Requires at least one party row whose first field exists; that field is the party's code.
    return declaration.partyFields.front().front().field;
}

QWidget *ReglementScreen::buildHeader()
{
    auto *area = new QWidget(this);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);

    auto *reglement = new QGroupBox(declaration.reglementFrame, area);
    auto *inside = new QHBoxLayout(reglement);
    auto *numbers = new QFormLayout;
    for (const EditField &f : reglementFields)
        numbers->addRow(f.label, createField(f, reglement));
    inside->addLayout(numbers);

    // Each grid row puts the first field's label in column 0 and a horizontal box in column 1 that
    // holds that field and the rest, each later field preceded by its label when it has one.
    auto *party = new QGroupBox(declaration.partyFrame, reglement);
    auto *grid = new QGridLayout(party);
    const QList<QList<EditField>> &rows = declaration.partyFields;
    for (int r = 0; r < rows.size(); ++r) {
        // The first field of a row under the others' first; the rest follow it.
        auto *cell = new QHBoxLayout;
        for (const EditField &f : rows[r]) {
            QWidget *widget = createField(f, party);
            // Compared by address, since two fields of a row may share a label.
            if (&f == &rows[r].front()) {
                grid->addWidget(new QLabel(f.label, party), r, 0, Qt::AlignRight);
            } else if (!f.label.isEmpty()) {
                cell->addSpacing(8);
                cell->addWidget(new QLabel(f.label, party));
            }
            cell->addWidget(widget);
        }
        cell->addStretch();
        grid->addLayout(cell, r, 1);
    }
    // Copied from the party: reached with the mouse only.
    fields[QStringLiteral("ADRESSE")]->setFocusPolicy(Qt::ClickFocus);
    // Lets eventFilter react to double-clicks on the party code and to focus leaving it.
    fields[partyField()]->installEventFilter(this);
    inside->addWidget(party, 1);
    row->addWidget(reglement, 1);
    row->addWidget(buildImputation(area));
    return area;
}

QWidget *ReglementScreen::buildImputation(QWidget *parent)
{
    auto *imputation = new QGroupBox(QStringLiteral("Imputation"), parent);
    auto *form = new QFormLayout(imputation);
    // IMPUTATION is always read-only; Report can be typed in only when the declaration allows it.
    const QList<EditField> imputationFields = {
        {.label = "Montant à Imputer", .field = "IMPUTATION", .kind = ValueKind::Money, .readOnly = true},
        {.label = "Report", .field = "REPORT", .kind = ValueKind::Money, .readOnly = !declaration.reportEditable},
    };
    for (const EditField &f : imputationFields)
        form->addRow(f.label, createField(f, imputation));
    return imputation;
}

QWidget *ReglementScreen::fieldWidget(const QString &field) const
{
    // Uses find so an unknown name returns nullptr without adding an entry to the map.
    const auto it = fields.find(field);
    return it == fields.end() ? nullptr : it->second;
}

QTableView *ReglementScreen::grid() const
{
    return lineGrid;
}

QPushButton *ReglementScreen::addButton(QPushButton *added, int position)
{
    added->setAutoDefault(false);
    added->setMinimumWidth(105);
    navigation->watch(added);
    // With a negative position the button goes just after Dupliquer: if Dupliquer sits at index 9,
    // it goes to 10. Added buttons are not recorded in `buttons`.
    buttonRow->insertWidget(position < 0 ? buttonRow->indexOf(buttons[QStringLiteral("Dupliquer")]) + 1 : position, added);
    return added;
}

QPushButton *ReglementScreen::button(const QString &text) const
{
    const auto it = buttons.find(text);
    return it == buttons.end() ? nullptr : it->second;
}

bool ReglementScreen::showFailure(bool ok)
{
    if (!ok)
        Dialogs::showError(this, payment->lastError());
    // Returns its argument so calls can be chained with &&.
    return ok;
}

bool ReglementScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Space on a valid current row of the open-invoice grid toggles its mark and is consumed.
    if (watched == invoiceGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && invoiceGrid->currentIndex().isValid()) {
        marquer(invoiceGrid->currentIndex().row());
        return true;
    }
    // choosing and closing keep the selection dialog's own focus moves, and the teardown, from
    // starting another lookup.
    if (watched == fields[partyField()] && !choosing && !closing) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            choisirTiers();
            return true;
        }
        // Leaving the code looks the party up, unless the screen is being left.
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // No lookup when focus left because the window was deactivated, a popup opened, the
            // cancel button took focus, or the dialog is hidden. The lookup is queued so it runs
            // after the focus change ends.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                focusWidget() != buttons[declaration.cancelCaption] && isVisible())
                QMetaObject::invokeMethod(this, &ReglementScreen::choisirTiers, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReglementScreen::keyPressEvent(QKeyEvent *event)
{
    // F10 closes the screen like OK but without computing the line totals.
    if (event->key() == Qt::Key_F10) {
        f10();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReglementScreen::choisirTiers()
{
    // choosing guards against the focus-out that opening the selection dialog causes.
    if (choosing || closing || !isVisible())
        return;
    choosing = true;
    // Assumes the party code field is a QLineEdit.
    const QString code = qobject_cast<QLineEdit *>(fields[partyField()])->text().trimmed();
    // The selection dialog opens only when no code is typed or the code matches no party. When the
    // declaration has a filter, the typed code pre-fills it. The party is copied only when a row
    // was picked.
    if (code.isEmpty() || !payment->findParty(code)) {
        const QString filter = declaration.selectionFilter;
        if (SelectionDialog::pick(finance, declaration.selection, this, filter, filter.isEmpty() ? QString() : code))
            showFailure(payment->copyParty());
    }
    // Runs whether or not a party was found or picked; afterwards no invoice is marked and the
    // balance amounts are refreshed.
    showFailure(payment->partyChosen());
    buttonAffecter->setEnabled(false);
    afficherSoldeInitial();
    choosing = false;
}

void ReglementScreen::visualiser()
{
    // The header is saved first, and the voucher is shown only if that succeeded; the last
    // argument chooses preview or print.
    if (declaration.voucher && showFailure(payment->saveHeader()))
        declaration.voucher(finance, payment->number(), this, false);
}

void ReglementScreen::imprimer()
{
    if (declaration.voucher && showFailure(payment->saveHeader()))
        declaration.voucher(finance, payment->number(), this, true);
}

// OK: a line typed and changed is saved with the rest, then the totals of the lines
// and the header.
void ReglementScreen::accept()
{
    // Once done has started closing, a second OK is ignored.
    if (closing)
        return;
    if (!takeTyping(true))
        return;
    QDialog::accept();
}

// What is being typed is taken and saved with the header; the totals of the lines too
// unless F10 closes. A failure keeps the screen open where it was.
bool ReglementScreen::takeTyping(bool totals)
{
    // Keeps busy set for the scope and then restores its earlier value, so focus moves caused here
    // do not start grilleEntree.
    Busy closingLines(busy);
    // The line grid's open editor is closed and its value committed before anything is saved.
    fermerEditeur(true);
    QWidget *focused = focusWidget();
    // The party field keeps focus, so that leaving it does not start a party lookup.
    if (focused && focused != fields[partyField()])
        focused->clearFocus(); // an amount or a date being typed gives its value
    // Leaving the line, then the totals when asked, then saving the header. The && stops at the
    // first failure, so only one error is shown.
    const bool ok = showFailure(payment->leaveLine()) && (!totals || showFailure(payment->computeTotals())) &&
                    showFailure(payment->saveHeader());
    if (!ok && focused)
        focused->setFocus();
    return ok;
}

void ReglementScreen::f10()
{
    if (closing)
        return;
    if (!takeTyping(false))
        return;
    QDialog::accept();
}

void ReglementScreen::reject()
{
    // Header edits not yet saved are dropped before closing.
    payment->header().cancel();
    QDialog::reject();
}

void ReglementScreen::done(int result)
{
    // Both accept and reject end here; the flag makes the payment close only once and stops later
    // events from reaching it.
    if (!closing) {
        closing = true;
        payment->close();
    }
    QDialog::done(result);
}
