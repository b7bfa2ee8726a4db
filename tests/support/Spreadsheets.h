/*
 * Writes a table of QVariant cells as the XML parts of an .xlsx or .ods package and hands them by
 * entry name to ZipWriting::write, returning its result. A cell's kind follows its QVariant type:
 * QDate gives a date, Double or Int a number, other non-empty text a string. Each writer builds
 * the rows first, then wraps them in a single sheet named "Clients".
 */
#pragma once

#include "ZipWriting.h"

#include <QDate>
#include <QVariant>

// Writes a table as a spreadsheet would save it, in Excel (.xlsx) and OpenDocument (.ods)
// form: texts, numbers and dates (shown as dd/mm/yyyy) kept as their kinds of cells.
namespace Spreadsheets {

using Table = std::vector<QVariantList>;

// HTML escaping of <, >, & and quotes also suits XML, so a value such as "A&B" cannot break the
// markup.
inline QByteArray escaped(const QVariant &value)
{
    return value.toString().toHtmlEscaped().toUtf8();
}

inline bool writeXlsx(const QString &path, const Table &table)
{
    const QByteArray ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    QByteArray sheet;
    for (size_t row = 0; row < table.size(); ++row) {
        sheet += "<row r=\"" + QByteArray::number(row + 1) + "\">";
        for (qsizetype column = 0; column < table[row].size(); ++column) {
            const QVariant &value = table[row][column];
            // Column letter plus 1-based row: column 2 of row 0 gives "C1".
            const QByteArray at = "<c r=\"" + QByteArray(1, char('A' + column)) + QByteArray::number(row + 1) + "\"";
            // A date is stored as its day count from 30 December 1899, as spreadsheet serial dates
            // count, so 1 January 1900 gives 2. Style 1 is the second cellXfs entry, which uses
            // the dd/mm/yyyy format 164. Other text is written as an inline string. A cell with
            // empty text is left out, since each xlsx cell names its own position.
            if (value.typeId() == QMetaType::QDate)
                sheet +=
                    at + " s=\"1\"><v>" + QByteArray::number(QDate(1899, 12, 30).daysTo(value.toDate())) + "</v></c>";
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                sheet += at + "><v>" + escaped(value) + "</v></c>";
            else if (!value.toString().isEmpty())
                sheet += at + " t=\"inlineStr\"><is><t>" + escaped(value) + "</t></is></c>";
        }
        sheet += "</row>";
    }
    return ZipWriting::write(
        path,
        {{"xl/workbook.xml",
          "<workbook" + ns + R"(><sheets><sheet name="Clients" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {"xl/styles.xml", "<styleSheet" + ns +
                               R"(><numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>)"
                               R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)"},
         {"xl/worksheets/sheet1.xml", "<worksheet" + ns + "><sheetData>" + sheet + "</sheetData></worksheet>"}});
}

inline bool writeOds(const QString &path, const Table &table)
{
    QByteArray rows;
    for (const QVariantList &row : table) {
        rows += "<table:table-row>";
        for (const QVariant &value : row) {
            const QByteArray shown = "<text:p>" + escaped(value) + "</text:p></table:table-cell>";
            // An empty cell is still written, because ODS places cells by order and dropping one
            // would shift the next ones left.
            if (value.typeId() == QMetaType::QDate)
                rows += "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
                        value.toDate().toString(Qt::ISODate).toUtf8() + "\">" + shown;
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                rows +=
                    "<table:table-cell office:value-type=\"float\" office:value=\"" + escaped(value) + "\">" + shown;
            else if (value.toString().isEmpty())
                rows += "<table:table-cell/>";
            else
                rows += "<table:table-cell office:value-type=\"string\">" + shown;
        }
        rows += "</table:table-row>";
    }
    // The mimetype entry comes first, as OpenDocument packages expect.
    return ZipWriting::write(
        path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml",
                R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
                R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
                R"(<table:table table:name="Clients">)" +
                    rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

} // namespace Spreadsheets
