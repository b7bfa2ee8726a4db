/*
 * Reconciles a bank statement with the account and writes the pairs the user keeps. importer asks
 * for a file, and lire turns it into lines, using a CSV profile when the file needs one. The
 * account's operations around the lines' dates go with those lines to RapprochementReleve, and the
 * dialog lays out the outcome, one row per statement line. choisies reads the ticks and combo
 * boxes back into pairs, and accept writes them through RapprochementReleve::pointer; the dialog
 * stays open on a refused choice or a store error. Asking to change the profile ends the dialog
 * with ModifierProfil, and importer then reads the file again.
 */
#include "ReleveImportDialog.h"

#include "CsvFile.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "Money.h"
#include "ProfilReleveDialog.h"
#include "ProfilsReleve.h"
#include "ReleveFichier.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace {

// Column order of the Propositions table, matching the seven titles given in the constructor.
enum Column { Pointer, Date, Libelle, Debit, Credit, Valeur, Operation };

// Cells without ItemIsEditable, so they are for reading only. The tick column is built separately,
// in remplirLignes.
QTableWidgetItem *item(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(align | Qt::AlignVCenter);
    return cell;
}

QString amount(double value)
{
    // Zero leaves the cell blank, so a line shows its amount only on its own side.
    return value > 0 ? Money::format(value) : QString();
}

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Rows are selected whole and never edited in place. The last column takes the remaining width.
QTableWidget *table(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(titles);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

// rapprochement is moved in, and Propositions is built in the initializer list. Both therefore
// exist before remplirLignes reads the first and fills the second.
ReleveImportDialog::ReleveImportDialog(TDataFinance &finance, RapprochementReleve r, const QString &ecartees,
                                       bool profil, QWidget *parent)
    : QDialog(parent), finance(finance), rapprochement(std::move(r)),
      Propositions(table(this, QStringLiteral("Propositions"),
                         {QStringLiteral("Pointer"), QStringLiteral("Date"), QStringLiteral("Libellé banque"),
                          QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Date valeur"),
                          QStringLiteral("Opération du compte")}))
{
    setObjectName(QStringLiteral("TFrmImportReleve"));
    setWindowTitle(QStringLiteral("Importer un relevé"));
    remplirLignes();
    auto *orphans = table(this, QStringLiteral("OperationsSansLigne"),
                          {QStringLiteral("Date"), QStringLiteral("Libellé"), QStringLiteral("N°Pièce"),
                           QStringLiteral("Débit"), QStringLiteral("Crédit")});
    remplirOperations(orphans);

    // The sizes are cast to int so arg formats them as plain integers. Each arg call fills the
    // lowest-numbered placeholder left, so the five calls fill %1 to %5 in call order. As a
    // result, the text's %5 gets dejaPointees and %4 gets operationsSansLigne, in the order the
    // sentence reads.
    const auto count = [](size_t n) { return int(n); };
    auto *summary =
        new QLabel(QStringLiteral("%1 ligne(s) proposée(s), %2 à choisir parmi plusieurs opérations, %3 sans opération,"
                                  " %5 déjà pointée(s) ; %4 opération(s) du compte sans ligne du relevé.")
                       .arg(count(rapprochement.propositions().size()))
                       .arg(count(rapprochement.ambigus().size()))
                       .arg(count(rapprochement.lignesSansOperation().size()))
                       .arg(count(rapprochement.operationsSansLigne().size()))
                       .arg(count(rapprochement.dejaPointees().size())),
                   this);
    summary->setWordWrap(true);
    auto *setAside = new QLabel(ecartees, this);
    setAside->setObjectName(QStringLiteral("LignesEcartees"));
    setAside->setWordWrap(true);
    // The label is hidden when no line of the file was set aside.
    setAside->setVisible(!ecartees.isEmpty());

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Pointer les lignes cochées"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("Valider"));
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // Only a file read with a profile offers to change it. The button ends exec with
    // ModifierProfil (2), which differs from Accepted and Rejected, so importer knows to read the
    // file again.
    if (profil) {
        QPushButton *modifier = buttons->addButton(QStringLiteral("Modifier le profil"), QDialogButtonBox::ResetRole);
        modifier->setObjectName(QStringLiteral("ModifierProfil"));
        connect(modifier, &QPushButton::clicked, this, [this] { done(ModifierProfil); });
    }
    // Although connected through QDialog::accept, the virtual call reaches this class's override,
    // which may keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(setAside);
    layout->addWidget(new QLabel(QStringLiteral("Lignes du relevé de la banque"), this));
    // The statement's lines get three times the stretch of the operations without a line.
    layout->addWidget(Propositions, 3);
    layout->addWidget(new QLabel(QStringLiteral("Opérations du compte qu'aucune ligne du relevé ne pointe"), this));
    layout->addWidget(orphans, 1);
    layout->addWidget(buttons);
    resize(1100, 640);
}

void ReleveImportDialog::remplirLignes()
{
    // In the order of the bank's file, whatever each line's outcome.
    std::map<int, int> proposed;
    // The outcomes are keyed by line index, so each row finds its own outcome whatever order the
    // lists are in.
    for (const auto &p : rapprochement.propositions())
        proposed[p.ligne] = p.operation;
    std::map<int, std::vector<int>> ambiguous;
    for (const auto &a : rapprochement.ambigus())
        ambiguous[a.ligne] = a.operations;
    std::map<int, int> done;
    for (const auto &p : rapprochement.dejaPointees())
        done[p.ligne] = p.operation;

    const auto &lignes = rapprochement.lignes();
    Propositions->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const ReleveBancaire::Ligne &l = lignes[size_t(i)];
        // Rows follow the file's order one for one, so row i holds line i. choisies goes through
        // lineOfRow rather than assume this.
        lineOfRow.push_back(i);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        Propositions->setItem(i, Pointer, tick);
        Propositions->setItem(i, Date, item(day(l.date), Qt::AlignCenter));
        Propositions->setItem(i, Libelle, item(l.libelle));
        Propositions->setItem(i, Debit, item(amount(l.debit), Qt::AlignRight));
        Propositions->setItem(i, Credit, item(amount(l.credit), Qt::AlignRight));
        Propositions->setItem(i, Valeur, item(day(l.valeur), Qt::AlignCenter));
        // A line falls in the first of these that holds it: proposed, ambiguous, already
        // reconciled, then none.
        if (const auto it = proposed.find(i); it != proposed.end()) {
            tick->setCheckState(Qt::Checked);
            Propositions->setItem(i, Operation, item(RapprochementReleve::texte(rapprochement.operations()[size_t(it->second)])));
        } else if (const auto a = ambiguous.find(i); a != ambiguous.end()) {
            // Left to the user: none is taken until one is chosen.
            tick->setCheckState(Qt::Unchecked);
            auto *choice = new QComboBox(Propositions);
            // A single candidate still lands here when other lines claim the same operation, hence
            // the other text. The placeholder carries -1, which means "no operation" wherever the
            // data is read.
            choice->addItem(a->second.size() == 1
                                ? QStringLiteral("— opération possible pour plusieurs lignes : choisir —")
                                : QStringLiteral("— %1 opérations possibles : choisir —").arg(a->second.size()),
                            -1);
            for (int operation : a->second)
                choice->addItem(RapprochementReleve::texte(rapprochement.operations()[size_t(operation)]), operation);
            // Choosing an operation ticks the row, and choosing the placeholder unticks it. The
            // tick can still be changed by hand; choisies skips a ticked row whose combo still
            // shows -1.
            connect(choice, &QComboBox::activated, this, [tick, choice] {
                tick->setCheckState(choice->currentData().toInt() >= 0 ? Qt::Checked : Qt::Unchecked);
            });
            Propositions->setCellWidget(i, Operation, choice);
        } else if (const auto d = done.find(i); d != done.end()) {
            const ReleveBancaire::Operation &o = rapprochement.operations()[size_t(d->second)];
            // Not user-checkable, so a line already reconciled can never be ticked and choisies
            // never picks it up. The same holds for a line without an operation.
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Propositions->setItem(
                i, Operation,
                item(QStringLiteral("Déjà pointée (valeur %1) : %2").arg(day(o.valeur), RapprochementReleve::texte(o))));
            Propositions->item(i, Operation)->setForeground(QColor(Qt::darkGray));
        } else {
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Propositions->setItem(i, Operation, item(QStringLiteral("Aucune opération du compte")));
            Propositions->item(i, Operation)->setForeground(QColor(Qt::red));
        }
    }
    Propositions->resizeColumnsToContents();
}

void ReleveImportDialog::remplirOperations(QTableWidget *orphans)
{
    // One row per operation that no line matched, with cells in the order of the table's titles.
    const auto &indexes = rapprochement.operationsSansLigne();
    orphans->setRowCount(int(indexes.size()));
    for (int row = 0; row < int(indexes.size()); ++row) {
        const ReleveBancaire::Operation &o = rapprochement.operations()[size_t(indexes[size_t(row)])];
        orphans->setItem(row, 0, item(day(o.date), Qt::AlignCenter));
        orphans->setItem(row, 1, item(o.piece));
        orphans->setItem(row, 2, item(o.numeroPiece));
        orphans->setItem(row, 3, item(amount(o.debit), Qt::AlignRight));
        orphans->setItem(row, 4, item(amount(o.credit), Qt::AlignRight));
    }
    orphans->resizeColumnsToContents();
}

std::optional<std::vector<RapprochementReleve::Proposition>> ReleveImportDialog::choisies() const
{
    // A line's operation comes from its combo box if it has one, else from its proposal. The taken
    // set refuses a second line for an operation already chosen: with operation 7 picked on two
    // ambiguous lines, the second insert fails and nothing is returned. The message gives the
    // line's own number in the file, not the table row.
    std::map<int, int> proposed;
    for (const auto &p : rapprochement.propositions())
        proposed[p.ligne] = p.operation;
    std::vector<RapprochementReleve::Proposition> chosen;
    std::set<int> taken;
    for (int row = 0; row < Propositions->rowCount(); ++row) {
        if (Propositions->item(row, Pointer)->checkState() != Qt::Checked)
            continue;
        const int ligne = lineOfRow[size_t(row)];
        int operation = -1;
        if (auto *choice = qobject_cast<QComboBox *>(Propositions->cellWidget(row, Operation)))
            operation = choice->currentData().toInt();
        else if (const auto it = proposed.find(ligne); it != proposed.end())
            operation = it->second;
        if (operation < 0)
            continue;
        if (!taken.insert(operation).second) {
            // inform takes a non-const parent, hence the cast in this const method.
            Dialogs::inform(const_cast<ReleveImportDialog *>(this), windowTitle(),
                            QStringLiteral("La même opération est choisie pour deux lignes du relevé (ligne %1) :"
                                           " une opération ne peut être pointée qu'une fois.")
                                .arg(rapprochement.lignes()[size_t(ligne)].ligne));
            return std::nullopt;
        }
        chosen.push_back({ligne, operation});
    }
    return chosen;
}

void ReleveImportDialog::accept()
{
    const auto chosen = choisies();
    // A refused choice returns here and leaves the dialog open, with its ticks as they were.
    if (!chosen)
        return;
    try {
        // pointer writes all the pairs or none. On a StoreError the dialog stays open, so the user
        // can change the ticks or cancel.
        rapprochement.pointer(finance.session(), *chosen);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    QDialog::accept();
}

namespace {

// The lines of a statement file; nothing when the user gave up. A CSV file is read with
// its bank's profile, asked for when the file is new or the user wants to change it.
std::optional<ReleveBancaire::Lecture> lire(TDataFinance &finance, const QString &compte, const QString &path,
                                            bool changer, QWidget *parent)
{
    // Formats that ReleveFichier reads on its own come back at once, without a profile.
    const QByteArray content = CsvFile::contents(path);
    if (std::optional<ReleveBancaire::Lecture> lecture = ReleveFichier::lire(path, content))
        return lecture;
    Session &session = finance.session();
    bool connu = false;
    // pour matches the rows against the saved profiles and reports in connu whether one was found.
    ReleveCsv::Profil profil = ProfilsReleve::pour(&session, CsvFile::parse(content).rows, {}, &connu);
    if (!connu) {
        const QString banque = session.scalar(QStringLiteral("select BANQUE from COMPTE_BANCAIRE where CODE_COMPTE = ?"),
                                              {compte.trimmed()})
                                   .toString()
                                   .trimmed();
        // A file without captions is not recognised: what the account's bank set last time is proposed.
        const std::optional<ReleveCsv::Profil> bank = ProfilsReleve::parNom(session, banque);
        // A saved profile of the account's bank replaces the guessed one only when the guess found
        // no caption row (titres < 0). Either way the profile takes the bank's name, under which
        // enregistrer later saves it.
        if (bank && profil.titres < 0)
            profil = *bank;
        profil.nom = banque;
    }
    // The profile dialog is shown on the first pass when the user asked to change the profile or
    // when no saved profile matched. It is shown again after each failed read. The loop leaves
    // only by returning.
    for (bool ask = changer || !connu;;) {
        if (ask) {
            const auto chosen = ProfilReleveDialog::choisir(content, profil, parent);
            if (!chosen)
                return std::nullopt;
            profil = *chosen;
        }
        try {
            ReleveBancaire::Lecture lecture = ReleveCsv::lire(CsvFile::parse(content, profil.encodage), profil);
            // Saved only after a successful read, so a profile that cannot read the file is not
            // kept.
            ProfilsReleve::enregistrer(session, profil);
            return lecture;
        } catch (const ReleveCsv::OrdreIndecis &indecis) {
            // The dates cannot tell: the user does, once for the bank.
            profil.ordre =
                Dialogs::choose(parent, QStringLiteral("Ordre des dates"),
                                QStringLiteral("La date « %1 » (ligne %2) se lit jour d'abord ou mois d'abord, et aucune"
                                               " date du fichier ne permet de trancher. Comment la banque écrit-elle"
                                               " ses dates ?")
                                    .arg(indecis.date)
                                    .arg(indecis.ligne),
                                QStringLiteral("Jour/mois/année"), QStringLiteral("Mois/jour/année"))
                    ? TexteBancaire::OrdreDate::JourMoisAnnee
                    : TexteBancaire::OrdreDate::MoisJourAnnee;
            // The same profile, now with a date order, is tried again without showing the profile
            // dialog.
            ask = false;
        } catch (const StoreError &error) {
            // Not this file's profile, or not a statement: said, then the profile again.
            Dialogs::showError(parent, error.message());
            ask = true;
        }
    }
}

} // namespace

bool ReleveImportDialog::importer(TDataFinance &finance, const QString &compte, QWidget *parent)
{
    // Each pass of the loop reads the file, matches it and shows the dialog; a ModifierProfil
    // outcome starts another pass that asks for the profile. Any StoreError on the way is shown
    // and ends the import as false.
    const QString path =
        Dialogs::openFile(parent, QStringLiteral("Importer un relevé"), ReleveFichier::filtre());
    if (path.isEmpty())
        return false;
    try {
        for (bool changer = false;;) {
            const std::optional<ReleveBancaire::Lecture> lecture = lire(finance, compte, path, changer, parent);
            if (!lecture)
                return false;
            const std::vector<ReleveBancaire::Ligne> &lignes = lecture->lignes;
            // The operations read run from joursEcartReference (90) days before the earliest line
            // to joursEcart (5) days after the latest. These are the two delays
            // RapprochementReleve allows between a line and its operation.
            const auto [first, last] = std::minmax_element(
                lignes.begin(), lignes.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
            RapprochementReleve rapprochement(
                lignes, ReleveBancaire::operations(finance.session(), compte,
                                                   first->date.addDays(-RapprochementReleve::joursEcartReference),
                                                   last->date.addDays(RapprochementReleve::joursEcart)));
            // Only a CSV file offers to change its profile. The reading's resume of set-aside
            // lines is shown above the table.
            const bool csv = ReleveFichier::format(CsvFile::contents(path)) == ReleveFichier::Format::Csv;
            ReleveImportDialog dialog(finance, std::move(rapprochement), lecture->resume(), csv, parent);
            const int outcome = dialog.exec();
            // Accepted or Rejected ends the import; only ModifierProfil loops.
            if (outcome != ModifierProfil)
                return outcome == QDialog::Accepted;
            changer = true;
        }
    } catch (const StoreError &error) {
        Dialogs::showError(parent, error.message());
        return false;
    }
}
