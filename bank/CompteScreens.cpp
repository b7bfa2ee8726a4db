/*
 * Sets up the bank-account screens and implements TFrmCompte, the accounts list. The list, edit
 * and selection screens are static declarations built once and shared; the list and the selection
 * both work on the "Icompte" dataset. TFrmCompte's constructor takes the layout built by
 * ListScreen, moves its grid into splitters beside the cheque-book panes, and adds a drop-down
 * list of listings. Row changes and resets of the accounts dataset reload the current account's
 * books unless a book is being edited. The print actions read the current account code and pass it
 * to CompteListings or CompteReleve; a StoreError from a listing is shown in a dialog.
 */
#include "CompteScreens.h"

#include "ChequeBookPanes.h"
#include "CompteListings.h"
#include "CompteReleve.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "ReportPreview.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TFrmSelDateDuAu.h"
#include "TFrmpointage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

const ListDeclaration &CompteScreens::listDeclaration()
{
    // Built on the first call and returned by reference afterwards. Each extra button names the
    // right that governs it; the Relevé buttons cast the screen to TFrmCompte, which is the screen
    // this declaration is built for.
    static const ListDeclaration declaration{
        .name = "TFrmCompte",
        .caption = "Comptes",
        .dataset = "Icompte",
        .table = "COMPTE_BANCAIRE",
        .columns =
            {
                {.title = "Code", .field = "CODE_COMPTE", .width = 70, .search = "CODE_COMPTE"},
                {.title = "Numéro", .field = "NUMERO_COMPTE", .width = 230, .search = "Numero_compte"},
                {.title = "Banque", .field = "BANQUE", .width = 120, .search = "Banque"},
                {.title = "Agence", .field = "AGENCE", .width = 110, .search = "Agence"},
            },
        .addCaption = "+",
        .modifyCaption = "M",
        .deleteCaption = "-",
        .extraButtons =
            {
                {.caption = "Relevé",
                 .action = [](ListScreen &s) { static_cast<TFrmCompte &>(s).imprimerReleve(); },
                 .position = 0,
                 .right = ButtonRight::of("Relevés des Comptes")},
                {.caption = "Soldes",
                 .action = [](ListScreen &s) { ReportCommands::run(CompteReleve::soldesCommand(), s.finance(), &s); },
                 .position = 1,
                 .right = ButtonRight::of("Relevés des Comptes")},
                {.caption = "Pointage Compte Bancaire",
                 .action =
                     [](ListScreen &s) {
                         // The code is read untrimmed and passed on as it is; a blank code opens
                         // nothing.
                         const QString compte = s.dataset().value(QStringLiteral("CODE_COMPTE")).toString();
                         if (!compte.trimmed().isEmpty())
                             TFrmpointage::ouvrir(&s, s.finance(), compte);
                     },
                 .position = 2,
                 .right = ButtonRight::of("Pointage du Relevé Bancaire")},
                {.caption = "Relevé Compte Bancaire après Validation",
                 .action =
                     [](ListScreen &s) { static_cast<TFrmCompte &>(s).imprimerReleve(CompteReleve::Dates::valeur); },
                 .position = 3,
                 .right = ButtonRight::of("Relevés des Comptes aprés Validation")},
            },
    };
    return declaration;
}

const EditDeclaration &CompteScreens::editDeclaration()
{
    // The maxLength values cap the text the user can type; the two authorised amounts use the
    // money kind.
    static const EditDeclaration declaration{
        .name = "TFrmCompteMAJ",
        .caption = "Compte",
        .fields =
            {
                {.label = "Code", .field = "CODE_COMPTE", .maxLength = 6},
                {.label = "Numéro", .field = "NUMERO_COMPTE", .maxLength = 30},
                {.label = "Banque", .field = "BANQUE", .maxLength = 20},
                {.label = "Agence", .field = "AGENCE", .maxLength = 15},
                {.label = "Montant Autorisé\nObligations", .field = "OBLIGATIONS", .kind = ValueKind::Money},
                {.label = "Montant Autorisé\nCautions", .field = "CAUTION", .kind = ValueKind::Money},
            },
    };
    return declaration;
}

const SelectionDeclaration &CompteScreens::selectionCompteDate()
{
    // Uses the same "Icompte" dataset as the list, so the account picked here can be read back
    // from that dataset once the dialog closes.
    static const SelectionDeclaration declaration{
        .name = "TFrmSelectionCompteDate",
        .caption = "Selection du Compte",
        .dataset = "Icompte",
        .table = "COMPTE_BANCAIRE",
        .order = "CODE_COMPTE",
        .columns =
            {
                {.title = "Compte", .field = "CODE_COMPTE", .width = 70},
                {.title = "Banque", .field = "BANQUE", .width = 130},
                {.title = "Agence", .field = "AGENCE", .width = 110},
                {.title = "N° Compte", .field = "NUMERO_COMPTE", .width = 190},
            },
        .acceptCaption = "Valider",
        .periodCaptions = {"Du :", "Au :"},
    };
    return declaration;
}

std::optional<ReportCriteria> CompteScreens::selectionCompteDate(TDataFinance &finance, QWidget *parent)
{
    // Cancelling the dialog yields nothing. Otherwise the account is the current row of "Icompte",
    // trimmed, and the period is the one the dialog returned.
    const std::optional<Period> chosen = SelectionDialog::pickWithPeriod(finance, selectionCompteDate(), parent);
    if (!chosen)
        return std::nullopt;
    const QString compte =
        finance.datasets()[QStringLiteral("Icompte")].value(QStringLiteral("CODE_COMPTE")).toString().trimmed();
    return ReportCriteria{.compte = compte, .du = chosen->du, .au = chosen->au};
}

QWidget *CompteScreens::createList(TDataFinance &finance)
{
    // Created without a parent; whoever shows it owns it.
    return new TFrmCompte(finance);
}

TFrmCompte::TFrmCompte(TDataFinance &finance, QWidget *parent)
    : ListScreen(
          finance, CompteScreens::listDeclaration(),
          [&finance](QWidget *p) {
              // The edit screen works on the shared "Icompte" dataset, so it edits the accounts
              // list's current row.
              return new EditScreen(finance.datasets()[QStringLiteral("Icompte")], CompteScreens::editDeclaration(), p);
          },
          parent),
      bookPanes(new ChequeBookPanes(finance, this)), ComboBox1(new QComboBox(this))
{
    // Hints are matched by the caption of the buttons ListScreen created from the declaration
    // ("+", "M", "-"); a button whose caption differs gets no hint.
    const std::pair<const char *, const char *> hints[] = {
        {"+", "Ajouter Compte"}, {"M", "Modifier Compte"}, {"-", "Supprimer Compte"}};
    for (QPushButton *button : findChildren<QPushButton *>()) {
        for (const auto &[caption, hint] : hints)
            if (button->text() == QLatin1String(caption))
                button->setToolTip(QString::fromUtf8(hint));
    }

    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(CompteListings::entries());
    // activated fires on every choice the user makes, even a repeat of the same entry, and its
    // index follows CompteListings::Entry.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmCompte::imprimerListe);
    auto *listingRow = new QHBoxLayout;
    listingRow->addWidget(new QLabel(QStringLiteral("Listes :"), this));
    listingRow->addWidget(ComboBox1);
    listingRow->addStretch();

    // The account grid above the book pane, the cheque pane on the right.
    auto *left = new QSplitter(Qt::Vertical);
    auto *split = new QSplitter(Qt::Horizontal);
    auto *box = static_cast<QBoxLayout *>(layout());
    // The splitter takes the grid's slot while the grid is still in the box; the layout item that
    // replaceWidget returns is deleted. Only after that is the grid moved into the vertical
    // splitter.
    delete box->replaceWidget(grid(), split);
    // Puts the listings row right after the box's first item.
    box->insertLayout(1, listingRow);
    left->addWidget(grid());
    left->addWidget(bookPanes->bookPane());
    split->addWidget(left);
    split->addWidget(bookPanes->chequeGrid());
    split->setStretchFactor(1, 1);
    // Initial widths; the stretch factor gives extra width to the cheque grid.
    split->setSizes({560, 800});

    connect(&dataset(), &Dataset::currentRowChanged, this, &TFrmCompte::suivreCompte);
    connect(&dataset(), &Dataset::reset, this, &TFrmCompte::suivreCompte);
    // Loads the books of the account that is current when the screen opens.
    suivreCompte();
}

TFrmCompte::~TFrmCompte()
{
    // The list lets go of the accounts as it goes: the panes no longer follow them.
    disconnect(&dataset(), nullptr, this, nullptr);
}

void TFrmCompte::suivreCompte()
{
    // A book being written (here or in the cheque-book list) is not thrown away.
    const Dataset::State books = finance().datasets()[QStringLiteral("ICarnetCheque")].state();
    // Returning here leaves the pane on its current book, so the user's unsaved entry survives a
    // change of account.
    if (books == Dataset::State::Insert || books == Dataset::State::Edit)
        return;
    const Dataset &comptes = dataset();
    // A closed accounts dataset passes an empty code to chargerCarnets.
    bookPanes->chargerCarnets(comptes.isOpen() ? comptes.value(QStringLiteral("CODE_COMPTE")).toString() : QString());
}

void TFrmCompte::imprimerListe(int entry)
{
    const Dataset &comptes = dataset();
    // The code and bank come from the current account row and are trimmed.
    const CompteListings::Account account{.code = comptes.value(QStringLiteral("CODE_COMPTE")).toString().trimmed(),
                                          .banque = comptes.value(QStringLiteral("BANQUE")).toString().trimmed()};
    try {
        // prepare returns nothing when the user cancels a prompt, and then no preview opens; query
        // failures arrive as StoreError.
        const std::optional<PreparedReport> report = CompteListings::prepare(finance(), entry, account, this);
        if (report)
            ReportPreview::preview(report->definition, *report->rows, this);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

void TFrmCompte::imprimerReleve(CompteReleve::Dates dates)
{
    // Nothing happens when the current row has a blank code.
    const QString compte = dataset().value(QStringLiteral("CODE_COMPTE")).toString().trimmed();
    if (compte.isEmpty())
        return;
    // Reuses releveCommand's caption but replaces its account-and-period prompt: the account is
    // fixed to the current row and only the period is asked for.
    const ReportCommand command{
        CompteReleve::releveCommand(dates).caption,
        [compte](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
            const std::optional<TFrmSelDateDuAu::Periode> periode = TFrmSelDateDuAu::ask(parent);
            if (!periode)
                return std::nullopt;
            return ReportCriteria{.compte = compte, .du = periode->du, .au = periode->au};
        },
        [dates](TDataFinance &f, const ReportCriteria &criteria) { return CompteReleve::releve(f, criteria, dates); }};
    ReportCommands::run(command, finance(), this);
}
