/*
 * Checks DisplayMask under a French and a US English locale, both for formatting values through a
 * mask and for turning masks into spreadsheet number formats. Both tests are table-driven: each
 * row gives the mask and what must come out.
 */
#include "DisplayMask.h"

#include <QDate>
#include <QTest>

// Printed numbers and dates: the mask says how many decimals and whether to group,
// the workstation's locale says with which separators.
class TestDisplayMask : public QObject {
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<QString>("language"); // "fr" or "en"
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected"); // a blank stands for the French group separator

        QTest::newRow("fr grouping") << "fr" << "#,##0.000" << QVariant(1234.5) << "1 234,500";
        QTest::newRow("fr negative") << "fr" << "#,##0.000" << QVariant(-1234567.25) << "-1 234 567,250";
        QTest::newRow("fr zero") << "fr" << "#,##0.000" << QVariant(0.0) << "0,000";
        QTest::newRow("fr below one") << "fr" << "#,##0.000" << QVariant(0.5) << "0,500";
        QTest::newRow("fr blank mask") << "fr" << "# ##0.000" << QVariant(1234567.891) << "1 234 567,891";
        QTest::newRow("fr long mask") << "fr" << "#,###,##0.000" << QVariant(1234567.8915) << "1 234 567,892";
        // A half in the fourth decimal rounds away from zero in both signs, 1.0005 to 1,001 and
        // −1.0005 to −1,001, while 2.00049 rounds down to 2,000.
        QTest::newRow("fr half a millime up") << "fr" << "#,##0.000" << QVariant(1.0005) << "1,001";
        QTest::newRow("fr half a millime down") << "fr" << "#,##0.000" << QVariant(-1.0005) << "-1,001";
        QTest::newRow("fr under half a millime") << "fr" << "#,##0.000" << QVariant(2.00049) << "2,000";
        // A value that rounds to zero prints with no minus sign.
        QTest::newRow("fr no negative zero") << "fr" << "#,##0.000" << QVariant(-0.0004) << "0,000";
        // Rounding can add a digit and with it a group: 999999.9996 becomes 1 000 000,000.
        QTest::newRow("fr carry to a new group") << "fr" << "#,##0.000" << QVariant(999999.9996) << "1 000 000,000";
        QTest::newRow("fr integer value") << "fr" << "#,##0.000" << QVariant(1500) << "1 500,000";
        // A number held as text is read as a number before formatting.
        QTest::newRow("fr number as text") << "fr" << "#,##0.000" << QVariant("2500.4") << "2 500,400";
        QTest::newRow("fr date") << "fr" << "dd/mm/yyyy" << QVariant(QDate(2026, 3, 5)) << "05/03/2026";
        // With an empty mask, a timestamp at midnight prints as its date alone.
        QTest::newRow("fr timestamp of a date") << "fr" << "" << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << "05/03/2026";
        QTest::newRow("fr nothing") << "fr" << "#,##0.000" << QVariant() << "";

        QTest::newRow("en grouping") << "en" << "#,##0.000" << QVariant(1234.5) << "1,234.500";
        QTest::newRow("en blank mask groups too") << "en" << "# ##0.000" << QVariant(1234.5) << "1,234.500";
        QTest::newRow("en negative") << "en" << "#,###,##0.000" << QVariant(-9876543.21) << "-9,876,543.210";
        QTest::newRow("en zero") << "en" << "#,##0.000" << QVariant(0.0) << "0.000";
        QTest::newRow("en rounding up") << "en" << "#,##0.000" << QVariant(999.9995) << "1,000.000";
        // Without a group mark no separator is printed, and two decimals round 31415.926 to
        // 31415.93.
        QTest::newRow("en no grouping") << "en" << "0.00" << QVariant(31415.926) << "31415.93";
        // Text after the number part of the mask is copied as it stands.
        QTest::newRow("en literals") << "en" << "#,##0.000 DT" << QVariant(12.3) << "12.300 DT";
        QTest::newRow("en date") << "en" << "dd/mm/yyyy" << QVariant(QDate(2026, 12, 31)) << "31/12/2026";
    }
    void format()
    {
        QFETCH(QString, language);
        QFETCH(QString, mask);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);

        const QLocale locale = language == "fr" ? QLocale(QLocale::French, QLocale::France)
                                                : QLocale(QLocale::English, QLocale::UnitedStates);
        // The table writes French groups with a plain blank; for number masks it is swapped for
        // the locale's own group separator, which need not be a plain blank, while date texts are
        // left as written.
        if (language == "fr" && DisplayMask::isNumberMask(mask))
            expected.replace(' ', locale.groupSeparator());
        QCOMPARE(DisplayMask::format(value, mask, locale), expected);
    }

    void spreadsheetFormat_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << "#,##0.000" << "#,##0.000";
        // Blank and longer grouping masks both come out as '#,##0.000'; a mask with no grouping
        // passes through unchanged.
        QTest::newRow("blank") << "# ##0.000" << "#,##0.000";
        QTest::newRow("long") << "#,###,##0.000" << "#,##0.000";
        QTest::newRow("plain") << "0.00" << "0.00";
    }
    void spreadsheetFormat()
    {
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(DisplayMask::spreadsheetFormat(mask), expected);
    }
};

QTEST_MAIN(TestDisplayMask)
#include "tst_displaymask.moc"
