/*
 * Builds the main frame: a menu bar made from CommandTable, a top strip with quick buttons and a
 * close bar, a tabbed toolbar whose buttons follow menu commands, and an MDI area for the screens.
 * rightOf ties each command or sub-menu action to the right that enables it, and applyRights sets
 * them again whenever Droits changes. Commands run through runUnder, which sets `opening` so that
 * openChild can tag the screen it creates with that right; fermerEcransInterdits later uses those
 * tags. The first showing brings the splash and the sign-in, which loads the user, the company and
 * the rights.
 */
#include "MainWindow.h"

#include "ConflictPrompt.h"
#include "CommandTable.h"
#include "ConnectionNotice.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "MenuAccelerators.h"
#include "ReportPainter.h"
#include "ScreenFront.h"
#include "ScreenRights.h"
#include "SignInDialog.h"
#include "Splash.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Users.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopedValueRollback>
#include <QSet>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The frame's background, with the product name on it.
class Background : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    // The MDI area paints its white background first. The name is then drawn on the viewport,
    // under the sub-windows, which are its children and paint over it. Shifting the rectangle by
    // -60 and +40 puts the two lines above and below the centre.
    void paintEvent(QPaintEvent *event) override
    {
        QMdiArea::paintEvent(event);
        QPainter painter(viewport());
        QFont font = painter.font();
        font.setPointSize(36);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(200, 210, 225));
        const QRect area = viewport()->rect();
        painter.drawText(area.adjusted(0, -60, 0, -60), Qt::AlignCenter, QStringLiteral("KESTA FINANCE"));
        font.setPointSize(18);
        painter.setFont(font);
        painter.drawText(area.adjusted(0, 40, 0, 40), Qt::AlignCenter, QStringLiteral("Version 2019"));
    }
};

// The first word of the table found anywhere in the hint, ignoring case, chooses the picture, so
// table order decides ties. A hint holding both "Chèque" and "frais" gets the cheque picture. No
// match gives the plain file icon. fromUtf8 is needed for the accented word.
QIcon pictureFor(const QString &hint)
{
    const std::pair<const char *, QStyle::StandardPixmap> pictures[] = {
        {"Chèque", QStyle::SP_FileDialogContentsView}, {"Effet", QStyle::SP_FileDialogListView},
        {"Versements", QStyle::SP_ArrowDown},          {"Virement", QStyle::SP_BrowserReload},
        {"Retret", QStyle::SP_ArrowUp},                {"frais", QStyle::SP_MessageBoxWarning},
        {"Autorisation", QStyle::SP_DialogApplyButton}, {"Caution", QStyle::SP_DialogSaveButton},
        {"Calcul", QStyle::SP_ComputerIcon},
    };
    for (const auto &[word, picture] : pictures)
        if (hint.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return QApplication::style()->standardIcon(picture);
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

} // namespace

// The menus are built before the toolbar because each button finds the command it follows by
// caption through command(). applyRights runs once both exist, and the sleeper is wrapped before
// any sign-in can happen.
Tfrmmain::Tfrmmain(TDataFinance &finance, QWidget *parent)
    : QMainWindow(parent), data(finance), guard(finance), mdi(new Background(this)), front(new ScreenFront(mdi))
{
    setObjectName(QStringLiteral("Tfrmmain"));
    setWindowTitle(QStringLiteral("KESTAFINANCE"));
    mdi->setBackground(Qt::white);
    new ConnectionNotice(finance, this);
    ConflictPrompt::install();
    // askCredentials is a replaceable member. By default it asks through TFrmMotPasseUser and
    // turns its pair into Credentials. An empty answer means the sign-in was cancelled.
    askCredentials = [this](const QStringList &identities) -> std::optional<Credentials> {
        const auto typed = TFrmMotPasseUser::ask(this, identities);
        if (!typed)
            return std::nullopt;
        return Credentials{typed->first, typed->second};
    };

    buildMenus();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTop());
    layout->addWidget(buildToolbar());
    layout->addWidget(mdi, 1);
    setCentralWidget(central);
    resize(1280, 800);
    // A sign-in made to wait shows it is busy, not stuck.
    guard.sleeper = [wait = guard.sleeper](std::chrono::seconds delay) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        wait(delay);
        QApplication::restoreOverrideCursor();
    };
    applyRights();
    // Commands are enabled again first. Then any open screen the new rights forbid is closed.
    connect(&data.droits, &Droits::changed, this, [this] {
        applyRights();
        fermerEcransInterdits();
    });
}

// Looks up command captions first, then sub-menu titles, whose menuAction stands for the whole
// sub-menu. It gives nullptr when the caption is neither. Keys are the captions as the table
// writes them, before accelerators are added.
QAction *Tfrmmain::command(const QString &caption) const
{
    const auto it = commands.find(caption);
    if (it != commands.end())
        return it->second;
    const auto menu = menus.find(caption);
    return menu == menus.end() ? nullptr : menu->second->menuAction();
}

// Quick buttons are keyed by their hint, and toolbar buttons by "page/label".
QAction *Tfrmmain::toolbarButton(const QString &textOrHint) const
{
    const auto it = buttons.find(textOrHint);
    return it == buttons.end() ? nullptr : it->second;
}

void Tfrmmain::buildMenus()
{
    // Menus and commands are found by their captions; only what is shown carries the "&",
    // given once every menu holds its entries.
    for (const QString &title : CommandTable::topMenus())
        menus[title] = menuBar()->addMenu(title);
    // A sub-menu is created the first time a command names it. Its menuAction gets the sub-menu
    // title as its right, so the whole sub-menu can be disabled.
    for (const MenuCommand &c : CommandTable::menu()) {
        QMenu *menu = menus[c.menu];
        if (!c.submenu.isEmpty()) {
            if (!menus.count(c.submenu)) {
                menus[c.submenu] = menu->addMenu(c.submenu);
                rightOf[menus[c.submenu]->menuAction()] = c.submenu;
            }
            menu = menus[c.submenu];
        }
        if (c.separatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(c.caption);
        // Always-enabled commands stay out of rightOf, so applyRights never disables them.
        if (!c.alwaysEnabled)
            rightOf[action] = c.caption;
        // A command always enabled in a sub-menu opens under the sub-menu's right.
        const QString right = c.alwaysEnabled ? c.submenu : c.caption;
        const Action run = c.run;
        // The lambda holds its own copy of run, which lives as long as the connection; a command
        // without an action does nothing when chosen.
        connect(action, &QAction::triggered, this, [this, run, right] {
            if (run)
                runUnder(right, [this, &run] { run(*this); });
        });
        commands[c.caption] = action;
        // The fixed entries of "Fenêtres" are remembered so that listWindows can tell them from
        // the window entries it adds.
        if (c.menu == QStringLiteral("Fenêtres"))
            windowEntries << action;
    }
    // Accelerators are given only after every menu is complete, once for the bar and once for each
    // menu and sub-menu.
    MenuAccelerators::give(menuBar()->actions());
    for (const auto &[caption, menu] : menus)
        MenuAccelerators::give(menu->actions());
    QMenu *fenetres = menus[QStringLiteral("Fenêtres")];
    // The window list is rebuilt each time the menu is about to open, so it matches the open
    // windows at that moment.
    connect(fenetres, &QMenu::aboutToShow, this, [this, fenetres] { listWindows(fenetres); });
}

void Tfrmmain::listWindows(QMenu *fenetres)
{
    // actions() returns a copy, so removing while looping is allowed. Everything not fixed goes,
    // the old separator included, and it is deleted later.
    for (QAction *action : fenetres->actions())
        if (!windowEntries.contains(action))
            fenetres->removeAction(action), action->deleteLater();
    const auto windows = mdi->subWindowList();
    if (!windows.isEmpty())
        fenetres->addSeparator();
    // With three windows open the menu gains one separator and three checkable entries, and only
    // the active window is checked.
    for (QMdiSubWindow *window : windows) {
        QAction *entry = fenetres->addAction(window->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(window == mdi->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] { mdi->setActiveSubWindow(window); });
    }
}

QWidget *Tfrmmain::buildTop()
{
    auto *top = new QWidget(this);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *quick = new QHBoxLayout;
    // The quick buttons are not in rightOf, so no right ever disables them. They are stored in
    // buttons under their hint, for toolbarButton.
    const std::tuple<QString, QStyle::StandardPixmap, std::function<void()>> quickButtons[] = {
        {QStringLiteral("Ouvrir"), QStyle::SP_DialogOpenButton, [this] { signIn(); }},
        {QStringLiteral("Aller vers Ecran Précédant"), QStyle::SP_ArrowBack, [this] { precedent(); }},
        {QStringLiteral("Aller vers Ecran Suivant"), QStyle::SP_ArrowForward, [this] { suivant(); }},
    };
    for (const auto &[hint, picture, run] : quickButtons) {
        auto *button = new QToolButton(top);
        auto *action = new QAction(style()->standardIcon(picture), hint, button);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, run);
        button->setDefaultAction(action);
        buttons[hint] = action;
        quick->addWidget(button);
    }
    quick->addStretch();
    layout->addLayout(quick);

    auto *title = new QWidget(top);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(31, 73, 125));
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    auto *titleLayout = new QHBoxLayout(title);
    auto *name = new QLabel(QStringLiteral("KESTA Finance"), title);
    QFont font = name->font();
    font.setPointSize(14);
    font.setBold(true);
    name->setFont(font);
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), title);
    connect(fermer, &QPushButton::clicked, this, &Tfrmmain::quitter);
    titleLayout->addWidget(name);
    titleLayout->addStretch();
    titleLayout->addWidget(fermer);
    layout->addWidget(title);
    return top;
}

// One tab per page in table order. Each button goes into its page's row or into a frame for its
// group. A frame is made the first time a page and group pair appears, so the same group name on
// two pages gives two frames.
QWidget *Tfrmmain::buildToolbar()
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("toolbar"));
    std::map<QString, QHBoxLayout *> rows;
    std::map<std::pair<QString, QString>, QHBoxLayout *> groups;
    for (const QString &page : CommandTable::toolbarPages()) {
        auto *widget = new QWidget(pages);
        rows[page] = new QHBoxLayout(widget);
        rows[page]->setContentsMargins(4, 4, 4, 4);
        pages->addTab(widget, page);
    }
    for (const ToolbarButton &b : CommandTable::toolbar()) {
        QHBoxLayout *row = rows[b.page];
        if (!b.group.isEmpty()) {
            auto key = std::pair{b.page, b.group};
            if (!groups.count(key)) {
                auto *frame = new QGroupBox(b.group);
                groups[key] = new QHBoxLayout(frame);
                row->addWidget(frame);
            }
            row = groups[key];
        }
        auto *button = new QToolButton;
        // A button without text is a picture button: its hint serves as its label and its tooltip,
        // and the icon is picked from the hint.
        const QString label = b.text.isEmpty() ? b.hint : b.text;
        auto *action = new QAction(label, button);
        action->setToolTip(b.hint.isEmpty() ? b.text.trimmed() : b.hint);
        if (b.text.isEmpty()) {
            action->setIcon(pictureFor(b.hint));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(32, 32));
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setMinimumHeight(40);
        }
        button->setDefaultAction(action);
        // Unless always enabled, a button starts disabled and only gets its state from the changed
        // signal of the command it follows. A neverEnabled button is never connected, so it keeps
        // its first state.
        action->setEnabled(b.alwaysEnabled);
        QAction *followed = b.follows.isEmpty() ? nullptr : command(b.follows);
        if (followed && !b.neverEnabled)
            connect(followed, &QAction::changed, action, [action, followed] { action->setEnabled(followed->isEnabled()); });
        const Action run = b.run;
        // A button with its own action runs under the caption it follows as its right. Otherwise
        // it triggers the followed command, which goes through that command's own handler.
        connect(action, &QAction::triggered, this, [this, run, followed, right = b.follows] {
            if (run)
                runUnder(right, [this, &run] { run(*this); });
            else if (followed)
                followed->trigger();
        });
        // The label is the hint for picture buttons, so a key reads as "page/hint" or "page/text".
        buttons[b.page + u'/' + label] = action;
        row->addWidget(button);
    }
    for (auto &[page, row] : rows)
        row->addStretch();
    pages->setCurrentIndex(int(CommandTable::toolbarPages().indexOf(QStringLiteral("Comptes Bancaires"))));
    pages->setMaximumHeight(120);
    return pages;
}

// A screen is matched by the objectName of its widget. The first match is shown and activated, and
// create is not called.
void Tfrmmain::openOrActivate(const QString &kind, const std::function<QWidget *()> &create)
{
    for (QMdiSubWindow *window : mdi->subWindowList()) {
        if (window->widget() && window->widget()->objectName() == kind) {
            window->show();
            mdi->setActiveSubWindow(window);
            return;
        }
    }
    openChild(create);
}

// The previous value is put back after run, so a command started inside another sees its own right
// only for the length of its call.
void Tfrmmain::runUnder(const QString &right, const std::function<void()> &run)
{
    const std::optional<QString> before = std::exchange(opening, right);
    run();
    opening = before;
}

// If create returns no screen, front is told to stay and no sub-window is made.
void Tfrmmain::openChild(const std::function<QWidget *()> &create)
{
    front->leave();
    QWidget *screen = create();
    if (!screen) {
        front->stay();
        return;
    }
    // A screen keeps any right it already carries. An always-enabled command outside a sub-menu
    // tags it with an empty right, which fermerEcransInterdits never closes. A screen opened
    // outside runUnder stays untagged.
    if (opening && !ScreenRights::screenRight(screen))
        ScreenRights::setScreenRight(screen, *opening);
    QMdiSubWindow *window = mdi->addSubWindow(screen);
    // Closing destroys the sub-window, so openOrActivate will not find it again. A dialog's
    // finished signal closes it the same way.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog shown as a child window ends its window when it is done.
    if (auto *dialog = qobject_cast<QDialog *>(screen))
        connect(dialog, &QDialog::finished, window, &QMdiSubWindow::close);
    window->showMaximized();
}

// shown makes the splash and the sign-in happen only on the first showing, before the window is
// actually made visible.
void Tfrmmain::setVisible(bool visible)
{
    // The splash and the sign-in come before the window is drawn for the first time.
    if (visible && !shown) {
        shown = true;
        firstShowing();
    }
    QMainWindow::setVisible(visible);
}

void Tfrmmain::firstShowing()
{
    // A zero or negative duration skips the splash.
    if (splashMilliseconds > 0)
        TFrmSplasch::show(this, splashMilliseconds);
    signIn();
}

// Returns true only when someone signed in. Every failure before that shows a message and leaves
// the previous user's state untouched.
bool Tfrmmain::signIn()
{
    // While a sign-in waits out its delay the window is still drawn and "Ouvrir" can be
    // clicked: that click does nothing.
    if (signingIn)
        return false;
    // The rollback clears signingIn on every return path, early ones included.
    const QScopedValueRollback<bool> busy(signingIn, true);
    QStringList identities;
    try {
        // If the identities cannot be read, the error is shown and the prompt opens with an empty
        // list.
        if (data.isConnected())
            identities = Users::identities(data);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
    const auto typed = askCredentials(identities);
    if (!typed)
        return false;
    std::optional<Users::SignedIn> user;
    try {
        // On a server the connection opens at the sign-in, as the person signing in.
        if (data.isConnected() || data.settings().signInOnServer(false))
            user = guard.signIn(typed->identite, typed->password);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return false;
    }
    if (!user) {
        Dialogs::inform(this, QStringLiteral("Finance"), QStringLiteral("Mot de Passe Invalide"));
        return false;
    }
    data.matricule = user->matricule;
    data.signedIn = true;
    try {
        data.nommerPersonne(user->identite);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
    }
    // The company dataset is reopened so the title shows the company name as the database now
    // holds it.
    Dataset &societe = data.datasets()[QStringLiteral("Isociete")];
    societe.close();
    societe.open();
    setWindowTitle(QStringLiteral("KESTAFinance: %1 : %2")
                       .arg(societe.value(QStringLiteral("RAISON_SOCIAL")).toString().trimmed(), user->identite.trimmed()));
    QStringList rights;
    try {
        rights = Users::rights(data, user->matricule);
    } catch (const StoreError &error) {
        // Rights that cannot be read are none: nothing of the user before stays.
        Dialogs::showError(this, error.message());
    }
    data.droits.attribuer(rights);
    // On a server the commercial database could not be opened before anyone signed in.
    QString gestionError;
    // A failure to open the commercial database is only shown. The sign-in still counts as done.
    if (data.settings().person && !data.ouvrirGestion(&gestionError))
        Dialogs::showError(this, gestionError);
    return true;
}

// Each command and sub-menu as the signed-in user's rights say.
void Tfrmmain::applyRights()
{
    // Covers commands and sub-menus only. Always-enabled commands and quick buttons are not in the
    // map, and toolbar buttons follow through their own connections.
    for (const auto &[action, right] : rightOf)
        action->setEnabled(data.droits.accorde(right));
}

// After a change of user: the screens the new one may not use close, and those opened
// otherwise than by a command, whose right is not known.
void Tfrmmain::fermerEcransInterdits()
{
    // Untagged screens close, and so do screens whose non-empty right is not granted. A screen
    // tagged with an empty right stays open.
    for (QMdiSubWindow *window : mdi->subWindowList()) {
        const std::optional<QString> right =
            window->widget() ? ScreenRights::screenRight(window->widget()) : std::nullopt;
        if (!right || (!right->isEmpty() && !data.droits.accorde(*right)))
            window->close();
    }
}

void Tfrmmain::quitter()
{
    close();
}

void Tfrmmain::closeEvent(QCloseEvent *event)
{
    // Sub-windows are closed before the frame itself.
    mdi->closeAllSubWindows();
    QMainWindow::closeEvent(event);
}

void Tfrmmain::cascade()
{
    mdi->cascadeSubWindows();
}

void Tfrmmain::mosaique()
{
    mdi->tileSubWindows();
}

void Tfrmmain::arranger()
{
    // Minimised windows in a row along the bottom of the frame.
    int x = 0;
    // With three minimised windows 160 pixels wide, they land at x 0, 160 and 320, each with its
    // bottom edge on the bottom of the viewport.
    for (QMdiSubWindow *window : mdi->subWindowList()) {
        if (!window->isMinimized())
            continue;
        window->move(x, mdi->viewport()->height() - window->height());
        x += window->width();
    }
}

void Tfrmmain::suivant()
{
    mdi->activateNextSubWindow();
}

void Tfrmmain::precedent()
{
    mdi->activatePreviousSubWindow();
}

void Tfrmmain::fermerToutes()
{
    const auto windows = mdi->subWindowList();
    // The list is closed from its last window back to its first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
}

// The path is taken from the current working directory, not from where the program lies. When no
// calculator is found nothing happens. The program is started without waiting for it.
void Tfrmmain::calculatrice()
{
    // The calculator installed beside the program, else the desktop's own if there is one.
    const QString beside = QDir::current().filePath(QStringLiteral("../Source/Calc.exe"));
    if (QFileInfo(beside).isExecutable()) {
        QProcess::startDetached(beside, {});
        return;
    }
    for (const char *program : {"gnome-calculator", "galculator", "kcalc", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty()) {
            QProcess::startDetached(found, {});
            return;
        }
    }
}

void Tfrmmain::configImprimante()
{
    // The dialog edits the printer object that ReportPainter::workstationPrinter returns, so the
    // choices made here stay on that object.
    QPrintDialog dialog(&ReportPainter::workstationPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("Config Imprimante"));
    dialog.exec();
}
