/*
 * Exercises the user profile and users list screens against a fresh test database for each test
 * function. init seeds an administrator A, signed in, and a user B with two stored rights, then
 * records every message box the screens raise. The profile helper reopens the users dataset and
 * puts it in insert or edit mode before it builds the screen, so each screen works on the
 * dataset's current record. Tests type into fields with real key clicks and call accept or reject.
 * They then check the stored tables, the recorded messages and the dataset state, so a screen's
 * saving rules are judged by what reaches the database.
 */
#include "Dataset.h"
#include "ListScreen.h"
#include "MessageRecorder.h"
#include "PasswordHash.h"
#include "RightsList.h"
#include "SignInGuard.h"
#include "TestDatabase.h"
#include "UserScreens.h"
#include "Users.h"
#include "WidgetTesting.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSysInfo>
#include <QTableView>
#include <QTest>

// Users and their rights: what the profile screen stores, and the guards around them.
using namespace WidgetTesting;

class TestUserScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Collects message box texts between start in init and stop in cleanup; tests read texts,
    // clear it to count one step's messages, and set the answer to questions with answerWith.
    MessageRecorder messages;

    // Returns a reference taken from the module's datasets by name, so the profile helper and the
    // assertions work on the dataset the screens use.
    Dataset &users() { return base->module().datasets()["IUTILISATEUR"]; }
    // Number of menu rights stored for a code; 0 both when the code has no rights and when no such
    // user exists.
    int rightsOf(const QString &matricule)
    {
        return base->value("select count(*) from UTILISATEURAUTORISATION where MATRICULE = ?", {matricule}).toInt();
    }
    // fieldWidget finds the edit bound to a dataset field; for a name it does not know, the edit
    // is looked up by object name. selectAll makes the typed text replace what the edit held.
    void type(TFrmUtilisateurMAJ &screen, const QString &field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(screen.fieldWidget(field) ? screen.fieldWidget(field)
                                                                         : screen.findChild<QLineEdit *>(field));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Opens the profile of a new user (or of the user `matricule`).
    std::unique_ptr<TFrmUtilisateurMAJ> profile(const QString &matricule = {})
    {
        // Closing before opening rereads the table, so rows written by earlier steps or by direct
        // SQL are seen; a failed open stops the whole run.
        users().close();
        if (!users().open())
            qFatal("%s", qPrintable(users().lastError()));
        // An empty code appends a new record in insert state; otherwise locate moves to the stored
        // row and edit enters edit state, before the screen is built on that record.
        if (matricule.isEmpty()) {
            users().append();
        } else {
            users().locate({"MATRICULE"}, {matricule});
            users().edit();
        }
        auto screen = std::make_unique<TFrmUtilisateurMAJ>(base->module());
        // The screen must be shown and active for focus and key clicks to reach its edits.
        if (!showActive(screen.get()))
            qFatal("profile screen not shown");
        return screen;
    }

private slots:
    // A new database per test function, so every test starts from the same two users.
    void init()
    {
        base = std::make_unique<TestDatabase>();
        Users::createAdministrator(base->db(), "A", "ADMIN", "maitre");
        base->exec("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values ('B', 'BECHIR', ?)",
                   {PasswordHash::hash("caisse")});
        // Of B's two rights, only 'Liste des Caisses' comes back checked in its profile, so the
        // second row shows what happens to a stored menu text the checklist does not bring back.
        base->exec("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values ('B', 'Liste des Caisses')");
        base->exec("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values ('B', 'Ancien menu')");
        // The signed-in code is what the deletion guard and the rename check compare against.
        base->module().matricule = "A";
        base->module().signedIn = true;
        // Recording starts after seeding, so only messages raised by the screens are counted.
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        // Dropping the database here lets the next init build a fresh one.
        base.reset();
    }

    void rightsFollowTheCheckList()
    {
        auto screen = profile();
        // The checklist offers 75 entries, yet selectTout followed by a save stores 69 rows, so
        // the list size and the stored count are checked separately.
        QCOMPARE(screen->listMenu()->count(), 75);
        QCOMPARE(screen->checkedMenus(), QStringList());
        type(*screen, "MATRICULE", "C");
        // Typed with surrounding blanks and in lower case; the stored identity, read back trimmed,
        // must be upper case.
        type(*screen, "IDENTITE", "  chiraz ");
        type(*screen, "MOTPASSE", "secret");
        type(*screen, "CONFIRMATION", "secret");
        screen->selectTout();
        screen->accept();
        // No message box at all means the save went through with no warning or refusal.
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE(rightsOf("C"), 69);
        // The rights administration reads as the menu shows it, and is stored as its caption.
        QCOMPARE(screen->listMenu()->findItems("Utilisateurs & Droits", Qt::MatchExactly).size(), 1);
        // Example: the list item 'Utilisateurs & Droits' is stored as 'Utilisateurs && Droits'.
        QCOMPARE(base->value("select count(*) from UTILISATEURAUTORISATION where MATRICULE = 'C'"
                             " and MENU = 'Utilisateurs && Droits'").toInt(), 1);
        QCOMPARE(base->value("select IDENTITE from UTILISATEUR where MATRICULE = 'C'").toString().trimmed(),
                 QStringLiteral("CHIRAZ"));

        // The stored rights come back checked; an unknown stored text is dropped at the next save.
        screen = profile("B");
        QCOMPARE(screen->checkedMenus(), QStringList{"Liste des Caisses"});
        // Saving rewrites the rights from the checklist, so of B's two stored rows only the
        // checked one remains.
        screen->accept();
        QCOMPARE(base->value("select MENU from UTILISATEURAUTORISATION where MATRICULE = 'B'").toString().trimmed(),
                 QStringLiteral("Liste des Caisses"));
        QCOMPARE(rightsOf("B"), 1);

        screen = profile("C");
        QCOMPARE(screen->checkedMenus().size(), 69);
        // aucun unchecks every entry, so the save removes all of C's rights; the password edits
        // were left empty, so the first stored hash still verifies.
        screen->aucun();
        screen->accept();
        QCOMPARE(rightsOf("C"), 0);
        QCOMPARE(PasswordHash::verify(base->value("select MOTPASSE from UTILISATEUR where MATRICULE = 'C'").toString(),
                                      "secret"),
                 true);
    }

    void aCodeChangeMovesTheRights()
    {
        auto screen = profile("B");
        // B starts with two stored rights; after the rename, no user row and no right stays under
        // B, and D holds only the one right the checklist showed.
        type(*screen, "MATRICULE", "D");
        screen->accept();
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        QCOMPARE(base->value("select count(*) from UTILISATEUR where MATRICULE = 'B'").toInt(), 0);
        QCOMPARE(rightsOf("B"), 0);
        QCOMPARE(rightsOf("D"), 1);

        // The signed-in user renamed is still the signed-in user.
        screen = profile("A");
        type(*screen, "MATRICULE", "AA");
        screen->accept();
        // Renaming the signed-in user updates the module's signed-in code, and A's 69 rights move
        // to AA.
        QCOMPARE(base->module().matricule, QStringLiteral("AA"));
        QCOMPARE(rightsOf("AA"), 69);
    }

    void aRefusedPostChangesNothing_data()
    {
        QTest::addColumn<QString>("matricule");
        QTest::addColumn<QString>("identite");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Each row is a new user whose save must be refused with one message holding the given
        // text: a code already used, an empty code, the name of another user once trimmed and
        // case-folded, and a password of blanks.
        QTest::newRow("code already used") << "B"
                                           << "Doublon"
                                           << "x"
                                           << "« B » existe déjà dans les utilisateurs.";
        QTest::newRow("no code") << ""
                                 << "Doublon"
                                 << "x"
                                 << "« Matricule » est obligatoire.";
        QTest::newRow("name of another user") << "C"
                                              << " bechir "
                                              << "x"
                                              << "porte déjà";
        QTest::newRow("password of blanks") << "C"
                                            << "Chiraz"
                                            << "   "
                                            << "blancs";
    }
    void aRefusedPostChangesNothing()
    {
        QFETCH(QString, matricule);
        QFETCH(QString, identite);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto screen = profile();
        type(*screen, "MATRICULE", matricule);
        type(*screen, "IDENTITE", identite);
        type(*screen, "MOTPASSE", password);
        type(*screen, "CONFIRMATION", password);
        screen->selectTout();
        screen->accept();
        // One message, the screen still open, the dataset still in insert state, and the seeded
        // two users and B's two rights unchanged show the refusal wrote nothing.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(message), qPrintable(messages.texts.first()));
        QVERIFY(screen->isVisible());
        QCOMPARE(users().state(), Dataset::State::Insert);
        QCOMPARE(rightsOf("B"), 2);
        QCOMPARE(base->value("select count(*) from UTILISATEUR").toInt(), 2);
    }

    void passwordsAreRequiredConfirmedAndNeverClear()
    {
        // A new user needs a password, typed twice alike.
        auto screen = profile();
        type(*screen, "MATRICULE", "E");
        type(*screen, "IDENTITE", "Eya");
        // With no password the save is refused; a confirmation that differs is refused too; the
        // third accept, with both alike, adds no message and so goes through.
        screen->accept();
        QCOMPARE(messages.texts.size(), 1);
        type(*screen, "MOTPASSE", "Jasmin");
        type(*screen, "CONFIRMATION", "Jasmine");
        screen->accept();
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(users().state(), Dataset::State::Insert);
        type(*screen, "CONFIRMATION", "Jasmin");
        screen->accept();
        QCOMPARE(messages.texts.size(), 2);

        // An existing user: the fields start empty and empty keeps the stored hash; blanks
        // are no password.
        screen = profile("E");
        // An existing user's profile opens with an empty password edit, never the stored hash.
        QCOMPARE(screen->findChild<QLineEdit *>("MOTPASSE")->text(), QString());
        const QString stored = base->value("select MOTPASSE from UTILISATEUR where MATRICULE = 'E'").toString();
        screen->accept();
        QCOMPARE(base->value("select MOTPASSE from UTILISATEUR where MATRICULE = 'E'").toString(), stored);
        screen = profile("E");
        type(*screen, "MOTPASSE", "  ");
        type(*screen, "CONFIRMATION", "  ");
        screen->accept();
        // Blanks are refused and the stored hash is kept; reject then drops the pending edit
        // before the profile is reopened.
        QVERIFY2(messages.texts.last().contains("blancs"), qPrintable(messages.texts.last()));
        QCOMPARE(base->value("select MOTPASSE from UTILISATEUR where MATRICULE = 'E'").toString(), stored);
        screen->reject();
        screen = profile("E");
        type(*screen, "MOTPASSE", "Olivier");
        type(*screen, "CONFIRMATION", "Olivier");
        screen->accept();
        // Sign-in goes by the identity: after the change the old password fails and the new one
        // succeeds.
        QVERIFY(!Users::signIn(base->module(), "Eya", "Jasmin").has_value());
        QVERIFY(Users::signIn(base->module(), "Eya", "Olivier").has_value());

        // A password an older program left in clear is hashed by the next save.
        base->exec("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values ('L', 'LEGS', 'vieux')");
        // Accepting with empty password edits is enough to replace the clear text with a hash;
        // sign-in then succeeds with the clear text in other letter case.
        profile("L")->accept();
        QVERIFY(Users::signIn(base->module(), "Legs", "VIEUX").has_value());

        // Every stored password must be a hash and contain none of the clear texts used in this
        // test, in any letter case.
        QSqlQuery all = base->exec("select MOTPASSE from UTILISATEUR");
        while (all.next()) {
            const QString value = all.value(0).toString();
            QVERIFY2(PasswordHash::isHash(value), qPrintable(value));
            for (const char *clear : {"jasmin", "olivier", "maitre", "caisse", "vieux"})
                QVERIFY(!value.contains(clear, Qt::CaseInsensitive));
        }

        // The users list shows no password.
        std::unique_ptr<QDialog> list(UserScreens::createUsers(base->module(), nullptr));
        auto *grid = list->findChild<QTableView *>("GridSortie");
        // The users grid has exactly two columns, and no cell in them holds a hash.
        QCOMPARE(grid->model()->columnCount(), 2);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                QVERIFY(!PasswordHash::isHash(grid->model()->index(row, column).data().toString()));
    }

    // Whoever manages the users sees the refused sign-ins, latest first.
    void refusedSignInsAreListed()
    {
        // Both a wrong password for a known name and an unknown name are recorded; the grid lists
        // the latest first, so the unknown name is in row 0, column 3, and the earlier refusal
        // shows this host's name in column 2 and today's date as dd/MM/yyyy in column 0.
        SignInGuard guard(base->module());
        QVERIFY(!guard.signIn("ADMIN", "faux"));
        QVERIFY(!guard.signIn("intrus", "x"));
        std::unique_ptr<QDialog> screen(UserScreens::createUsers(base->module(), nullptr));
        auto *grid = screen->findChild<QTableView *>("GridConnexionsRefusees");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("intrus"));
        QCOMPARE(grid->model()->index(1, 2).data().toString(), QSysInfo::machineHostName());
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QDate::currentDate().toString("dd/MM/yyyy"));
    }

    void deletionIsGuarded()
    {
        std::unique_ptr<QDialog> screen(UserScreens::createUsers(base->module(), nullptr));
        // supprimer deletes the dataset's current row, so removeUser locates the user first and
        // clears earlier messages to keep only this deletion's.
        auto *list = screen->findChild<ListScreen *>();
        auto removeUser = [&](const QString &matricule) {
            QVERIFY(users().locate({"MATRICULE"}, {matricule}));
            messages.texts.clear();
            list->supprimer();
        };

        // The signed-in user stays.
        removeUser("A");
        QCOMPARE(messages.texts.size(), 2); // the question, then the refusal
        QVERIFY2(messages.texts.last().contains("connecté"), qPrintable(messages.texts.last()));
        QCOMPARE(rightsOf("A"), 69);

        // Another user goes with its rights, after the question.
        messages.answerWith(false);
        removeUser("B");
        QCOMPARE(rightsOf("B"), 2);
        messages.answerWith(true);
        removeUser("B");
        QCOMPARE(messages.texts, QStringList{"Voulez-vous supprimer la ligne en cours?"});
        QCOMPARE(base->value("select count(*) from UTILISATEUR where MATRICULE = 'B'").toInt(), 0);
        QCOMPARE(rightsOf("B"), 0);

        // The last holder of the users' right stays, even when someone else is signed in.
        base->module().matricule = "Z";
        removeUser("A");
        QCOMPARE(messages.texts.last(),
                 QStringLiteral("Le dernier utilisateur qui détient le droit « Utilisateurs & Droits » ne peut pas être supprimé."));
        QCOMPARE(base->value("select count(*) from UTILISATEUR where MATRICULE = 'A'").toInt(), 1);
        QCOMPARE(rightsOf("A"), 69);

        // Nor can it lose that right through its profile.
        auto profileScreen = profile("A");
        // aucun would take the users' right from its only holder, A, since B is gone, so the save
        // is refused and A's 69 rows stay.
        profileScreen->aucun();
        profileScreen->accept();
        QCOMPARE(messages.texts.last(), QStringLiteral("Au moins un utilisateur doit garder le droit « Utilisateurs & Droits »."));
        QCOMPARE(rightsOf("A"), 69);
    }
};

QTEST_MAIN(TestUserScreens)
#include "tst_userscreens.moc"
