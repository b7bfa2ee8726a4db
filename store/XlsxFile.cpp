/*
 * Reads the first sheet of an .xlsx workbook from its zip members. workbook.xml gives the first
 * sheet's relation and the 1904 flag, and the relations file maps that relation to a member.
 * Shared strings and cell styles are loaded before the sheet is streamed. Each cell is turned into
 * text by shown and placed with SheetRows::put. An XML parse error throws StoreError naming the
 * member.
 */
#include "XlsxFile.h"

#include "SheetRows.h"
#include "StoreError.h"
#include "ZipArchive.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <set>

namespace {

struct Workbook {
    QString sheetRelation; // the relation id of its first sheet
    bool from1904 = false; // dates counted from 1904 (older Mac workbooks)
};

// Called once a reader has run to its end: a parse error anywhere in the member throws with the
// member's name and the reader's message.
void check(const QXmlStreamReader &xml, const QString &member)
{
    if (xml.hasError())
        throw StoreError(QStringLiteral("Classeur Excel mal formé (%1) : %2").arg(member, xml.errorString()));
}

// An attribute by its local name, whatever its namespace prefix (r:id, strict or not).
QString attribute(const QXmlStreamReader &xml, QStringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return {};
}

Workbook workbook(const ZipArchive &archive)
{
    Workbook book;
    QXmlStreamReader xml(archive.read(QStringLiteral("xl/workbook.xml")));
    // Only the first sheet element sets the relation; later sheets are ignored.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const QString flag = attribute(xml, u"date1904");
            book.from1904 = flag == u"1" || flag == u"true";
        } else if (xml.name() == u"sheet" && book.sheetRelation.isEmpty()) {
            book.sheetRelation = attribute(xml, u"id");
        }
    }
    check(xml, QStringLiteral("workbook.xml"));
    return book;
}

// The member holding the sheet of a relation id.
QString sheetMember(const ZipArchive &archive, const QString &relation)
{
    QXmlStreamReader xml(archive.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship" &&
            attribute(xml, u"Id") == relation) {
            const QString target = attribute(xml, u"Target");
            // Targets are relative to xl/ unless they start with a slash. "worksheets/sheet1.xml"
            // and "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    check(xml, QStringLiteral("workbook.xml.rels"));
    throw StoreError(QStringLiteral("Le classeur Excel ne contient aucune feuille."));
}

// The text of the element the reader stands on, its phonetic guides left out.
QString textOf(QXmlStreamReader &xml)
{
    QString text;
    const QString element = xml.name().toString();
    bool phonetic = false;
    // Stops at the next end element of the same name and joins the character data of every run, so
    // rich text made of several runs comes back as one string.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"rPh")
            phonetic = true;
        else if (token == QXmlStreamReader::EndElement && xml.name() == u"rPh")
            phonetic = false;
        else if (token == QXmlStreamReader::EndElement && xml.name() == element)
            break;
        else if (token == QXmlStreamReader::Characters && !phonetic)
            text += xml.text();
    }
    return text;
}

QStringList sharedStrings(const ZipArchive &archive)
{
    QStringList strings;
    // Without a shared strings member the list is empty, and shown then gives an empty text for
    // every shared-string cell.
    if (!archive.contains(QStringLiteral("xl/sharedStrings.xml")))
        return strings;
    QXmlStreamReader xml(archive.read(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << textOf(xml);
    check(xml, QStringLiteral("sharedStrings.xml"));
    return strings;
}

// Whether a number format shows a date: the built-in date formats (those of times of day
// left out), or a format of the workbook's own naming a day or a year once its quoted
// texts, [colours] and [$-locales] are left out.
bool isDateFormat(int id, const QString &code)
{
    // Built-in format ids have no code in the workbook, so they are recognised by id alone.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    static const QRegularExpression literal(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.)"));
    // Quoted texts are removed before testing, so a code that quotes "Day " before 0 keeps only 0
    // and is not taken as a date. "[Red]dd/mm" keeps dd/mm and is a date. Lower-casing lets DD and
    // YY count too.
    const QString bare = QString(code).remove(literal).toLower();
    return bare.contains(u'd') || bare.contains(u'y');
}

// For each cell style, whether it shows dates.
std::vector<bool> dateStyles(const ZipArchive &archive)
{
    std::vector<bool> dates;
    if (!archive.contains(QStringLiteral("xl/styles.xml")))
        return dates;
    std::map<int, QString> codes;
    // True only between the start and end of cellXfs, so xf entries elsewhere are not counted.
    // Each vector index therefore matches a cell's s attribute.
    bool cellStyles = false;
    QXmlStreamReader xml(archive.read(QStringLiteral("xl/styles.xml")));
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"numFmt")
            codes[attribute(xml, u"numFmtId").toInt()] = attribute(xml, u"formatCode");
        else if (xml.name() == u"cellXfs")
            cellStyles = token == QXmlStreamReader::StartElement;
        else if (token == QXmlStreamReader::StartElement && cellStyles && xml.name() == u"xf") {
            const int id = attribute(xml, u"numFmtId").toInt();
            const auto code = codes.find(id);
            dates.push_back(isDateFormat(id, code == codes.end() ? QString() : code->second));
        }
    }
    check(xml, QStringLiteral("styles.xml"));
    return dates;
}

QString dateOfSerial(double serial, bool from1904)
{
    const QDate origin = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // floor drops the time of day and counts whole days from the origin. For example, serial 2.75
    // in the 1900 system gives 1900-01-01.
    return SheetRows::date(origin.addDays(qint64(std::floor(serial))));
}

struct Cell {
    QString type;  // t: s, inlineStr, str, b, e, d or n
    int style = 0; // s
    QString value; // <v>, or the inline text
};

QString shown(const Cell &cell, const QStringList &strings, const std::vector<bool> &dates, bool from1904)
{
    // An index beyond the shared strings gives an empty text, since QStringList::value returns a
    // default.
    if (cell.type == u"s")
        return strings.value(cell.value.toInt());
    if (cell.type == u"b")
        return SheetRows::truth(cell.value == u"1");
    if (cell.type == u"d")
        return cell.value.left(10);
    if (cell.type == u"inlineStr" || cell.type == u"str" || cell.type == u"e" || cell.value.isEmpty())
        return cell.value;
    bool ok = false;
    const double number = cell.value.toDouble(&ok);
    if (!ok)
        return cell.value;
    // A negative style, or one outside the list read from styles.xml, counts as not a date.
    const bool date = cell.style >= 0 && size_t(cell.style) < dates.size() && dates[size_t(cell.style)];
    return date ? dateOfSerial(number, from1904) : SheetRows::number(number);
}

} // namespace

std::vector<QStringList> XlsxFile::read(const ZipArchive &archive)
{
    const Workbook book = workbook(archive);
    const QString member = sheetMember(archive, book.sheetRelation);
    const QStringList strings = sharedStrings(archive);
    const std::vector<bool> dates = dateStyles(archive);

    SheetRows sheet;
    int row = -1;
    int column = -1;
    QXmlStreamReader xml(archive.read(member));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            // References may be left out: a row or cell without one follows the previous.
            const QString number = attribute(xml, u"r");
            // Row references are 1-based, so r="5" gives row 4. The first row without a reference
            // gives 0, because row starts at -1.
            row = number.isEmpty() ? row + 1 : number.toInt() - 1;
            // Resetting the column puts the first unreferenced cell of a row in column 0.
            column = -1;
        } else if (xml.name() == u"c") {
            const int referenced = SheetRows::columnOf(attribute(xml, u"r"));
            column = referenced < 0 ? column + 1 : referenced;
            // A missing s attribute reads as 0, the first cell style.
            Cell cell{attribute(xml, u"t"), attribute(xml, u"s").toInt(), {}};
            // Walks the cell's children up to its end element. v or is supplies the value; any
            // other child is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v" || xml.name() == u"is")
                    cell.value = textOf(xml);
                else
                    xml.skipCurrentElement();
            }
            sheet.put(row, column, shown(cell, strings, dates, book.from1904));
        }
    }
    check(xml, member);
    return sheet.rows();
}
