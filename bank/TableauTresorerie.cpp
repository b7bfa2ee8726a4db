/*
 * Builds the "Tableau de Trésorerie" window: a date bar with buttons above a splitter that holds a
 * scrolling grid of charts and a read-only table of figures. actualiser computes the curves and
 * the aged balance for the chosen date and keeps them in `shown`, `agee` and `au`, then rebuilds
 * the charts and the table from them. The preview and the PNG export reuse those stored results
 * instead of computing again. A click on a curve or a double-click on a table row goes through
 * ouvrirReleve, which checks a right before previewing a statement.
 */
#include "TableauTresorerie.h"

#include "CellsCopy.h"
#include "Clock.h"
#include "CompteReleve.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "Money.h"
#include "PrivateFile.h"
#include "ReportPreview.h"
#include "ScreenRights.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TresorerieCharts.h"
#include "TresorerieEtat.h"

#include <QChartView>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QStringList titles = {"Compte", "Date", "Solde comptable", "Prévision", "Autorisation", "Alerte"};
const QStringList fields = {"COMPTE", "JOUR", "SOLDE", "PREVISION", "AUTORISATION", "ALERTE"};

// Turns one value of the figures into a read-only item: doubles as money aligned right, dates as
// dd/MM/yyyy, anything else by its string form.
QStandardItem *cell(const QVariant &value)
{
    auto *item = new QStandardItem;
    if (value.typeId() == QMetaType::Double) {
        item->setText(Money::format(value.toDouble()));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (value.typeId() == QMetaType::QDate) {
        item->setText(value.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        item->setText(value.toString());
    }
    item->setEditable(false);
    return item;
}

} // namespace

TableauTresorerie::TableauTresorerie(TDataFinance &finance, QWidget *parent)
    : QWidget(parent), finance(finance), eDateAu(new DateEdit), charts(new QGridLayout), figures(new QTableView),
      model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TableauTresorerie"));
    setWindowTitle(QStringLiteral("Tableau de Trésorerie"));
    eDateAu->setObjectName(QStringLiteral("eDateAu"));
    eDateAu->setRequired(true);
    eDateAu->setDate(Clock::today());
    eDateAu->setMaximumWidth(140);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Au :")));
    bar->addWidget(eDateAu);
    // Each button is made through ScreenRights, has its click tied to a member slot or a lambda,
    // and is appended to the bar in call order, so "Fermer" lands after the stretch at the far
    // right.
    const auto button = [&](const QString &text, auto slot) {
        QPushButton *b = ScreenRights::ownButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Actualiser"), &TableauTresorerie::actualiser);
    button(QStringLiteral("Aperçu"), &TableauTresorerie::apercu);
    button(QStringLiteral("Graphiques (PNG)"), [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer les graphiques"),
                                         QStringLiteral("tresorerie.png"), QStringLiteral("Image PNG (*.png)"));
        // An empty path means the file dialog was cancelled, so nothing is written and no error is
        // shown.
        if (!path.isEmpty() && !enregistrerGraphiques(path))
            Dialogs::showError(this, QStringLiteral("Impossible d'écrire le fichier %1.").arg(path));
    });
    bar->addStretch();
    button(QStringLiteral("Fermer"), &QWidget::close);

    auto *chartsPane = new QWidget;
    chartsPane->setLayout(charts);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(chartsPane);

    figures->setObjectName(QStringLiteral("GrilleChiffres"));
    figures->setModel(model);
    figures->verticalHeader()->hide();
    figures->horizontalHeader()->setStretchLastSection(true);
    figures->verticalHeader()->setDefaultSectionSize(figures->fontMetrics().height() + 6);
    figures->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CellsCopy::install(figures);
    connect(figures, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // This assumes the table lists each curve's days one after another, every curve with as
        // many days as the first; with 30 days per curve, row 65 gives curve 2, day 5.
        const size_t curve = size_t(index.row()) / shown.front().jours.size();
        const size_t day = size_t(index.row()) % shown.front().jours.size();
        ouvrirReleve(shown[curve].compte, shown[curve].jours[day].date);
    });

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(scroll);
    splitter->addWidget(figures);
    splitter->setSizes({560, 240});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter);
    resize(1100, 800);
    // Fills the window at once for today's date.
    actualiser();
}

void TableauTresorerie::actualiser()
{
    const QDate chosen = eDateAu->date().toDate();
    // With no valid date, nothing is recomputed and the window keeps what it shows.
    if (!chosen.isValid())
        return;
    // Both results are computed before the screen changes, so a StoreError leaves the charts and
    // table as they were.
    try {
        shown = TresorerieSeries::calculer(finance, chosen);
        agee = TresorerieEtat::balanceAgee(finance, chosen);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    // Set only after success; the preview prints it as the date of the figures.
    au = chosen;
    showCharts();
    // clear() also drops the header labels, which is why they are set again.
    model->clear();
    model->setHorizontalHeaderLabels(titles);
    const auto rows = TresorerieEtat::chiffres(shown);
    for (int r = 0; r < rows->rowCount(); ++r) {
        QList<QStandardItem *> line;
        // Values are read by field name in the order of `fields`, which matches `titles` one for
        // one.
        for (const QString &name : fields)
            line << cell(rows->value(r, name));
        model->appendRow(line);
    }
    figures->resizeColumnsToContents();
}

void TableauTresorerie::showCharts()
{
    // Deletes each old chart view before the new ones are added to the grid.
    while (QLayoutItem *item = charts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With 3 curves plus the aged balance, colonnes(4) gives 2, so curve i goes to row i/2, column
    // i%2, and the aged balance fills row 1, column 1.
    const int columns = TresorerieCharts::colonnes(shown.size() + 1); // the curves and the aged balance
    for (size_t i = 0; i < shown.size(); ++i) {
        QChart *chart = TresorerieCharts::courbe(shown[i]);
        auto *view = new QChartView(chart);
        view->setObjectName(QStringLiteral("Courbe") + TresorerieCharts::titre(shown[i]));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(240);
        // Copied so the lambda keeps the account name after actualiser replaces `shown`.
        const QString compte = shown[i].compte;
        for (QAbstractSeries *series : chart->series())
            if (auto *line = qobject_cast<QLineSeries *>(series))
                connect(line, &QLineSeries::clicked, this, [this, compte](const QPointF &point) {
                    // x is in milliseconds since the epoch, and jourDe rounds it to the nearest
                    // day.
                    ouvrirReleve(compte, TresorerieCharts::jourDe(point.x()));
                });
        charts->addWidget(view, int(i) / columns, int(i) % columns);
    }
    auto *aged = new QChartView(TresorerieCharts::balanceAgee(agee));
    aged->setObjectName(QStringLiteral("BalanceAgeeClients"));
    aged->setMinimumHeight(240);
    // The aged balance takes the grid slot right after the last curve.
    charts->addWidget(aged, int(shown.size()) / columns, int(shown.size()) % columns);
}

void TableauTresorerie::ouvrirReleve(const QString &compte, const QDate &jour)
{
    // What the statement and the balances are read under from the main window.
    const QString right =
        compte.isEmpty() ? QStringLiteral("Liste des Comptes") : QStringLiteral("Relevés des comptes");
    // An empty account stands for the all-accounts curve, which opens the balances of every
    // account rather than one statement.
    if (!finance.droits.accorde(right)) {
        Dialogs::inform(this, windowTitle(), QStringLiteral("Vous n'avez pas le droit « %1 ».").arg(right));
        return;
    }
    try {
        // The statement is limited to the clicked day, since du and au are both that day.
        const PreparedReport report = compte.isEmpty()
                                          ? CompteReleve::soldes(finance, {.du = jour})
                                          : CompteReleve::releve(finance, {.compte = compte, .du = jour, .au = jour});
        ReportPreview::preview(report.definition, *report.rows, this);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
}

void TableauTresorerie::apercu()
{
    // Previews what was last computed, not the date now in the field.
    const PreparedReport report = TresorerieEtat::build(shown, agee, au);
    ReportPreview::preview(report.definition, *report.rows, this);
}

bool TableauTresorerie::enregistrerGraphiques(const QString &path) const
{
    const QImage image = TresorerieEtat::graphiques(shown, agee, QSize(1800, 1100));
    // False when writeWith fails, which the PNG button reports as an unwritable file.
    return PrivateFile::writeWith(path, [&] { return image.save(path, "PNG"); });
}
