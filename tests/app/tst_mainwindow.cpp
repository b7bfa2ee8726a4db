/*
 * Qt Test cases drive the main window against a fresh TestDatabase for each test. init seeds a
 * padded company name, two users (one hashed password, one clear) and their rights, then builds
 * the window with no splash delay. It also replaces the credential prompt and the sign-in guard's
 * sleep with members the tests control. signIn stores the credentials that askCredentials will
 * return, then calls window->signIn(), so each test picks what the window reads. MessageRecorder
 * captures the messages shown between init and cleanup, and cleanup destroys the window before the
 * database it was built on.
 */
#include "FirstAdministratorDialog.h"
#include "MainWindow.h"
#include "SignInDialog.h"
#include "WidgetTesting.h"
#include "PasswordHash.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// Each entry of `menu` and of its sub-menus has a letter that no other entry of the same menu has.
bool uniqueKeys(QMenu *menu)
{
    // Letters are kept lowercase, so "&Client" and "&client" in one menu count as a clash, as
    // Alt-letters ignore case.
    QSet<QChar> keys;
    for (QAction *entry : menu->actions()) {
        // Separators carry no caption, so they take no letter.
        if (entry->isSeparator())
            continue;
        // "&&" stands for a literal ampersand in a Qt caption; dropping it first leaves only the
        // single '&' that marks the accelerator.
        const QString text = QString(entry->text()).replace("&&", "");
        const qsizetype mark = text.indexOf('&');
        // A caption with no mark fails just like a repeated letter.
        if (mark < 0 || keys.contains(text[mark + 1].toLower())) {
            // Names the offending caption so a failed QVERIFY shows which entry broke the rule.
            qWarning("%s", qPrintable(entry->text()));
            return false;
        }
        keys << text[mark + 1].toLower();
        // A sub-menu is checked with its own empty key set, so its letters may repeat those of its
        // parent.
        if (entry->menu() && !uniqueKeys(entry->menu()))
            return false;
    }
    return true;
}

} // namespace

// Sign-in, rights and the commands of the main window.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<Tfrmmain> window;
    MessageRecorder messages;
    // What askCredentials hands the window on its next sign-in; signIn() sets it just before each
    // call.
    std::optional<Tfrmmain::Credentials> typed;
    // The guard's sleeper appends here instead of sleeping, so lockout delays are checked without
    // slowing the run.
    QList<std::chrono::seconds> waits; // what the sign-ins waited, none really

    bool enabled(const QString &caption) { return window->command(caption)->isEnabled(); }
    bool buttonEnabled(const QString &name) { return window->toolbarButton(name)->isEnabled(); }

    bool signIn(const QString &name, const QString &password)
    {
        typed = Tfrmmain::Credentials{name, password};
        return window->signIn();
    }
    // Lists only the visible sub-windows, by the objectName of the widget each one holds.
    QStringList openScreens()
    {
        QStringList names;
        for (QMdiSubWindow *child : window->area()->subWindowList())
            if (child->isVisible())
                names << child->widget()->objectName();
        return names;
    }

private slots:
    void init()
    {
        // A new database per test keeps rights inserted by one test from reaching the next.
        base = std::make_unique<TestDatabase>();
        // The padding checks that the title shows the company name trimmed: "KESTAFinance: Société
        // du Test : ALI".
        base->exec("update SOCIETE set RAISON_SOCIAL = '  Société du Test  '");
        base->exec("insert into UTILISATEUR values ('01', 'ALI', ?)", {PasswordHash::hash("secret")});
        // Written by an older program: a clear password in the fixed-width column.
        base->exec("insert into UTILISATEUR values ('02', 'BAYA', 'motdepasse')");
        // The trailing spaces and the "&&" are stored as given; signInEnablesTheRights still
        // expects "Utilisateurs && Droits" to be enabled, so rights must match captions despite
        // that padding.
        for (const char *right : {"Liste des Clients", "Versements", "Utilisateurs && Droits   ", "Cascade"})
            base->exec("insert into UTILISATEURAUTORISATION values ('01', ?)", {QString::fromUtf8(right)});
        // Lowercase on purpose: BAYA is later expected to get "Soldes Clients", so rights match
        // captions whatever their case.
        base->exec("insert into UTILISATEURAUTORISATION values ('02', 'soldes clients')");
        window = std::make_unique<Tfrmmain>(base->module());
        window->splashMilliseconds = 0;
        // The list of names the window passes is ignored; the answer is whatever signIn last
        // stored.
        window->askCredentials = [this](const QStringList &) { return typed; };
        waits.clear();
        window->signInGuard().sleeper = [this](std::chrono::seconds wait) { waits << wait; };
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        // The window was built on base->module(), so it is destroyed first.
        window.reset();
        base.reset();
    }

    void startState()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("KESTAFINANCE"));
        // Before any sign-in, commands tied to rights stay disabled, while window handling,
        // "About..." and "Versement Espèce" are available.
        for (const char *off : {"Ouvrir", "Liste des Clients", "Soldes Clients", "Relevé Caisse", "Agenda"})
            QVERIFY2(!enabled(off), off);
        for (const char *on : {"Quitter", "Cascade", "Mosaique", "Suivant", "Fermer toutes les fenêtres", "About...",
                               "Versement Espèce"})
            QVERIFY2(enabled(on), on);
        QVERIFY(!enabled("Versements")); // the sub-menu itself
        QVERIFY(!buttonEnabled("Clients/Clients"));
        QVERIFY(!buttonEnabled("Comptes Bancaires/Versements Chèques"));
        QVERIFY(buttonEnabled("Outils/Calculatrice"));
        QVERIFY(buttonEnabled("Outils/Config Imprimante"));
        QVERIFY(buttonEnabled("Ouvrir"));
    }

    void signInEnablesTheRights()
    {
        // Both the name and the password are given in another case, and the hashed password still
        // matches.
        QVERIFY(signIn("ali", "SECRET"));
        QCOMPARE(window->windowTitle(), QStringLiteral("KESTAFinance: Société du Test : ALI"));
        // The signed-in user's matricule is kept on the module.
        QCOMPARE(base->module().matricule, QStringLiteral("01"));
        QVERIFY(enabled("Liste des Clients"));
        QVERIFY(enabled("Utilisateurs && Droits"));
        QVERIFY(enabled("Versements"));
        QVERIFY(!enabled("Soldes Clients"));
        // Held for the screens' own buttons too.
        QVERIFY(base->module().droits.accorde("Liste des Clients"));
        QVERIFY(!base->module().droits.accorde("Soldes Clients"));
        QVERIFY(buttonEnabled("Clients/Clients"));
        // The single "Versements" right enables all three deposit buttons of the toolbar.
        for (const char *deposit : {"Versements Espèces", "Versements Chèques", "Versements Effets"})
            QVERIFY2(buttonEnabled(QStringLiteral("Comptes Bancaires/") + QString::fromUtf8(deposit)), deposit);
        QVERIFY(!buttonEnabled("Clients/Soldes"));
        QVERIFY(buttonEnabled("Outils/Users"));
    }

    void wrongPasswordChangesNothing()
    {
        // A password one letter off must fail with exactly one message and leave the window as it
        // was.
        QVERIFY(!signIn("ALI", "secrets"));
        QCOMPARE(messages.texts, QStringList{"Mot de Passe Invalide"});
        QCOMPARE(window->windowTitle(), QStringLiteral("KESTAFINANCE"));
        QVERIFY(!enabled("Liste des Clients"));
        QVERIFY(!base->module().signedIn);
    }

    // Another user's sign-in replaces the rights of the one before, and closes the screens
    // the new one may not use; a failed one changes nothing.
    void aLaterSignInReplacesTheRights()
    {
        // BAYA also gets "Versements", so TFrmVersement is the one screen that survives the
        // switch.
        base->exec("insert into UTILISATEURAUTORISATION values ('02', 'Versements')");
        QVERIFY(signIn("ALI", "secret"));
        window->show();
        window->command("Liste des Clients")->trigger();
        window->command("Versement Espèce")->trigger();
        QCOMPARE(openScreens(), (QStringList{"TFrmClient", "TFrmVersement"}));

        // A clear password still signs its user in, whatever the case, and is then hashed.
        QVERIFY(signIn("BAYA", "MOTDEPASSE"));
        // After a successful sign-in, the clear password stored for BAYA has been rewritten as a
        // hash.
        QVERIFY(PasswordHash::isHash(base->value("select MOTPASSE from UTILISATEUR where MATRICULE = '02'").toString()));
        QVERIFY(window->windowTitle().startsWith("KESTAFinance: Société du Test : BAYA"));
        QVERIFY(enabled("Soldes Clients"));
        QVERIFY(buttonEnabled("Clients/Soldes"));
        for (const char *gone : {"Liste des Clients", "Utilisateurs && Droits", "Cascade"})
            QVERIFY2(!base->module().droits.accorde(gone), gone);
        QVERIFY(!enabled("Liste des Clients"));
        QVERIFY(!enabled("Utilisateurs && Droits"));
        QVERIFY(!buttonEnabled("Clients/Clients"));
        QVERIFY(!buttonEnabled("Outils/Users"));
        // The screen BAYA may not use is closed, but not necessarily at once, so the check
        // retries.
        QTRY_COMPARE(openScreens(), QStringList{"TFrmVersement"});

        // A failed attempt under another name keeps BAYA signed in with BAYA's rights.
        QVERIFY(!signIn("ALI", "faux"));
        QVERIFY(window->windowTitle().startsWith("KESTAFinance: Société du Test : BAYA"));
        QCOMPARE(base->module().matricule, QStringLiteral("02"));
        QVERIFY(!enabled("Liste des Clients"));
        // The lowercase password now matches the hash written at the earlier sign-in.
        QVERIFY(signIn("BAYA", "motdepasse")); // and the hash now answers
        QCOMPARE(openScreens(), QStringList{"TFrmVersement"});
    }

    // "Sauvegarde" copies the whole database: it needs a signed-in user holding the right
    // of "Initialisation".
    void sauvegardeNeedsItsRight()
    {
        // Disabled before any sign-in, after a failed one, and for ALI, who lacks
        // "Initialisation".
        QVERIFY(!buttonEnabled("Outils/Sauvegarde"));
        QVERIFY(!signIn("ALI", "faux"));
        QVERIFY(!buttonEnabled("Outils/Sauvegarde"));
        QVERIFY(signIn("ALI", "secret"));
        QVERIFY(!buttonEnabled("Outils/Sauvegarde"));
        base->exec("insert into UTILISATEURAUTORISATION values ('02', 'Initialisation')");
        QVERIFY(signIn("BAYA", "motdepasse"));
        QVERIFY(buttonEnabled("Outils/Sauvegarde"));
        QVERIFY(signIn("ALI", "secret"));
        // Switching back to ALI takes the button away again.
        QVERIFY(!buttonEnabled("Outils/Sauvegarde"));
    }

    // Each failure is recorded; from the fourth under a name the attempts wait, the
    // names apart; a success starts again.
    void failedSignInsWaitAndAreRecorded()
    {
        // " ali " is counted under the same name as "ALI"; the fourth and fifth failures wait 1 s
        // and 2 s.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!signIn(" ali ", "faux"));
        // BAYA's first failure is counted apart from ALI's and does not wait.
        QVERIFY(!signIn("BAYA", "faux"));
        QCOMPARE(waits, (QList<std::chrono::seconds>{std::chrono::seconds(1), std::chrono::seconds(2)}));
        // Every failure is recorded, whether it waited or not: 5 + 1 = 6 rows.
        QCOMPARE(base->value("select count(*) from CONNEXION_ECHOUEE").toInt(), 6);
        QVERIFY(signIn("Ali", "secret"));
        // The sixth attempt under ALI's name still waits once before succeeding, giving three
        // waits.
        QCOMPARE(waits.size(), 3);
        QVERIFY(!signIn("ALI", "faux"));
        // After the success ALI's count starts again, so the next failure does not wait.
        QCOMPARE(waits.size(), 3);
    }

    void signInWithTheKeyboardAlone()
    {
        // The dialog is given the list of user names to choose from.
        TFrmMotPasseUser dialog({"ALI", "BAYA"});
        QVERIFY(WidgetTesting::showActive(&dialog));
        QTest::keyClicks(QApplication::focusWidget(), "ali");
        // Return in the name field moves to the password instead of accepting the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget *>("eMotPasse"));
        QTest::keyClicks(QApplication::focusWidget(), "secret");
        // Return in the password field moves focus to the "Valider" button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *valider = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(valider);
        QCOMPARE(valider->text(), QStringLiteral("Valider"));
        QTest::keyClick(valider, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // "ali" as typed comes back as "ALI".
        QCOMPARE(dialog.identite(), QStringLiteral("ALI"));
        QCOMPARE(dialog.password(), QStringLiteral("secret"));
    }

    // On a database without users, the first administrator is typed with Enter between the fields.
    void firstAdministratorWithTheKeyboardAlone()
    {
        // Rights are deleted before the users they are granted to.
        base->exec("delete from UTILISATEURAUTORISATION");
        base->exec("delete from UTILISATEUR");
        FirstAdministratorDialog dialog(base->module().database());
        QVERIFY(WidgetTesting::showActive(&dialog));
        // Each field must hold the focus in turn; password and confirmation both get "secret1".
        for (const char *field : {"matricule", "identite", "password", "confirmation"}) {
            QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget *>(field));
            QTest::keyClicks(QApplication::focusWidget(), field == QByteArray("matricule") ? "07"
                                                            : field == QByteArray("identite") ? "admin"
                                                                                              : "secret1");
            // On the last field, Return accepts the dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The identity is stored in uppercase; trimmed() removes the padding of the fixed-width
        // column.
        QCOMPARE(base->value("select IDENTITE from UTILISATEUR where MATRICULE = '07'").toString().trimmed(),
                 QStringLiteral("ADMIN"));
    }

    // Every top menu opens with Alt and a letter of its own, every command with a letter
    // of its menu that no other command of it has; the rights still match the captions.
    void menusHaveAccelerators()
    {
        QSet<QChar> topKeys;
        for (QAction *top : window->menuBar()->actions()) {
            // Top-level captions are not stripped of "&&", so their first '&' must be the
            // accelerator.
            const qsizetype mark = top->text().indexOf('&');
            QVERIFY2(mark >= 0, qPrintable(top->text()));
            const QChar key = top->text()[mark + 1].toLower();
            QVERIFY2(!topKeys.contains(key), qPrintable(top->text()));
            topKeys << key;
            // Each menu is checked for clashes only within itself.
            QVERIFY(uniqueKeys(top->menu()));
        }
        QVERIFY(signIn("ALI", "secret"));
        // The accelerator marks do not stop this right from matching its caption.
        QVERIFY(enabled("Utilisateurs && Droits"));
    }

    // The company settings and the initialisation are windows of their own, not modal.
    void settingsAndInitialisationAreWindows()
    {
        for (const char *right : {"Société", "Initialisation"})
            base->exec("insert into UTILISATEURAUTORISATION values ('01', ?)", {QString::fromUtf8(right)});
        QVERIFY(signIn("ALI", "secret"));
        window->show();
        for (const char *command : {"Société", "Initialisation"}) {
            window->command(QString::fromUtf8(command))->trigger();
            // Each command opens exactly one sub-window inside the MDI area, not a modal dialog of
            // its own.
            QCOMPARE(window->area()->subWindowList().size(), 1);
            auto *screen = qobject_cast<QDialog *>(window->area()->subWindowList().first()->widget());
            QVERIFY(screen && screen->isVisible());
            screen->reject();
            // Rejecting the dialog removes its sub-window, which may happen later, so the check
            // retries.
            QTRY_COMPARE(window->area()->subWindowList().size(), 0);
        }
    }

    void openOrActivateKeepsOneWindow()
    {
        QVERIFY(signIn("ALI", "secret"));
        window->show();
        window->command("Liste des Clients")->trigger();
        // A second trigger activates the existing screen instead of opening a second one.
        window->command("Liste des Clients")->trigger();
        QCOMPARE(window->area()->subWindowList().size(), 1);
        QMenu *fenetres = nullptr;
        for (QAction *top : window->menuBar()->actions())
            if (top->text().remove('&') == "Fenêtres")
                fenetres = top->menu();
        // Emitting aboutToShow rebuilds the window list, which ends with the open screen's title.
        emit fenetres->aboutToShow();
        QVERIFY(fenetres->actions().last()->text() == QStringLiteral("Client"));
        window->command("Fermer toutes les fenêtres")->trigger();
        QTRY_COMPARE(window->area()->subWindowList().size(), 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init before it and cleanup
// after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
