/*
 * Shows a record's journal entries in a read-only grid. The constructor turns each entry into
 * rows, one per changed field, using affiche for values and operation for the kind of change.
 * montrer fetches the entries for a dataset's current record and opens the dialog modally, and
 * equiper puts montrer behind a button and a Ctrl+H action on an edit screen, both under the right
 * named by droit.
 */
#include "Historique.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "Droits.h"
#include "ButtonHost.h"
#include "FieldCaptions.h"
#include "Money.h"
#include "ScreenRights.h"
#include "StoreError.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString droit = QStringLiteral("Historique");

} // namespace

Historique::Historique(const std::vector<Journal::Entree> &entries, const QString &table, const QString &caption,
                       QWidget *parent)
    : QDialog(parent), grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("TFrmHistorique"));
    setWindowTitle(QStringLiteral("Historique : ") + caption);
    const QStringList titles = {"Date", "Utilisateur", "Poste", "Opération", "Ligne", "Champ", "Avant", "Après"};
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Appends a row and fills it from the left; columns past the end of the list get no item.
    const auto add = [this](const QStringList &cells) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    };
    for (const Journal::Entree &e : entries) {
        // Who, when and what are said once per change, on its first field.
        QStringList head = {e.moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), e.personne, e.poste,
                            operation(e), Journal::partie(table, e)};
        if (e.changements.isEmpty())
            add(head + QStringList{QString(), QString(), e.evenement});
        for (const Journal::Changement &c : e.changements) {
            add(head + QStringList{FieldCaptions::of(e.table, c.colonne), affiche(c.avant), affiche(c.apres)});
            // Later rows of the same entry get five empty cells in place of the head, so the
            // columns stay aligned.
            head = QStringList(head.size());
        }
    }
    if (entries.empty())
        add({QString(), QString(), QString(), QStringLiteral("Aucune modification enregistrée")});
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);

    auto *fermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    // With autoDefault off the button never becomes the default, so Enter in the grid does not
    // close the dialog.
    fermer->setAutoDefault(false);
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(fermer, 0, Qt::AlignRight);
    resize(980, 420);
    grid->setFocus();
}

QString Historique::affiche(const QVariant &value)
{
    if (value.isNull())
        return {};
    // The stored type chooses the form, so every double, whatever its field, goes through
    // Money::format.
    switch (value.typeId()) {
    case QMetaType::Double:
        return Money::format(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    default:
        return value.toString();
    }
}

QString Historique::operation(const Journal::Entree &entry)
{
    // Only I, U and D are named; any other code shows the entry's cle.
    switch (entry.operation.unicode()) {
    case u'I':
        return QStringLiteral("Création");
    case u'U':
        return QStringLiteral("Modification");
    case u'D':
        return QStringLiteral("Suppression");
    default:
        return entry.cle;
    }
}

void Historique::montrer(Dataset &record, const QString &caption, QWidget *parent)
{
    std::vector<Journal::Entree> entries;
    // A record being inserted, or no record at all, skips the journal and opens the dialog on its
    // empty message.
    if (record.state() != Dataset::State::Insert && !record.isEmpty()) {
        try {
            entries = Journal::historique(record.session(), record.table().toUpper(), Journal::cle(record));
        } catch (const StoreError &error) {
            // A storage error is shown and no dialog opens.
            Dialogs::showError(parent, error.message());
            return;
        }
    }
    Historique(entries, record.table().toUpper(), caption, parent).exec();
}

void Historique::equiper(QDialog &screen, Dataset &record, const Droits &droits)
{
    // Captured by reference, so each trigger shows the record current at that moment, under the
    // screen's title at that moment.
    const auto show = [&screen, &record] { montrer(record, screen.windowTitle(), &screen); };
    if (auto *host = dynamic_cast<ButtonHost *>(&screen))
        host->addButton(ScreenRights::button(droit, ButtonRight::of(droit), droits, &screen, show));
    auto *action = new QAction(droit, &screen);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    action->setShortcutContext(Qt::WindowShortcut);
    const auto follow = [action, &droits] { action->setEnabled(droits.accorde(droit)); };
    // Set once now, then again on every change of rights.
    follow();
    QObject::connect(&droits, &Droits::changed, action, follow);
    QObject::connect(action, &QAction::triggered, &screen, show);
    screen.addAction(action);
}
