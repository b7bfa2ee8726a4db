/*
 * A window for emptying one table of the system and filling it from a file, with the table chosen
 * in a combo box whose items follow DataImport::entries() in order. Each choice of table rebuilds
 * the grid on a fresh query of that table. Emptying and loading both go through DataImport. A load
 * runs in a fixed order: pick a file, read it, map its titles onto the table's columns in a modal
 * dialog, then load with a progress bar. Rows that are refused are written to error.log beside the
 * chosen file.
 */
#include "Importation.h"

#include "Dataset.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "PrivateFile.h"
#include "ScreenRights.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TableFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

TfmImpDlgIBX::TfmImpDlgIBX(TDataFinance &finance, QWidget *parent)
    : QWidget(parent), finance(finance),
      rows(std::make_unique<Dataset>(QStringLiteral("Importation"), finance.session()))
{
    setObjectName(QStringLiteral("TfmImpDlgIBX"));
    setWindowTitle(QStringLiteral("Importation de données"));
    setAttribute(Qt::WA_DeleteOnClose);

    choix = new QComboBox(this);
    choix->setObjectName(QStringLiteral("Table"));
    // Item i of the combo is entries()[i], so entry() can turn the current index straight into an
    // entry.
    for (const DataImport::Entry &e : DataImport::entries())
        choix->addItem(e.caption);
    connect(choix, &QComboBox::currentIndexChanged, this, &TfmImpDlgIBX::choisirTable);
    auto *vider = ScreenRights::ownButton(QStringLiteral("Vider la Table"), this);
    auto *importation = ScreenRights::ownButton(QStringLiteral("Importation données"), this);
    connect(vider, &QPushButton::clicked, this, &TfmImpDlgIBX::viderTable);
    connect(importation, &QPushButton::clicked, this, &TfmImpDlgIBX::importationDonnees);

    view = new QTableView(this);
    view->setObjectName(QStringLiteral("DBGrid"));
    auto *pages = new QTabWidget(this);
    pages->addTab(view, QStringLiteral("DBGrid"));

    auto *top = new QHBoxLayout;
    top->addWidget(vider);
    top->addWidget(choix, 1);
    top->addWidget(importation);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    // Fills the grid for the first table before the window is shown.
    choisirTable();
}

TfmImpDlgIBX::~TfmImpDlgIBX() = default;

const DataImport::Entry &TfmImpDlgIBX::entry() const
{
    // An empty combo reports index -1, which is clamped to 0.
    return DataImport::entries()[size_t(std::max(choix->currentIndex(), 0))];
}

void TfmImpDlgIBX::choisirTable()
{
    // The grid shows the table's own columns, those a file can fill.
    QList<GridColumn> columns;
    // Titles are measured in the header's bold font, because the plain font would give a width
    // that is too narrow.
    QFont titleFont = view->horizontalHeader()->font();
    titleFont.setBold(true); // as the grid's titles are drawn
    const QSqlRecord record = finance.session().database().record(entry().table);
    for (const QString &column : entry().columns) {
        const int type = record.field(column).metaType().id();
        // Double columns show as money and date columns as dates; every other type shows as text.
        const ValueKind kind = type == QMetaType::Double  ? ValueKind::Money
                               : type == QMetaType::QDate ? ValueKind::Date
                                                          : ValueKind::Text;
        // Wide enough for its title, the table's own column name.
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(column) + 24;
        // For example, a title that measures 60 gives 84, so the 110 minimum applies.
        columns.push_back({.title = column, .field = column, .width = std::max(110, titleWidth), .kind = kind});
    }
    // The old model reads from `rows`, so it is deleted before the dataset is closed and given new
    // SQL.
    delete view->model();
    rows->close();
    rows->setSql(QStringLiteral("select * from ") + entry().table);
    setUpGrid(view, new GridModel(*rows, columns, view));
    // A failed open leaves the grid empty and shows the dataset's error.
    if (!rows->open())
        Dialogs::showError(this, rows->lastError());
}

void TfmImpDlgIBX::viderTable()
{
    try {
        // Counts the rows first, so the question can say how many will be lost.
        const int count = DataImport::rowCount(finance.session(), entry());
        const QString question =
            QStringLiteral("Vider la table %1 (%2) : %3 ligne(s) seront supprimées définitivement. Continuer ?")
                .arg(entry().caption.trimmed(), entry().table)
                .arg(count);
        if (!Dialogs::confirm(this, QStringLiteral("Confirmation"), question))
            return;
        DataImport::vider(finance.session(), entry());
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
    // Runs after an emptying or a failure, so the grid shows what the table now holds. A refused
    // confirmation returns before this line and leaves the grid as it was.
    choisirTable();
}

std::optional<DataImport::Mapping> TfmImpDlgIBX::choisirColonnes(const DataImport::Entry &entry,
                                                                 const QStringList &captions, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Correspondance"));
    dialog.setWindowTitle(QStringLiteral("Correspondance des colonnes : ") + entry.caption.trimmed());
    auto *form = new QFormLayout;
    const DataImport::Mapping proposed = DataImport::mapByCaptions(entry, captions);
    std::vector<std::pair<QString, QComboBox *>> choices;
    for (const QString &column : entry.columns) {
        auto *box = new QComboBox(&dialog);
        box->setObjectName(column);
        // Index 0 means the column gets no value. File column k is at index k+1.
        box->addItem(QStringLiteral("(aucune)"));
        box->addItems(captions);
        // A code of the file that is no number can be left for numbering instead.
        if (column == entry.code)
            box->addItem(DataImport::numberingChoice);
        const auto found = proposed.find(column);
        // Mapping values are file column indexes, hence the +1. Columns with no proposed match
        // start on "(aucune)".
        box->setCurrentIndex(found == proposed.end() ? 0 : found->second + 1);
        const QString caption = entry.captionOf(column);
        // The label gives the table's column name, followed by its caption when the caption
        // differs.
        form->addRow(caption == column ? column : QStringLiteral("%1 (%2)").arg(column, caption), box);
        choices.emplace_back(column, box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Colonne de la table ← colonne du fichier"), &dialog));
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    DataImport::Mapping mapping;
    // With 3 file columns, the code's box holds (aucune)=0, the file columns at 1..3 and numbering
    // at 4. Index 4 is above 3, so it maps to numbered; index 2 maps to file column 1; index 0 is
    // left out of the mapping.
    for (const auto &[column, box] : choices)
        if (box->currentIndex() > captions.size())
            mapping[column] = DataImport::numbered;
        else if (box->currentIndex() > 0)
            mapping[column] = box->currentIndex() - 1;
    return mapping;
}

void TfmImpDlgIBX::importationDonnees()
{
    const QString path = Dialogs::openFile(this, QStringLiteral("Importation données"), TableFile::dialogFilter());
    if (path.isEmpty())
        return;
    try {
        const std::vector<QStringList> lines = TableFile::read(path);
        // The first line holds the titles, so at least one more line is needed to have data.
        if (lines.size() < 2)
            throw StoreError(QStringLiteral("Le fichier ne contient aucune ligne de données sous ses titres."));
        const auto mapping = choisirColonnes(entry(), lines.front(), this);
        // Cancelling the mapping dialog ends the import silently.
        if (!mapping)
            return;
        // The log sits in the file's own folder and is overwritten on each import.
        importer(lines, *mapping, QFileInfo(path).dir().filePath(QStringLiteral("error.log")));
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

DataImport::Outcome TfmImpDlgIBX::importer(const std::vector<QStringList> &lines, const DataImport::Mapping &mapping,
                                           const QString &logPath)
{
    QFile logFile(logPath);
    // A log that cannot be opened stops the import before any row is loaded. The StoreError is
    // shown by importationDonnees.
    if (!PrivateFile::openForWriting(logFile, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw StoreError(QStringLiteral("Journal impossible à écrire : %1").arg(logPath));
    QTextStream log(&logFile);
    // The range is the number of data lines, since the title line is not counted.
    QProgressDialog progress(QStringLiteral("Importation de %1…").arg(entry().table), {}, 0, int(lines.size()) - 1,
                             this);
    progress.setWindowModality(Qt::WindowModal);
    // The bar only appears if the load takes longer than half a second.
    progress.setMinimumDuration(500);
    const DataImport::Outcome outcome = DataImport::load(finance.session(), entry(), lines, mapping, log,
                                                         [&progress](int done, int) { progress.setValue(done); });
    progress.reset();
    logFile.close();
    // Reloads the grid so the new rows show before the result is reported.
    choisirTable();
    QString text = QStringLiteral("%1 ligne(s) importée(s) dans %2.").arg(outcome.loaded).arg(entry().table);
    if (outcome.refused > 0)
        text += QStringLiteral("\n%1 ligne(s) refusée(s) : voir le journal %2").arg(outcome.refused).arg(logPath);
    Dialogs::inform(this, windowTitle(), text);
    return outcome;
}
