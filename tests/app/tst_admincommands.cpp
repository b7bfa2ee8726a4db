#include "TestDatabase.h"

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

        QProcess admin;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.remove("QT_QPA_PLATFORM");
        admin.setProcessEnvironment(environment);
        admin.start(qEnvironmentVariable("FINANCE_ADMIN"), arguments);
        QVERIFY(admin.waitForFinished(60000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        const QString err = QString::fromUtf8(admin.readAllStandardError());
        QCOMPARE(admin.exitCode(), status);
        QVERIFY2((status == 0 ? out : err).contains(message), qPrintable(out + err));
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR") && !err.contains("File exists"), qPrintable(err));
        QCOMPARE(QFile::exists(pdf), status == 0);
        if (arguments.first() != "report")
            QCOMPARE(fingerprint(path), before);
    }
};

QTEST_GUILESS_MAIN(TestAdminCommands)
#include "tst_admincommands.moc"
