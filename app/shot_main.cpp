// Starts the main window on a database, signs in, runs a command by its caption and
// saves a picture of the screen: any screen can be looked at with one command.
// The password is read from standard input.
#include "DatabaseClient.h"
#include "CheckedEdit.h"
#include "Clock.h"
#include "Dialogs.h"
#include "ListScreen.h"
#include "MainWindow.h"
#include "StartUp.h"
#include "TDataFinance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <functional>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    DatabaseClient client;
    StartUp::prepare(application);
    QCommandLineParser parser;
    parser.addOptions({
        {"db", "database", "PATH"},
        {"user", "user name (IDENTITE)", "NAME"},
        {"command", "caption of a menu command or toolbar button", "CAPTION"},
        {"button", "caption of a button to press in the screen in front, such as Modifier; repeated, pressed in turn",
         "CAPTION"},
        {"sort", "column of the list opened to sort by, as a click on its title does", "COLUMN"},
        {"out", "PNG file", "FILE"},
        {"today", "the date every default date takes, dd/mm/yyyy", "DATE"},
        {"set", "text typed in the field NAME of a dialog before its button is pressed", "NAME=TEXT"},
        {"file", "the file every open-file dialog answers", "PATH"},
    });
    parser.addHelpOption();
    parser.process(application);
    if (!parser.isSet("db") || !parser.isSet("out")) {
        std::fprintf(stderr, "usage: finance-shot --db PATH [--user NAME] [--command CAPTION] [--button CAPTION] --out FILE\n");
        return 2;
    }
    if (parser.isSet("today"))
        Clock::setToday(QDate::fromString(parser.value("today"), QStringLiteral("dd/MM/yyyy")));
    if (parser.isSet("file"))
        Dialogs::chooseFilesWith([file = parser.value("file")](const QString &) { return file; });
    const QString password = parser.isSet("user") ? QTextStream(stdin).readLine() : QString();

    TdataGestion gestion;
    TDataFinance finance;
    const ConnectionSettings settings = ConnectionSettings::forDatabase(parser.value("db"));
    finance.gestion = &gestion;
    // On a server the user's own account opens the connection at the sign-in, as in the
    // application.
    if (settings.onServer() && parser.isSet("user")) {
        finance.designer(settings);
    } else if (!finance.connect(settings)) {
        std::fprintf(stderr, "%s\n", qPrintable(finance.lastError()));
        return 1;
    } else if (QString error; !finance.ouvrirGestion(&error)) {
        // As at start-up: an integrated company's screens read its commercial database.
        std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    Tfrmmain window(finance);
    window.splashMilliseconds = 0;
    // Without a user, the sign-in dialog itself is what is pictured.
    const QString user = parser.value("user");
    if (!user.isEmpty())
        window.askCredentials = [&](const QStringList &) {
            return std::optional<Tfrmmain::Credentials>({user, password});
        };
    window.resize(1366, 768);
    // Showing signs in first, and the sign-in dialog may be what is pictured: from the loop.
    QTimer::singleShot(0, &window, [&] { window.show(); });

    const QString out = parser.value("out");
    auto save = [&] {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb") ? screen->grabWindow(0) : window.grab();
        const bool saved = picture.save(out);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
        QApplication::exit(saved ? 0 : 1);
    };
    // The buttons are pressed one after the other, each in the window in front at its turn
    // (a modal dialog, a window of its own, or the active child window), from timers, as
    // the screens they open may be modal; then the picture is taken.
    const QStringList buttons = parser.values("button");
    std::function<void(int)> press = [&](int next) {
        if (next == buttons.size()) {
            QTimer::singleShot(1200, &window, save);
            return;
        }
        QWidget *front = QApplication::activeModalWidget();
        for (const QString &typed : parser.values("set"))
            if (auto *field = front ? front->findChild<CheckedEdit *>(typed.section(u'=', 0, 0)) : nullptr) {
                field->setText(typed.section(u'=', 1));
                field->commitText();
            }
        if (!front && QApplication::activeWindow() != &window)
            front = QApplication::activeWindow();
        if (!front)
            front = window.area()->activeSubWindow();
        for (auto *button : front ? front->findChildren<QAbstractButton *>() : QList<QAbstractButton *>())
            if (button->text() == buttons[next]) {
                QTimer::singleShot(0, button, &QAbstractButton::click);
                break;
            }
        QTimer::singleShot(900, &window, [&press, next] { press(next + 1); });
    };
    QTimer::singleShot(1500, &window, [&] { press(0); });
    // Showing the window signs in (its first showing does); then the command runs.
    QTimer::singleShot(300, &window, [&] {
        if (user.isEmpty())
            return;
        if (!finance.signedIn) {
            std::fprintf(stderr, "sign-in refused for %s\n", qPrintable(user));
            QApplication::exit(1);
            return;
        }
        if (!parser.isSet("command"))
            return;
        QAction *action = window.command(parser.value("command"));
        if (!action)
            action = window.toolbarButton(parser.value("command"));
        if (!action) {
            std::fprintf(stderr, "no command %s\n", qPrintable(parser.value("command")));
            QApplication::exit(1);
            return;
        }
        action->trigger();
        if (parser.isSet("sort")) {
            QMdiSubWindow *active = window.area()->activeSubWindow();
            if (auto *list = active ? qobject_cast<ListScreen *>(active->widget()) : nullptr)
                list->trierPar(parser.value("sort").toInt());
        }
    });
    return application.exec();
}
