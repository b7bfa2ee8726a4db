/*
 * Drives the finance-admin command-line tool as a child process and checks its exit status and
 * messages. Each test builds its own database or temporary folder and closes the database before
 * running the tool. Afterwards it either reads the database again or compares its SHA-256
 * fingerprint to show nothing changed. The data-driven cases cover refused create-db, demo, report
 * and create-admin runs, and the reading of bank statements in several layouts, encodings and
 * formats, with and without a stored profile and account.
 */
#include "TestDatabase.h"
#include "TestFiles.h"
#include "Users.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The administration command's failures: each says what is wrong in French, changes
// nothing and writes nothing.
class TestAdminCommands : public QObject {
    Q_OBJECT

    static QByteArray fingerprint(const QString &path)
    {
        // An unreadable file gives an empty hash, so two unreadable reads compare equal. Otherwise
        // the hash of the whole content shows whether the database file changed.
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
    // Runs the tool named by FINANCE_ADMIN, writes input to standard input and closes it so that a
    // tool reading a password sees the end. It waits up to 60 seconds, and a hang aborts the whole
    // test run through qFatal. Both outputs are decoded as UTF-8.
    static Outcome admin(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tool runs without these two variables. The checks below then expect it to write
        // nothing about XDG_RUNTIME_DIR.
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
        // The report rows share one command line, and each adds the options that should make it
        // fail or succeed.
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
        // A period whose Du follows Au is refused, while Du equal to Au, a single day, writes the
        // report.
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
        // Each row gets a fresh database holding only customer 1, so only the rows naming other
        // codes fail.
        TestDatabase base;
        base.exec("insert into CLIENT (CLIENT, IDENTITE) values (1, 'Alpha')");
        const QString path = base.settings().databaseName();
        base.module().database().close(); // the embedded engine gives the file to one process
        // Taken after closing, so the fingerprint is of the file exactly as the tool will find it.
        const QByteArray before = fingerprint(path);
        const QString pdf = base.folder() + "/etat.pdf";
        // The anchored patterns replace only elements that are exactly DB or PDF, leaving --db and
        // --pdf as they are.
        arguments.replaceInStrings(QRegularExpression("^DB$"), path);
        arguments.replaceInStrings(QRegularExpression("^PDF$"), pdf);

        const auto [exitCode, out, err] = admin(arguments);
        QCOMPARE(exitCode, status);
        // A success message is looked for on standard output and a failure message on the error
        // output; on failure both outputs are printed.
        QVERIFY2((status == 0 ? out : err).contains(message), qPrintable(out + err));
        QVERIFY2(!err.contains("XDG_RUNTIME_DIR") && !err.contains("File exists"), qPrintable(err));
        // The PDF must exist exactly when the command succeeded, so no failure leaves a report
        // behind.
        QCOMPARE(QFile::exists(pdf), status == 0);
        // Only the non-report commands, create-db and demo here, are checked to leave the database
        // file unchanged byte for byte.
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
        // The password arrives on standard input with its newline. "  secret " is accepted and
        // later signs in as secret, a password of blanks is refused, and " admin " is expected to
        // clash with the existing ADMIN.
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
        // One administrator exists before the tool runs, so success leaves two UTILISATEUR rows
        // and any refusal still one.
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

    // A statement read without the screen: one line per movement on the output, the lines
    // set aside on the error output, and a refusal that names the option settling it.
    void releveReadsWhatBanksExport_data()
    {
        // The expected output has one line per movement: date, amount with three decimals, value
        // date when the file has one, and label, separated by semicolons.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Decimal commas, a plus sign and a blank as thousands separator are read: -450,50 gives
        // -450.500 and +1 284,000 gives 1284.000.
        QTest::newRow("signed amount") << QByteArray("Date;Libellé;Montant\n02/03/2026;PRLV LOYER;-450,50\n"
                                                     "14/03/2026;VIR RECU;+1 284,000\n")
                                       << QStringList{} << 0
                                       << "02/03/2026;-450.500;;PRLV LOYER\n14/03/2026;1284.000;;VIR RECU\n" << "";
        // A trailing Dr makes the amount negative and Cr keeps it positive. Two-digit years gain
        // their century, so 15.03.26 gives 15/03/2026.
        QTest::newRow("debit/credit marks")
            << QByteArray("Date,Description,Amount\n15.03.26,ATM FEE,0.80Dr\n16.03.26,SALARY,15.00Cr\n")
            << QStringList{} << 0 << "15/03/2026;-0.800;;ATM FEE\n16/03/2026;15.000;;SALARY\n" << "";
        QTest::newRow("lines before the captions")
            << QByteArray("Kontonummer;1234567\nZeitraum;Dezember\n\nBuchungstag;Valuta;Verwendungszweck;Betrag\n"
                          "08.12.25;09.12.25;Miete;-850,00\n15.12.25;15.12.25;Gehalt;2.300,00\n"
                          "Kontostand;;;1.450,00\n")
            << QStringList{} << 0 << "08/12/2025;-850.000;09/12/2025;Miete\n15/12/2025;2300.000;15/12/2025;Gehalt\n"
            << "Ligne 1 écartée : avant la ligne des titres\nLigne 2 écartée : avant la ligne des titres\n"
               "Ligne 7 écartée : de solde ou de total";
        // Bytes that are not valid UTF-8 are expected to be read as windows-1252, as the expected
        // labels show.
        QTest::newRow("windows-1252")
            << QByteArray("Date;Libell\xE9;Montant\n02/03/2026;Cr\xE9" "dit immobilier \x80;-450,50\n"
                          "14/03/2026;VIR;1,00\n")
            << QStringList{} << 0 << "02/03/2026;-450.500;;Crédit immobilier €\n14/03/2026;1.000;;VIR\n" << "";
        // Forcing windows-1252 on UTF-8 bytes is obeyed, so the label comes out garbled rather
        // than corrected.
        QTest::newRow("encoding forced")
            << QByteArray("Date;Description;Montant\n13/03/2026;Crédit;1,00\n")
            << QStringList{"--encodage", "windows-1252"}
            << 0 << "13/03/2026;1.000;;CrÃ©dit\n" << "";
        // Both dates have day and month at most 12, so neither order can be ruled out. Without
        // --ordre-date the file is refused and nothing is printed. With mja, 07/02/2012 is read
        // month first and gives 02/07/2012.
        const QByteArray us("Date,Description,Amount\n07/02/2012,PAYROLL,1500.00\n07/03/2012,RENT,-900.00\n");
        QTest::newRow("US dates") << us << QStringList{} << 1 << ""
                                  << "Ligne 2 : la date « 07/02/2012 » se lit jour d'abord ou mois d'abord, et aucune"
                                     " date du fichier ne permet de trancher : préciser --ordre-date jma ou"
                                     " --ordre-date mja.";
        QTest::newRow("US dates ordered") << us << QStringList{"--ordre-date", "mja"} << 0
                                          << "02/07/2012;1500.000;;PAYROLL\n03/07/2012;-900.000;;RENT\n" << "";
        // One unreadable movement fails the command with status 1, yet the readable movements are
        // still printed.
        QTest::newRow("an unreadable movement")
            << QByteArray("Date;Libellé;Montant\n13/03/2026;VIR;1,00\n14/03/2026;FRAIS;douze\n") << QStringList{}
            << 1 << "13/03/2026;1.000;;VIR\n"
            << "Mouvement(s) illisible(s) : ligne 3 (« douze » n'est pas un montant (colonne « Montant »)). Un autre"
               " profil (--profil NOM)";
        // A file without a caption line can only be read by naming a profile.
        QTest::newRow("no captions") << QByteArray("13/03/2026;VIR;1,00\n") << QStringList{} << 1 << ""
                                     << "donner le profil de la banque avec --profil NOM";
        // OFX and CAMT.053 statements are read without any profile. The OFX posting date and the
        // CAMT booking date give the date, and a CRDT indicator leaves the amount positive.
        QTest::newRow("OFX")
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                          "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1"
                          "<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>2"
                          "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20260301<DTEND>20260331<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260305<TRNAMT>-250.00<FITID>1"
                          "<NAME>CHEQUE</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n")
            << QStringList{} << 0 << "05/03/2026;-250.000;;CHEQUE\n" << "";
        QTest::newRow("CAMT.053")
            << QByteArray("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                          "<BkToCstmrStmt><Stmt><Ntry><Amt Ccy=\"EUR\">12.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                          "<BookgDt><Dt>2026-03-05</Dt></BookgDt><AddtlNtryInf>REMISE</AddtlNtryInf></Ntry>"
                          "</Stmt></BkToCstmrStmt></Document>\n")
            << QStringList{} << 0 << "05/03/2026;12.000;;REMISE\n" << "";
        // Naming a profile needs a database to look it up in.
        QTest::newRow("profile without database") << us << QStringList{"--profil", "BIAT"} << 1 << ""
                                                  << "--profil demande --db CHEMIN";
    }
    void releveReadsWhatBanksExport()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir folder;
        const auto [exitCode, output, error] =
            admin(QStringList{"releve", TestFiles::write(folder, "releve", content)} + options);
        QCOMPARE(exitCode, status);
        QCOMPARE(output, out);
        // err is checked with contains, so the rows expecting an empty error check only the status
        // and the output.
        QVERIFY2(error.contains(err), qPrintable(error));
    }

    // With an account and a profile, the tool prints the movements and then, for each line, either
    // the proposed operation or the absence of one. It writes no value date and adds no profile.
    void releveWithAnAccountProposesAndWritesNothing()
    {
        TestDatabase base;
        base.exec("insert into COMPTE_BANCAIRE (CODE_COMPTE, BANQUE, NUMERO_COMPTE) values ('BIAT', 'BIAT', '08 006')");
        base.exec("insert into VERSEMENT (LG, CODE_COMPTE, LIBBELLE_OPERATION, MONTANT, DATE_VERSEMENT)"
                  " values (1, 'BIAT', 'Espèces', 500, '2026-03-02')");
        // The bank's profile, as the screen kept it: captions on line 2, month first.
        base.exec("insert into RELEVE_PROFIL (NOM, SIGNATURE, LIGNE_TITRES, ORDRE_DATE, COL_DATE, COL_LIBELLE,"
                  " COL_MONTANT, COL_SENS, COL_DEBIT, COL_CREDIT, COL_VALEUR, COL_REFERENCE)"
                  " values ('BIAT', 'jour;texte;somme', 1, 'mja', 0, 1, 2, -1, -1, -1, -1, -1)");
        const QString path = base.settings().databaseName();
        base.module().database().close();
        QTemporaryDir folder;
        const QString statement = TestFiles::write(
            folder, "releve.csv", "BIAT 08 006\nJour;Texte;Somme\n03/02/2026;VERSEMENT;500,000\n03/04/2026;FRAIS;-7,000\n");
        const auto [exitCode, out, err] = admin({"releve", statement, "--db", path, "--compte", "BIAT", "--profil", "BIAT"});
        QCOMPARE(exitCode, 0);
        QCOMPARE(out, QStringLiteral("02/03/2026;500.000;;VERSEMENT\n04/03/2026;-7.000;;FRAIS\n"
                                     "Ligne 3 : proposée : 02/03/2026  Espèces  500.000\n"
                                     "Ligne 4 : aucune opération du compte\n"));
        QCOMPARE(err, QStringLiteral("Ligne 1 écartée : avant la ligne des titres\n"));
        // Recognised by its captions without being named; a name no profile has is refused.
        QCOMPARE(admin({"releve", statement, "--db", path}).out.count('\n'), 2);
        QVERIFY(admin({"releve", statement, "--db", path, "--profil", "STB"})
                    .err.contains("Aucun profil de relevé ne s'appelle « STB »."));
        // Reconnects after the tool has exited to check that no value date was set and that there
        // is still only one profile.
        TDataFinance finance(QStringLiteral("after releve"));
        QVERIFY(finance.connect(base.settings()));
        QVERIFY(finance.session().scalar("select DATE_VALEUR from VERSEMENT").isNull());
        QCOMPARE(finance.session().scalar("select count(*) from RELEVE_PROFIL").toInt(), 1);
    }
};

// Runs the tests without a GUI application; the tool under test is a separate process.
QTEST_GUILESS_MAIN(TestAdminCommands)
#include "tst_admincommands.moc"
