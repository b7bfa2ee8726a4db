/*
 * Tests TableFile::read, which turns an import file into rows of text, on files built in a
 * temporary folder. xlsx() and ods() return the members of a zip archive with one varying part,
 * zipped() writes them, and written() writes plain bytes. Each test reads one file and compares
 * the rows against a fixed list; for refused files it catches the StoreError and checks the start
 * of its message. Cells come out as text: numbers in their shortest form, dates as yyyy-MM-dd,
 * truth values as True or False. The kind of file is settled by its content.
 */
#include "StoreError.h"
#include "TableFile.h"
#include "ZipWriting.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Reading the files a table import is given: CSV text, Excel (.xls, .xlsx) and
// OpenDocument (.ods) spreadsheets, into rows of text.

using Rows = std::vector<QStringList>;

namespace {

// A workbook of one sheet, as a spreadsheet writes it: `sheetData` the rows of the sheet.
// Cell styles: 1 a built-in date, 2 "dd/mm/yyyy", 3 an amount followed by "DT", 4 a
// French long date, 5 a time of day.
ZipWriting::Members xlsx(const QByteArray &sheetData, const QByteArray &workbookPr = "<workbookPr/>")
{
    // Default and relationship namespaces, put on each part's root element as a spreadsheet writes
    // them.
    const QByteArray ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    // The workbook lists 'Clients' first under rId7, whose target is written from the archive
    // root, and 'Autre' under rId1 with a target relative to xl/. The tests expect the rows of
    // 'Clients', so the sheet is chosen by its order in workbook.xml rather than by relationship
    // order, and both kinds of target are resolved.
    return {
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook" + ns + ">" + workbookPr +
             R"(<sheets><sheet name="Clients" sheetId="1" r:id="rId7"/><sheet name="Autre" sheetId="2" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet2.xml"/>)"
         R"(<Relationship Id="rId7" Type="worksheet" Target="/xl/worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\"?><sst" + ns +
             R"(><si><t>Code</t></si><si><t>Nom</t></si>)"
             R"(<si><r><rPr><b/></rPr><t>Frédérique </t></r><r><t>Citeaux</t></r><rPh sb="0" eb="1"><t>フ</t></rPh></si></sst>)"},
        {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet" + ns +
                              R"(><numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/>)"
                              R"(<numFmt numFmtId="165" formatCode="#,##0.000\ &quot;DT&quot;"/>)"
                              R"(<numFmt numFmtId="166" formatCode="[$-40C]d\ mmmm\ yyyy"/></numFmts>)"
                              R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
                              R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
                              R"(<xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="20"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet" + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<?xml version=\"1.0\"?><worksheet" + ns +
             R"(><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Autre feuille</t></is></c></row></sheetData></worksheet>)"},
    };
}

// A spreadsheet document whose first table's rows are `rows`, and a second table after it.
ZipWriting::Members ods(const QByteArray &rows)
{
    // The first table holds the rows under test; the 'Autre' table after it never appears in the
    // expected results.
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         R"(<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
         R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
         R"(<office:body><office:spreadsheet><table:table table:name="Clients"><table:table-column table:number-columns-repeated="3"/>)" +
             rows +
             R"(</table:table><table:table table:name="Autre"><table:table-row><table:table-cell office:value-type="string"><text:p>Autre</text:p></table:table-cell></table:table-row></table:table>)"
             R"(</office:spreadsheet></office:body></office:document-content>)"},
    };
}

// Caption row 'Code', 'Nom' shared by the ods tests, giving each expected result its first row.
const QByteArray odsCaptions =
    R"(<table:table-row><table:table-cell office:value-type="string"><text:p>Code</text:p></table:table-cell>)"
    R"(<table:table-cell office:value-type="string"><text:p>Nom</text:p></table:table-cell></table:table-row>)";

} // namespace

class TestTableFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes `members` as a zip archive in the temporary folder; qFatal ends the whole run if that
    // fails, since no test could go on without its file.
    QString zipped(const QString &name, const ZipWriting::Members &members)
    {
        const QString path = dir.filePath(name);
        if (!ZipWriting::write(path, members))
            qFatal("archive not written");
        return path;
    }
    // Writes raw bytes, for CSV text and files that are not archives; the QFile closes when it
    // leaves scope on return, so the caller reads the whole content.
    QString written(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

private slots:
    // One cell in B2 under the captions "Code" and "Nom", as the import reads it.
    void xlsxCells_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QByteArray>("workbookPr");
        QTest::addColumn<QString>("text");
        const QByteArray plain = "<workbookPr/>";
        // Shared string 2 is rich text in two runs plus a phonetic run: the runs are joined, the
        // blank ending the first is kept, and the rPh text is dropped.
        QTest::newRow("shared rich text, phonetic guide left out")
            << QByteArray(R"(<c r="B2" t="s"><v>2</v></c>)") << plain << "Frédérique Citeaux";
        QTest::newRow("inline text") << QByteArray(R"(<c r="B2" t="inlineStr"><is><t>Dar d'Or</t></is></c>)") << plain
                                     << "Dar d'Or";
        // A formula cell of type str gives its cached value in v, not the formula.
        QTest::newRow("formula text") << QByteArray(R"(<c r="B2" t="str"><f>A1&amp;"x"</f><v>Codex</v></c>)") << plain
                                      << "Codex";
        // Style 0 is numFmtId 0, while the only cellStyleXfs entry is a date format; a number
        // staying a number shows the style is taken from cellXfs. Long digits come out without
        // exponent or decimals.
        QTest::newRow("telephone as number") << QByteArray(R"(<c r="B2"><v>88601531</v></c>)") << plain << "88601531";
        // Read as a double and written back in the shortest form that gives the same value, so the
        // binary noise goes.
        QTest::newRow("double rounding") << QByteArray(R"(<c r="B2"><v>0.30000000000000004</v></c>)") << plain << "0.3";
        // Style 1 is built-in format 14; in the 1900 system, serial 46022 is the expected
        // 2025-12-31.
        QTest::newRow("built-in date") << QByteArray(R"(<c r="B2" s="1"><v>46022</v></c>)") << plain << "2025-12-31";
        // Style 2 is custom format 164, a day-month-year pattern; the .75 fraction of the day is
        // dropped, leaving only the date.
        QTest::newRow("own date format") << QByteArray(R"(<c r="B2" s="2"><v>46037.75</v></c>)") << plain
                                         << "2026-01-15";
        // Style 3's format has D only inside quoted text; the cell stays the number 1250.5, so
        // letters in quotes do not make a date format.
        QTest::newRow("amount with quoted D")
            << QByteArray(R"(<c r="B2" s="3"><v>1250.5</v></c>)") << plain << "1250.5";
        // Style 4 starts with a bracketed prefix before its day, month and year letters and is
        // still read as a date.
        QTest::newRow("date with locale") << QByteArray(R"(<c r="B2" s="4"><v>46022</v></c>)") << plain << "2025-12-31";
        // Style 5 is built-in format 20, which has no date part; the raw fraction is expected, so
        // a time-only format does not make a date.
        QTest::newRow("time of day") << QByteArray(R"(<c r="B2" s="5"><v>0.5</v></c>)") << plain << "0.5";
        // With date1904 set, serials count from 1904: 44560 is 1462 less than 46022 and lands on
        // the same 2025-12-31.
        QTest::newRow("dates from 1904") << QByteArray(R"(<c r="B2" s="1"><v>44560</v></c>)")
                                         << QByteArray(R"(<workbookPr date1904="1"/>)") << "2025-12-31";
        // Type b with value 1 gives True.
        QTest::newRow("truth value") << QByteArray(R"(<c r="B2" t="b"><v>1</v></c>)") << plain << "True";
        // Type d carries an ISO date-time; only the date part is kept.
        QTest::newRow("ISO date cell") << QByteArray(R"(<c r="B2" t="d"><v>2025-12-31T00:00:00</v></c>)") << plain
                                       << "2025-12-31";
    }
    void xlsxCells()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QByteArray, workbookPr);
        QFETCH(QString, text);
        // Row 1 holds shared strings 0 and 1 as captions; row 2 holds only the cell under test in
        // B2, so A2 reads as an empty string.
        const QString path =
            zipped("cells.xlsx", xlsx(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                                      R"(<row r="2">)" +
                                          cell + "</row>",
                                      workbookPr));
        const Rows rows = TableFile::read(path);
        // Exactly two rows, the second as wide as the captions.
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0], QStringList({"Code", "Nom"}));
        QCOMPARE(rows[1], QStringList({"", text}));
    }

    // Rows and cells keep their places in the sheet, references written or not; a value
    // past the captions makes a wider row, blank rows at the end none.
    void xlsxPlaces()
    {
        // The first row has no r and its cells no references, so they are A1 and B1; row 2 is
        // absent; row 4 mixes unreferenced cells, taken as A4 and B4, with D4; row 5 has a styled
        // cell with no value.
        const QString path =
            zipped("places.xlsx", xlsx(R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)"
                                       R"(<row r="3"><c r="B3"><v>7</v></c></row>)"
                                       R"(<row r="4"><c><v>8</v></c><c><v>9</v></c><c r="D4"><v>10</v></c></row>)"
                                       R"(<row r="5"><c r="A5" s="2"/></row>)"));
        // Row 2, never written, still comes out as two empty strings, the captions' width; row 4
        // runs to D, wider than the captions; row 5, blank at the end, gives no row.
        const Rows expected = {{"Code", "Nom"}, {"", ""}, {"", "7"}, {"8", "9", "", "10"}};
        QCOMPARE(TableFile::read(path), expected);
    }

    void odsCells_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("text");
        // For floats and currency the cell gives office:value, not the displayed text in text:p.
        QTest::newRow("number shown formatted")
            << QByteArray(
                   R"(<table:table-cell office:value-type="float" office:value="1250.5"><text:p>1 250,500</text:p></table:table-cell>)")
            << "1250.5";
        QTest::newRow("currency")
            << QByteArray(
                   R"(<table:table-cell office:value-type="currency" office:currency="TND" office:value="-3.25"><text:p>-3,250 DT</text:p></table:table-cell>)")
            << "-3.25";
        // Only the date part of office:date-value is kept, here and with a time in the next row.
        QTest::newRow("date")
            << QByteArray(
                   R"(<table:table-cell office:value-type="date" office:date-value="2025-12-31"><text:p>31/12/25</text:p></table:table-cell>)")
            << "2025-12-31";
        QTest::newRow("date and time")
            << QByteArray(
                   R"(<table:table-cell office:value-type="date" office:date-value="2026-01-15T10:30:00"><text:p>15/01/26 10:30</text:p></table:table-cell>)")
            << "2026-01-15";
        // The stored boolean-value gives False, whatever text is displayed.
        QTest::newRow("truth value")
            << QByteArray(
                   R"(<table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FAUX</text:p></table:table-cell>)")
            << "False";
        // text:s with text:c="3" gives three spaces, a span gives its text and text:tab a tab
        // character.
        QTest::newRow("spaces, span and tab")
            << QByteArray(
                   R"(<table:table-cell office:value-type="string"><text:p>Rue<text:s text:c="3"/>de <text:span>Marseille</text:span><text:tab/>Tunis</text:p></table:table-cell>)")
            << "Rue   de Marseille\tTunis";
        // The annotation's paragraph is left out; the cell's own paragraphs are joined with a
        // newline.
        QTest::newRow("two paragraphs, comment left out")
            << QByteArray(
                   R"(<table:table-cell office:value-type="string"><office:annotation><text:p>à vérifier</text:p></office:annotation><text:p>24, place Kléber</text:p><text:p>Strasbourg</text:p></table:table-cell>)")
            << "24, place Kléber\nStrasbourg";
    }
    void odsCells()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, text);
        // A leading empty cell puts the case under test in column B, under 'Nom'.
        const QString path = zipped(
            "cells.ods", ods(odsCaptions + R"(<table:table-row><table:table-cell/>)" + cell + "</table:table-row>"));
        const Rows expected = {{"Code", "Nom"}, {"", text}};
        QCOMPARE(TableFile::read(path), expected);
    }

    // Repeated cells and rows are as many; the sheet's blank end, written as one row
    // repeated to the millionth, is no row.
    void odsRepetitions()
    {
        // After the captions come 2 repeated rows of two 4s, 2 rows of 1024 blank cells, one row
        // with two blank cells, a covered cell and 'x', then 1048570 blank rows: 1 + 2 + 2 + 1 +
        // 1048570 = 1048576 rows in all.
        const QString path = zipped(
            "repeated.ods",
            ods(odsCaptions +
                R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell></table:table-row>)"
                R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"
                R"(<table:table-row><table:table-cell table:number-columns-repeated="2"/><table:covered-table-cell/><table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)"
                R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"));
        // The rows of 1024 blank cells are kept at the captions' width because content follows;
        // the covered cell holds place C, putting 'x' in D; the trailing 1048570 rows give
        // nothing.
        const Rows expected = {{"Code", "Nom"}, {"4", "4"}, {"4", "4"}, {"", ""}, {"", ""}, {"", "", "", "x"}};
        QCOMPARE(TableFile::read(path), expected);
    }

    // Written by an older spreadsheet program: see make-clients-xls.py beside it.
    void xlsCustomerList()
    {
        // The workbook comes from the folder named by FINANCE_TEST_FILES; if it is unset, QDir of
        // an empty path is the current folder.
        const Rows rows = TableFile::read(QDir(qEnvironmentVariable("FINANCE_TEST_FILES")).filePath("clients.xls"));
        // Every value is compared as text: whole numbers without decimals, amounts in shortest
        // form, dates as yyyy-MM-dd, and telephone numbers with blanks as written.
        const Rows expected = {
            {"Code", "Raison sociale", "Adresse", "Tél", "Fax", "Solde initial", "Date Report"},
            {"1", "Frédérique Citeaux", "24, place Kléber, Strasbourg", "88601531", "", "1250.5", "2025-12-31"},
            {"2", "Œuvres d’Art du Sahel", "Rue de Marseille, Tunis", "71 234 567", "71 234 568", "0", "2026-01-15"},
        };
        QCOMPARE(rows, expected);
    }

    // A file is known by its content: a workbook named .csv is read as a workbook.
    void contentBeforeName()
    {
        // A zip workbook under a .csv name is read as a workbook; its one row holds shared string
        // 0.
        const QString path = zipped("clients.csv", xlsx(R"(<row><c t="s"><v>0</v></c></row>)"));
        QCOMPARE(TableFile::read(path), Rows{{"Code"}});
        // A .txt file of plain text is read as CSV, split on semicolons.
        QCOMPARE(TableFile::read(written("clients.txt", "code;nom\n1;Sotudis\n")),
                 Rows({{"code", "nom"}, {"1", "Sotudis"}}));
    }

    void otherFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("zipMember"); // empty: `content` written as it is
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Refusals of a foreign format end with this list of readable formats.
        const QString formats = "Formats lus : CSV (.csv, .txt), Excel (.xls, .xlsx) et OpenDocument (.ods).";
        // Plain PDF bytes, written as they are, under their own extension.
        QTest::newRow("pdf") << "clients.pdf" << QByteArray() << QByteArray("%PDF-1.4\n")
                             << "« clients.pdf » n'est pas d'un format lu par l'importation. " + formats;
        // A zip archive with one member outside xl/: being a zip does not make it a workbook.
        QTest::newRow("word document") << "clients.docx" << QByteArray("word/document.xml") << QByteArray("<w/>")
                                       << "« clients.docx » n'est pas d'un format lu par l'importation. " + formats;
        // A zip whose mimetype member names an OpenDocument text rather than a spreadsheet.
        QTest::newRow("text document") << "clients.odt" << QByteArray("mimetype")
                                       << QByteArray("application/vnd.oasis.opendocument.text")
                                       << "« clients.odt » n'est pas d'un format lu par l'importation. " + formats;
        // The expected message shows these bytes are taken for an older workbook that then cannot
        // be read, a different refusal from a foreign format.
        QTest::newRow("broken workbook") << "clients.xls" << QByteArray()
                                         << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15)
                                         << "Classeur Excel illisible";
        // An archive whose workbook.xml stops inside unclosed elements; the message names the part
        // at fault.
        QTest::newRow("broken sheet") << "clients.xlsx" << QByteArray("xl/workbook.xml")
                                      << QByteArray("<workbook><sheets>") << "Classeur Excel mal formé (workbook.xml)";
    }
    void otherFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, zipMember);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // An empty zipMember writes `content` as a plain file; otherwise it becomes the archive's
        // only member.
        const QString path = zipMember.isEmpty() ? written(name, content) : zipped(name, {{zipMember, content}});
        try {
            TableFile::read(path);
            QFAIL("read");
        } catch (const StoreError &error) {
            // startsWith lets the message go on past the expected start.
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
    }
};

QTEST_MAIN(TestTableFile)
#include "tst_tablefile.moc"
