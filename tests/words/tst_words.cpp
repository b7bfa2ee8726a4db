/*
 * Tests AmountInWords, which builds the words written on the bill form, matching its output blank
 * by blank. ChargementTab returns the word table indexed by number. ConvTTCLettre words the dinars
 * and writes the millimes in digits, writing "zéro" only when the amount has no fraction. The
 * millimes are rounded before wording, and a rounding to 1000 carries into the dinars. Negative
 * amounts, amounts from a billion upwards, and NaN give no words.
 */
#include "AmountInWords.h"

#include <QTest>
#include <cmath>
#include <limits>

// The amount in words goes onto the bill form exactly as built: every blank counts.
class TestWords : public QObject {
    Q_OBJECT

private slots:
    void wordTable()
    {
        // The table is indexed by number. Index 0 is empty, 20 is "Vingt " with a trailing blank,
        // and 100 is " Cent" with a leading blank.
        const AmountInWords::WordTable words = AmountInWords::ChargementTab();
        QVERIFY(words[0].isEmpty());
        QCOMPARE(words[20], QStringLiteral("Vingt "));
        QCOMPARE(words[100], QStringLiteral(" Cent"));
        // Every other word is bare: the blanks of the wording come from the conversion.
        for (int n = 1; n < 100; ++n) {
            // 20 is left out of this check because its trailing blank is expected.
            if (n != 20)
                QVERIFY2(!words[n].isEmpty() && words[n] == words[n].trimmed(), qPrintable(QString::number(n)));
        }
    }

    void conversion_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const QString nothing;

        // Zero dinars are written "Zéro" and zero millimes "zéro". The leading blanks in each
        // expected text are part of the wording.
        QTest::addRow("zero") << 0.0 << QStringLiteral("Zéro  Dinar(s) zéro  Millime(s)");
        // 0.5 dinar is 500 millimes, written as three digits.
        QTest::addRow("millimes only") << 0.5 << QStringLiteral("Zéro  Dinar(s) 500  Millime(s)");
        // A single millime is written "1", with no leading zeros.
        QTest::addRow("one millime") << 0.001 << QStringLiteral("Zéro  Dinar(s) 1  Millime(s)");
        QTest::addRow("one") << 1.0 << QStringLiteral("  Un  Dinar(s) zéro  Millime(s)");
        QTest::addRow("dinars and millimes") << 5.25 << QStringLiteral("  Cinq  Dinar(s) 250  Millime(s)");

        // Seventeen to nineteen, seventy and ninety are composed; no "et", no hyphen.
        QTest::addRow("17") << 17.0 << QStringLiteral("  Dix Sept  Dinar(s) zéro  Millime(s)");
        QTest::addRow("19") << 19.0 << QStringLiteral("  Dix Neuf  Dinar(s) zéro  Millime(s)");
        // Three blanks follow Vingt: the table's trailing one plus the two before Dinar(s).
        QTest::addRow("20 keeps its blank") << 20.0 << QStringLiteral("  Vingt   Dinar(s) zéro  Millime(s)");
        QTest::addRow("21") << 21.0 << QStringLiteral("  Vingt Un  Dinar(s) zéro  Millime(s)");
        QTest::addRow("71") << 71.0 << QStringLiteral("  Soixante Onze  Dinar(s) zéro  Millime(s)");
        QTest::addRow("77") << 77.0 << QStringLiteral("  Soixante Dix Sept  Dinar(s) zéro  Millime(s)");
        // Quatre Vingt takes no plural s.
        QTest::addRow("80 without plural") << 80.0 << QStringLiteral("  Quatre Vingt  Dinar(s) zéro  Millime(s)");
        QTest::addRow("91") << 91.0 << QStringLiteral("  Quatre Vingt Onze  Dinar(s) zéro  Millime(s)");
        QTest::addRow("99") << 99.0 << QStringLiteral("  Quatre Vingt Dix Neuf  Dinar(s) zéro  Millime(s)");

        // The leading blank of " Cent" adds to the usual ones, giving three before Cent.
        QTest::addRow("100") << 100.0 << QStringLiteral("   Cent   Dinar(s) zéro  Millime(s)");
        QTest::addRow("101") << 101.0 << QStringLiteral("   Cent Un  Dinar(s) zéro  Millime(s)");
        QTest::addRow("105") << 105.0 << QStringLiteral("   Cent Cinq  Dinar(s) zéro  Millime(s)");
        QTest::addRow("120") << 120.0 << QStringLiteral("   Cent Vingt   Dinar(s) zéro  Millime(s)");
        QTest::addRow("150") << 150.0 << QStringLiteral("   Cent Cinquante  Dinar(s) zéro  Millime(s)");
        // Cent takes no plural s either.
        QTest::addRow("250") << 250.0 << QStringLiteral("  Deux Cent Cinquante  Dinar(s) zéro  Millime(s)");
        QTest::addRow("round hundreds") << 700.0 << QStringLiteral("  Sept Cent   Dinar(s) zéro  Millime(s)");

        // A thousand is Mille without Un, whereas a million below is Un Million.
        QTest::addRow("1000 is Mille alone") << 1000.0 << QStringLiteral("  Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("1100") << 1100.0 << QStringLiteral("  Mille  Cent   Dinar(s) zéro  Millime(s)");
        QTest::addRow("1234.500") << 1234.5 << QStringLiteral("  Mille Deux Cent Trente Quatre  Dinar(s) 500  Millime(s)");
        QTest::addRow("2000") << 2000.0 << QStringLiteral(" Deux Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("18 000") << 18000.0 << QStringLiteral(" Dix Huit Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("20 000") << 20000.0 << QStringLiteral(" Vingt  Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("101 000") << 101000.0 << QStringLiteral("  Cent Un Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("200 000") << 200000.0 << QStringLiteral(" Deux Cent  Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("123 456.789") << 123456.789
                                     << QStringLiteral("  Cent Vingt Trois Mille Quatre Cent Cinquante Six  Dinar(s) 789  Millime(s)");

        QTest::addRow("1 000 000") << 1000000.0 << QStringLiteral("Un Million    Dinar(s) zéro  Millime(s)");
        QTest::addRow("1 000 001") << 1000001.0 << QStringLiteral("Un Million  Un  Dinar(s) zéro  Millime(s)");
        QTest::addRow("1 001 000") << 1001000.0 << QStringLiteral("Un Million  Mille   Dinar(s) zéro  Millime(s)");
        QTest::addRow("100 000 000") << 100000000.0 << QStringLiteral(" Cent  Million    Dinar(s) zéro  Millime(s)");
        // 0.006 dinar is written as 6 millimes.
        QTest::addRow("21 080 017.006") << 21080017.006
                                        << QStringLiteral("Vingt Un Million Quatre Vingt Mille Dix Sept  Dinar(s) 6  Millime(s)");
        QTest::addRow("largest amount") << 999999999.999
                                        << QStringLiteral("Neuf Cent Quatre Vingt Dix Neuf Million Neuf Cent Quatre Vingt Dix Neuf Mille "
                                                          "Neuf Cent Quatre Vingt Dix Neuf  Dinar(s) 999  Millime(s)");

        // Only the millimes are rounded, to the nearest one, halves away from zero; any
        // fraction above zero is written in digits.
        QTest::addRow("tiny fraction") << 7.0000001 << QStringLiteral("  Sept  Dinar(s) 0  Millime(s)");
        // 0.0004 × 1000 = 0.4, which rounds to 0. Because the amount still has a fraction, the
        // millimes are written "0" rather than "zéro".
        QTest::addRow("tiny fraction alone") << 0.0004 << QStringLiteral("Zéro  Dinar(s) 0  Millime(s)");
        // 0.0025 × 1000 = 2.5, which rounds half away from zero to 3.
        QTest::addRow("half a millime up") << 0.0025 << QStringLiteral("Zéro  Dinar(s) 3  Millime(s)");
        // 0.3456 × 1000 = 345.6, which rounds to 346.
        QTest::addRow("fourth decimal") << 12.3456 << QStringLiteral("  Douze  Dinar(s) 346  Millime(s)");
        // 1.1 + 2.2 is a hair above 3.3 in binary, and it still gives exactly 300 millimes.
        QTest::addRow("sum a hair above") << 1.1 + 2.2 << QStringLiteral("  Trois  Dinar(s) 300  Millime(s)");
        // A hair below a whole dinar is that dinar, never one dinar short with 1000 millimes.
        QTest::addRow("a hair below a dinar") << std::nextafter(4.0, 0.0)
                                              << QStringLiteral("  Quatre  Dinar(s) zéro  Millime(s)");
        // 0.9996 × 1000 = 999.6 rounds to 1000. That carries one dinar into 999 999, giving one
        // million with zéro millimes.
        QTest::addRow("carried into the millions") << 999999.9996 << QStringLiteral("Un Million    Dinar(s) zéro  Millime(s)");
        // 0.3 - 0.1 - 0.2 is about -2.8e-17 in binary. It is read as zero rather than refused as
        // negative.
        QTest::addRow("a hair below zero") << 0.3 - 0.1 - 0.2 << QStringLiteral("Zéro  Dinar(s) zéro  Millime(s)");

        // Outside 0 to 999 999 999.999 nothing is worded rather than a wrong amount.
        QTest::addRow("negative") << -1.0 << nothing;
        QTest::addRow("a billion") << 1e9 << nothing;
        // The millimes round up to 1000 and carry to a billion, which is out of range, so nothing
        // is worded.
        QTest::addRow("rounds to a billion") << 999999999.9996 << nothing;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << nothing;
    }

    void conversion()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountInWords::ConvTTCLettre(amount), text);
    }
};

QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
