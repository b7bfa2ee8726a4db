#include "CsvFile.h"
#include "DataImport.h"
#include "FileMode.h"
#include "Importation.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Loading the system's tables from files, and emptying them.
using namespace WidgetTesting;

namespace {

// A good row with a "Null", a key that is no number, a key already loaded, a good row.
const QByteArray customers = "client;Identite;REPORT;DateReport;ADRESSE;colonne inconnue\n"
                             "1;Sotudis;1 250,5;31/12/2025;Null;x\n"
                             "X2;Mauvais code;0;;;x\n"
                             "1;Doublon;0;;;x\n"
                             "3;\"Dar d'Or; Tunis\";0;2026-01-15;Rue de Marseille;x\n";

} // namespace

class TestImportation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    MessageRecorder messages;

    int count(const QString &table) { return base->value("select count(*) from " + table).toInt(); }
    QString read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        base->exec("insert into CAISSE (LIBELLE) values ('Principale')");
        messages.start();
    }
    void cleanup()
    {
        messages.stop();
        base.reset();
    }

    void goodRowsAreKeptAndRefusedOnesLogged()
    {
        const CsvFile file = CsvFile::parse(customers);
        QCOMPARE(file.rows.size(), size_t(5));
        QCOMPARE(file.rows[4][1], QStringLiteral("Dar d'Or; Tunis"));
        const DataImport::Entry &clients = *DataImport::find("clients");
        const DataImport::Mapping mapping = DataImport::mapByCaptions(clients, file.rows.front());
        QCOMPARE(mapping.size(), size_t(5));

        TfmImpDlgIBX window(base->module());
        QCOMPARE(window.entry().table, QStringLiteral("CLIENT"));
        // An older log anyone could read is written over as its owner's alone.
        const QString log = QDir(base->folder()).filePath("error.log");
        writeWorldReadable(log);
        const DataImport::Outcome outcome = window.importer(file.rows, mapping, log);
        QCOMPARE(fileMode(log), 0600);
        QCOMPARE(outcome.loaded, 2);
        QCOMPARE(outcome.refused, 2);

        QSqlQuery stored =
            base->exec("select CLIENT, IDENTITE, REPORT, DATEREPORT, ADRESSE from CLIENT order by CLIENT");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toString().trimmed(), QStringLiteral("Sotudis"));
        QCOMPARE(stored.value(2).toDouble(), 1250.5);
        QCOMPARE(stored.value(3).toDate(), QDate(2025, 12, 31));
        QVERIFY(stored.value(4).isNull());
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 3);
        QCOMPARE(stored.value(3).toDate(), QDate(2026, 1, 15));
        QVERIFY(!stored.next());

        const QStringList logged = read(log).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(logged.size(), 2);
        QVERIFY2(logged[0].startsWith("Ligne 3 : ") && logged[0].contains("« X2 »") && logged[0].contains("CLIENT"),
                 qPrintable(logged[0]));
        QVERIFY2(logged[1].startsWith("Ligne 4 : Le numéro 1 existe déjà dans les clients. Détail du serveur : ") &&
                     logged[1].contains("PK_CLIENT"),
                 qPrintable(logged[1]));
        QVERIFY(messages.texts.last().contains("2 ligne(s) refusée(s)"));
        QCOMPARE(window.grid()->model()->rowCount(), 2);
    }

    // Each table shown replaces the grid's model: the grid keeps following its rows, and
    // nothing of a former model is called once it is gone.
    void switchingTablesAndImportingAgainAndAgain()
    {
        const CsvFile file = CsvFile::parse(customers);
        TfmImpDlgIBX window(base->module());
        window.show();
        const int fournisseurs = window.tables()->findText("Fournisseurs");
        QVERIFY(fournisseurs > 0);
        for (int round = 0; round < 20; ++round) {
            window.tables()->setCurrentIndex(fournisseurs);
            QCOMPARE(window.entry().table, QStringLiteral("FOURNIS"));
            window.tables()->setCurrentIndex(0);
            base->exec("delete from CLIENT");
            const DataImport::Mapping mapping = DataImport::mapByCaptions(window.entry(), file.rows.front());
            QCOMPARE(window.importer(file.rows, mapping, QDir(base->folder()).filePath("error.log")).loaded, 2);
            QCOMPARE(window.grid()->model()->rowCount(), 2);
            window.grid()->setCurrentIndex(window.grid()->model()->index(1, 0));
            QTest::qWait(0);
        }
        // Every column shows its whole title, the longest ones included.
        const QHeaderView *titles = window.grid()->horizontalHeader();
        QFont bold = titles->font();
        bold.setBold(true);
        for (int column = 0; column + 1 < titles->count(); ++column) {
            const QString title = window.grid()->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(titles->sectionSize(column) >= QFontMetrics(bold).horizontalAdvance(title) + 8, qPrintable(title));
        }
    }

    void theCommandLineLoadsAndTells()
    {
        // A database of its own, which the command opens while no one else holds it.
        QTemporaryDir dir;
        const QString path = dir.filePath("import.GDB");
        QVERIFY(QFile::copy(qEnvironmentVariable("FINANCE_TEMPLATE"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto write = [&dir](const QString &name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(content);
            return file.fileName();
        };
        auto admin = [](const QStringList &arguments) {
            QProcess process;
            process.start(qEnvironmentVariable("FINANCE_ADMIN"), arguments);
            process.waitForFinished(60000);
            return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
        };
        const QString log = dir.filePath("refus.log");
        const auto [status, output] = admin({"import", path, "Clients", write("clients.csv", customers), "--log", log});
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("2 ligne(s) importée(s)"), qPrintable(output));
        QCOMPARE(read(log).count("Ligne "), 2);
        QCOMPARE(fileMode(log), 0600);
        QVERIFY2(read(log).contains("Ligne 4 : Le numéro 1 existe déjà dans les clients."), qPrintable(read(log)));
        QCOMPARE(admin({"import", path, "Caisses", write("c.csv", "libelle\nAnnexe\n")}).first, 0);

        TDataFinance imported(QStringLiteral("imported"));
        QVERIFY(imported.connect(ConnectionSettings::forDatabase(path)));
        QCOMPARE(imported.session().scalar("select count(*) from CLIENT").toInt(), 2);
        QCOMPARE(imported.session().scalar("select LIBELLE from CAISSE").toString().trimmed(),
                 QStringLiteral("Annexe"));
    }

    void emptyingAsksFirst()
    {
        TfmImpDlgIBX window(base->module());
        window.tables()->setCurrentText("Caisses");
        QCOMPARE(window.entry().columns, QStringList{"LIBELLE"});
        messages.answerWith(false);
        window.viderTable();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains("CAISSE") && messages.texts.first().contains("1 ligne"),
                 qPrintable(messages.texts.first()));
        QCOMPARE(count("CAISSE"), 1);
        messages.answerWith(true);
        window.viderTable();
        QCOMPARE(count("CAISSE"), 0);
        QCOMPARE(window.grid()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestImportation)
#include "tst_importation.moc"
