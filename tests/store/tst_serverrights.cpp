/*
 * Tests rights that the Firebird server enforces by itself: each finance user is also given a
 * server account, and slots connect as those accounts through bare QIBASE connections to see what
 * the server allows or refuses. initTestCase does anything only when FINANCE_SERVER_DIR is set; it
 * creates a database named after the process id, connects an owner TDataFinance, adds an
 * administrator with every right and a clerk with only the customer list, and seeds one customer
 * and one invoice. Each server slot skips while owner is null, and cleanupTestCase deletes the
 * server account of each identity that person recorded. declarationCoversTheSchema needs no server
 * and checks the rights declaration against a TestDatabase.
 */
#include "ComptesServeur.h"
#include "Dataset.h"
#include "FirebirdAdmin.h"
#include "PrivilegesServeur.h"
#include "RightsList.h"
#include "Schema.h"
#include "SignInGuard.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "Users.h"

#include <QSqlError>
#include <QTest>

// On a server each person is an account of the server, and the server itself enforces
// what their rights let them write, whatever program they connect with.
class TestServerRights : public QObject {
    Q_OBJECT

    QString database;
    QStringList identities; // the accounts this run created on the server
    // The connection that created the database; it stays null when no server folder is given,
    // which is what the server slots test before running.
    std::unique_ptr<TDataFinance> owner;

    // Appends the process id so repeated or parallel runs on one server get distinct identities,
    // e.g. "GERANT 4321", and records the identity for cleanup.
    QString person(const char *name)
    {
        const QString identite = QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
        identities << identite;
        return identite;
    }

    // A user of the finance database with these rights and an account of the server.
    void addUser(const QString &matricule, const QString &identite, const QStringList &rights, const QString &password)
    {
        // The user row and its rights are written inside one Session::Write committed together,
        // and that scope ends before the server account is opened, so the account is made for a
        // user whose rights are already stored.
        Session &session = owner->session();
        {
            Session::Write write(session);
            session.exec("insert into UTILISATEUR (MATRICULE, IDENTITE) values (?, ?)", {matricule, identite});
            for (const QString &right : rights)
                session.exec("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values (?, ?)", {matricule, right});
            write.commit();
        }
        Users::openServerAccount(*owner, matricule, password);
    }

    // A connection as any program would open one with the person's own name and password.
    static QSqlDatabase outside(const QString &name, const QString &identite, const QString &password,
                                const QString &database)
    {
        // Registers a named QIBASE connection; callers close it, let db and any queries go out of
        // scope, then call removeDatabase with the same name before that name is used again.
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", name);
        ConnectionSettings settings;
        settings.database = database;
        // ComptesServeur::nom turns the identity into the server account name, the same value the
        // tests compare with current_user and the journal's PERSONNE.
        settings.asPerson(ComptesServeur::nom(identite), password).applyTo(db);
        return db;
    }


    // The database as a workstation's configuration names it: no account, no password.
    ConnectionSettings serverDatabase() const
    {
        ConnectionSettings settings;
        settings.database = database;
        return settings;
    }

    QString admin, clerk;

private slots:
    void initTestCase()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        // Without a server folder owner stays null and every server slot skips.
        if (folder.isEmpty())
            return;
        // The pid keeps runs apart: with folder F and pid 4321 the database is
        // localhost:F/rights-4321.fdb.
        database = QStringLiteral("localhost:%1/rights-%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        Schema::createDatabase(ConnectionSettings::forDatabase(database));
        owner = std::make_unique<TDataFinance>(QStringLiteral("proprietaire"));
        QVERIFY2(owner->connect(ConnectionSettings::forDatabase(database)), qPrintable(owner->lastError()));
        admin = person("GERANT");
        clerk = person("COMMIS");
        // Header entries only group the rights list, so the administrator gets every caption that
        // is not a header.
        QStringList all;
        for (const RightsEntry &entry : rightsList())
            if (!entry.header)
                all << entry.caption;
        // A StoreError during setup becomes a test failure carrying its message.
        try {
            addUser("A", admin, all, "gerant-secret");
            addUser("C", clerk, {"Liste des Clients"}, "commis-secret");
            owner->session().exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Un client')");
            owner->session().exec("insert into CLIFACTURE (NFACTURE, CLIENT, TOTAL) values (1, 1, 10)");
            // Commits the seeded customer and invoice so the separate connections opened by later
            // slots can see them.
            owner->database().commit();
        } catch (const StoreError &error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    void cleanupTestCase()
    {
        // Nothing was created on the server when the folder was unset.
        if (!owner)
            return;
        // Removes the server account of each identity person recorded, then commits the owner's
        // transaction before the connection is released.
        for (const QString &identite : identities)
            ComptesServeur::supprimer(owner->session(), identite);
        owner->database().commit();
        owner.reset();
    }

    // Every right names real tables and columns, and every table a clerk may have to
    // fill is written under some right.
    void declarationCoversTheSchema()
    {
        // A local TestDatabase is enough here, so this slot runs with or without a server.
        TestDatabase base;
        QStringList captions;
        for (const RightsEntry &entry : rightsList())
            captions << entry.caption;
        QStringList written;
        for (const PrivilegesServeur::Droit &droit : PrivilegesServeur::droits()) {
            // Every right that grants writes must be one of the captions the rights list offers.
            QVERIFY2(captions.contains(droit.droit), qPrintable(droit.droit));
            for (const PrivilegesServeur::Ecriture &e : droit.ecritures) {
                // The table, and below each column it names, must exist in the catalogue, so a
                // renamed table or column makes the declaration fail here.
                QVERIFY2(base.value("select count(*) from rdb$relations where rdb$relation_name = ?", {e.table}).toInt()
                             == 1,
                         qPrintable(e.table));
                for (const QString &column : e.colonnes)
                    QVERIFY2(base.value("select count(*) from rdb$relation_fields where rdb$relation_name = ? and "
                                        "rdb$field_name = ?",
                                        {e.table, column})
                                     .toInt()
                                 == 1,
                             qPrintable(e.table + "." + column));
                // Only a grant that includes insert (I) counts the table as written; update- or
                // delete-only grants do not.
                if (e.privileges.contains(u'I'))
                    written << e.table;
            }
        }
        // Kept by the write rules, work tables, the trace of refused sign-ins and the journal.
        const QStringList notTyped = {"CLIENTREGMVT", "FRSREGMVT", "ETAT", "COPIE_ETAT", "CONNEXION_ECHOUEE", "JOURNAL"};
        // Lists user tables: a zero system flag leaves out the server's own tables and a null
        // view_blr leaves out views; trim removes the name's padding.
        QSqlQuery tables = base.exec("select trim(rdb$relation_name) from rdb$relations where "
                                     "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null");
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QVERIFY2(written.contains(table) || notTyped.contains(table), qPrintable(table + " : aucun droit ne l'écrit"));
        }
    }

    // The server refuses a clerk, connected as any program would with their own name
    // and password, what their rights do not give; the administrator may.
    void clerkOutsideTheApplication_data()
    {
        // clerkMay tells whether the clerk's statement must succeed; the administrator's run
        // always expects success.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("clerkMay");
        QTest::newRow("a right of one's own") << "insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values "
                                                 "('C', 'Factures Clients')"
                                              << false;
        QTest::newRow("an invoice without its right") << "update CLIFACTURE set TOTAL = 99 where NFACTURE = 1" << false;
        QTest::newRow("the initialisation") << "execute procedure INITIALISATION" << false;
        QTest::newRow("the company") << "update SOCIETE set RAISON_SOCIAL = 'X'" << false;
        // An account is made when its transaction commits.
        QTest::newRow("a new account") << QStringLiteral("create user INTRUS_%1 password 'x'")
                                              .arg(QCoreApplication::applicationPid())
                                       << false;
        QTest::newRow("the refused sign-ins") << "select count(*) from CONNEXION_ECHOUEE" << false;
        QTest::newRow("a customer, which is his right") << "update CLIENT set IDENTITE = 'Autre' where CLIENT = 1"
                                                        << true;
        QTest::newRow("reading invoices") << "select count(*) from CLIFACTURE" << true;
    }
    void clerkOutsideTheApplication()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        QFETCH(QString, statement);
        QFETCH(bool, clerkMay);
        // Runs the same statement first as the clerk, then as the administrator, each against its
        // own expectation.
        for (const auto &[identite, password, may] :
             {std::tuple{clerk, QStringLiteral("commis-secret"), clerkMay},
              std::tuple{admin, QStringLiteral("gerant-secret"), true}}) {
            {
                // The inner block destroys db and query before removeDatabase runs, so Qt does not
                // find the connection still in use.
                QSqlDatabase db = outside("intrus", identite, password, database);
                QVERIFY2(db.open(), qPrintable(db.lastError().text()));
                QVERIFY(db.transaction());
                QSqlQuery query(db);
                bool done = query.exec(statement);
                QString refusal = query.lastError().text();
                query.finish();
                // create user takes effect only at commit, so the commit decides success; when the
                // administrator's account is made, the third word of the statement, e.g.
                // INTRUS_4321, is deleted right away.
                if (done && statement.startsWith("create user")) {
                    done = db.commit();
                    refusal = db.lastError().text();
                    if (done)
                        ComptesServeur::supprimer(owner->session(), statement.section(' ', 2, 2));
                } else {
                    // Every other statement is rolled back, so the administrator's updates leave
                    // the seeded data as it was for the next row.
                    db.rollback();
                }
                QVERIFY2(done == may, qPrintable(identite + " : " + refusal));
                // A refusal must be a permission error, not another failure such as bad syntax.
                if (!done)
                    QVERIFY2(refusal.contains("permission") || refusal.contains("privilege"), qPrintable(refusal));
                db.close();
            }
            QSqlDatabase::removeDatabase("intrus");
        }
    }

    // The journal names the server's account of whoever writes, and no one alters it: a
    // clerk may neither read it without its right, nor write, change or delete an entry;
    // the administrator reads it and may not change it either.
    void journalOutsideTheApplication()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        // Runs one statement as a person in its own transaction and returns the error text, empty
        // when both the statement and its commit succeed; failing to connect or to start the
        // transaction returns that error instead.
        const auto run = [this](const QString &identite, const char *password, const QString &statement) {
            QString refusal;
            {
                QSqlDatabase db = outside("journal", identite, password, database);
                if (!db.open() || !db.transaction())
                    return db.lastError().text();
                QSqlQuery query(db);
                if (!query.exec(statement))
                    refusal = query.lastError().text();
                query.finish();
                if (refusal.isEmpty() && !db.commit())
                    refusal = db.lastError().text();
                db.close();
            }
            QSqlDatabase::removeDatabase("journal");
            return refusal;
        };
        QCOMPARE(run(clerk, "commis-secret", "update CLIENT set ADRESSE = 'Rue du Lac' where CLIENT = 1"), QString());
        // Ends the owner's transaction so its next read sees the journal entry the clerk's
        // committed update left.
        owner->database().commit();
        QSqlQuery written = owner->session().exec(
            "select first 1 PERSONNE, POSTE from JOURNAL where NOMTABLE = 'CLIENT' order by ID desc");
        QVERIFY(written.next());
        // The entry names the clerk's server account, not the matricule, and carries a non-empty
        // POSTE.
        QCOMPARE(written.value(0).toString(), ComptesServeur::nom(clerk));
        QVERIFY(!written.value(1).toString().isEmpty());
        written.finish();

        // The clerk is refused each of these, including calling the journalling procedure
        // directly.
        for (const char *statement :
             {"select count(*) from JOURNAL", "update JOURNAL set PERSONNE = 'X'", "delete from JOURNAL",
              "insert into JOURNAL (ID, MOMENT, OPERATION) values (-1, 'now', 'I')",
              "execute procedure JOURNALISER('CLIENT', '1', 'U', 'ADRESSE ~1:x')"}) {
            const QString refusal = run(clerk, "commis-secret", QString::fromLatin1(statement));
            QVERIFY2(refusal.contains("permission") || refusal.contains("privilege"), statement);
        }
        QCOMPARE(run(admin, "gerant-secret", "select count(*) from JOURNAL"), QString());
        // The administrator passes the privilege check, yet the delete is stopped by an error
        // naming JOURNAL_INALTERABLE.
        QVERIFY(run(admin, "gerant-secret", "delete from JOURNAL").contains("JOURNAL_INALTERABLE"));
    }

    // Nothing read with a clerk's credentials lets one sign in as someone else: the
    // finance database keeps no password, the server shows a person only their own account.
    void nothingToSignInAsSomeoneElse()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        {
            QSqlDatabase db = outside("curieux", clerk, "commis-secret", database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // The clerk can read UTILISATEUR, but no row holds a password.
            QVERIFY(query.exec("select count(*) from UTILISATEUR where MOTPASSE is not null"));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 0);
            QVERIFY(query.exec("select count(*) from SEC$USERS"));
            QVERIFY(query.next());
            // SEC$USERS shows a non-administrator only their own account, so the count is 1
            // although the run made at least two accounts.
            QCOMPARE(query.value(0).toInt(), 1);
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("curieux");
    }

    // The sign-in opens the connection as the person: a wrong password opens nothing and
    // is recorded by the next connection; "Ouvrir" as the administrator then replaces it.
    void signInConnectsAsThePerson()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        TDataFinance workstation(QStringLiteral("poste"));
        // The workstation gets only the database, with no account or password, as a workstation's
        // configuration would give it.
        workstation.designer(serverDatabase());
        SignInGuard guard(workstation);
        // Replaces the delay after a refused attempt with a no-op so the test does not wait.
        guard.sleeper = [](std::chrono::seconds) {};
        QVERIFY(!guard.signIn(clerk.toLower(), "faux"));
        QVERIFY(!workstation.isConnected());
        // A leading space and lower case still sign the clerk in, and the result carries matricule
        // C.
        const std::optional<Users::SignedIn> signedIn = guard.signIn(" " + clerk.toLower(), "commis-secret");
        QVERIFY2(signedIn, qPrintable(workstation.lastError()));
        QCOMPARE(signedIn->matricule.trimmed(), QStringLiteral("C"));
        QCOMPARE(workstation.session().scalar("select current_user from rdb$database").toString().trimmed(),
                 ComptesServeur::nom(clerk));
        // Not his to read.
        QVERIFY_THROWS_EXCEPTION(StoreError, workstation.session().scalar("select count(*) from CONNEXION_ECHOUEE"));
        // Reading invoices is allowed, but posting a new one fails because the clerk lacks the
        // invoice right.
        Dataset &invoices = workstation.datasets()["IfactureClient"];
        QVERIFY(invoices.open());
        QVERIFY(invoices.append());
        invoices.setValue("CLIENT", 1);
        QVERIFY(!invoices.post());
        invoices.cancel();

        // Signing in as the administrator reconnects the same workstation: its session then runs
        // under RDB$ADMIN, reads the one refused sign-in recorded for the wrong password, and the
        // invoices dataset stays open.
        QVERIFY(guard.signIn(admin, "gerant-secret"));
        QCOMPARE(workstation.session().scalar("select current_role from rdb$database").toString().trimmed(),
                 QStringLiteral("RDB$ADMIN"));
        QCOMPARE(workstation.session().scalar("select count(*) from CONNEXION_ECHOUEE").toInt(), 1);
        QVERIFY(invoices.isOpen());
    }

    // "Sauvegarde" with the administrator's own account writes and checks the backup on
    // the server; a clerk's account may not read the whole database out.
    void backupNeedsTheAdministration()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        for (const auto &[identite, password, may] :
             {std::tuple{clerk, QStringLiteral("commis-secret"), false},
              std::tuple{admin, QStringLiteral("gerant-secret"), true}}) {
            TDataFinance workstation(QStringLiteral("sauvegarde"));
            workstation.designer(serverDatabase());
            QCOMPARE(workstation.connecterPersonne(ComptesServeur::nom(identite), password),
                     TDataFinance::Ouverture::Ouverte);
            // Builds the file from the path after the host prefix plus the account name, e.g.
            // F/rights-4321.fdb-<account>.fbk, so the two runs write different files.
            const QString file = database.section(u':', 1) + "-" + ComptesServeur::nom(identite) + ".fbk";
            QString refusal;
            try {
                // A StoreError is kept as the refusal; only the administrator's run must finish
                // without one.
                FirebirdAdmin::backup(workstation.settings(), file);
            } catch (const StoreError &error) {
                refusal = error.message();
            }
            QVERIFY2(refusal.isEmpty() == may, qPrintable(identite + " : " + refusal));
        }
    }

    // The users screen's saving gives a new user an account with the privileges of the
    // rights ticked; a new name needs a password; deleting the user deletes the account.
    void profileSavedOnTheServer()
    {
        if (!owner)
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        TDataFinance workstation(QStringLiteral("administration"));
        workstation.designer(serverDatabase());
        QCOMPARE(workstation.connecterPersonne(ComptesServeur::nom(admin), "gerant-secret"),
                 TDataFinance::Ouverture::Ouverte);
        // A fresh identity, recorded for cleanup, so no server account of that name exists yet.
        const QString caissier = person("CAISSIER");
        Dataset &users = workstation.datasets()["IUTILISATEUR"];
        QVERIFY(users.open());
        QVERIFY(users.append());
        users.setValue("MATRICULE", "K");
        users.setValue("IDENTITE", caissier);
        try {
            // With no previous matricule the appended row is saved as a new user, given the
            // invoice right and the password "caisse-secret".
            Users::saveProfile(workstation, QString(), {"Factures Clients"}, "caisse-secret");
        } catch (const StoreError &error) {
            QFAIL(qPrintable(error.message()));
        }
        // Tries the invoice update over a fresh connection and always rolls back; db is cleared
        // before removeDatabase so the name can be used again.
        auto canWriteInvoices = [&](const QString &identite, const QString &password) {
            QSqlDatabase db = outside("caissier", identite, password, database);
            bool done = db.open() && db.transaction();
            QSqlQuery query(db);
            done = done && query.exec("update CLIFACTURE set TOTAL = 5 where NFACTURE = 1");
            query.finish();
            db.rollback();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("caissier");
            return done;
        };
        QVERIFY(canWriteInvoices(caissier, "caisse-secret"));

        QVERIFY(users.edit());
        users.setValue("IDENTITE", caissier + " BIS");
        // Changing the identity asks for a new server name, which needs a password; saving with
        // none throws.
        QVERIFY_THROWS_EXCEPTION(StoreError, Users::saveProfile(workstation, "K", {"Factures Clients"}, QString()));
        users.cancel();

        // The user is found again by matricule before removal; deleting the user must delete the
        // account, after which the connection no longer opens.
        QVERIFY(users.locate({"MATRICULE"}, {"K"}));
        QVERIFY(users.remove());
        QVERIFY(!canWriteInvoices(caissier, "caisse-secret"));
    }
};

QTEST_GUILESS_MAIN(TestServerRights)
#include "tst_serverrights.moc"
