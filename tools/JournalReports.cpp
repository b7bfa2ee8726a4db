/*
 * Builds the "Journal des Modifications" report. A modal dialog collects a period and optional
 * narrowing by user, table and record. Journal::lire then returns the matching entries, and each
 * one is flattened into rows, one for each changed field. These rows go into a landscape list
 * layout whose columns come from the same table that names the row fields. commands() exposes the
 * prompt and the build step together as the report's single command.
 */
#include "JournalReports.h"

#include "Clock.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "FieldCaptions.h"
#include "Historique.h"
#include "Journal.h"
#include "ListReport.h"
#include "JournalRules.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString titre = QStringLiteral("Journal des Modifications");

// The period, and what narrows it: a person, a table, a record of that table.
class JournalPrompt : public QDialog {
public:
    // Both dates start on today and must be filled in.
    explicit JournalPrompt(TDataFinance &finance, QWidget *parent)
        : QDialog(parent), du(new DateEdit(this)), au(new DateEdit(this)), personne(new QComboBox(this)),
          table(new QComboBox(this)), cle(new QLineEdit(this))
    {
        setObjectName(QStringLiteral("TFrmJournal"));
        setWindowTitle(titre);
        du->setObjectName(QStringLiteral("du"));
        au->setObjectName(QStringLiteral("au"));
        du->setDate(Clock::today());
        au->setDate(Clock::today());
        du->setRequired(true);
        au->setRequired(true);
        personne->setEditable(true);
        // The empty first item means any user. Since the combo is editable, a name that is not in
        // the list can also be typed.
        personne->addItem(QString());
        try {
            QSqlQuery users = finance.session().exec(QStringLiteral("select IDENTITE from UTILISATEUR order by 1"));
            while (users.next())
                personne->addItem(users.value(0).toString().trimmed());
        } catch (const StoreError &) {
            // A name can still be typed.
        }
        // An empty table item means all tables.
        table->addItem(QString());
        table->addItems(JournalRules::tables());
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Du :"), du);
        form->addRow(QStringLiteral("Au :"), au);
        form->addRow(QStringLiteral("Utilisateur :"), personne);
        form->addRow(QStringLiteral("Table :"), table);
        form->addRow(QStringLiteral("Enregistrement :"), cle);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("Valider"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

    void accept() override
    {
        // An invalid date keeps the dialog open without any message.
        if (!du->date().toDate().isValid() || !au->date().toDate().isValid())
            return;
        if (du->date().toDate() > au->date().toDate()) {
            Dialogs::showError(this, QStringLiteral("La date Du est après la date Au."));
            return;
        }
        QDialog::accept();
    }

    ReportCriteria criteria() const
    {
        return {.du = du->date().toDate(),
                .au = au->date().toDate(),
                .utilisateur = personne->currentText().trimmed(),
                .table = table->currentText(),
                .cle = cle->text().trimmed()};
    }

private:
    DateEdit *du;
    DateEdit *au;
    QComboBox *personne;
    QComboBox *table;
    QLineEdit *cle;
};

struct Column {
    const char *title;
    const char *field;
    double x;
    double width;
};

// Gives each column's title, its field in the rows, its left position and its width in the
// report's units. Each column starts one unit after the previous one ends, for example 0+36
// followed by 37.
const Column columns[] = {
    {"Date", "MOMENT", 0, 36},          {"Utilisateur", "PERSONNE", 37, 30}, {"Poste", "POSTE", 68, 20},
    {"Opération", "OPERATION", 89, 22}, {"Table", "NOMTABLE", 112, 32},      {"Clé", "CLE", 145, 18},
    {"Champ", "CHAMP", 164, 34},        {"Avant", "AVANT", 199, 39},         {"Après", "APRES", 239, 38},
};

ReportDefinition layout(const ReportCriteria &criteria)
{
    QStringList narrowed;
    // Only the filters that were filled in are printed. A user filter alone gives "Utilisateur :
    // X", and several filters are joined by three spaces.
    for (const auto &[caption, value] : {std::pair{"Utilisateur", criteria.utilisateur},
                                         std::pair{"Table", criteria.table}, std::pair{"Enregistrement", criteria.cle}})
        if (!value.isEmpty())
            narrowed << QString::fromUtf8(caption) + QStringLiteral(" : ") + value;
    ListReport::ListLayout list{
        .title = titre,
        .criteria = {ListReport::text(0, 11, 80,
                                      QStringLiteral("Du: ") + ListReport::shortDate(criteria.du) +
                                          QStringLiteral("   Au: ") + ListReport::shortDate(criteria.au)),
                     ListReport::text(85, 11, 190, narrowed.join(QStringLiteral("   ")))},
        .columns = {},
        .paper = Paper::a4Landscape(),
    };
    // Report columns and row fields are both taken from `columns`, so they stay in the same order.
    for (const Column &c : columns)
        list.columns.push_back(ListReport::textColumn(QString::fromUtf8(c.title), c.x, c.width,
                                                      ListReport::field(QString::fromLatin1(c.field))));
    return ListReport::listReport(list);
}

PreparedReport build(TDataFinance &finance, const ReportCriteria &criteria)
{
    QStringList fields;
    // Row fields follow `columns` in order, so each value list below must keep that order: the six
    // head values, then field, before, after.
    for (const Column &c : columns)
        fields << QString::fromLatin1(c.field);
    auto rows = std::make_unique<TableRows>(fields);
    const std::vector<Journal::Entree> entries = Journal::lire(
        finance.session(), {criteria.du, criteria.au, criteria.utilisateur, criteria.table, criteria.cle});
    for (const Journal::Entree &e : entries) {
        // These values repeat on every row of the same entry.
        const QVariantList head{e.moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), e.personne, e.poste,
                                Historique::operation(e), e.table, e.cle};
        if (e.changements.isEmpty())
            rows->append(head + QVariantList{QString(), QString(), e.evenement});
        for (const Journal::Changement &c : e.changements)
            rows->append(head + QVariantList{FieldCaptions::of(e.table, c.colonne), Historique::affiche(c.avant),
                                             Historique::affiche(c.apres)});
    }
    return {layout(criteria), std::move(rows)};
}

std::optional<ReportCriteria> prompt(TDataFinance &finance, QWidget *parent)
{
    JournalPrompt dialog(finance, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.criteria();
}

} // namespace

const std::vector<ReportCommand> &JournalReports::commands()
{
    // The one command pairs the prompt, which returns nullopt on cancel, with the build.
    static const std::vector<ReportCommand> all{{titre, prompt, build}};
    return all;
}
