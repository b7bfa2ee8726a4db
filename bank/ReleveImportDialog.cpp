#include "ReleveImportDialog.h"

#include "CsvFile.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "Money.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace {

enum Column { Pointer, Date, Libelle, Debit, Credit, Valeur, Operation };

QString operationText(const ReleveBancaire::Operation &o)
{
    return QStringLiteral("%1  %2  %3")
        .arg(o.date.toString(QStringLiteral("dd/MM/yyyy")), o.piece, Money::format(o.debit > 0 ? o.debit : o.credit));
}

QTableWidgetItem *item(const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(align | Qt::AlignVCenter);
    return cell;
}

QString amount(double value)
{
    return value > 0 ? Money::format(value) : QString();
}

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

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

ReleveImportDialog::ReleveImportDialog(TDataFinance &finance, RapprochementReleve r, QWidget *parent)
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

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Pointer les lignes cochées"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("Valider"));
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(new QLabel(QStringLiteral("Lignes du relevé de la banque"), this));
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
        lineOfRow.push_back(i);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        Propositions->setItem(i, Pointer, tick);
        Propositions->setItem(i, Date, item(day(l.date), Qt::AlignCenter));
        Propositions->setItem(i, Libelle, item(l.libelle));
        Propositions->setItem(i, Debit, item(amount(l.debit), Qt::AlignRight));
        Propositions->setItem(i, Credit, item(amount(l.credit), Qt::AlignRight));
        Propositions->setItem(i, Valeur, item(day(l.valeur), Qt::AlignCenter));
        if (const auto it = proposed.find(i); it != proposed.end()) {
            tick->setCheckState(Qt::Checked);
            Propositions->setItem(i, Operation, item(operationText(rapprochement.operations()[size_t(it->second)])));
        } else if (const auto a = ambiguous.find(i); a != ambiguous.end()) {
            // Left to the user: none is taken until one is chosen.
            tick->setCheckState(Qt::Unchecked);
            auto *choice = new QComboBox(Propositions);
            choice->addItem(a->second.size() == 1
                                ? QStringLiteral("— opération possible pour plusieurs lignes : choisir —")
                                : QStringLiteral("— %1 opérations possibles : choisir —").arg(a->second.size()),
                            -1);
            for (int operation : a->second)
                choice->addItem(operationText(rapprochement.operations()[size_t(operation)]), operation);
            connect(choice, &QComboBox::activated, this, [tick, choice] {
                tick->setCheckState(choice->currentData().toInt() >= 0 ? Qt::Checked : Qt::Unchecked);
            });
            Propositions->setCellWidget(i, Operation, choice);
        } else if (const auto d = done.find(i); d != done.end()) {
            const ReleveBancaire::Operation &o = rapprochement.operations()[size_t(d->second)];
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Propositions->setItem(
                i, Operation,
                item(QStringLiteral("Déjà pointée (valeur %1) : %2").arg(day(o.valeur), operationText(o))));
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
    if (!chosen)
        return;
    try {
        rapprochement.pointer(finance.session(), *chosen);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    QDialog::accept();
}

std::optional<ReleveBancaire::Colonnes> ReleveImportDialog::choisirColonnes(const std::vector<QStringList> &rows,
                                                                            const ReleveBancaire::Colonnes &proposees,
                                                                            QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TFrmColonnesReleve"));
    dialog.setWindowTitle(QStringLiteral("Colonnes du relevé"));
    const QStringList first = rows.empty() ? QStringList() : rows.front();
    auto *form = new QFormLayout;
    auto *entetes = new QCheckBox(QStringLiteral("La première ligne porte les titres des colonnes"), &dialog);
    entetes->setChecked(proposees.entetes);
    form->addRow(entetes);
    const std::pair<const char *, int ReleveBancaire::Colonnes::*> pieces[] = {
        {"Date", &ReleveBancaire::Colonnes::date},          {"Libellé", &ReleveBancaire::Colonnes::libelle},
        {"Débit", &ReleveBancaire::Colonnes::debit},        {"Crédit", &ReleveBancaire::Colonnes::credit},
        {"Date valeur", &ReleveBancaire::Colonnes::valeur}, {"Référence", &ReleveBancaire::Colonnes::reference}};
    std::vector<QComboBox *> boxes;
    for (const auto &[caption, column] : pieces) {
        auto *box = new QComboBox(&dialog);
        box->setObjectName(QString::fromUtf8(caption));
        box->addItem(column == &ReleveBancaire::Colonnes::reference ? QStringLiteral("(aucune)")
                                                                    : QStringLiteral("(à choisir)"),
                     -1);
        for (int i = 0; i < first.size(); ++i)
            box->addItem(QStringLiteral("Colonne %1 : %2").arg(i + 1).arg(first[i].left(40)), i);
        box->setCurrentIndex(std::max(0, box->findData(proposees.*column)));
        form->addRow(QString::fromUtf8(caption), box);
        boxes.push_back(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Valider"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    ReleveBancaire::Colonnes chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        chosen.entetes = entetes->isChecked();
        for (size_t i = 0; i < boxes.size(); ++i)
            chosen.*pieces[i].second = boxes[i]->currentData().toInt();
        if (!chosen.complete()) {
            Dialogs::inform(&dialog, dialog.windowTitle(),
                            QStringLiteral("Choisir la colonne de la date, du libellé, du débit, du crédit et de la"
                                           " date de valeur."));
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Colonnes du fichier de la banque, choisies une fois pour ce compte :"), &dialog));
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

bool ReleveImportDialog::importer(TDataFinance &finance, const QString &compte, QWidget *parent)
{
    const QString path = Dialogs::openFile(parent, QStringLiteral("Importer un relevé"),
                                           QStringLiteral("Relevés bancaires (*.csv *.txt);;Tous les fichiers (*)"));
    if (path.isEmpty())
        return false;
    try {
        const CsvFile file = CsvFile::read(path);
        ReleveBancaire::Colonnes colonnes = ReleveBancaire::memorisees(compte);
        const int width = file.rows.empty() ? 0 : int(file.rows.front().size());
        bool ask = !colonnes.complete() || std::max({colonnes.date, colonnes.libelle, colonnes.debit, colonnes.credit,
                                                     colonnes.valeur, colonnes.reference}) >= width;
        if (ask && !colonnes.complete() && !file.rows.empty())
            colonnes = ReleveBancaire::devinees(file.rows.front());
        std::vector<ReleveBancaire::Ligne> lignes;
        for (;;) {
            if (ask) {
                const auto chosen = choisirColonnes(file.rows, colonnes, parent);
                if (!chosen)
                    return false;
                colonnes = *chosen;
            }
            try {
                lignes = ReleveBancaire::lire(file.rows, colonnes);
                break;
            } catch (const StoreError &error) {
                // Not this file's columns, or not a statement: said, then the columns again.
                Dialogs::showError(parent, error.message());
                ask = true;
            }
        }
        ReleveBancaire::memoriser(compte, colonnes);
        const auto [first, last] = std::minmax_element(lignes.begin(), lignes.end(),
                                                       [](const auto &a, const auto &b) { return a.date < b.date; });
        RapprochementReleve rapprochement(
            lignes, ReleveBancaire::operations(finance.session(), compte,
                                               first->date.addDays(-RapprochementReleve::joursEcartReference),
                                               last->date.addDays(RapprochementReleve::joursEcart)));
        ReleveImportDialog dialog(finance, std::move(rapprochement), parent);
        return dialog.exec() == QDialog::Accepted;
    } catch (const StoreError &error) {
        Dialogs::showError(parent, error.message());
        return false;
    }
}
