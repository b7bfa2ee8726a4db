/*
 * Tests how connection settings are read from CheminBase.ini, how lost-connection errors are
 * recognised and worded, what a missing or locked database reports, and what happens when
 * TDataFinance first connects to a database with an older structure. The upgrade tests create a
 * current database, close TestDatabase's own connection, and reshape the file with
 * FirebirdAdmin::execute so it looks older. A new TDataFinance then connects, and the tests check
 * the restored structure and the recomputed figures. run starts external programs: the admin tool
 * named by FINANCE_ADMIN, and the peer helper next to the test binary. The two-workstation test is
 * skipped unless FINANCE_SERVER_DIR is set.
 */
#include "ConnectionFailure.h"
#include "ConnectionSettings.h"
#include "FirebirdAdmin.h"
#include "PasswordHash.h"
#include "Schema.h"
#include "TestDatabase.h"
#include "Users.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Where the database is found, how a failed connection reads to the user, and what
// two workstations see of each other.
class TestConnection : public QObject {
    Q_OBJECT

    // Runs a program and returns its standard output and error together.
    static std::pair<int, QString> run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        // Standard error is merged into the output, so messages the program prints on either
        // channel reach the checks.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.write(input);
        // Closing the write channel sends end-of-input, so a program reading the password from
        // standard input does not wait for more.
        process.closeWriteChannel();
        // Waits up to 60 seconds; the exit code and output are then read whatever the outcome.
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // The peer program is found relative to the test executable's folder, not the working
    // directory.
    static QString peer() { return QCoreApplication::applicationDirPath() + "/../support/peer"; }

private slots:
    // No password comes from a workstation's file, nor from the program: a local file is
    // opened as its owner, a server's account comes from the sign-in. The commercial
    // database's account is that program's, in a section of its own.
    void configuration_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("gestionPassword");
        // Expected whenever the file, the section or the key is missing: a placeholder folder
        // followed by "/finance.GDB".
        const QString fallback = QStringLiteral("Vérifier le chemin de la base!/finance.GDB");
        QTest::newRow("no file") << QByteArray() << fallback << false << "";
        QTest::newRow("no section") << QByteArray("[Autre]\nRep=/data\n") << fallback << false << "";
        QTest::newRow("no key") << QByteArray("[CheminBase]\nAutre=/data\n") << fallback << false << "";
        QTest::newRow("folder") << QByteArray("[CheminBase]\nRep=/srv/finance\n") << "/srv/finance/finance.GDB"
                                << false << "";
        // The folder is joined with "/" as it stands, so a trailing separator yields "//".
        QTest::newRow("trailing separator doubles")
            << QByteArray("[CheminBase]\nRep=/srv/finance/\n") << "/srv/finance//finance.GDB" << false << "";
        // An empty but present key does not fall back: the empty folder gives "/finance.GDB".
        QTest::newRow("empty folder") << QByteArray("[CheminBase]\nRep=\n") << "/finance.GDB" << false << "";
        // A "host:" prefix is what marks the database as being on a server.
        QTest::newRow("server folder") << QByteArray("[CheminBase]\nRep=compta:/srv/finance\n")
                                       << "compta:/srv/finance/finance.GDB" << true << "";
        QTest::newRow("comma in folder") << QByteArray("[CheminBase]\nRep=/srv/a,b\n") << "/srv/a,b/finance.GDB"
                                         << false << "";
        // User and Password under CheminBase are ignored; the checks below expect SYSDBA with an
        // empty password in every row.
        QTest::newRow("former credentials ignored")
            << QByteArray("[CheminBase]\nRep=/srv\nUser=compta\nPassword=s3cret\n") << "/srv/finance.GDB" << false
            << "";
        // Only the [Gestion] section supplies a password, and only gestionFromConfiguration reads
        // it.
        QTest::newRow("commercial database's account")
            << QByteArray("[CheminBase]\nRep=/srv\n[Gestion]\nUser=gc\nPassword=g3st\n") << "/srv/finance.GDB" << false
            << "g3st";
    }

    void configuration()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, database);
        QFETCH(bool, onServer);
        QFETCH(QString, gestionPassword);
        QTemporaryDir dir;
        // The ini is written to the parent of "work", and the expected databases hold only if
        // configurationPath("work") resolves to that parent's file.
        QVERIFY(QDir(dir.path()).mkdir("work"));
        // A null QByteArray is the "no file" row; an empty but non-null one would still create the
        // file.
        if (!ini.isNull()) {
            QFile file(dir.filePath("CheminBase.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        const QString path = ConnectionSettings::configurationPath(dir.filePath("work"));
        const ConnectionSettings settings = ConnectionSettings::fromConfiguration(path);
        QCOMPARE(settings.databaseName(), database);
        QCOMPARE(settings.onServer(), onServer);
        QCOMPARE(settings.user, QStringLiteral("SYSDBA"));
        QCOMPARE(settings.password, QString());
        QCOMPARE(ConnectionSettings::gestionFromConfiguration(path).password, gestionPassword);
    }

    // The engine's texts that mean the connection is gone, and what the clerk reads.
    void lostConnection_data()
    {
        QTest::addColumn<QString>("clientText");
        QTest::addColumn<bool>("lost");
        // Network read and write failures, an unreachable host, a dropped attachment, a shut-down
        // database and I/O errors all count as loss. Key violations, lock conflicts and SQL errors
        // do not.
        QTest::newRow("network read") << "Error reading data from the connection." << true;
        QTest::newRow("network write") << "Error writing data to the connection." << true;
        QTest::newRow("server gone") << "Unable to complete network request to host \"db\"." << true;
        QTest::newRow("attachment dropped") << "connection shutdown" << true;
        QTest::newRow("database shut down") << "database /srv/finance.GDB shutdown" << true;
        QTest::newRow("disk full") << "I/O error during \"write\" operation for file \"/srv/finance.GDB\"" << true;
        QTest::newRow("duplicate key") << "violation of PRIMARY or UNIQUE KEY constraint \"PK_CLIENT\"" << false;
        QTest::newRow("lock conflict") << "lock conflict on no wait transaction" << false;
        QTest::newRow("unknown column") << "Dynamic SQL Error SQL error code = -206 Column unknown" << false;
    }

    void lostConnection()
    {
        QFETCH(QString, clientText);
        QFETCH(bool, lost);
        QCOMPARE(ConnectionFailure::isLoss(clientText), lost);
    }

    void lostConnectionMessage_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("moment");
        QTest::addColumn<QString>("says");
        using M = ConnectionFailure::Moment;
        // The prefixes "compta:" and "compta/3051:" (with a port) both get the server wording,
        // while a plain path gets the file wording; Moment decides whether the work is said to be
        // saved or not.
        QTest::newRow("server, reading") << "compta:/srv/finance.GDB" << int(M::Reading) << "le serveur a été arrêté";
        QTest::newRow("server, unsaved") << "compta/3051:/srv/finance.GDB" << int(M::Unsaved)
                                         << "n'a pas été enregistrée";
        QTest::newRow("file, saved") << "/srv/finance.GDB" << int(M::Saved) << "a bien été enregistrée";
        QTest::newRow("file, reading") << "/srv/finance.GDB" << int(M::Reading) << "son fichier a été déplacé";
    }

    void lostConnectionMessage()
    {
        QFETCH(QString, database);
        QFETCH(int, moment);
        QFETCH(QString, says);
        // Every lost-connection message must name the « Reconnecter » action and be recognised by
        // isLostMessage. A message built by explain for a refused connection must not be
        // recognised.
        const QString text = ConnectionFailure::lost(ConnectionFailure::Moment(moment), database);
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY(text.contains("« Reconnecter »"));
        QVERIFY(ConnectionFailure::isLostMessage(text));
        QVERIFY(!ConnectionFailure::isLostMessage(ConnectionFailure::explain("Connection refused", database)));
    }

    void missingConfigurationNamesTheDefault()
    {
        QTemporaryDir dir;
        // The configuration file does not exist in the empty folder, so the fallback path is used
        // and must appear in the error.
        TDataFinance finance(QStringLiteral("missing"));
        QVERIFY(!finance.connect(ConnectionSettings::fromConfiguration(dir.filePath("CheminBase.ini"))));
        QVERIFY(!finance.isConnected());
        QVERIFY2(finance.lastError().contains("Vérifier le chemin de la base!/finance.GDB"), qPrintable(finance.lastError()));
        QVERIFY(!finance.lastError().contains("bluepiano"));
    }

    void missingDatabaseSaysWhatToCheck()
    {
        QTemporaryDir dir;
        TDataFinance finance(QStringLiteral("absent"));
        // A database file that does not exist must be reported as "introuvable".
        QVERIFY(!finance.connect(ConnectionSettings::forDatabase(dir.filePath("absent/finance.GDB"))));
        QVERIFY2(finance.lastError().contains("introuvable"), qPrintable(finance.lastError()));
    }

    // The embedded engine gives one process the file: a second one is told plainly.
    void lockedDatabaseSaysSo()
    {
        // base keeps the embedded file open, so the admin tool, started as a second process on the
        // same file, must fail with status 1 and point the user to a server.
        TestDatabase base;
        const auto [status, output] =
            run(qEnvironmentVariable("FINANCE_ADMIN"),
                {"create-admin", base.settings().databaseName(), "AD", "ADMINISTRATEUR"}, "secret\n");
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("déjà ouverte par un autre programme"), qPrintable(output));
        QVERIFY2(output.contains("serveur"), qPrintable(output));
    }

    // A database written by an older program holds clear passwords in ten characters:
    // it is widened when first opened, and a password that matches is then hashed.
    void olderDatabaseIsUpgraded()
    {
        TestDatabase base;
        // The test's own connection is closed first, so FirebirdAdmin can alter the file.
        base.module().database().close();
        // Recreates UTILISATEUR as an older program had it, with a clear password in a
        // 10-character column.
        FirebirdAdmin::execute(base.settings(),
                               {"DROP TABLE UTILISATEUR",
                                "CREATE TABLE UTILISATEUR (MATRICULE CHAR(2) NOT NULL PRIMARY KEY, IDENTITE CHAR(40), "
                                "MOTPASSE CHAR(10))",
                                "INSERT INTO UTILISATEUR VALUES ('01', 'ALI', 'secret')"});
        TDataFinance finance(QStringLiteral("upgraded"));
        QVERIFY2(finance.connect(base.settings()), qPrintable(finance.lastError()));
        // After connecting, MOTPASSE must have been widened to 128 characters.
        QCOMPARE(finance.session()
                     .scalar("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f "
                             "on f.rdb$field_name = r.rdb$field_source "
                             "where r.rdb$relation_name = 'UTILISATEUR' and r.rdb$field_name = 'MOTPASSE'")
                     .toInt(),
                 128);
        // A wrong password is refused. The clear-text match then accepts "ali"/"SECRET" against
        // 'ALI'/'secret', so both the name and the clear password compare case-insensitively here.
        QVERIFY(!Users::signIn(finance, "ALI", "faux"));
        QVERIFY(Users::signIn(finance, "ali", "SECRET"));
        // After the first successful sign-in, the stored value must be a hash that no longer
        // contains the clear password, and signing in must still work against that hash.
        const QString stored = finance.session().scalar("select MOTPASSE from UTILISATEUR").toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains("secret", Qt::CaseInsensitive));
        QVERIFY(Users::signIn(finance, "ALI", "secret"));
    }

    // The line rules of a database made before payments' figures moved by difference: each
    // line's write summed its payment's lines again.
    static QStringList summedAtEveryLine()
    {
        // %1 is the payment table and %2 its line amount column; the customers' column is spelt
        // MOTANT as it stands. Each call recomputes both totals over all of the payment's lines.
        const char *summed = "CREATE PROCEDURE TOTALISER_%1 (ANREGLEMENT INTEGER) AS BEGIN UPDATE %1 R SET "
                             "TOTALREG = (SELECT SUM(D.%2) FROM %1DETAIL D WHERE D.NREGLEMENT = :ANREGLEMENT), "
                             "TOTALREMISE = (SELECT SUM(D.REMISE) FROM %1DETAIL D WHERE D.NREGLEMENT = :ANREGLEMENT) "
                             "WHERE R.NREGLEMENT = :ANREGLEMENT; END";
        // The older trigger called the summing procedure after every insert, update or delete of a
        // line, using NEW or OLD according to the event.
        const char *older = "CREATE OR ALTER TRIGGER %1DETAIL_TOTAUX FOR %1DETAIL AFTER INSERT OR UPDATE OR DELETE AS "
                            "BEGIN IF (INSERTING OR UPDATING) THEN EXECUTE PROCEDURE TOTALISER_%1(NEW.NREGLEMENT); "
                            "IF (DELETING) THEN EXECUTE PROCEDURE TOTALISER_%1(OLD.NREGLEMENT); END";
        // The older procedures and trigger are added, and the newer per-difference trigger and
        // procedures are dropped.
        return beforeTheJournal() + QStringList{QString(summed).arg("CLIENTREG", "MOTANT"),
                QString(summed).arg("FRSREG", "MONTANT"),
                QString(older).arg("CLIENTREG"),
                QString(older).arg("FRSREG"),
                "DROP TRIGGER CLIENTREGIMPAYE_ENCOURS",
                "DROP PROCEDURE PORTER_CLIENTREG",
                "DROP PROCEDURE PORTER_FRSREG",
                "DROP PROCEDURE LIGNE_CLIENTREG",
                "DROP PROCEDURE LIGNE_FRSREG",
                "DROP PROCEDURE REGULARISER_CLIENTREG"};
    }

    // A database made before the balances were kept per payment (its totals summed again at
    // each line), before line numbers were unique, before parties were found by an upper-case
    // name, before cancellations kept their cheque's state, before regularisations were dated,
    // before refused sign-ins were recorded, before parties had a payment term and before a
    // leaf was found by its account and number, with a payment in it: the missing structure
    // is made when it is first opened, and the figures computed.
    void olderStructureIsUpgraded()
    {
        TestDatabase base;
        // Opening balance 100, inserted while the structure is still current.
        base.exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (1, 'Dar d''Or', 100)");
        base.module().database().close();
        // Drops the balance procedures, movement tables, newer indexes, columns, the
        // refused-sign-in table and its generator, then recreates the line index as non-unique. It
        // also inserts a payment line of 30 with a discount of 5 while the older rules are in
        // place.
        FirebirdAdmin::execute(
            base.settings(),
            summedAtEveryLine() + QStringList{
             "DROP PROCEDURE SOLDES_CLIENT", "DROP PROCEDURE SOLDES_FOURNIS", "DROP PROCEDURE MOUVEMENTS_CLIENTREG",
             "DROP PROCEDURE MOUVEMENTS_FRSREG", "DROP TABLE CLIENTREGMVT", "DROP TABLE FRSREGMVT",
             "DROP INDEX IX_CLIENTREGDETAIL_LG",
             "CREATE DESCENDING INDEX IX_CLIENTREGDETAIL_LG ON CLIENTREGDETAIL (LG)",
             "DROP INDEX IX_CLIENT_IDENTITE_MAJ", "ALTER TABLE CHEQUE_ANNULER DROP ETAT_PRECEDENT",
             "DROP INDEX IX_CLIENTREGDETAIL_REGIMPAYE", "DROP INDEX IX_FRSREGDETAIL_REGIMPAYE",
             "DROP TABLE CONNEXION_ECHOUEE", "DROP GENERATOR GEN_CONNEXION_ECHOUEE",
             "ALTER TABLE CLIENT DROP DELAIPAIEMENT", "ALTER TABLE FOURNIS DROP DELAIPAIEMENT",
             "ALTER TABLE SOCIETE DROP DELAIPAIEMENT", "DROP INDEX IX_CHEQUE_COMPTE",
             "INSERT INTO CLIENTREG (NREGLEMENT, CLIENT, DATELE) VALUES (1, 1, '2026-03-01')",
             "INSERT INTO CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) VALUES (1, 1, 'Espèce', 30, 5)"});

        TDataFinance finance(QStringLiteral("upgraded structure"));
        QVERIFY2(finance.connect(base.settings()), qPrintable(finance.lastError()));
        // The upgrade must also leave no error text behind.
        QVERIFY2(finance.lastError().isEmpty(), qPrintable(finance.lastError()));
        Session &session = finance.session();
        // 100 − 30 − 5
        QCOMPARE_MONEY(session.scalar("select SOLDE from SOLDES_CLIENT('2026-12-31')").toDouble(), 65);
        // The line index, recreated as non-unique above, must be unique after the upgrade.
        QCOMPARE(session
                     .scalar("select count(*) from rdb$indices where rdb$unique_flag = 1 "
                             "and rdb$index_name = 'IX_CLIENTREGDETAIL_LG'")
                     .toInt(),
                 1);
        QCOMPARE(session
                     .scalar("select count(*) from rdb$indices"
                             " where rdb$index_name in ('IX_CLIENT_IDENTITE_MAJ', 'IX_CHEQUE_COMPTE')")
                     .toInt(),
                 2);
        QCOMPARE(session
                     .scalar("select count(*) from rdb$relation_fields where rdb$relation_name = 'CHEQUE_ANNULER' "
                             "and rdb$field_name = 'ETAT_PRECEDENT'")
                     .toInt(),
                 1);
        QCOMPARE(session.scalar("select count(*) from CONNEXION_ECHOUEE").toInt(), 0);
        QCOMPARE(session
                     .scalar("select count(*) from rdb$relation_fields where rdb$field_name = 'DELAIPAIEMENT' "
                             "and rdb$relation_name in ('CLIENT', 'FOURNIS', 'SOCIETE')")
                     .toInt(),
                 3);
        // The generator is recreated from its start, so its first increment returns 1.
        QCOMPARE(session.scalar("select gen_id(GEN_CONNEXION_ECHOUEE, 1) from rdb$database").toInt(), 1);
        // Kept from then on by the write rules.
        session.exec(
            "insert into CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE) values (1, 2, 'Espèce', 15, 0)");
        // 65 − 15 = 50, and TOTALREG becomes 30 + 15 = 45, so the new line updates the figures
        // with no summing procedure left.
        QCOMPARE_MONEY(session.scalar("select SOLDE from SOLDES_CLIENT('2026-12-31')").toDouble(), 50);
        QCOMPARE_MONEY(session.scalar("select TOTALREG from CLIENTREG where NREGLEMENT = 1").toDouble(), 45);
        QCOMPARE(session.scalar("select count(*) from rdb$procedures where rdb$procedure_name starting 'TOTALISER'")
                     .toInt(),
                 0);
        // And journalled from then on.
        QCOMPARE(session.scalar("select count(*) from JOURNAL where NOMTABLE = 'CLIENTREGDETAIL'").toInt(), 1);
    }

    // A database made before cheques kept their deposit's dates, with a cheque deposited
    // on 10 March and credited on the 20th: the dates are read from its deposit when it is
    // first opened, and the balances follow them.
    void olderDepositsGiveTheirDates()
    {
        TestDatabase base;
        base.exec("insert into CLIENT (CLIENT, IDENTITE, REPORT) values (1, 'Dar d''Or', 0)");
        base.module().database().close();
        // Removes the triggers, procedure, indexes and date columns that carry deposit dates. It
        // replaces the balance procedures with empty bodies and SITUATIONCLIENT with a version
        // over a view of opening balances only. It then inserts a 900 cheque due 15 April,
        // deposited on 10 March to BQ1 with a value date of 20 March.
        FirebirdAdmin::execute(
            base.settings(),
            summedAtEveryLine() + QStringList{"DROP TRIGGER CLIENTREGDETAIL_PIECE", "DROP TRIGGER VERSEMENTCHEQUEDETAIL_PIECE",
             "DROP TRIGGER VERSEMENTEFFETDETAIL_PIECE", "DROP TRIGGER VERSEMENTCHEQUE_PIECES",
             "DROP TRIGGER VERSEMENTEFFET_PIECES", "DROP PROCEDURE RELIRE_PIECE",
             "DROP INDEX IX_VCHEQUEDETAIL_REGLEMENT", "DROP INDEX IX_VEFFETDETAIL_REGLEMENT",
             "CREATE OR ALTER PROCEDURE SOLDES_CLIENT (ADATE DATE) RETURNS (CLIENT INTEGER, DEBIT DOUBLE PRECISION, "
             "CREDIT DOUBLE PRECISION, SOLDE DOUBLE PRECISION, ENCOURS DOUBLE PRECISION, NECHU DOUBLE PRECISION, "
             "RESTE DOUBLE PRECISION) AS BEGIN END",
             "CREATE OR ALTER PROCEDURE MOUVEMENTS_CLIENTREG (ANREGLEMENT INTEGER) AS BEGIN END",
             "CREATE OR ALTER PROCEDURE SITUATIONCLIENT (ACLIENT INTEGER, ADATE DATE) "
             "RETURNS (VSOLDE DOUBLE PRECISION, VENCOURS DOUBLE PRECISION, VECHEANCE DOUBLE PRECISION) AS BEGIN "
             "SELECT SUM(DEBIT - CREDIT), SUM(ENCOURS), SUM(ECHEANCE) FROM SITUATION_CLIENT WHERE CLIENT = :ACLIENT "
             "INTO :VSOLDE, :VENCOURS, :VECHEANCE; SUSPEND; END",
             "CREATE OR ALTER VIEW SITUATION_CLIENT (CLIENT, TYPEE, NUMERO, DATEE, DATEEECHE, PIECE, DEBIT, CREDIT, "
             "ENCOURS, ECHEANCE) AS SELECT CLIENT, 3, 0, DATEREPORT, DATEREPORT, IDENTITE, REPORT, 0, 0, 0 FROM CLIENT",
             "ALTER TABLE CLIENTREGDETAIL DROP DATEVERSEMENT, DROP DATEDENOUEMENT",
             "ALTER TABLE CLIENTREGMVT DROP DERNIERVERSEMENT",
             "INSERT INTO CLIENTREG (NREGLEMENT, CLIENT, DATELE) VALUES (1, 1, '2026-03-01')",
             "INSERT INTO CLIENTREGDETAIL (NREGLEMENT, LG, NATURE, MOTANT, REMISE, ECHEANCE, ETATPIECE) "
             "VALUES (1, 1, 'Chèque', 900, 0, '2026-04-15', 'Versé')",
             "INSERT INTO VERSEMENTCHEQUE (LG, CODECOMPTE, DATEJOURNE) VALUES (1, 'BQ1', '2026-03-10')",
             "INSERT INTO VERSEMENTCHEQUEDETAIL (LGVERSEMENT, LG, MONTANT, LGREGLEMENT, DATEVALEUR) "
             "VALUES (1, 1, 900, 1, '2026-03-20')"});

        TDataFinance finance(QStringLiteral("upgraded dates"));
        QVERIFY2(finance.connect(base.settings()), qPrintable(finance.lastError()));
        QVERIFY2(finance.lastError().isEmpty(), qPrintable(finance.lastError()));
        Session &session = finance.session();
        // In the portfolio on 5 March, at the bank on the 15th, paid from the 20th.
        const QList<std::tuple<const char *, double, double>> held{
            {"2026-03-05", 900, 900}, {"2026-03-15", 0, 900}, {"2026-03-25", 0, 0}};
        // With no invoice, SOLDE is −900 at every date. RESTE − SOLDE is what is still held, 900
        // before the 10 March deposit and 0 after. NECHU is what is not yet credited, 900 until
        // the 20th and 0 after. SITUATIONCLIENT must agree, which shows it was rebuilt as well.
        for (const auto &[date, portefeuille, echeance] : held) {
            // The date is passed as text and converted by the database.
            QSqlQuery q = session.exec("select SOLDE, NECHU, RESTE from SOLDES_CLIENT(?)", {QString(date)});
            QVERIFY(q.next());
            QCOMPARE_MONEY(q.value(0).toDouble(), -900);
            QCOMPARE_MONEY(q.value(1).toDouble(), echeance);
            QCOMPARE_MONEY(q.value(2).toDouble() - q.value(0).toDouble(), portefeuille);
            QCOMPARE_MONEY(session.scalar("select VECHEANCE from SITUATIONCLIENT(1, ?)", {QString(date)}).toDouble(),
                           echeance);
        }
    }

    // Two workstations on the database server see what the other committed.
    void serverWorkstationsSeeEachOther()
    {
        const QString folder = qEnvironmentVariable("FINANCE_SERVER_DIR");
        // Without a server folder the test is skipped rather than failed.
        if (folder.isEmpty())
            QSKIP("FINANCE_SERVER_DIR names no server folder");
        // The process id in the file name keeps concurrent runs from sharing a database.
        const QString name = QStringLiteral("localhost:%1/connection-%2.fdb").arg(folder).arg(QCoreApplication::applicationPid());
        Schema::createDatabase(ConnectionSettings::forDatabase(name));

        TDataFinance first(QStringLiteral("first"));
        QVERIFY2(first.connect(ConnectionSettings::forDatabase(name)), qPrintable(first.lastError()));
        QSqlQuery query(first.database());
        // The first workstation inserts party 1 on its own connection.
        QVERIFY(query.exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Dar d''Or')"));

        // The peer gets the database name, then the statements to run; its output must list both
        // parties, one per line, so it sees the first workstation's row.
        const auto [status, output] = run(peer(), {name, "insert into CLIENT (CLIENT, IDENTITE) values (2, 'Sotudis')",
                                                   "select IDENTITE from CLIENT order by CLIENT"});
        QCOMPARE(status, 0);
        QCOMPARE(output, QStringLiteral("Dar d'Or\nSotudis\n"));

        // The first workstation must then read the row the peer inserted.
        QVERIFY(query.exec("select IDENTITE from CLIENT where CLIENT = 2"));
        QVERIFY(query.next());
        // Trimmed, so trailing spaces in the stored value do not affect the comparison.
        QCOMPARE(query.value(0).toString().trimmed(), QStringLiteral("Sotudis"));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
