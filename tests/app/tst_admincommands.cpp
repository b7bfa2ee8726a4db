#include "TestDatabase.h"
#include "Users.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The administration command's failures: each says what is wrong in French, changes
// nothing and writes nothing.
class TestAdminCommands : public QObject {
    Q_OBJECT

    static QByteArray fingerprint(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    struct Outcome {
        int status;
        QString out;
        QString err;
    };
    static Outcome admin(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("FINANCE_ADMIN"), arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("finance-admin did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void failuresSpeakPlainly_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DB stands for the test's database, PDF for the output
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("create-db on a database") << QStringList{"create-db", "DB"} << 1 << "existe déjà";
        QTest::newRow("demo on a database") << QStringList{"demo", "DB"} << 1 << "existe déjà";
        const QStringList report{"report", "Relevé Client", "--db", "DB", "--pdf", "PDF"};
        QTest::newRow("missing customer")
            << report + QStringList{"--client", "99"} << 1 << "Le client 99 n'existe pas : aucun état n'a été écrit.";
        QTest::newRow("missing supplier")
            << report + QStringList{"--client", "1", "--fournisseur", "7"} << 1 << "Le fournisseur 7 n'existe pas";
        QTest::newRow("missing account") << report + QStringList{"--client", "1", "--compte", "BNA 9"} << 1
                                         << "Le compte bancaire BNA 9 n'existe pas";
        QTest::newRow("missing register")
            << report + QStringList{"--client", "1", "--caisse", "Annexe"} << 1 << "La caisse Annexe n'existe pas";
        QTest::newRow("existing customer") << report + QStringList{"--client", "1"} << 0 << "État écrit";
        QTest::newRow("period the wrong way round")
            << report + QStringList{"--client", "1", "--du", "02/03/2026", "--au", "01/03/2026"} << 1
            << "Période vide : la date Du est après la date Au : aucun état n'a été écrit.";
        QTest::newRow("one-day period") << report + QStringList{"--client", "1", "--du", "02/03/2026", "--au", "02/03/2026"}
                                        << 0 << "État écrit";
    }

    void failuresSpeakPlainly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestDatabase base;
        base.exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Alpha')");
        const QString path = base.settings().databaseName();
        base.module().database().close(); // the embedded engine gives the file to one process
        const QByteArray before = fingerprint(path);
        const QString pdf = base.folder() + "/etat.pdf";
        arguments.replaceInStrings(QRegularExpression("^DB$"), path);
        arguments.replaceInStrings(QRegularExpression("^PDF$"), pdf);

        const auto [exitCode, out, err] = admin(arguments);
        QCOMPARE(exitCode, status);
        QVERIFY2((status == 0 ? out : err).contains(message), qPrintable(out + err));
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR") && !err.contains("File exists"), qPrintable(err));
        QCOMPARE(QFile::exists(pdf), status == 0);
        if (arguments.first() != "report")
            QCOMPARE(fingerprint(path), before);
    }

    // A database that has users gets another administrator only when told to add one,
    // never of a password of blanks nor of a name already used.
    void createAdminAddsOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the database
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("not asked") << QStringList{"B", "BETA"} << QByteArray("secret\n") << 1
                                   << "déjà des utilisateurs : aucun n'a été créé";
        QTest::newRow("asked") << QStringList{"B", "BETA", "--ajouter"} << QByteArray("  secret \n") << 0
                               << "Administrateur créé : B";
        QTest::newRow("password of blanks")
            << QStringList{"B", "BETA", "--ajouter"} << QByteArray("   \n") << 1 << "blancs";
        QTest::newRow("name taken") << QStringList{"B", " admin ", "--ajouter"} << QByteArray("secret\n") << 1
                                    << "porte déjà";
    }
    void createAdminAddsOnlyWhenAsked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, password);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestDatabase base;
        Users::createAdministrator(base.db(), "A", "ADMIN", "maitre");
        base.module().database().close();
        const auto [exitCode, out, err] =
            admin(QStringList{"create-admin", base.settings().databaseName()} + arguments, password);
        QCOMPARE(exitCode, status);
        QVERIFY2((status == 0 ? out : err).contains(message), qPrintable(out + err));

        TDataFinance finance(QStringLiteral("after create-admin"));
        QVERIFY(finance.connect(base.settings()));
        QCOMPARE(finance.session().scalar("select count(*) from UTILISATEUR").toInt(), status == 0 ? 2 : 1);
        if (status == 0)
            QVERIFY(Users::signIn(finance, "beta", "secret"));
    }
};

QTEST_GUILESS_MAIN(TestAdminCommands)
#include "tst_admincommands.moc"
