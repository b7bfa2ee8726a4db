/*
 * Tests company settings, the initialisation screen, SQL scripts, and Firebird backup and restore
 * against a fresh database for each test. init seeds one client and one cash box and starts
 * recording the messages shown, so each test checks the rows, the files left in the database's
 * folder and the recorded texts. Modal screens are driven through WidgetTesting, with the action
 * registered before the call that blocks.
 */
#include "Administration.h"
#include "Dataset.h"
#include "EngineRefusal.h"
#include "FileMode.h"
#include "FirebirdAdmin.h"
#include "Initialisation.h"
#include "MessageRecorder.h"
#include "ScriptRunner.h"
#include "Societe.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

// Company settings, initialisation, scripts and backups.
using namespace WidgetTesting;

// Each slot runs between init and cleanup, so no test sees another's rows, files or recorded
// messages.
class TestAdministration : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Started after seeding in init, so its texts hold only what the test under way shows.
    MessageRecorder messages;

    // The argument may carry a where clause too, as in count("CAISSE where LIBELLE = 'Centrale'").
    int count(const QString &table) { return base->value("select count(*) from " + table).toInt(); }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        base->exec(
            "insert into CLIENT (CLIENT, IDENTITE, REPORT, REGLEMENT, REGSOLDEINITIAL) values (1, 'Sotudis', 0, 0, 0)");
        base->exec("insert into CAISSE (LIBELLE) values ('Principale')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        // Clears the file chooser stub that companySettings installs, so it cannot answer another
        // test's dialogs.
        Dialogs::chooseFilesWith({});
        base.reset();
    }

    void theInitialisationPasswordIsExact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Only the exact word passes: a changed capital, a trailing blank or an empty entry is
        // refused.
        QTest::newRow("the word") << "bluepiano" << true;
        QTest::newRow("one capital") << "Bluepiano" << false;
        QTest::newRow("trailing blank") << "bluepiano " << false;
        QTest::newRow("empty") << "" << false;
    }
    void theInitialisationPasswordIsExact()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(Initialisation::checkPassword(base->module(), typed), accepted);
    }

    void theInitialisationPasswordCanBeChanged()
    {
        // After the change the old word fails, the stored value does not hold the new one in plain
        // text, and an empty password is refused with a StoreError.
        Initialisation::changePassword(base->module(), "Clavier-7");
        QVERIFY(Initialisation::checkPassword(base->module(), "Clavier-7"));
        QVERIFY(!Initialisation::checkPassword(base->module(), "bluepiano"));
        const QString stored = base->value("select VALEUR from PARAMETRE where CLE = 'INITIALISATION'").toString();
        QVERIFY(!stored.contains("Clavier"));
        QVERIFY_THROWS_EXCEPTION(StoreError, Initialisation::changePassword(base->module(), ""));
    }

    void initialisationBacksUpFirst()
    {
        TFrminitialisation window(base->module());
        QVERIFY(showActive(&window));
        // The screen opens on the movements kind; accepting with no password records one refusal
        // and leaves the window open.
        QCOMPARE(window.types()->checkedId(), int(Initialisation::Kind::Mouvements));
        window.accept();
        QCOMPARE(messages.texts, QStringList{"Mot de Passe Incorrect"});
        QVERIFY(window.isVisible());

        window.types()->button(int(Initialisation::Kind::Complete))->setChecked(true);
        window.motPasse()->setText("bluepiano");
        window.accept();
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY2(messages.texts.last().startsWith("Initialisation efféctuée"), qPrintable(messages.texts.last()));
        // The complete kind empties the clients and cash boxes but keeps the single company row.
        QCOMPARE(count("CLIENT"), 0);
        QCOMPARE(count("CAISSE"), 0);
        QCOMPARE(count("SOCIETE"), 1);
        // Exactly one backup is written next to the database, and the success message names its
        // file.
        const QStringList backups = QDir(base->folder()).entryList({"finance-*.fbk"});
        QCOMPARE(backups.size(), 1);
        QVERIFY(messages.texts.last().contains(backups.first()));

        // What was wiped comes back from that backup.
        const QString restored = QDir(base->folder()).filePath("restauree.GDB");
        FirebirdAdmin::restore(QDir(base->folder()).filePath(backups.first()),
                               ConnectionSettings::forDatabase(restored));
        TDataFinance copy(QStringLiteral("restauree"));
        QVERIFY(copy.connect(ConnectionSettings::forDatabase(restored)));
        QCOMPARE(copy.session().scalar("select IDENTITE from CLIENT where CLIENT = 1").toString().trimmed(),
                 QStringLiteral("Sotudis"));
    }

    void aScriptRunsWholeOrNotAtAll()
    {
        try {
            // The second insert repeats the cash box that init created, so it breaks PK_CAISSE.
            runSqlScript(base->module().session(), "insert into CAISSE (LIBELLE) values ('Annexe');\n"
                                                   "insert into CAISSE (LIBELLE) values ('Principale');\n"
                                                   "delete from CLIENT");
            QFAIL("the duplicate was accepted");
        } catch (const StoreError &error) {
            // The error names the failing statement by number and text; withoutDetail keeps the
            // readable sentence, and detail keeps the engine's text with the constraint.
            QVERIFY2(error.message().contains("Instruction 2"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("values ('Principale')"), qPrintable(error.message()));
            const QString said = EngineRefusal::withoutDetail(error.message());
            QVERIFY2(said.endsWith("« Principale » existe déjà dans les caisses."), qPrintable(said));
            QVERIFY2(EngineRefusal::detail(error.message()).contains("PK_CAISSE"), qPrintable(error.message()));
        }
        // The first insert is undone with the rest, and the delete never runs, so both counts are
        // unchanged.
        QCOMPARE(count("CAISSE"), 1);
        QCOMPARE(count("CLIENT"), 1);

        TScriptArea area(base->module());
        area.script()->setPlainText("update CAISSE set LIBELLE = 'Centrale'; select LIBELLE, 2 as DEUX from CAISSE");
        area.executer();
        // Only the select's rows reach the grid: one cash box, already renamed by the update
        // before it.
        QCOMPARE(messages.texts, QStringList{"Sql Exécuté"});
        QCOMPARE(area.rows()->rowCount(), 1);
        QCOMPARE(area.rows()->item(0, 0)->text().trimmed(), QStringLiteral("Centrale"));
        QCOMPARE(count("CAISSE where LIBELLE = 'Centrale'"), 1);
    }

    void backupThenRestoreGivesTheSameRows()
    {
        const QString file = QDir(base->folder()).filePath("copie.fbk");
        FirebirdAdmin::backup(base->settings(), file);
        QVERIFY(QFile::exists(file));
        // An existing database is never overwritten unless asked.
        QVERIFY_THROWS_EXCEPTION(StoreError, FirebirdAdmin::restore(file, base->settings()));
        const QString copy = QDir(base->folder()).filePath("copie.GDB");
        FirebirdAdmin::restore(file, ConnectionSettings::forDatabase(copy));
        TDataFinance restored(QStringLiteral("copie"));
        QVERIFY(restored.connect(ConnectionSettings::forDatabase(copy)));
        QCOMPARE(restored.session().scalar("select LIBELLE from CAISSE").toString().trimmed(),
                 QStringLiteral("Principale"));
        QCOMPARE(restored.session().scalar("select count(*) from CLIENT").toInt(), 1);
    }

    // A restore builds its database aside: whatever is wrong with the file, the database
    // it was to replace stays as it was, and nothing half-built is left beside it.
    void aDamagedBackupNeverReplacesADatabase()
    {
        const QDir folder(base->folder());
        const QString good = folder.filePath("bonne.fbk");
        FirebirdAdmin::backup(base->settings(), good);
        const ConnectionSettings target = ConnectionSettings::forDatabase(folder.filePath("cible.GDB"));
        // The target now exists and holds the seeded client, so each failed restore below can be
        // checked against it.
        FirebirdAdmin::restore(good, target);

        QFile whole(good);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const auto write = [&folder](const QString &name, const QByteArray &content) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(content);
            return file.fileName();
        };
        // A sound backup of another database, with a different table, is the case that only a
        // content check can catch.
        const ConnectionSettings other = ConnectionSettings::forDatabase(folder.filePath("autre.fdb"));
        FirebirdAdmin::createDatabase(other);
        FirebirdAdmin::execute(other, {"create table ARTICLE (CODE integer)"});
        FirebirdAdmin::backup(other, folder.filePath("autre.fbk"));

        const struct {
            QString file;
            QString said;
        } damaged[] = {
            {write("tronquee.fbk", bytes.left(bytes.size() / 2)), "incomplète"},
            {write("texte.fbk", "CLIENT;IDENTITE\n1;Sotudis\n"), "n'est pas une sauvegarde"},
            {folder.filePath("autre.fbk"), "n'est pas une sauvegarde de la base des finances"},
            {folder.filePath("absente.fbk"), "introuvable"},
        };
        for (const auto &d : damaged) {
            try {
                // Asked to replace, so the refusal can only come from the file itself.
                FirebirdAdmin::restore(d.file, target, true);
                QFAIL(qPrintable("restored from " + d.file));
            } catch (const StoreError &error) {
                QVERIFY2(error.message().contains(d.said), qPrintable(error.message()));
            }
            TDataFinance kept(QStringLiteral("cible"));
            QVERIFY2(kept.connect(target), qPrintable(d.file));
            QCOMPARE(kept.session().scalar("select IDENTITE from CLIENT").toString().trimmed(), QStringLiteral("Sotudis"));
        }
        // No file left from a failed attempt, whatever name part it would carry.
        QCOMPARE(folder.entryList({"*restauration*", "*verification*", "*ancienne*"}), QStringList());

        // A good backup replaces, when asked only.
        base->exec("delete from CLIENT");
        const QString empty = folder.filePath("vide.fbk");
        FirebirdAdmin::backup(base->settings(), empty);
        try {
            FirebirdAdmin::restore(empty, target);
            QFAIL("replaced without --replace");
        } catch (const StoreError &error) {
            // The refusal tells how to ask for the replacement.
            QVERIFY2(error.message().contains("--replace"), qPrintable(error.message()));
        }
        FirebirdAdmin::restore(empty, target, true);
        TDataFinance replaced(QStringLiteral("remplacee"));
        QVERIFY(replaced.connect(target));
        QCOMPARE(replaced.session().scalar("select count(*) from CLIENT").toInt(), 0);
    }

    // A backup, new or written over a file anyone could read, is its owner's alone.
    void aBackupIsItsOwnersAlone()
    {
        const QDir folder(base->folder());
        FirebirdAdmin::backup(base->settings(), folder.filePath("neuve.fbk"));
        // A new backup is given mode 0600.
        QCOMPARE(fileMode(folder.filePath("neuve.fbk")), 0600);
        const QString over = folder.filePath("lisible.fbk");
        writeWorldReadable(over);
        // Writing over a file that others could read still leaves it at 0600.
        FirebirdAdmin::backup(base->settings(), over);
        QCOMPARE(fileMode(over), 0600);
    }

    // A backup holds every row of the company: "Sauvegarde" needs a signed-in user holding
    // the right of "Initialisation".
    void sauvegardeNeedsASignedInUserWithItsRight()
    {
        const QDir folder(base->folder());
        // Refused twice: first with nobody signed in, then signed in without the needed right;
        // each refusal is recorded and no backup is written.
        Administration::sauvegarder(base->module(), nullptr);
        base->module().signedIn = true;
        base->module().droits.attribuer({"Exécuter un Script", "Importation de données"});
        Administration::sauvegarder(base->module(), nullptr);
        QCOMPARE(messages.texts.size(), 2);
        for (const QString &text : messages.texts)
            QVERIFY2(text.contains("connecté qui a le droit « Initialisation »"), qPrintable(text));
        QCOMPARE(folder.entryList({"*.fbk"}), QStringList());

        base->module().droits.attribuer({"Initialisation"});
        // With the right granted, one backup is written, and it is its owner's alone.
        Administration::sauvegarder(base->module(), nullptr);
        const QStringList written = folder.entryList({"finance-*.fbk"});
        QCOMPARE(written.size(), 1);
        QCOMPARE(fileMode(folder.filePath(written.first())), 0600);
    }

    void aboutBoxNamesTheProduct()
    {
        QString title, text;
        // Registered before about() because that call waits in the box's event loop until it is
        // closed.
        onNextModal(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                title = box->windowTitle();
                text = box->text();
                box->accept();
            },
            "TFrmAbout");
        TFrmSociete::about(nullptr);
        QCOMPARE(title, QStringLiteral("About Kestavo"));
        QCOMPARE(text, QStringLiteral("<b>Kestavo</b><br>Version 1.1<br>Decembre 2018"));
    }

    void companySettings()
    {
        // Answers only the database selection dialog; any other file dialog gets an empty path.
        Dialogs::chooseFilesWith([](const QString &title) {
            return title == "Selection de la base de donnee" ? QStringLiteral("/srv/gestion/GESTION.GDB") : QString();
        });
        {
            TFrmSociete screen(base->module());
            QVERIFY(showActive(&screen));
            QVERIFY(!screen.integration()->isChecked());
            screen.choisirBase();
            QCOMPARE(qobject_cast<QLineEdit *>(screen.fieldWidget("CHEMINBASE"))->text(),
                     QStringLiteral("/srv/gestion/GESTION.GDB"));
            // Rejected, so the chosen path never reaches SOCIETE.
            screen.reject();
        }
        QCOMPARE(base->value("select CHEMINBASE from SOCIETE").toString().trimmed(), QString());

        // A local object: the module's pointer to it is cleared before the test returns.
        TdataGestion gestion;
        base->module().gestion = &gestion;
        TFrmSociete screen(base->module());
        QVERIFY(showActive(&screen));
        qobject_cast<QLineEdit *>(screen.fieldWidget("CODE_SOCIETE"))->clear();
        // F10 with an empty company code records one message and keeps the screen open.
        QTest::keyClick(screen.fieldWidget("CODE_SOCIETE"), Qt::Key_F10);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(screen.isVisible());

        // Stored even when the commercial database cannot be opened; its error is shown.
        QTest::keyClicks(screen.fieldWidget("CODE_SOCIETE"), "02");
        screen.choisirBase();
        screen.integration()->setChecked(true);
        // Saved with integration on and a path that cannot be opened, so the row is stored while
        // the connection stays closed.
        QTest::keyClick(screen.fieldWidget("CODE_SOCIETE"), Qt::Key_F10);
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY2(messages.texts.last().contains("GESTION.GDB"), qPrintable(messages.texts.last()));
        QCOMPARE(base->value("select INTEGRATION from SOCIETE").toString().trimmed(), QStringLiteral("O"));
        QCOMPARE(base->value("select CODE_SOCIETE from SOCIETE").toString().trimmed(), QStringLiteral("02"));
        QVERIFY(!gestion.isOpen());
        // The lists that read it say why when they open.
        Dataset &fournisseurs = base->module().datasets()["IfournisseurGestion"];
        // A list that reads the commercial database fails to open and names the path and the
        // setting to check.
        QVERIFY(!fournisseurs.open());
        QVERIFY2(fournisseurs.lastError().startsWith("Connexion impossible à la base « /srv/gestion/GESTION.GDB »"),
                 qPrintable(fournisseurs.lastError()));
        QVERIFY2(fournisseurs.lastError().contains("Vérifiez le « Chemin de la base » des paramètres de la société."),
                 qPrintable(fournisseurs.lastError()));

        // Pointed at a real database, the connection opens.
        base->exec("update SOCIETE set CHEMINBASE = ?", {base->settings().databaseName()});
        QString error;
        QVERIFY2(base->module().ouvrirGestion(&error), qPrintable(error));
        QVERIFY(gestion.isOpen());
        // Cleared because gestion goes out of scope here, while the module lives on until cleanup.
        base->module().gestion = nullptr;
    }
};

QTEST_MAIN(TestAdministration)
#include "tst_administration.moc"
