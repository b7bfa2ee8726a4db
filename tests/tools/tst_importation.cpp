/*
 * Checks that rows from CSV and spreadsheet files are loaded into database tables, both through
 * the TfmImpDlgIBX window and through the separate admin program, and that a table is emptied only
 * after the user agrees. Each test gets a fresh TestDatabase from init, holding one CAISSE row,
 * and a MessageRecorder that catches the texts shown to the user and answers their questions. Rows
 * are parsed by CsvFile::parse and matched to columns by DataImport::mapByCaptions. They are then
 * loaded by the window's importer, by DataImport::load, or by the program, and each refused row is
 * written to a log. The program tests copy the template database from FINANCE_TEMPLATE into a
 * temporary folder, run FINANCE_ADMIN on it, then connect to the copy to read what it stored.
 */
#include "CsvFile.h"
#include "DataImport.h"
#include "FileMode.h"
#include "Importation.h"
#include "MessageRecorder.h"
#include "Spreadsheets.h"
#include "TestDatabase.h"
#include "WidgetTesting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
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

// A customer list as a spreadsheet keeps it, captions in the words of its users; the same
// list is tests/support/files/clients.xls.
Spreadsheets::Table customerList(const QVariant &firstCode = 1, const QVariant &secondCode = 2)
{
    // The first row holds captions, then two customers. The first phone is a number and the second
    // is text, so both cell kinds go through import. The codes can be replaced, for example by
    // letters, to test refusal and numbering.
    return {
        {"Code", "Raison sociale", "Adresse", "Tél", "Fax", "Solde initial", "Date Report"},
        {firstCode, "Frédérique Citeaux", "24, place Kléber, Strasbourg", 88601531, "", 1250.5, QDate(2025, 12, 31)},
        {secondCode, "Œuvres d’Art du Sahel", "Rue de Marseille, Tunis", "71 234 567", "71 234 568", 0,
         QDate(2026, 1, 15)},
    };
}

// The list written in `format` (xls, xlsx or ods) in `folder`.
QString customerFile(const QString &format, const QString &folder, const Spreadsheets::Table &table = customerList())
{
    const QString path = QDir(folder).filePath("clients." + format);
    // QFile::copy does not overwrite an existing file, so a file left by an earlier run must be
    // removed first.
    QFile::remove(path);
    // The xls file is not written from `table`; it is always copied from the FINANCE_TEST_FILES
    // folder, so custom codes apply only to xlsx and ods.
    if (format == "xls")
        QFile::copy(QDir(qEnvironmentVariable("FINANCE_TEST_FILES")).filePath("clients.xls"), path);
    else if (!(format == "xlsx" ? Spreadsheets::writeXlsx(path, table) : Spreadsheets::writeOds(path, table)))
        qFatal("spreadsheet not written");
    return path;
}

// The customers stored, one line each, codes from `first`.
QStringList storedCustomers(QSqlQuery query)
{
    // Each row becomes seven fields joined by '|'. Field 6, DATEREPORT, is written as an ISO date
    // and the other fields are trimmed, so the lines can be compared with expectedCustomers.
    QStringList lines;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << (i == 6 ? query.value(i).toDate().toString(Qt::ISODate) : query.value(i).toString().trimmed());
        lines << fields.join(u'|');
    }
    return lines;
}
// CLIENT 41 is excluded because several tests insert it so that numbering starts after it.
// Ordering by code keeps the lines in the same order as expectedCustomers.
const QString customersQuery =
    "select CLIENT, IDENTITE, ADRESSE, TELEPHONE, TELEFAX, REPORT, DATEREPORT from CLIENT where CLIENT <> 41 "
    "order by CLIENT";
QStringList expectedCustomers(int first)
{
    // For example, first = 42 gives codes 42 and 43, which is what numbering after the stored 41
    // yields. REPORT reads as "1250.5" and "0", and the first customer has no fax, so its field is
    // empty.
    return {QString::number(first) + "|Frédérique Citeaux|24, place Kléber, Strasbourg|88601531||1250.5|2025-12-31",
            QString::number(first + 1) +
                "|Œuvres d’Art du Sahel|Rue de Marseille, Tunis|71 234 567|71 234 568|0|2026-01-15"};
}

} // namespace

// QTest runs each private slot as a test, calling init before it and cleanup after it.
class TestImportation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> base;
    // The test sets its answers with answerWith; texts holds every message shown, in order.
    MessageRecorder messages;

    // The table name is pasted into the SQL, so only table names from the tests are passed here.
    int count(const QString &table) { return base->value("select count(*) from " + table).toInt(); }
    QString read(const QString &path)
    {
        QFile file(path);
        // If the file cannot be opened, readAll returns nothing and the result is an empty string.
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void init()
    {
        base = std::make_unique<TestDatabase>();
        // This row gives emptyingAsksFirst one register to count and delete.
        base->exec("insert into CAISSE (LIBELLE) values ('Principale')");
        // Recording starts after setup, so only messages caused by the test itself are caught.
        messages.start();
    }
    void cleanup()
    {
        // Recording stops before the database is dropped, so nothing shown during teardown is
        // recorded.
        messages.stop();
        base.reset();
    }

    void goodRowsAreKeptAndRefusedOnesLogged()
    {
        const CsvFile file = CsvFile::parse(customers);
        // Five rows: the caption line and four data lines. The quoted "Dar d'Or; Tunis" stays one
        // field even though it contains the separator.
        QCOMPARE(file.rows.size(), size_t(5));
        QCOMPARE(file.rows[4][1], QStringLiteral("Dar d'Or; Tunis"));
        const DataImport::Entry &clients = *DataImport::find("clients");
        const DataImport::Mapping mapping = DataImport::mapByCaptions(clients, file.rows.front());
        // Five of the six captions find a column: client, Identite, REPORT, DateReport and
        // ADRESSE. "colonne inconnue" is left out.
        QCOMPARE(mapping.size(), size_t(5));

        TfmImpDlgIBX window(base->module());
        // The window opens on the customers entry.
        QCOMPARE(window.entry().table, QStringLiteral("CLIENT"));
        // An older log anyone could read is written over as its owner's alone.
        const QString log = QDir(base->folder()).filePath("error.log");
        // The log is first made readable by anyone, to check that the import narrows its mode to
        // 0600.
        writeWorldReadable(log);
        const DataImport::Outcome outcome = window.importer(file.rows, mapping, log);
        QCOMPARE(fileMode(log), 0600);
        QCOMPARE(outcome.loaded, 2);
        QCOMPARE(outcome.refused, 2);

        QSqlQuery stored =
            base->exec("select CLIENT, IDENTITE, REPORT, DATEREPORT, ADRESSE from CLIENT order by CLIENT");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toString().trimmed(), QStringLiteral("Sotudis"));
        // "1 250,5", with a space between thousands and a decimal comma, is stored as 1250.5, and
        // "31/12/2025" is read day first.
        QCOMPARE(stored.value(2).toDouble(), 1250.5);
        QCOMPARE(stored.value(3).toDate(), QDate(2025, 12, 31));
        // The text "Null" in the ADRESSE cell is stored as an SQL null, not as a word.
        QVERIFY(stored.value(4).isNull());
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 3);
        // The ISO form 2026-01-15 is read as a date too.
        QCOMPARE(stored.value(3).toDate(), QDate(2026, 1, 15));
        QVERIFY(!stored.next());

        const QStringList logged = read(log).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(logged.size(), 2);
        QVERIFY2(logged[0].startsWith("Ligne 3 : « X2 » n'est pas un nombre (colonne « Code ») : ") &&
                     logged[0].contains(DataImport::numberingChoice),
                 qPrintable(logged[0]));
        // The duplicate code is refused by the server, and the server's detail, which names the
        // key PK_CLIENT, is copied into the log.
        QVERIFY2(logged[1].startsWith("Ligne 4 : Le numéro 1 existe déjà dans les clients. Détail du serveur : ") &&
                     logged[1].contains("PK_CLIENT"),
                 qPrintable(logged[1]));
        QVERIFY(messages.texts.last().contains("2 ligne(s) refusée(s)"));
        // After the import, the grid shows the two stored customers.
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
        // A positive index means "Fournisseurs" is not the first entry; index 0 is the customers
        // entry the loop returns to.
        QVERIFY(fournisseurs > 0);
        for (int round = 0; round < 20; ++round) {
            window.tables()->setCurrentIndex(fournisseurs);
            QCOMPARE(window.entry().table, QStringLiteral("FOURNIS"));
            window.tables()->setCurrentIndex(0);
            // Emptying CLIENT each round keeps codes 1 and 3 from being refused as duplicates, so
            // every round loads 2.
            base->exec("delete from CLIENT");
            const DataImport::Mapping mapping = DataImport::mapByCaptions(window.entry(), file.rows.front());
            QCOMPARE(window.importer(file.rows, mapping, QDir(base->folder()).filePath("error.log")).loaded, 2);
            QCOMPARE(window.grid()->model()->rowCount(), 2);
            window.grid()->setCurrentIndex(window.grid()->model()->index(1, 0));
            // Moving the current row and letting pending events run would reach a former model if
            // the grid still pointed to one.
            QTest::qWait(0);
        }
        // Every column shows its whole title, the longest ones included.
        const QHeaderView *titles = window.grid()->horizontalHeader();
        QFont bold = titles->font();
        bold.setBold(true);
        // Every column is checked except the last one.
        for (int column = 0; column + 1 < titles->count(); ++column) {
            const QString title = window.grid()->model()->headerData(column, Qt::Horizontal).toString();
            // Each section must be at least as wide as its title in bold, plus 8 pixels.
            QVERIFY2(titles->sectionSize(column) >= QFontMetrics(bold).horizontalAdvance(title) + 8, qPrintable(title));
        }
    }

    void theCommandLineLoadsAndTells()
    {
        // A database of its own, which the command opens while no one else holds it.
        QTemporaryDir dir;
        const QString path = dir.filePath("import.GDB");
        QVERIFY(QFile::copy(qEnvironmentVariable("FINANCE_TEMPLATE"), path));
        // The copy is made readable and writable by its owner only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto write = [&dir](const QString &name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(content);
            // The lambda returns the full path of the file it wrote, ready to pass to the program.
            return file.fileName();
        };
        auto admin = [](const QStringList &arguments) {
            QProcess process;
            process.start(qEnvironmentVariable("FINANCE_ADMIN"), arguments);
            // The program gets at most 60 seconds. Its standard output and standard error are
            // joined so that either can be searched.
            process.waitForFinished(60000);
            return std::pair{process.exitCode(),
                             QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
        };
        const QString log = dir.filePath("refus.log");
        const auto [status, output] = admin({"import", path, "Clients", write("clients.csv", customers), "--log", log});
        // The exit status is 1 when any row is refused, even though two rows were loaded.
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("2 ligne(s) importée(s)"), qPrintable(output));
        QCOMPARE(read(log).count("Ligne "), 2);
        QCOMPARE(fileMode(log), 0600);
        QVERIFY2(read(log).contains("Ligne 4 : Le numéro 1 existe déjà dans les clients."), qPrintable(read(log)));
        // A CSV with the single caption "libelle" loads into the registers and exits with 0.
        QCOMPARE(admin({"import", path, "Caisses", write("c.csv", "libelle\nAnnexe\n")}).first, 0);
        // The file is refused because of its ".pdf" name, and the message lists the formats the
        // import reads.
        const auto [refused, said] = admin({"import", path, "Caisses", write("caisses.pdf", "%PDF-1.4\n")});
        QCOMPARE(refused, 1);
        QVERIFY2(said.startsWith("« caisses.pdf » n'est pas d'un format lu par l'importation. Formats lus : CSV"),
                 qPrintable(said));

        TDataFinance imported(QStringLiteral("imported"));
        // A separate connection to the copy reads what the program stored. The "Principale" row
        // that init inserts is in the test database, not in this copy.
        QVERIFY(imported.connect(ConnectionSettings::forDatabase(path)));
        QCOMPARE(imported.session().scalar("select count(*) from CLIENT").toInt(), 2);
        QCOMPARE(imported.session().scalar("select LIBELLE from CAISSE").toString().trimmed(),
                 QStringLiteral("Annexe"));
    }

    // Captions are matched by the columns' own names first, then by the names files
    // usually give them, whatever their letter case, accents and punctuation.
    void captionsByUsualNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("mapping");
        // The expected mapping lists "column=index" pairs in the order the mapping is walked,
        // which these strings show as alphabetical by column. Indexes count captions from 0.
        QTest::newRow("French list") << "Clients" << QStringList{"Nom", "Téléphone", "Fax", "Adresse", "Code"}
                                     << "ADRESSE=3 CLIENT=4 IDENTITE=0 TELEFAX=2 TELEPHONE=1";
        // "City", at index 5, matches no column, and "ContactTitle" goes to ACTIVITE.
        QTest::newRow("English list") << "Clients"
                                      << QStringList{"CustomerID", "CompanyName", "ContactName", "ContactTitle",
                                                     "Address",    "City",        "Phone",       "Fax"}
                                      << "ACTIVITE=3 ADRESSE=4 CLIENT=0 CONTACTER=2 IDENTITE=1 TELEFAX=7 TELEPHONE=6";
        // "identite" is the column's own name, so it wins over "Raison sociale", which is only a
        // usual name for IDENTITE.
        QTest::newRow("own name first") << "Clients" << QStringList{"Raison sociale", "identite"} << "IDENTITE=1";
        // "Tél." and "Télécopie" each go to a different column, TELEPHONE and TELFAX, and no
        // caption appears twice.
        QTest::newRow("a caption fills one column")
            << "Fournisseurs" << QStringList{"CODE", "RAISON SOCIALE", "Tél.", "Télécopie", "Fonction"}
            << "FONCTION=4 FOURNIS=0 IDENTITE=1 TELEPHONE=2 TELFAX=3";
        QTest::newRow("registers") << "Caisses" << QStringList{"Caisse"} << "LIBELLE=0";
    }
    void captionsByUsualNames()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, captions);
        QFETCH(QString, mapping);
        QStringList found;
        for (const auto &[column, index] : DataImport::mapByCaptions(*DataImport::find(entry), captions))
            found << column + "=" + QString::number(index);
        QCOMPARE(found.join(' '), mapping);
    }

    // Rows the file holds wrongly are refused before the database sees them, each saying
    // why, texts too long naming the column as the screens caption it.
    void rowsRefusedAsRead()
    {
        // Fifty accented characters take 100 bytes in UTF-8 yet are exactly at the limit, so the
        // limit counts characters, not bytes.
        const QString address50 = QString(50, QChar(u'é'));
        const QByteArray file = QByteArray("Code;Raison sociale;Adresse\n"
                                           "1;Sotudis;Rue de Marseille\n"
                                           "2;Sans adresse\n"
                                           "3;En trop;Tunis;Sfax\n") +
                                QByteArray("4;Nul\0;Tunis\n", 13) +
                                "ALFKI;Alfreds Futterkiste;Obere Str. 57\n"
                                "7;Trop long;" +
                                QByteArray(56, 'x') + "\n8;Juste;" + address50.toUtf8() + "\n";
        const std::vector<QStringList> rows = CsvFile::parse(file).rows;
        QString logged;
        QTextStream log(&logged);
        const DataImport::Entry &clients = *DataImport::find("Clients");
        const DataImport::Outcome outcome = DataImport::load(base->module().session(), clients, rows,
                                                             DataImport::mapByCaptions(clients, rows.front()), log);
        QCOMPARE(outcome.loaded, 2);
        const QStringList expected = {
            "Ligne 3 : 2 champ(s) pour 3 titre(s) de colonne",
            "Ligne 4 : 4 champ(s) pour 3 titre(s) de colonne",
            "Ligne 5 : le champ 2 contient un caractère NUL",
            "Ligne 6 : « ALFKI » n'est pas un nombre (colonne « Code ») : les lignes peuvent être numérotées après le "
            "plus grand code existant (correspondance : « Numéroter après le plus grand code », commande : "
            "--numeroter)",
            "Ligne 7 : « Adresse » dépasse 50 caractères (56)",
        };
        QCOMPARE(logged.split('\n', Qt::SkipEmptyParts), expected);
        QCOMPARE(base->value("select ADRESSE from CLIENT where CLIENT = 8").toString().trimmed(), address50);
    }

    // Codes of another system are left for numbering after the largest code stored; a
    // refused row takes no number.
    void codesNumberedAfterTheLargest()
    {
        // Customer 41 already exists, so numbering starts at 42.
        base->exec("insert into CLIENT (CLIENT, IDENTITE) values (41, 'Existant')");
        const std::vector<QStringList> rows = {{"CustomerID", "CompanyName"},
                                               {"ALFKI", "Alfreds Futterkiste"},
                                               {"ANATR", QString(41, u'x')},
                                               {"ANTON", "Antonio Moreno"}};
        QString logged;
        QTextStream log(&logged);
        // DataImport::numbered takes the place of a column index for CLIENT, so codes come from
        // numbering rather than from column 0.
        const DataImport::Mapping mapping = {{"CLIENT", DataImport::numbered}, {"IDENTITE", 1}};
        const DataImport::Outcome outcome =
            DataImport::load(base->module().session(), *DataImport::find("Clients"), rows, mapping, log);
        // "ANATR" has a 41-character name and is refused. It takes no number, so "Antonio Moreno"
        // gets 43 rather than 44.
        QCOMPARE(outcome.loaded, 2);
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 42").toString().trimmed(),
                 "Alfreds Futterkiste");
        QCOMPARE(base->value("select IDENTITE from CLIENT where CLIENT = 43").toString().trimmed(), "Antonio Moreno");
    }

    // A customer list from each kind of spreadsheet, through the file dialog and the
    // mapping; the mapping can number the rows instead of taking their codes.
    void spreadsheetsThroughTheWindow_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<int>("firstCode");
        QTest::newRow("xls") << "xls" << false << 1;
        QTest::newRow("xlsx") << "xlsx" << false << 1;
        QTest::newRow("ods") << "ods" << false << 1;
        // With numbering, the two rows follow the stored 41 and get codes 42 and 43.
        QTest::newRow("ods numbered") << "ods" << true << 42;
    }
    void spreadsheetsThroughTheWindow()
    {
        QFETCH(QString, format);
        QFETCH(bool, numbering);
        QFETCH(int, firstCode);
        base->exec("insert into CLIENT (CLIENT, IDENTITE) values (41, 'Existant')");
        const QString path = customerFile(format, base->folder());
        // The file dialog is replaced so that it returns the spreadsheet's path; the replacement
        // is removed after the import.
        Dialogs::chooseFilesWith([path](const QString &) { return path; });
        TfmImpDlgIBX window(base->module());
        QStringList proposed;
        // When the "Correspondance" dialog opens, the handler records each row whose box has a
        // choice past index 0, which is no column. It can switch CLIENT to numbering, then presses
        // OK.
        onNextModal(
            [&](QWidget *dialog) {
                auto *form = dialog->findChild<QFormLayout *>();
                for (int row = 0; row < form->rowCount(); ++row) {
                    auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
                    auto *box = qobject_cast<QComboBox *>(form->itemAt(row, QFormLayout::FieldRole)->widget());
                    if (box->currentIndex() > 0)
                        proposed << label->text() + " ← " + box->currentText();
                }
                if (numbering)
                    dialog->findChild<QComboBox *>("CLIENT")->setCurrentText(DataImport::numberingChoice);
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            },
            "Correspondance");
        window.importationDonnees();
        Dialogs::chooseFilesWith({});
        // Each label shows the column name with its screen caption, followed by the spreadsheet
        // caption proposed for it. All seven captions find a column.
        const QStringList mapped = {"CLIENT (Code) ← Code",
                                    "IDENTITE (Raison Sociale) ← Raison sociale",
                                    "ADRESSE (Adresse) ← Adresse",
                                    "TELEPHONE (Téléphone) ← Tél",
                                    "TELEFAX (Fax) ← Fax",
                                    "REPORT (Solde initial) ← Solde initial",
                                    "DATEREPORT (Date Report) ← Date Report"};
        QCOMPARE(proposed, mapped);
        QCOMPARE(messages.texts.last(), "2 ligne(s) importée(s) dans CLIENT.");
        QCOMPARE(storedCustomers(base->exec(customersQuery)), expectedCustomers(firstCode));
        // Three rows: the two imported customers plus customer 41.
        QCOMPARE(window.grid()->model()->rowCount(), 3);
    }

    void spreadsheetsThroughTheCommand_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        const QString loaded = "2 ligne(s) importée(s) dans CLIENT, 0 refusée(s).\n";
        QTest::newRow("xls") << "xls" << QStringList() << QStringList() << 0 << loaded;
        QTest::newRow("xlsx") << "xlsx" << QStringList() << QStringList() << 0 << loaded;
        QTest::newRow("ods") << "ods" << QStringList() << QStringList() << 0 << loaded;
        // Letter codes are not numbers, so both rows are refused and the exit status is 1.
        QTest::newRow("codes of letters") << "xlsx" << QStringList{"ALFKI", "ANATR"} << QStringList() << 1
                                          << "0 ligne(s) importée(s) dans CLIENT, 2 refusée(s).\n";
        // With "--numeroter", the letter codes are ignored and the stored codes come out as 1 and
        // 2, as the last check shows.
        QTest::newRow("codes numbered") << "xlsx" << QStringList{"ALFKI", "ANATR"} << QStringList{"--numeroter"} << 0
                                        << loaded;
    }
    void spreadsheetsThroughTheCommand()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath("import.GDB");
        QVERIFY(QFile::copy(qEnvironmentVariable("FINANCE_TEMPLATE"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QString file =
            customerFile(format, dir.path(), codes.isEmpty() ? customerList() : customerList(codes[0], codes[1]));
        QProcess process;
        process.start(qEnvironmentVariable("FINANCE_ADMIN"), QStringList{"import", path, "Clients", file} + options);
        process.waitForFinished(60000);
        // Only standard output is compared, so anything written to standard error does not affect
        // this check.
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), said);
        QCOMPARE(process.exitCode(), status);
        // When rows were refused, there is nothing stored to check.
        if (status != 0)
            return;
        TDataFinance imported(QStringLiteral("imported"));
        QVERIFY(imported.connect(ConnectionSettings::forDatabase(path)));
        QCOMPARE(storedCustomers(imported.session().exec(customersQuery)), expectedCustomers(1));
    }

    void emptyingAsksFirst()
    {
        TfmImpDlgIBX window(base->module());
        window.tables()->setCurrentText("Caisses");
        // The registers entry has the single column LIBELLE.
        QCOMPARE(window.entry().columns, QStringList{"LIBELLE"});
        messages.answerWith(false);
        window.viderTable();
        QCOMPARE(messages.texts.size(), 1);
        // The question names the table and its row count, here the one row from init.
        QVERIFY2(messages.texts.first().contains("CAISSE") && messages.texts.first().contains("1 ligne"),
                 qPrintable(messages.texts.first()));
        // Answering no leaves the row in place.
        QCOMPARE(count("CAISSE"), 1);
        messages.answerWith(true);
        window.viderTable();
        QCOMPARE(count("CAISSE"), 0);
        // After emptying, the grid shows no rows as well.
        QCOMPARE(window.grid()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestImportation)
#include "tst_importation.moc"
