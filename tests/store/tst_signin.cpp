/*
 * Tests user creation and sign-in against a fresh test database built before each test function.
 * An administrator is made in init, and a SignInGuard over the database's module answers sign-ins,
 * slows repeated failures under one name and records each failure. The guard's sleeper is swapped
 * for a lambda that only appends each wait to `waits`, so the tests read the delays instead of
 * sleeping through them. Users::createAdministrator and Users::signIn are called directly; the
 * guard handles the counted attempts and the failure records.
 */
#include "SignInGuard.h"
#include "StoreError.h"
#include "TestDatabase.h"
#include "Users.h"

#include <QSysInfo>
#include <QTest>
#include <QTime>

using std::chrono::seconds;

// Who may come in: the rules users are created under, and sign-ins slowed down by name
// and recorded when they fail.
class TestSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // Rebuilt in init from base's module after the administrator exists, and dropped before base
    // in cleanup.
    std::unique_ptr<SignInGuard> guard;
    QList<seconds> waits;

    // Number of rows in UTILISATEUR; after init it is 1, the administrator.
    int users() { return base->value("select count(*) from UTILISATEUR").toInt(); }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        // Name and password come with surrounding blanks and mixed case, so
        // anAdministratorIsCreatedTrimmed can check what is stored and what sign-in accepts.
        Users::createAdministrator(base->db(), "A", "  Admin ", "  maitre ");
        guard = std::make_unique<SignInGuard>(base->module());
        // Cleared as well as refilled: init runs before each test function, so waits hold only the
        // current test's attempts.
        waits.clear();
        // Replaces real sleeping: each wait the guard would sleep is appended instead, in order.
        guard->sleeper = [this](seconds wait) { waits << wait; };
    }
    void cleanup()
    {
        // Reverse of creation: the guard goes first, as it was built from base's module.
        guard.reset();
        base.reset();
    }

    void anAdministratorIsCreatedTrimmed()
    {
        // The name is stored without its blanks and in capitals; it is trimmed again here so any
        // padding the column keeps does not count.
        QCOMPARE(base->value("select IDENTITE from UTILISATEUR").toString().trimmed(), QStringLiteral("ADMIN"));
        // Sign-in finds the user under a lowercase name and accepts the password in other
        // capitals; one letter short is refused.
        QVERIFY(Users::signIn(base->module(), "admin", "MAITRE"));
        QVERIFY(!Users::signIn(base->module(), "admin", "maitr"));
    }

    void refusedAdministrators_data()
    {
        QTest::addColumn<QString>("identite");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << "BETA"
                                        << ""
                                        << "blancs";
        QTest::newRow("password of blanks") << "BETA"
                                            << " \t  "
                                            << "blancs";
        QTest::newRow("same name") << "ADMIN"
                                   << "secret"
                                   << "porte déjà";
        // '  admin  ' is refused like 'ADMIN', so names clash after trimming and without regard to
        // case.
        QTest::newRow("same name, other letters and blanks") << "  admin  "
                                                             << "secret"
                                                             << "porte déjà";
        // A name of blanks only counts as no name.
        QTest::newRow("no name") << "  "
                                 << "secret"
                                 << "obligatoire";
    }
    void refusedAdministrators()
    {
        QFETCH(QString, identite);
        QFETCH(QString, password);
        QFETCH(QString, message);
        try {
            Users::createAdministrator(base->db(), "B", identite, password);
            QFAIL("created");
        } catch (const StoreError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // A refused creation leaves nothing behind: still only the administrator, and no rights
        // given to matricule B.
        QCOMPARE(users(), 1);
        QCOMPARE(base->value("select count(*) from UTILISATEURAUTORISATION where MATRICULE = 'B'").toInt(), 0);
    }

    // The wait before each attempt under one name, failing every time: none for the first
    // three, then doubling from one second up to a minute.
    void waitsGrowPerName()
    {
        QList<seconds> expected;
        // Twelve failures in a row under one name; the guard's wait comes before each attempt.
        for (int attempt = 1; attempt <= 12; ++attempt) {
            QVERIFY(!guard->signIn("ADMIN", "faux"));
            // Attempt 4 waits 1 << 0 = 1 s and attempt 9 waits 1 << 5 = 32 s; attempt 10 would
            // give 64 and is capped at 60.
            if (attempt > 3)
                expected << seconds(std::min(1 << (attempt - 4), 60));
        }
        QCOMPARE(waits, expected); // 1, 2, 4, 8, 16, 32, 60, 60, 60
        // The count is kept per name after trimming and ignoring case, so ' admin ' sees the 60 s
        // that ADMIN reached.
        QCOMPARE(guard->delay(" admin "), seconds(60));
        // Another name has its own count; a success under the name starts it again,
        // after waiting like any attempt.
        QCOMPARE(guard->delay("BETA"), seconds(0));
        waits.clear();
        // The right password still waits the full 60 s first, then clears the count so the next
        // delay is zero.
        QVERIFY(guard->signIn("Admin", "maitre"));
        QCOMPARE(waits, QList<seconds>{seconds(60)});
        QCOMPARE(guard->delay("ADMIN"), seconds(0));
    }

    void failuresAreRecordedWithoutThePassword()
    {
        // An unknown name with blanks around it; the password holds a word the final loop searches
        // for.
        QVERIFY(!guard->signIn("  Inconnu ", "Sésame-secret"));
        // The success writes no row, so the query below must find exactly one.
        QVERIFY(guard->signIn("ADMIN", "maitre"));
        QSqlQuery rows = base->exec("select DATEECHEC, HEUREECHEC, POSTE, IDENTITE from CONNEXION_ECHOUEE");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toDate(), QDate::currentDate());
        QVERIFY(QTime::fromString(rows.value(1).toString(), "HH:mm:ss").isValid());
        QCOMPARE(rows.value(2).toString(), QSysInfo::machineHostName());
        // The name is recorded trimmed, with its letters as typed.
        QCOMPARE(rows.value(3).toString(), QStringLiteral("Inconnu"));
        QVERIFY(!rows.next());
        QSqlQuery all = base->exec("select * from CONNEXION_ECHOUEE");
        // Every recorded row is searched in its first five columns for any part of the password.
        while (all.next())
            for (int column = 0; column < 5; ++column)
                QVERIFY(!all.value(column).toString().contains("Sésame"));
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
