#include "TextMeasure.h"

#include <QTest>
#include <cmath>

// Figures found short enough by their bound, without shaping, take the size the measured
// width gives them, right at the edge of their cell.
class TestTextMeasure : public QObject {
    Q_OBJECT

private slots:
    void figuresFitAsMeasured_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");

        for (const QString family : {"Arial", "DejaVu Sans"})
            for (const bool bold : {false, true}) {
                const QString name = family + (bold ? " bold" : "");
                QTest::newRow(qPrintable(name + ", amount")) << family << bold << "1,234,567.890";
                QTest::newRow(qPrintable(name + ", French amount")) << family << bold << "-1\u202f111\u00a0111,111";
                QTest::newRow(qPrintable(name + ", ones kerned")) << family << bold << "111 111 111,111";
                QTest::newRow(qPrintable(name + ", date")) << family << bold << "31/12/2026";
            }
    }
    void figuresFitAsMeasured()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(QString, text);

        const ReportFont font{.family = family, .pointSize = 9, .bold = bold};
        const double exact = TextMeasure().width(text, font) * 1.04;
        TextMeasure measure;
        // Cells from a little too narrow to roomy, each a tenth of a millimetre wider.
        for (double width = std::floor(exact) - 1; width < exact + 10; width += 0.1) {
            const double expected = exact > width ? std::max(std::min(9.0, TextMeasure::legiblePointSize),
                                                             std::floor(9 * width / exact * 10) / 10)
                                                  : 9.0;
            QCOMPARE(measure.fitted(text, font, width).pointSize, expected);
        }
    }
};

QTEST_MAIN(TestTextMeasure)
#include "tst_textmeasure.moc"
