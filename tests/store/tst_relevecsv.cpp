/*
 * Checks the CSV side of statement import: CsvFile::parse turns bytes into rows and reports the
 * encoding it used, TexteBancaire reads single amounts, single dates and the date order of a
 * column, and ReleveCsv proposes a profile from the rows and then reads the movements with it. The
 * helper lu runs that chain in order (parse, propose, override the date order, lire) and flattens
 * the result into strings, kept lines first and then set-aside lines. Data-driven slots pair each
 * input with its expected output. The last two slots check the exceptions the reading throws.
 */
#include "CsvFile.h"
#include "ReleveCsv.h"
#include "StoreError.h"
#include "TexteBancaire.h"

#include <QTest>

// Banks' CSV exports as they come: their encoding, delimiter, account details above the
// captions, signed amounts, debit/credit marks, dates of every country, and the lines
// that hold no movement.
using TexteBancaire::OrdreDate;
using TextEncoding::Encodage;

// Registers std::optional<double> with the meta-type system so addColumn and QFETCH can carry an
// expected amount, with std::nullopt for a text that must be refused.
Q_DECLARE_METATYPE(std::optional<double>)

class TestReleveCsv : public QObject {
    Q_OBJECT

    // The lines read and those set aside, as the command prints them.
    static QStringList lu(const QByteArray &content, OrdreDate ordre = OrdreDate::Inconnu)
    {
        const CsvFile file = CsvFile::parse(content);
        ReleveCsv::Profil profil = ReleveCsv::propose(file.rows);
        // The proposed order is overwritten on every call, so with the default Inconnu the reader
        // has to settle the order from the dates themselves; aUsFileAsksItsDateOrder relies on
        // this to get OrdreIndecis.
        profil.ordre = ordre;
        const ReleveBancaire::Lecture lecture = ReleveCsv::lire(file, profil);
        QStringList out;
        for (const auto &l : lecture.lignes)
            out << l.texte();
        // Set-aside lines are appended after every kept line whatever their place in the file, so
        // each expected list ends with them, in rising line order.
        for (const auto &e : lecture.ecartees)
            out << QStringLiteral("%1 %2%3").arg(e.ligne).arg(e.raison, e.mouvement ? " !" : "");
        return out;
    }

private slots:
    void encodingIsFoundFromTheBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("forced"); // -1 none
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("found");
        QTest::newRow("utf-8") << QByteArray("Frédérique;1\n") << -1 << "Frédérique" << int(Encodage::Utf8);
        QTest::newRow("utf-8 with its mark")
            << QByteArray("\xEF\xBB\xBF" "Frédérique;1\n") << -1 << "Frédérique" << int(Encodage::Utf8);
        QTest::newRow("spreadsheet's semicolon csv")
            << QByteArray("Fr\xE9" "d\xE9rique;1\n") << -1 << "Frédérique" << int(Encodage::Windows1252);
        // Bytes that Latin-1 maps to control codes must come out as the printed signs of the
        // expected name, which the Windows-1252 fallback gives.
        QTest::newRow("what Latin-1 lacks")
            << QByteArray("\x80 \x8C" "uvre l\x92" "an;1\n") << -1 << "€ Œuvre l’an" << int(Encodage::Windows1252);
        // A forced encoding overrides detection: the UTF-8 bytes are decoded in the forced one,
        // giving the garbled name expected here, and file.encodage reports the forced value.
        QTest::newRow("forced by the user")
            << QByteArray("Fr\xC3\xA9" "d\xC3\xA9rique;1\n") << int(Encodage::Windows1252) << "FrÃ©dÃ©rique"
            << int(Encodage::Windows1252);
    }
    void encodingIsFoundFromTheBytes()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, forced);
        QFETCH(QString, name);
        QFETCH(int, found);
        const CsvFile file = CsvFile::parse(content, forced < 0 ? std::nullopt
                                                                : std::optional<Encodage>(Encodage(forced)));
        // Only the first field of the first row is compared, so the trailing ";1" also checks that
        // the delimiter split the line.
        QCOMPARE(file.rows.front().front(), name);
        QCOMPARE(int(file.encodage), found);
    }

    void amountsAsBanksWriteThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("amount");
        // Each case pairs a text with its expected value. Either comma or point can be the decimal
        // mark; dot, space, no-break and narrow no-break spaces group thousands; Dr, parentheses
        // and a trailing minus make a value negative. "1.234.567" has two points and so no
        // decimals, giving 1234567. "12,3456" is expected as 12.346, so the value is rounded to
        // three places. "(12", "12-5" and the empty text are refused.
        const std::pair<const char *, std::optional<double>> cases[] = {
            {"-45,50", -45.5},        {"+3500,00", 3500},       {"1.234,56", 1234.56},     {"1 234,56", 1234.56},
            {"1\u00A0234,560", 1234.56}, {"1\u202F234,5", 1234.5}, {"1,234.56", 1234.56},  {"1.234.567", 1234567},
            {"0.80Dr", -0.8},         {"15.00Cr", 15},          {"15.00 CR", 15},          {"($52.00)", -52},
            {"45,50-", -45.5},        {"EUR -12,30", -12.3},    {"-12,30 €", -12.3},       {"1 284,000 TND", 1284},
            {"$1,000.00", 1000},      {"12,3456", 12.346},      {"cinq cents", std::nullopt}, {"(12", std::nullopt},
            {"", std::nullopt},       {"12-5", std::nullopt},
        };
        for (const auto &[text, amount] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << amount;
    }
    void amountsAsBanksWriteThem()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(TexteBancaire::montant(text), amount);
    }

    void datesOfEveryCountry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ordre");
        QTest::addColumn<QDate>("date");
        // The order goes through an int data column and is cast back to OrdreDate in the test.
        const int jma = int(OrdreDate::JourMoisAnnee), mja = int(OrdreDate::MoisJourAnnee),
                  unknown = int(OrdreDate::Inconnu);
        QTest::newRow("dd/MM/yyyy") << "31/12/2025" << jma << QDate(2025, 12, 31);
        QTest::newRow("dd.MM.yyyy") << "08.12.2025" << jma << QDate(2025, 12, 8);
        // A two-digit year is read in the current century: 25 gives 2025.
        QTest::newRow("dd/MM/yy") << "08/12/25" << jma << QDate(2025, 12, 8);
        QTest::newRow("dd.MM.yy") << "08.12.25" << jma << QDate(2025, 12, 8);
        QTest::newRow("US") << "07/02/2012" << mja << QDate(2012, 7, 2);
        // With the order unknown, a date whose first two numbers could each be a month is refused
        // with a null QDate rather than guessed. The next row shows a first number above 12
        // settling it as the day.
        QTest::newRow("US unknown") << "07/02/2012" << unknown << QDate();
        QTest::newRow("day above 12 unknown") << "13/02/2012" << unknown << QDate(2012, 2, 13);
        // Year-first forms, ISO or compact, need no order and are read the same whatever order is
        // passed.
        QTest::newRow("ISO") << "2025-12-08" << unknown << QDate(2025, 12, 8);
        QTest::newRow("ISO with a time") << "2025-12-08T10:15:00" << mja << QDate(2025, 12, 8);
        QTest::newRow("ISO with a blank time") << "2025-12-08 10:15" << jma << QDate(2025, 12, 8);
        QTest::newRow("compact") << "20251208" << unknown << QDate(2025, 12, 8);
        QTest::newRow("English month") << "31 Dec 2023" << unknown << QDate(2023, 12, 31);
        QTest::newRow("French month") << "3 févr. 2024" << unknown << QDate(2024, 2, 3);
        QTest::newRow("month in full") << "1 juillet 2024" << unknown << QDate(2024, 7, 1);
        QTest::newRow("dashed month") << "05-Mar-24" << unknown << QDate(2024, 3, 5);
        // "jui" begins both juin and juillet, so the abbreviation is ambiguous and gives a null
        // date.
        QTest::newRow("juin or juillet") << "1 jui 2024" << unknown << QDate();
        QTest::newRow("no date") << "Solde au" << jma << QDate();
        // A day that does not exist in its month gives a null QDate.
        QTest::newRow("no 31 February") << "31/02/2024" << jma << QDate();
    }
    void datesOfEveryCountry()
    {
        QFETCH(QString, text);
        QFETCH(int, ordre);
        QFETCH(QDate, date);
        QCOMPARE(TexteBancaire::date(text, OrdreDate(ordre)), date);
    }

    void theDatesSayTheirOrder_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("ordre");
        QTest::addColumn<bool>("contradiction");
        // ordreDes looks at every date of the column. A first number above 12 makes it day-first
        // and a second number above 12 makes it month-first. Neither leaves Inconnu, and both
        // together give Inconnu with the contradiction flag set.
        QTest::newRow("a day above 12") << QStringList{"02/03/2025", "15/03/2025"} << int(OrdreDate::JourMoisAnnee)
                                        << false;
        QTest::newRow("a month-first file") << QStringList{"07/02/2012", "07/28/2012"}
                                            << int(OrdreDate::MoisJourAnnee) << false;
        QTest::newRow("nothing to tell") << QStringList{"07/02/2012", "08/03/2012"} << int(OrdreDate::Inconnu)
                                         << false;
        QTest::newRow("both") << QStringList{"13/02/2012", "02/13/2012"} << int(OrdreDate::Inconnu) << true;
    }
    void theDatesSayTheirOrder()
    {
        QFETCH(QStringList, dates);
        QFETCH(int, ordre);
        QFETCH(bool, contradiction);
        // Starts false so the comparison holds whether or not ordreDes writes the flag.
        bool contradicted = false;
        QCOMPARE(int(TexteBancaire::ordreDes(dates, &contradicted)), ordre);
        QCOMPARE(contradicted, contradiction);
    }

    void statementsAsBanksExportThem_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each kept line reads date;amount to three decimals;value date or nothing;label, with
        // every date printed dd/MM/yyyy whatever the file's own form.
        QTest::addColumn<QStringList>("read");
        // "+1 284,000" combines a sign, space grouping and three decimals and is read as 1284.
        // With no value-date column the third field stays empty.
        QTest::newRow("signed amount, no value date")
            << QByteArray("Date;Libellé;Montant\n02/03/2026;VIR SEPA LOYER;-450,50\n"
                          "14/03/2026;VIREMENT RECU CLIENT;+1 284,000\n")
            << QStringList{"02/03/2026;-450.500;;VIR SEPA LOYER", "14/03/2026;1284.000;;VIREMENT RECU CLIENT"};
        // Balance is not taken as the amount. Dr negates 0.80 and Cr keeps 15.00 positive, and the
        // two-digit year 26 gives 2026.
        QTest::newRow("debit and credit marks")
            << QByteArray("Date,Description,Amount,Balance\n15.03.26,ATM FEE,0.80Dr,99.20Cr\n"
                          "16.03.26,SALARY,15.00Cr,114.20Cr\n")
            << QStringList{"15/03/2026;-0.800;;ATM FEE", "16/03/2026;15.000;;SALARY"};
        QTest::newRow("parentheses, a balance, a footer")
            << QByteArray("Posting Date,Description,Amount\n"
                          "Opening balance,,\"$1,000.00\"\n"
                          "31 Dec 2023,CHECK 1042,($52.00)\n"
                          "31 Dec 2023,\"DEPOSIT, BRANCH\",\"$1,250.00\"\n"
                          "Closing balance,,\"$2,198.00\"\n"
                          "Generated on request\n")
            << QStringList{"31/12/2023;-52.000;;CHECK 1042", "31/12/2023;1250.000;;DEPOSIT, BRANCH",
                           "2 de solde ou de total", "5 de solde ou de total", "6 sans date"};
        QTest::newRow("account details above the captions")
            << QByteArray("Kontonummer:;1234567\nBLZ:;10010010\nZeitraum:;01.12.2025 - 31.12.2025\n\n"
                          "Buchungstag;Wertstellung;Verwendungszweck;Betrag (EUR)\n"
                          "08.12.25;09.12.25;Miete Dezember;-850,00\n"
                          ";;Referenz 4711;\n"
                          "10.12.25;10.12.25;Gutschrift;0,00\n"
                          "15.12.25;15.12.25;Gehalt;2.300,00\n"
                          "Kontostand am 31.12.2025;;;1.450,00\n")
            << QStringList{"08/12/2025;-850.000;09/12/2025;Miete Dezember", "15/12/2025;2300.000;15/12/2025;Gehalt",
                           "1 avant la ligne des titres", "2 avant la ligne des titres", "3 avant la ligne des titres",
                           "7 sans date", "8 de montant nul", "10 de solde ou de total"};
        QTest::newRow("debit and credit columns, a short row, an unreadable amount")
            << QByteArray("Date;Libellé;Débit;Crédit;Date valeur;Référence\n"
                          "03/03/2026;VERSEMENT;;500,000;04/03/2026;\n"
                          "05/03/2026;CHEQUE 7001;250,000;;06/03/2026;7001\n"
                          "06/03/2026;FRAIS;-1,500;;06/03/2026;\n"
                          "07/03/2026;COUPE\n"
                          "08/03/2026;VIREMENT;;cinq cents;08/03/2026;\n"
                          "19/03/2026;EXTOURNE;1;2;19/03/2026;\n")
            << QStringList{"03/03/2026;500.000;04/03/2026;VERSEMENT", "05/03/2026;-250.000;06/03/2026;CHEQUE 7001",
                           "06/03/2026;-1.500;06/03/2026;FRAIS", "5 la ligne n'a que 2 champ(s), 6 attendus !",
                           "6 « cinq cents » n'est pas un montant (colonne « Crédit ») !",
                           "7 un débit et un crédit sur la même ligne !"};
        // The data rows have more fields than the eight captions and are still read by their
        // leading columns. Buchungstext, not Umsatztext, becomes the label.
        QTest::newRow("decimal commas on lines of uneven length")
            << QByteArray("Konto;Nr;Buchungsdatum;Valutadatum;Waehrung;Betrag;Buchungstext;Umsatztext\n"
                          "1;1;2013-07-03;2013-07-03;EUR;150,00;Gutschrift;A;B\n"
                          "1;1;2013-06-10;2013-06-10;EUR;-100,00;Auftrag;\"Zins 0,60 % ab 01.07\";C;D\n")
            << QStringList{"03/07/2013;150.000;03/07/2013;Gutschrift", "10/06/2013;-100.000;10/06/2013;Auftrag"};
        // Soll is the debit side and Haben the credit side. A 0,00 on the other side is not a
        // second amount, unlike "1;2" in the Débit/Crédit case.
        QTest::newRow("Soll and Haben")
            << QByteArray("Kontonummer;Text;Datum;Währung;Soll;Haben\n1;Zinsen;31.12.2013;EUR;0,00;12,23\n"
                          "1;Steuer;31.12.2013;EUR;3,46;0,00\n")
            << QStringList{"31/12/2013;12.230;;Zinsen", "31/12/2013;-3.460;;Steuer"};
        QTest::newRow("currency shifted into the other side")
            << QByteArray("Account,,\nTransaction Date,Value Date,Description,Currency,CREDIT,DEBIT,Currency\n"
                          "31 Jan 2020,01 Feb 2020,FEES,USD,0.80Dr,USD,\n02 Feb 2020,02 Feb 2020,TRANSFER,USD,15.00Cr,USD,\n")
            << QStringList{"31/01/2020;-0.800;01/02/2020;FEES", "02/02/2020;15.000;02/02/2020;TRANSFER",
                           "1 avant la ligne des titres"};
        // A separate Sens column sets the sign of the unsigned Montant: D turns 82,10 into -82.100
        // and C keeps 40,00 positive.
        QTest::newRow("a column of debit/credit marks")
            << QByteArray("Date;Libellé;Montant;Sens\n01/04/2026;PRLV EDF;82,10;D\n22/04/2026;REMISE;40,00;C\n")
            << QStringList{"01/04/2026;-82.100;;PRLV EDF", "22/04/2026;40.000;;REMISE"};
    }
    void statementsAsBanksExportThem()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, read);
        QCOMPARE(lu(content), read);
    }

    void aUsFileAsksItsDateOrder()
    {
        const QByteArray us("Date,Description,Amount\n07/02/2012,PAYROLL,1500.00\n07/03/2012,RENT,-900.00\n");
        try {
            lu(us);
            QFAIL("the order was guessed");
        } catch (const ReleveCsv::OrdreIndecis &indecis) {
            QCOMPARE(indecis.ligne, 2);
            QCOMPARE(indecis.date, QStringLiteral("07/02/2012"));
        }
        // Given MoisJourAnnee, 07/02/2012 is read month first and printed 02/07/2012.
        QCOMPARE(lu(us, OrdreDate::MoisJourAnnee),
                 (QStringList{"02/07/2012;1500.000;;PAYROLL", "03/07/2012;-900.000;;RENT"}));
        // A day above 12 elsewhere in the file settles it.
        QCOMPARE(lu(us + "07/13/2012,FEE,-1.00\n").first(), QStringLiteral("02/07/2012;1500.000;;PAYROLL"));
    }

    void fileWithoutMovement()
    {
        // The only data line is a balance, so nothing is kept and the chain in lu throws
        // StoreError instead of returning an empty reading.
        QVERIFY_THROWS_EXCEPTION(StoreError, lu("Date;Libellé;Montant\nSolde au 31/03;;12,00\n"));
    }
};

// QTEST_MAIN creates the application and runs each private slot, calling its _data slot first to
// build the rows.
QTEST_MAIN(TestReleveCsv)
#include "tst_relevecsv.moc"
