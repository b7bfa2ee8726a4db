#include "SignInGuard.h"
#include "TestDatabase.h"
#include "Users.h"

#include <QSysInfo>
#include <QTest>
#include <QTime>

using std::chrono::seconds;

// Sign-ins slowed down by name and recorded when they fail.
class TestSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    std::unique_ptr<SignInGuard> guard;
    QList<seconds> waits;

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        Users::createAdministrator(base->db(), "A", "ADMIN", "maitre");
        guard = std::make_unique<SignInGuard>(base->module());
        waits.clear();
        guard->sleeper = [this](seconds wait) { waits << wait; };
    }
    void cleanup()
    {
        guard.reset();
        base.reset();
    }

    // The wait before each attempt under one name, failing every time: none for the first
    // three, then doubling from one second up to a minute.
    void waitsGrowPerName()
    {
        QList<seconds> expected;
        for (int attempt = 1; attempt <= 12; ++attempt) {
            QVERIFY(!guard->signIn("ADMIN", "faux"));
            if (attempt > 3)
                expected << seconds(std::min(1 << (attempt - 4), 60));
        }
        QCOMPARE(waits, expected); // 1, 2, 4, 8, 16, 32, 60, 60, 60
        QCOMPARE(guard->delay(" admin "), seconds(60));
        // Another name has its own count; a success under the name starts it again,
        // after waiting like any attempt.
        QCOMPARE(guard->delay("BETA"), seconds(0));
        waits.clear();
        QVERIFY(guard->signIn("Admin", "maitre"));
        QCOMPARE(waits, QList<seconds>{seconds(60)});
        QCOMPARE(guard->delay("ADMIN"), seconds(0));
    }

    void failuresAreRecordedWithoutThePassword()
    {
        QVERIFY(!guard->signIn("  Inconnu ", "Sésame-secret"));
        QVERIFY(guard->signIn("ADMIN", "maitre"));
        QSqlQuery rows = base->exec("select DATEECHEC, HEUREECHEC, POSTE, IDENTITE from CONNEXION_ECHOUEE");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toDate(), QDate::currentDate());
        QVERIFY(QTime::fromString(rows.value(1).toString(), "HH:mm:ss").isValid());
        QCOMPARE(rows.value(2).toString(), QSysInfo::machineHostName());
        QCOMPARE(rows.value(3).toString(), QStringLiteral("Inconnu"));
        QVERIFY(!rows.next());
        QSqlQuery all = base->exec("select * from CONNEXION_ECHOUEE");
        while (all.next())
            for (int column = 0; column < 5; ++column)
                QVERIFY(!all.value(column).toString().contains("Sésame"));
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_signin.moc"
