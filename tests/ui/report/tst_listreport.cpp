/*
 * Lays out list reports built by ListReport from a three-column guarantees layout and two rows,
 * then checks where things land on the printed page. The checks cover heading captions against the
 * values beside them, a label wrapped over several lines, a large figure, the ruled edges and the
 * page number. Pages come from ReportLayout::layOut under a French locale. inkOf narrows each
 * printed box to the width its text measures, so overlap is judged on ink rather than on boxes.
 */
#include "ListReport.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportTesting.h"
#include "RowSource.h"

#include <QTest>

using namespace ListReport;

namespace {

// French, so figures use the locale's group separator and a decimal comma.
const QLocale french(QLocale::French, QLocale::France);

// Where a printed text's ink lies, from its box, its alignment and its measured width.
QRectF inkOf(const PrintedText &text)
{
    // Measures with the text's own font; right-aligned ink ends at the box's right edge, centred
    // ink sits around the box centre, anything else starts at its left edge.
    const double width = ReportLayout::textWidth(text.text, text.font);
    QRectF ink(text.rect.left(), text.rect.top(), width, text.rect.height());
    if (text.align & Qt::AlignRight)
        ink.moveRight(text.rect.right());
    else if (text.align & Qt::AlignHCenter)
        ink.moveLeft(text.rect.center().x() - width / 2);
    return ink;
}

using ReportTesting::find;

// Columns start at 0, 22 and 72; the tests find them on the page 10 further right, as with the
// label column at 10 + 22.
ListLayout guarantees(Qt::Alignment pageNumberAlign = Qt::AlignRight)
{
    return {.title = QStringLiteral("Relevé des Cautions Bancaires"),
            .criteria = partyLine(11, QStringLiteral("Fournisseur:"), QStringLiteral("F0042"),
                                  QStringLiteral("Sté Sfaxienne de Distribution")),
            .columns = {dateColumn(QStringLiteral("Date"), 0, field(QStringLiteral("DATEE"))),
                        textColumn(QStringLiteral("Libéllé"), 22, 48, field(QStringLiteral("LIBELLE"))),
                        moneyColumn(QStringLiteral("Montant"), 72, field(QStringLiteral("MONTANT")))},
            .totalLabel = QStringLiteral("Total"),
            .ruled = true,
            .pageNumberAlign = pageNumberAlign};
}

TableRows guaranteeRows()
{
    // The first row's label is longer than its 48-wide column and its figure has nine integer
    // digits, to force wrapping and a wide number.
    return TableRows({"DATEE", "LIBELLE", "MONTANT"},
                     {{QDate(2026, 3, 2), QStringLiteral("Caution provisoire, appel d'offres du Ministère de la Santé"),
                       999999999.999},
                      {QDate(2026, 3, 9), QStringLiteral("Caution définitive"), 1250.5}});
}

} // namespace

// The list reports as printed: headings, rows that grow, figures and the page number.
class TestListReport : public QObject {
    Q_OBJECT

private slots:
    // A heading's caption is never printed over by the value after it.
    void headingCaptionsTakeTheirWidth_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("short") << "Client :";
        QTest::newRow("long") << "Fournisseur:";
        QTest::newRow("longer") << "Sous-Traitant Agréé :";
    }
    void headingCaptionsTakeTheirWidth()
    {
        QFETCH(QString, label);
        const Elements line = partyLine(18, label, QStringLiteral("F0042"), QStringLiteral("Dar d'Or"));
        // partyLine gives caption, code and name; the code must start at least 1 past the
        // caption's measured width, and the name at or after the code's right edge.
        QCOMPARE(line.size(), size_t(3));
        QCOMPARE(line[0].text, label);
        QVERIFY(line[1].rect.left() >= ReportLayout::textWidth(label, listFont) + 1);
        QVERIFY(line[2].rect.left() >= line[1].rect.right());
    }

    // Two rows, one with a label too long for its column and a nine-digit figure: nothing overlaps.
    void longLabelAndLargeFigureRenderWithoutOverlap()
    {
        const TableRows rows = guaranteeRows();
        const PrintedReport report = ReportLayout::layOut(listReport(guarantees()), rows, french);
        // Both rows fit on one page.
        QCOMPARE(int(report.pages.size()), 1);
        const PrintedPage &page = report.pages[0];

        const QString label = rows.value(0, "LIBELLE").toString();
        QStringList labelLines;
        double lastTop = 0;
        // Picks the wrapped label's lines by their left edge in the label column, leaving out the
        // column caption and the second row's label; each line keeps the list font and fits its
        // box.
        for (const PrintedText &text : page.texts)
            if (qFuzzyCompare(text.rect.left(), 10 + 22.0) && text.text != QStringLiteral("Libéllé")
                && text.text != QStringLiteral("Caution définitive")) {
                labelLines << text.text;
                lastTop = text.rect.top();
                QCOMPARE(text.font.pointSize, listFont.pointSize);
                QVERIFY(ReportLayout::textWidth(text.text, text.font) <= text.rect.width());
            }
        QVERIFY(labelLines.size() >= 2);
        // Joined with single blanks, the lines give back the label, so wrapping loses no words.
        QCOMPARE(labelLines.join(' '), label);
        const PrintedText *figure = find(page, QStringLiteral("999 999 999,999").replace(' ', french.groupSeparator()));
        const PrintedText *next = find(page, QStringLiteral("Caution définitive"));
        QVERIFY(figure && next);
        // The second row starts one line height below the label's last line, so the first row grew
        // by its wrapped lines.
        QCOMPARE(next->rect.top(), lastTop + lineHeight);
        // The figure's font is at least legiblePointSize and its text fits its box.
        QVERIFY(figure->font.pointSize >= ReportLayout::legiblePointSize);
        QVERIFY(ReportLayout::textWidth(figure->text, figure->font) <= figure->rect.width());

        for (size_t i = 0; i < page.texts.size(); ++i)
            for (size_t j = i + 1; j < page.texts.size(); ++j) {
                // Each pair of texts is compared once; ink overlapping by more than 0.01 in both
                // directions fails with both texts named.
                const QRectF overlap = inkOf(page.texts[i]).intersected(inkOf(page.texts[j]));
                if (overlap.width() > 0.01 && overlap.height() > 0.01)
                    QFAIL(qPrintable(QStringLiteral("« %1 » over « %2 »").arg(page.texts[i].text, page.texts[j].text)));
            }
        // The ruled table's edges reach down the grown row.
        const double rowTop = figure->rect.top();
        // The rule half a unit left of the label column runs from the first row's top to the
        // second row's top, the whole height of the grown row.
        const QLineF edge(10 + 22 - 0.5, rowTop, 10 + 22 - 0.5, next->rect.top());
        QVERIFY(std::find(page.lines.begin(), page.lines.end(), edge) != page.lines.end());

        // Painting the page at 100 must give a non-null image.
        const QImage image = ReportPainter::pageImage(report, report.pages[0], 100);
        QVERIFY(!image.isNull());
    }

    void pageNumberWhereTheReportPutsIt_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("centre");
        // Expected centres: 20 left of the right edge at 10 + 190, so 180, for right alignment;
        // the page middle, 10 + 95 = 105, when centred.
        QTest::newRow("right") << int(Qt::AlignRight) << 10 + 190 - 20.0;
        QTest::newRow("centred") << int(Qt::AlignHCenter) << 10 + 95.0;
    }
    void pageNumberWhereTheReportPutsIt()
    {
        QFETCH(int, align);
        QFETCH(double, centre);
        const TableRows rows = guaranteeRows();
        const PrintedReport report =
            ReportLayout::layOut(listReport(guarantees(Qt::Alignment(align))), rows, french);
        const PrintedText *number = find(report.pages[0], QStringLiteral("Page 1"));
        QVERIFY(number);
        QCOMPARE(number->align, Qt::Alignment(align));
        QCOMPARE(number->rect.center().x(), centre);
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
