#include "CommandTable.h"
#include "ListScreen.h"
#include "MainWindow.h"
#include "MessageRecorder.h"
#include "RightsList.h"
#include "ScreenRights.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

// Every button of every screen the main menu opens, of the edit screens of their lists
// and of what their guarded buttons open, declares the right of what it opens or writes.
// Those under a right are disabled and refused without it, open with it, and are
// exactly the buttons of the table below: a new one is either declared as acting on its
// own screen or added here with its right.
class TestScreenRights : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<Tfrmmain> window;
    MessageRecorder messages;
    QStringList everyRight;
    QStringList guarded;  // "screen / button → right", as found
    QStringList problems; // collected rather than failed at once: a failure must not leave a dialog open

    Droits &droits() { return base->module().droits; }

    // Runs `trigger`; whatever it opens (a modal dialog, a child window, a window of its
    // own) is walked, then closed. A command or a list must open something or say why.
    void walkWhatOpens(const QString &from, const std::function<void()> &trigger, bool mustOpen = true)
    {
        QWidget *before = QApplication::activeModalWidget();
        const qsizetype said = messages.texts.size();
        const QList<QMdiSubWindow *> children = window->area()->subWindowList();
        const QWidgetList windows = QApplication::topLevelWidgets();
        bool opened = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == before)
                return;
            poll.stop();
            opened = true;
            walk(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        trigger();
        poll.stop();
        for (QMdiSubWindow *child : window->area()->subWindowList()) {
            if (children.contains(child))
                continue;
            opened = true;
            walk(child->widget());
            delete child;
        }
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (windows.contains(shown) || !shown->isVisible() || shown == window.get())
                continue;
            opened = true;
            walk(shown);
            if (auto *dialog = qobject_cast<QDialog *>(shown))
                dialog->reject();
            else
                shown->deleteLater();
        }
        if (mustOpen && !opened)
            problems << from + QStringLiteral(" : rien ne s'est ouvert ; ") + messages.texts.mid(said).join(" | ");
    }

    void walk(QWidget *screen)
    {
        const QString name = screen->objectName();
        for (QPushButton *button : screen->findChildren<QPushButton *>()) {
            // A button box's buttons accept or reject their dialog; a dialog among the
            // screen's children is walked as its own screen.
            if (qobject_cast<QDialogButtonBox *>(button->parentWidget()) || button->window() != screen->window())
                continue;
            const std::optional<QString> right = ScreenRights::declared(button);
            const QString where = name + QStringLiteral(" / ") + button->text();
            if (!right)
                problems << where + QStringLiteral(" : aucun droit déclaré");
            else if (!right->isEmpty())
                checkGuarded(where, button, *right);
        }
        QList<ListScreen *> lists = screen->findChildren<ListScreen *>();
        if (auto *list = qobject_cast<ListScreen *>(screen))
            lists.prepend(list);
        for (ListScreen *list : lists)
            walkWhatOpens(list->objectName() + QStringLiteral(" / Ajouter"), [list] { list->ajouter(); });
    }

    void checkGuarded(const QString &where, QPushButton *button, const QString &right)
    {
        guarded << where + QStringLiteral(" → ") + right;
        QStringList others = everyRight;
        others.removeAll(right);
        droits().attribuer(others);
        messages.texts.clear();
        if (button->isEnabled())
            problems << where + QStringLiteral(" : actif sans son droit");
        emit button->clicked();
        const QString refusal =
            QStringLiteral("Vous n'avez pas le droit « %1 ».").arg(QString(right).replace("&&", "&"));
        if (messages.texts != QStringList{refusal})
            problems << where + QStringLiteral(" : non refusé sans son droit (%1)").arg(messages.texts.join(" | "));
        droits().attribuer(everyRight);
        if (!button->isEnabled())
            problems << where + QStringLiteral(" : inactif avec son droit");
        messages.texts.clear();
        // With it, what it opens is walked in turn (a button that writes in place opens nothing).
        walkWhatOpens(
            where, [button] { button->click(); }, false);
    }

private slots:
    void initTestCase()
    {
        for (const RightsEntry &entry : rightsList())
            if (!entry.header)
                everyRight << entry.caption;
    }

    void init()
    {
        base = std::make_unique<TestDatabase>();
        // An account with a book, so that its screen, its panes and its reconciliation open.
        base->exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, AGENCE, NUMERO_COMPTE) values ('BIAT', 'BIAT', "
                   "'Charguia', '08 006')");
        base->exec(
            "insert into CARNET_CHEQUE (NUMERO, CODE_COMPTE, CHEQUE_DEBUT, CHEQUE_FIN) values (1, 'BIAT', '1', '5')");
        base->module().matricule = "AD";
        base->module().signedIn = true;
        droits().attribuer(everyRight);
        window = std::make_unique<Tfrmmain>(base->module());
        window->splashMilliseconds = 0;
        window->askCredentials = [](const QStringList &) { return std::nullopt; };
        window->show();
        // Every question answered no: a walk deletes nothing.
        messages.start(false);
        guarded.clear();
        problems.clear();
    }
    void cleanup()
    {
        messages.stop();
        window.reset();
        base.reset();
    }

    void everyButtonDeclaresItsRight()
    {
        for (const MenuCommand &command : CommandTable::menu()) {
            // Commands needing no right open no screen of their own: windows, "Quitter", "About".
            if (!command.run || (command.alwaysEnabled && command.submenu.isEmpty()))
                continue;
            QAction *action = window->command(command.caption);
            walkWhatOpens(command.caption, [action] { action->trigger(); });
            window->fermerToutes();
            QCoreApplication::processEvents();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

        const QStringList expected = {
            "TFrmCompte / Relevé → Relevés des Comptes",
            "TFrmCompte / Soldes → Relevés des Comptes",
            "TFrmCompte / Pointage Compte Bancaire → Pointage du Relevé Bancaire",
            "TFrmCompte / Relevé Compte Bancaire après Validation → Relevés des Comptes aprés Validation",
            "TFrmCompte / + → Carnet de Chèques",
            "TFrmCompte / - → Carnet de Chèques",
            "TFrmpointage / Relevé → Relevés des Comptes",
            "TFrmEmissionChequeMAJ / Importer Engagement → Engagements Prévisionnels",
            "TFrmEmissionEffetMAJ / Importer Engagement → Engagements Prévisionnels",
            "TFrmDepenseMAJ / Types de Dépenses → Type de Dépenses",
        };
        guarded.removeDuplicates();
        // Every edit screen shows its record's history under the right of that name.
        const QStringList history = guarded.filter(QRegularExpression(" / Historique → Historique$"));
        for (const char *screen : {"TFrmClientMAJ", "TFrmRegClientMAJ", "TFrmCompteMAJ", "TFrmDepenseMAJ"})
            QVERIFY2(history.contains(QStringLiteral("%1 / Historique → Historique").arg(screen)), screen);
        for (const QString &entry : history)
            guarded.removeAll(entry);
        guarded.sort();
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(guarded, sorted);
    }
};

QTEST_MAIN(TestScreenRights)
#include "tst_screenrights.moc"
