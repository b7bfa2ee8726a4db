/*
 * Shows one account's statement lines over a chosen period and lets the user reconcile them.
 * Alongside the lines it shows the balance carried from before the period, the book balance at its
 * end and the balance the bank has confirmed. The Dataset list is opened by charger whenever
 * either period date changes, PointageModel paints its rows, and lireSoldes recomputes the two
 * closing balances. pointer opens the reconciliation dialog for the current line's kind and
 * importerReleve runs the statement import; both end in relire, which refreshes the list in place.
 * ouvrir reuses the window of an account already open in the MDI area, and demander builds a
 * screen from a selection dialog.
 */
#include "TFrmpointage.h"

#include "AmountEdit.h"
#include "Clock.h"
#include "CompteReleve.h"
#include "CompteScreens.h"
#include "Dataset.h"
#include "DatasetUse.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "ImpayeOffre.h"
#include "PointageDialog.h"
#include "ReleveImportDialog.h"
#include "RetourImpaye.h"
#include "ScreenRights.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column order of PointageModel, matching the eight columns it passes to GridModel.
enum Column { Date, Libelle, Debit, Credit, Solde, DateValeur, DatePreavis, DateRegul };

// The statement lines in the system's colours, those the bank has confirmed (marked by a
// reconciliation dialog or the import of its statement) on a background of their own.
class PointageModel : public GridModel {
public:
    PointageModel(Dataset &lines, QObject *parent)
        : GridModel(lines,
                    {{.title = "Date", .field = "DATELE", .width = 90, .kind = ValueKind::Date},
                     {.title = "Libelle", .field = "PIECE", .width = 300},
                     {.title = "Débit", .field = "DEBIT", .width = 110, .kind = ValueKind::Money},
                     {.title = "Crédit", .field = "CREDIT", .width = 110, .kind = ValueKind::Money},
                     {.title = "SOLDE", .field = "SOLDE", .width = 120, .kind = ValueKind::Money},
                     {.title = "Date Valeur", .field = "DATEVALEUR", .width = 95, .kind = ValueKind::Date},
                     {.title = "Date Pré./Retour", .field = "DATE_PREAVIS", .width = 125, .kind = ValueKind::Date},
                     {.title = "Date Regul.", .field = "DATE_REGULARISATION", .width = 95, .kind = ValueKind::Date}},
                    parent)
    {
    }

    // The legend under the grid is drawn from this same colour, so the two match.
    static inline const QColor reconciled{214, 240, 214};

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Fixed colours for the amount columns, left off while the dataset is stale.
        if (role == Qt::ForegroundRole && !dataset().isStale()) {
            switch (index.column()) {
            case Debit:
                return QColor(Qt::red);
            case Credit:
                return QColor(Qt::blue);
            case Solde:
                return QColor(Qt::magenta);
            default:
                break;
            }
        }
        // A line is a debit or a credit: the other side stays blank.
        if (role == Qt::DisplayRole && (index.column() == Debit || index.column() == Credit) &&
            dataset().value(index.row(), gridColumns()[index.column()].field).toDouble() == 0)
            return QString();
        // Any non-null DATEPOINTAGE marks the line as reconciled, across every column.
        if (role == Qt::BackgroundRole && !dataset().value(index.row(), QStringLiteral("DATEPOINTAGE")).isNull())
            return reconciled;
        if (role == Qt::TextAlignmentRole && index.column() == Date)
            return int(Qt::AlignCenter);
        return GridModel::data(index, role);
    }
};

// A value shown, not typed in.
template <class Edit> Edit *shown(QWidget *parent, const QString &name)
{
    auto *edit = new Edit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // NoFocus keeps tabbing away from fields the user cannot change.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

AmountEdit *shownAmount(QWidget *parent, const QString &name)
{
    auto *edit = shown<AmountEdit>(parent, name);
    edit->setMaximumWidth(170);
    return edit;
}

DateEdit *periodDate(QWidget *parent, const QString &name)
{
    auto *edit = new DateEdit(parent);
    edit->setObjectName(name);
    edit->setRequired(true);
    edit->setCalendarTitle(QStringLiteral("Veuillez selectioner le date"));
    edit->setMaximumWidth(130);
    return edit;
}

} // namespace

TFrmpointage::TFrmpointage(TDataFinance &finance, const QString &compte, const QDate &du, const QDate &au,
                           QWidget *parent)
    : QWidget(parent), finance(finance), code(compte.trimmed()),
      list(std::make_unique<Dataset>(QStringLiteral("IreleveCompte"), finance.session())),
      eCode(shown<QLineEdit>(this, QStringLiteral("eCode"))),
      eBanque(shown<QLineEdit>(this, QStringLiteral("eBanque"))),
      eNumero(shown<QLineEdit>(this, QStringLiteral("eNumeroCompte"))), Edu(periodDate(this, QStringLiteral("Edu"))),
      eAu(periodDate(this, QStringLiteral("eAu"))), eReport(shownAmount(this, QStringLiteral("eReport"))),
      eSoldeComptable(shownAmount(this, QStringLiteral("eSoldeComptable"))),
      eSoldePointe(shownAmount(this, QStringLiteral("eSoldePointe"))), DBGreedClt(new QTableView(this))
{
    // The list's SQL and account are set here, its dates only in charger. The account's bank and
    // number are read once from the finance's Icompte dataset, which is opened here if it is not
    // open yet.
    setObjectName(QStringLiteral("TFrmpointage"));
    setWindowTitle(QStringLiteral("Pointage du Relevé Bancaire"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Ordered to the line within a day, so that a line keeps its place when the list is read again.
    list->setSql(QStringLiteral("select * from releve_compte(:compte) where datele between :asdatedu and :asdateau"
                                " order by datele, typee, nreglement, lgdetail"));
    list->setParam(QStringLiteral("compte"), code);

    // Its lines and their dialogs name the accounts' numbers.
    Dataset &comptes = finance.datasets()[QStringLiteral("Icompte")];
    new DatasetUse(comptes, this);
    if (!comptes.isOpen())
        comptes.open();
    const int row = comptes.find({QStringLiteral("CODE_COMPTE")}, {code});
    eCode->setText(code);
    eBanque->setText(comptes.value(row, QStringLiteral("BANQUE")).toString().trimmed());
    eNumero->setText(comptes.value(row, QStringLiteral("NUMERO_COMPTE")).toString().trimmed());

    auto *title = new QLabel(QStringLiteral("Pointage du Releve Bancaire"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("background: #1f4e79; color: white; padding: 4px;"));

    auto *header = new QGridLayout;
    // Puts a caption in column c and its field in column c+1, so each header row holds three
    // pairs.
    const auto labelled = [this, header](int r, int c, const QString &text, QWidget *field) {
        header->addWidget(new QLabel(text, this), r, c);
        header->addWidget(field, r, c + 1);
    };
    labelled(0, 0, QStringLiteral("Code"), eCode);
    labelled(0, 2, QStringLiteral("Banque"), eBanque);
    labelled(0, 4, QStringLiteral("N°Compte"), eNumero);
    labelled(1, 0, QStringLiteral("Du"), Edu);
    labelled(1, 2, QStringLiteral("Au"), eAu);
    labelled(1, 4, QStringLiteral("Report"), eReport);
    eCode->setMaximumWidth(90);
    eBanque->setMaximumWidth(200);
    eNumero->setMinimumWidth(260);
    // Column 6, past the last pair, takes the spare width so the fields keep their own widths.
    header->setColumnStretch(6, 1);

    auto *model = new PointageModel(*list, this);
    DBGreedClt->setObjectName(QStringLiteral("DBGreedClt"));
    setUpGrid(DBGreedClt, model);
    fitColumnsToGrid(DBGreedClt);
    // Double click, Ctrl+P on the grid and the Pointer button all run pointer on the current line.
    connect(DBGreedClt, &QTableView::doubleClicked, this, &TFrmpointage::pointer);
    DBGreedClt->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *pointerAction = new QAction(QStringLiteral("Pointer"), DBGreedClt);
    pointerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    pointerAction->setShortcutContext(Qt::WidgetShortcut);
    connect(pointerAction, &QAction::triggered, this, &TFrmpointage::pointer);
    auto *separator = new QAction(DBGreedClt);
    separator->setSeparator(true);
    auto *closeAction = new QAction(QStringLiteral("Close"), DBGreedClt);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    DBGreedClt->addActions({pointerAction, separator, closeAction});

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString &caption, const ButtonRight &right,
                                        void (TFrmpointage::*slot)()) {
        // Each button is built by ScreenRights from the user's rights and calls the given member
        // of this screen when clicked.
        auto *b = ScreenRights::button(caption, right, this->finance.droits, this, [this, slot] { (this->*slot)(); });
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    };
    button(QStringLiteral("Pointer"), ButtonRight::ownScreen(), &TFrmpointage::pointer);
    button(QStringLiteral("Relevé"), ButtonRight::of(QStringLiteral("Relevés des Comptes")),
           &TFrmpointage::imprimerReleve);
    button(QStringLiteral("Importer un relevé"), ButtonRight::ownScreen(), &TFrmpointage::importerReleve);
    auto *fermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(fermer);
    buttons->addStretch();

    auto *legend = new QLabel(this);
    legend->setText(QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> pointée"
                                   " (confirmée par la banque)")
                        .arg(PointageModel::reconciled.name()));
    ePeriodeVide = new QLabel(QStringLiteral("Période vide : la date Du est après la date Au."), this);
    ePeriodeVide->setObjectName(QStringLiteral("ePeriodeVide"));
    ePeriodeVide->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *balances = new QHBoxLayout;
    balances->addWidget(legend);
    balances->addWidget(ePeriodeVide);
    balances->addStretch();
    balances->addWidget(new QLabel(QStringLiteral("Solde Comptable"), this));
    balances->addWidget(eSoldeComptable);
    balances->addWidget(new QLabel(QStringLiteral("Solde Pointé (en valeur)"), this));
    balances->addWidget(eSoldePointe);
    eSoldeComptable->setToolTip(QStringLiteral("Solde des opérations datées jusqu'à la date Au"));
    eSoldePointe->setToolTip(QStringLiteral("Solde des opérations pointées, en dates de valeur, jusqu'à la date Au :"
                                            " celui que la banque doit montrer"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(header);
    layout->addLayout(buttons);
    layout->addWidget(DBGreedClt, 1);
    layout->addLayout(balances);

    // The dates are set before dateChanged is connected, so the list is read once, by the explicit
    // charger call.
    Edu->setDate(du);
    eAu->setDate(au);
    charger();
    connect(Edu, &DateEdit::dateChanged, this, &TFrmpointage::charger);
    connect(eAu, &DateEdit::dateChanged, this, &TFrmpointage::charger);
    DBGreedClt->setFocus();
}

TFrmpointage::~TFrmpointage()
{
    // The grid and its model read the lines: they go before them.
    QAbstractItemModel *model = DBGreedClt->model();
    delete DBGreedClt;
    delete model;
}

void TFrmpointage::setPeriode(const QDate &du, const QDate &au)
{
    // Both signals are blocked so that setting the two dates reads the list once, with both in
    // place, never with a half-changed period.
    const QSignalBlocker quietDu(Edu), quietAu(eAu);
    Edu->setDate(du);
    eAu->setDate(au);
    charger();
}

double TFrmpointage::report() const
{
    // The three getters read back the amounts shown, as charger and lireSoldes last set them.
    return eReport->amount().toDouble();
}

double TFrmpointage::soldeComptable() const
{
    return eSoldeComptable->amount().toDouble();
}

double TFrmpointage::soldePointe() const
{
    return eSoldePointe->amount().toDouble();
}

void TFrmpointage::charger()
{
    const QDate du = Edu->date().toDate(), au = eAu->date().toDate();
    // A period with Du after Au is flagged but still read, and the list then holds no line.
    ePeriodeVide->setVisible(du > au);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    list->setParam(QStringLiteral("asdatedu"), du);
    list->setParam(QStringLiteral("asdateau"), au);
    // On success the last line, the latest by date, becomes current. The wait cursor is restored
    // before any error dialog.
    const bool read = list->open();
    if (read)
        list->last();
    QGuiApplication::restoreOverrideCursor();
    if (!read)
        Dialogs::showError(this, list->lastError());
    try {
        // No operation before the period: nothing carried.
        eReport->setAmount(
            finance.session()
                .scalar(QStringLiteral("select sum(debit-credit) from RELEVE_COMPTE(?) where datele < ?"), {code, du})
                .toDouble());
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
    lireSoldes();
}

void TFrmpointage::lireSoldes()
{
    // The book balance counts every operation dated up to Au, including those before Du, so it
    // equals the carried balance plus the period's lines when Du is not after Au. The confirmed
    // balance goes by value date instead: with Au on the 30th, a reconciled debit of 100 dated the
    // 30th with value date the 2nd counts in the first balance, not the second.
    const QDate au = eAu->date().toDate();
    try {
        // The book at the end of the period, and what the bank has confirmed, valued by then.
        QSqlQuery sums = finance.session().exec(
            QStringLiteral("select sum(case when datele <= ? then debit-credit else 0 end),"
                           "       sum(case when datepointage is not null and datevaleur <= ? then debit-credit"
                           "           else 0 end)"
                           "  from RELEVE_COMPTE(?)"),
                                   {au, au, code});
        // An aggregate without group by yields exactly one row, so next lands on it. A sum over no
        // rows is null and reads as 0.
        sums.next();
        eSoldeComptable->setAmount(sums.value(0).toDouble());
        eSoldePointe->setAmount(sums.value(1).toDouble());
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

void TFrmpointage::pointer()
{
    // Nothing happens without a current line.
    if (list->currentRow() < 0)
        return;
    const int typee = list->value(QStringLiteral("TYPEE")).toInt();
    const QVariant nreglement = list->value(QStringLiteral("NREGLEMENT")), lg = list->value(QStringLiteral("LGDETAIL"));
    // Types with a reconciliation dialog go through it. A type without one may still be an unpaid
    // return, which gets the offer directly. The list is reread in every case, even after a
    // cancelled dialog.
    if (const Pointage::Kind *kind = Pointage::kind(typee)) {
        const QVariantList key = Pointage::key(*kind, nreglement, lg);
        const std::unique_ptr<PointageDialog> dialog = PointageDialog::create(finance, *kind, key, this);
        // A customer's instrument just returned unpaid: its "Impayé" line is offered at once.
        if (dialog && dialog->exec() == QDialog::Accepted && dialog->retourSaisi())
            ImpayeOffre::proposer(finance, typee, key, this);
    } else if (RetourImpaye::estRetour(typee)) {
        ImpayeOffre::proposer(finance, typee, {nreglement, lg}, this);
    }
    relire();
}

void TFrmpointage::relire()
{
    // The same line stays current, where the list was; the carried balance has not moved.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // refresh rather than open, because the period has not changed; the carried balance is not
    // recomputed.
    const bool read = list->refresh();
    QGuiApplication::restoreOverrideCursor();
    if (!read)
        Dialogs::showError(this, list->lastError());
    lireSoldes();
}

void TFrmpointage::imprimerReleve()
{
    // The criteria callback returns the account and period shown instead of asking for them.
    const ReportCriteria criteria{.compte = code, .du = Edu->date().toDate(), .au = eAu->date().toDate()};
    ReportCommands::run({CompteReleve::releveCommand().caption,
                         [criteria](TDataFinance &, QWidget *) { return std::optional<ReportCriteria>(criteria); },
                         [](TDataFinance &f, const ReportCriteria &c) { return CompteReleve::releve(f, c); }},
                        finance, this);
}

void TFrmpointage::importerReleve()
{
    // The list is reread only when value dates were written.
    if (ReleveImportDialog::importer(finance, code, this))
        relire();
}

void TFrmpointage::ouvrir(QWidget *from, TDataFinance &finance, const QString &compte)
{
    QMdiArea *area = nullptr;
    // Walks up from the caller to the nearest QMdiArea. Without one, the screen opens as a
    // top-level window for today, without setScreenRight.
    for (QWidget *w = from; w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea *>(w);
    const QDate today = Clock::today();
    if (!area) {
        (new TFrmpointage(finance, compte, today, today))->show();
        return;
    }
    // An account already on screen gets its window back, with its period reset to today, rather
    // than a second window. Account codes are compared trimmed.
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *screen = qobject_cast<TFrmpointage *>(window->widget());
        if (screen && screen->compte() == compte.trimmed()) {
            screen->setPeriode(today, today);
            area->setActiveSubWindow(window);
            return;
        }
    }
    auto *screen = new TFrmpointage(finance, compte, today, today);
    ScreenRights::setScreenRight(screen, QStringLiteral("Pointage du Relevé Bancaire"));
    QMdiSubWindow *window = area->addSubWindow(screen);
    // The subwindow is deleted on close, as the screen itself is.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
}

QWidget *TFrmpointage::demander(TDataFinance &finance, QWidget *parent)
{
    // Returns the screen unshown, or nullptr when the selection is cancelled; showing it is left
    // to the caller.
    const std::optional<ReportCriteria> chosen = CompteScreens::selectionCompteDate(finance, parent);
    if (!chosen)
        return nullptr;
    return new TFrmpointage(finance, chosen->compte, chosen->du, chosen->au);
}
