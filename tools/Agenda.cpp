/*
 * The agenda screen lists tasks for a period. The calendar picks a day, the Du and Au dates and
 * the Filtre box build a query, and that query refills the shared "iagenda" dataset that a grid
 * model shows. Adding or changing a task puts the dataset into append or edit state and opens
 * TFrmagendamaj on it. When the editor closes, any unstored change is cancelled and the list is
 * read again. Print commands come from AgendaReports and open from a popup menu on the calendar
 * and on the Imprimer buttons.
 */
#include "Agenda.h"

#include "AgendaMaj.h"
#include "AgendaReports.h"
#include "Clock.h"
#include "Dataset.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "ScreenRights.h"
#include "TDataFinance.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The urgency entries of filtres(): a filter equal to one of them tests URGENCE, and any other
// listed entry tests SATISFAIT.
const QString urgences[] = {QStringLiteral("Trés Urgent"), QStringLiteral("Urgent"), QStringLiteral("Ordinaire")};

} // namespace

// tasks() treats entry 0, "Toutes", as no condition by comparing with first(), so "Toutes" must
// stay first.
const QStringList &TFrmAGENDA::filtres()
{
    static const QStringList entries = {"Toutes",        "Trés Urgent", "Urgent",  "Ordinaire", "Trés bien réalisée",
                                        "Bien réalisée", "Réalisée",    "Annulée", "Reportée"};
    return entries;
}

ListQuery TFrmAGENDA::tasks(const QDate &du, const QDate &au, const QString &filtre)
{
    QString condition;
    QVariantMap params{{QStringLiteral("Asdatedu"), du}, {QStringLiteral("asdateau"), au}};
    // A text that is not in the list adds no condition, as "Toutes" does. For example, "Urgent"
    // adds the urgence test and "Annulée" adds the Satisfait test.
    if (filtre != filtres().first() && filtres().contains(filtre)) {
        const bool urgence = std::find(std::begin(urgences), std::end(urgences), filtre) != std::end(urgences);
        condition = urgence ? QStringLiteral(" and upper(urgence) = upper(:filtre)")
                            : QStringLiteral(" and upper(Satisfait) = upper(:filtre)");
        params[QStringLiteral("filtre")] = filtre;
    }
    // Only one of two fixed strings is inserted; the filter text itself reaches SQL as the bound
    // :filtre. BETWEEN keeps both dates, so Du equal to Au lists that one day.
    return {QStringLiteral("select * from agenda where datele BETWEEN :Asdatedu and :asdateau%1 order by datele,heure")
                .arg(condition),
            params};
}

// agenda refers into finance's shared datasets, so the editor opened later works on the same row
// and state.
TFrmAGENDA::TFrmAGENDA(TDataFinance &finance, QWidget *parent)
    : QWidget(parent), finance(finance), agenda(finance.datasets()[QStringLiteral("iagenda")])
{
    setObjectName(QStringLiteral("TFrmAGENDA"));
    setWindowTitle(QStringLiteral("AGENDA"));
    setAttribute(Qt::WA_DeleteOnClose);

    calendrier = new QCalendarWidget(this);
    calendrier->setObjectName(QStringLiteral("Calendrier"));
    calendrier->setFirstDayOfWeek(Qt::Sunday);
    calendrier->setGridVisible(true);
    calendrier->setToolTip(QStringLiteral("Clicker 2 fois pour afficher les tâches"));
    // The date is set before selectionChanged is connected, so no signal fires; the constructor
    // calls jourChoisi itself at the end.
    calendrier->setSelectedDate(Clock::today());
    labMois = new QLabel(this);
    labMois->setObjectName(QStringLiteral("LabMois"));
    labAnnee = new QLabel(this);
    labAnnee->setObjectName(QStringLiteral("LabAnnee"));
    auto *precedent = ScreenRights::ownButton(QStringLiteral("Mois Precédent"), this);
    auto *suivant = ScreenRights::ownButton(QStringLiteral("Mois Suivant"), this);
    connect(precedent, &QPushButton::clicked, this, &TFrmAGENDA::moisPrecedent);
    connect(suivant, &QPushButton::clicked, this, &TFrmAGENDA::moisSuivant);
    connect(calendrier, &QCalendarWidget::selectionChanged, this, &TFrmAGENDA::jourChoisi);

    dateDu = new DateEdit(this);
    dateDu->setObjectName(QStringLiteral("Du"));
    dateAu = new DateEdit(this);
    dateAu->setObjectName(QStringLiteral("Au"));
    filtreBox = new QComboBox(this);
    filtreBox->setObjectName(QStringLiteral("Filtre"));
    filtreBox->addItems(filtres());
    // Leaving a date keeps the filter shown: the list always matches what the screen says.
    connect(dateDu, &QLineEdit::editingFinished, this, &TFrmAGENDA::charger);
    connect(dateAu, &QLineEdit::editingFinished, this, &TFrmAGENDA::charger);
    // activated fires only on a user's choice, not on setCurrentIndex, so jourChoisi calls charger
    // itself after resetting the box.
    connect(filtreBox, &QComboBox::activated, this, &TFrmAGENDA::charger);

    auto *model = new GridModel(agenda,
                                {{.title = "Date", .field = "DATELE", .width = 90, .kind = ValueKind::Date},
                                 {.title = "Heure", .field = "HEURE", .width = 60, .kind = ValueKind::Hour},
                                 {.title = "Nature ", .field = "NATURE", .width = 150},
                                 {.title = "Objet", .field = "OBJET", .width = 260},
                                 {.title = "Action", .field = "ACTION", .width = 200},
                                 {.title = "Urgence", .field = "URGENCE", .width = 100},
                                 {.title = "Satisfaction", .field = "SATISFAIT", .width = 130}},
                                this);
    view = new QTableView(this);
    view->setObjectName(QStringLiteral("GridAgenda"));
    setUpGrid(view, model);
    connect(view, &QTableView::doubleClicked, this, &TFrmAGENDA::modifier);
    // A right click on the grid shows the actions added to view below: Ajouter, Modifier and
    // Supprimer.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *printMenu = new QMenu(this);
    // The lambda keeps a reference to an element of the static vector from commands(), which lives
    // for the rest of the program.
    for (const ReportCommand &report : AgendaReports::commands())
        printMenu->addAction(report.caption, this,
                             [this, &report] { ReportCommands::run(report, this->finance, this); });
    // Switches a widget to a custom context menu, so a right click pops the print menu where the
    // mouse is.
    auto showPrintMenu = [printMenu](QWidget *from) {
        from->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(from, &QWidget::customContextMenuRequested, printMenu,
                [printMenu, from](const QPoint &at) { printMenu->popup(from->mapToGlobal(at)); });
    };
    showPrintMenu(calendrier);

    auto *buttons = new QHBoxLayout;
    const std::pair<QString, void (TFrmAGENDA::*)()> commands[] = {
        {QStringLiteral("Ajouter"), &TFrmAGENDA::ajouter},
        {QStringLiteral("Modifier"), &TFrmAGENDA::modifier},
        {QStringLiteral("Supprimer"), &TFrmAGENDA::supprimer},
    };
    for (const auto &[caption, slot] : commands) {
        auto *button = ScreenRights::ownButton(caption, this);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        auto *action = new QAction(caption, view);
        connect(action, &QAction::triggered, this, slot);
        view->addAction(action);
    }
    // Two Imprimer buttons are built the same way; each opens the print menu just below itself on
    // a left click as well as on a right click.
    for (int i = 0; i < 2; ++i) {
        auto *imprimer = ScreenRights::ownButton(QStringLiteral("Imprimer"), this);
        imprimer->setToolTip(QStringLiteral("Clicker avec le bouton droit pour choisir l'état "));
        showPrintMenu(imprimer);
        connect(imprimer, &QPushButton::clicked, printMenu,
                [printMenu, imprimer] { printMenu->popup(imprimer->mapToGlobal(QPoint(0, imprimer->height()))); });
        buttons->addWidget(imprimer);
    }
    auto *fermer = ScreenRights::ownButton(QStringLiteral("Fermer"), this);
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(fermer);
    buttons->addStretch();

    auto *month = new QHBoxLayout;
    month->addWidget(precedent);
    month->addWidget(labMois);
    month->addWidget(labAnnee);
    month->addWidget(suivant);
    auto *period = new QFormLayout;
    period->addRow(QStringLiteral("Du:"), dateDu);
    period->addRow(QStringLiteral("Au:"), dateAu);
    period->addRow(QStringLiteral("Filtre"), filtreBox);
    auto *left = new QVBoxLayout;
    left->addLayout(month);
    left->addWidget(calendrier);
    left->addLayout(period);
    left->addStretch();
    auto *panel = new QGroupBox(QStringLiteral("Cliquez Sur le Bouton droit Pour Afficher le menu"), this);
    auto *right = new QVBoxLayout(panel);
    right->addWidget(view);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(panel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    jourChoisi();
}

void TFrmAGENDA::jourChoisi()
{
    // The month and year labels follow the selected day, so the month buttons also update them
    // through selectionChanged.
    const QDate day = calendrier->selectedDate();
    labMois->setText(QString::number(day.month()));
    labAnnee->setText(QString::number(day.year()));
    dateDu->setDate(day);
    dateAu->setDate(day);
    // Choosing a day resets the period to that day alone and the filter to "Toutes" before
    // reloading.
    filtreBox->setCurrentIndex(0);
    charger();
}

void TFrmAGENDA::charger()
{
    // A date that cannot be read gives an invalid QDate; the dataset is then closed, and ajouter,
    // modifier and supprimer do nothing while it stays closed.
    const QDate du = dateDu->date().toDate(), au = dateAu->date().toDate();
    if (!du.isValid() || !au.isValid()) {
        agenda.close();
        return;
    }
    if (!tasks(du, au, filtreBox->currentText()).applyTo(agenda))
        Dialogs::showError(this, agenda.lastError());
}

void TFrmAGENDA::moisPrecedent()
{
    // addMonths keeps the day when it can and otherwise takes the month's last day: 31 March minus
    // one month gives the end of February. The selection change reloads through jourChoisi.
    calendrier->setSelectedDate(calendrier->selectedDate().addMonths(-1));
}

void TFrmAGENDA::moisSuivant()
{
    calendrier->setSelectedDate(calendrier->selectedDate().addMonths(1));
}

void TFrmAGENDA::ajouter()
{
    if (!agenda.isOpen())
        return;
    // The number is the stored maximum plus one, taken before append so the new empty row plays no
    // part in it.
    const int numero = AgendaScreens::nextNumero(finance);
    if (!agenda.append()) {
        Dialogs::showError(this, agenda.lastError());
        return;
    }
    agenda.setValue(QStringLiteral("NUMERO"), numero);
    // A new task is dated at the Du date, which is the chosen day unless the period was typed
    // over.
    agenda.setValue(QStringLiteral("DATELE"), dateDu->date());
    showEditor();
}

void TFrmAGENDA::modifier()
{
    if (!agenda.isOpen() || agenda.isEmpty())
        return;
    if (!agenda.edit()) {
        Dialogs::showError(this, agenda.lastError());
        return;
    }
    showEditor();
}

// Shared tail of ajouter and modifier, called with the dataset already in append or edit state.
void TFrmAGENDA::showEditor()
{
    {
        // The inner block destroys the editor before cancel and charger run on the same dataset.
        TFrmagendamaj editor(finance, this);
        editor.exec();
    }
    // Called however the editor closed, so an append or edit it left unstored is dropped.
    agenda.cancel();
    // A postponed task's copy may fall in the period: the list is read again.
    charger();
    view->setFocus();
}

// Unlike showEditor, deletion does not reload the list: the removed row simply leaves the open
// dataset.
void TFrmAGENDA::supprimer()
{
    if (!agenda.isOpen() || agenda.isEmpty())
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Confirmation"),
                          QStringLiteral("Voulez-vous supprimer la ligne en cours ?")))
        return;
    if (!agenda.remove())
        Dialogs::showError(this, agenda.lastError());
}
