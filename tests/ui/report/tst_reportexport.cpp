/*
 * Exercises the exporters on a sample statement of 100 rows laid out with a French locale: rich
 * text, spreadsheet, PDF, the per-line grouping they share, and a page drawn as an image. The
 * fixture lays the report out once in initTestCase, and the later tests compare each export
 * against that report, mostly against the count of printed lines across its three pages. Each file
 * is checked by its leading signature and by counting markers in its raw bytes. The spreadsheet's
 * sheet XML is read through the external unzip tool, and those checks are skipped when unzip is
 * absent.
 */
#include "FileMode.h"
#include "ReportExport.h"
#include "ReportPainter.h"
#include "RtfWriter.h"
#include "SampleStatement.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a whole file; a file that cannot be opened gives an empty array, so the signature checks
// then fail instead of the test stopping.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A laid-out report saved as PDF, spreadsheet and rich text, and drawn on an image.
class TestReportExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Members initialise in declaration order, so rows must be declared before layout, which is
    // built from them.
    TableRows rows = SampleStatement::rows(100);
    ReportLayout layout{SampleStatement::definition(), rows, QLocale(QLocale::French, QLocale::France)};
    PrintedReport report;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Every later test reads report.pages, so they all depend on this running first, which
        // QTest guarantees for initTestCase.
        report = layout.run();
        QCOMPARE(int(report.pages.size()), 3);
    }

    void printedLines()
    {
        // Groups the page's texts by printed line: 1+1+1+1+1+45+1 gives 51 lines for a full first
        // page.
        const auto lines = ReportExport::lines(report.pages[0]);
        // Title, period, customer, "Echéances", column titles, 45 rows, footer.
        QCOMPARE(int(lines.size()), 1 + 1 + 1 + 1 + 1 + 45 + 1);
        // front() and back() are the first and last texts on the line, so this also checks that a
        // line keeps its texts in left-to-right order.
        QCOMPARE(lines[1].front()->text, QStringLiteral("Du : 01/01/2026"));
        QCOMPARE(lines[1].back()->text, QStringLiteral("Au : 31/03/2026"));
        QStringList titles;
        for (const PrintedText *text : lines[4])
            titles << text->text;
        QCOMPARE(titles, (QStringList{"Date", "Libelle mouvement", "Débit", "Crédit", "Solde", "Echéance"}));
    }

    void pdf()
    {
        const QString path = dir.filePath("releve.pdf");
        QVERIFY(ReportExport::toPdf(layout, path));
        const QByteArray pdf = contents(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        // The four suffixes cover the separators that can follow "/Type /Page"; "/Type /Pages" is
        // not counted, because an 's' follows the token there.
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")
                     + pdf.count("/Type /Page/")),
                 3);
        // No file can be opened in a folder that does not exist, so the painter fails to begin, Qt
        // prints this warning, and toPdf must return false.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!ReportExport::toPdf(layout, dir.filePath("missing/folder/releve.pdf")));
    }

    // An export holds the report's figures: its owner's alone, new or written over a file
    // anyone could read.
    void exportsAreTheirOwnersAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("over");
        // Gives two rows per format, six in all: one onto a fresh path and one over an existing
        // file.
        for (const char *name : {"prive.pdf", "prive.xlsx", "prive.rtf"}) {
            QTest::addRow("%s", name) << QString(name) << false;
            QTest::addRow("%s written over", name) << QString(name) << true;
        }
    }
    void exportsAreTheirOwnersAlone()
    {
        QFETCH(QString, name);
        QFETCH(bool, over);
        const QString path = dir.filePath(name);
        // Clears any file left by an earlier row, so the fresh case really creates its file.
        QFile::remove(path);
        if (over)
            writeWorldReadable(path);
        const bool written = name.endsWith("pdf")    ? ReportExport::toPdf(layout, path)
                             : name.endsWith("xlsx") ? ReportExport::toXlsx(layout, path)
                                                     : ReportExport::toRtf(layout, path);
        QVERIFY(written);
        // 0600 is octal for read and write by the owner only; it must hold even when the file
        // already existed with wider permissions.
        QCOMPARE(fileMode(path), 0600);
    }

    void xlsx()
    {
        const QString path = dir.filePath("releve.xlsx");
        QVERIFY(ReportExport::toXlsx(layout, path));
        // This is the zip signature: an xlsx is a zip archive, so only its first bytes can be
        // checked without unzip.
        QVERIFY(contents(path).startsWith("PK\x03\x04"));
        if (QStandardPaths::findExecutable("unzip").isEmpty())
            QSKIP("unzip is not installed: only the zip signature was checked");

        QProcess unzip;
        // "-p" prints the sheet's XML to standard output, so nothing is extracted to disk.
        unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        QVERIFY(unzip.waitForFinished());
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        int lineCount = 0;
        for (const PrintedPage &page : report.pages)
            lineCount += int(ReportExport::lines(page).size());
        // Each printed line across all pages becomes one spreadsheet row, so the "<row " count
        // must equal the summed line counts.
        QCOMPARE(int(sheet.count("<row ")), lineCount);
        // Amounts are numbers: the first invoice, a running balance and the opening balance.
        QVERIFY(sheet.contains("<v>101.5</v>"));
        // 851.375 is the opening 1000, less the 250.125 paid in row 0, plus the 101.5 invoiced in
        // row 1.
        QVERIFY(sheet.contains("<v>851.375</v>"));
        QVERIFY(sheet.contains("<v>1000</v>"));

        // Texts are written with their row, as the rows go to the file one by one.
        QVERIFY(sheet.contains("<t>Relevé de compte Client</t>"));
        QVERIFY(sheet.contains("<t>Fact.N°: F26-0002</t>"));
        // With a French locale the printed text would read "101,500"; its absence shows that the
        // amount went to the sheet as a number.
        QVERIFY(!sheet.contains("101,500"));
        // Columns are as wide as they were on paper, though set after the rows.
        QVERIFY(sheet.contains("<cols>"));
    }

    void rtf()
    {
        const QString path = dir.filePath("releve.rtf");
        QVERIFY(ReportExport::toRtf(layout, path));
        const QByteArray rtf = contents(path);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        // Three pages are separated by two page breaks.
        QCOMPARE(int(rtf.count("\\page\n")), 2);
        // Balanced braces are required for the RTF groups to nest correctly.
        QCOMPARE(rtf.count('{'), rtf.count('}'));
        // é is written as its Unicode code point 233, followed by "?" as the fallback character.
        QVERIFY(rtf.contains("Relev\\u233? de compte Client"));
        // This is the A4 page in twips: 210 mm × 1440 / 25.4 ≈ 11906 and 297 mm gives 16838.
        QVERIFY(rtf.contains("\\paperw11906\\paperh16838"));
        // Right-aligned paragraphs are expected for the right-aligned amounts.
        QVERIFY(rtf.contains("\\qr"));
        int lineCount = 0;
        for (const PrintedPage &page : report.pages)
            lineCount += int(ReportExport::lines(page).size());
        // One table row per printed line, just as for the spreadsheet.
        QCOMPARE(int(rtf.count("\\row\n")), lineCount);
    }

    void rtfEscapes()
    {
        QCOMPARE(RtfWriter::escape(QStringLiteral("{a\\b} é")), QByteArray("\\{a\\\\b\\} \\u233?"));
    }

    void pageImage()
    {
        const QImage image = ReportPainter::pageImage(report, report.pages[0], 100);
        // At 100 dpi, 210 mm × 100 / 25.4 ≈ 826.8 rounds to 827 pixels and 297 mm to 1169.
        QCOMPARE(image.size(), QSize(qRound(210 * 100 / 25.4), qRound(297 * 100 / 25.4)));
        // Ink in the title's box, none in the margin.
        int inkInTitle = 0, inkInMargin = 0;
        // About 3.94 pixels per millimetre, used to turn the millimetre bands below into pixel
        // rows and columns.
        const double dotsPerMm = 100 / 25.4;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Pixels lighter than mid-grey count as paper; only the darker ones count as ink.
                if (qGray(image.pixel(x, y)) > 128)
                    continue;
                // The outer 9 mm strip along the top and left must stay blank; ink between 9 and
                // 19 mm from the top is counted as the title's.
                if (y < 9 * dotsPerMm || x < 9 * dotsPerMm)
                    ++inkInMargin;
                else if (y < 19 * dotsPerMm)
                    ++inkInTitle;
            }
        QVERIFY(inkInTitle > 100);
        QCOMPARE(inkInMargin, 0);
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
