#include "OdsFile.h"

#include "SheetRows.h"
#include "StoreError.h"
#include "ZipArchive.h"

#include <QXmlStreamReader>

namespace {

const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString officeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

bool is(const QXmlStreamReader &xml, const QString &ns, QStringView name)
{
    return xml.namespaceUri() == ns && xml.name() == name;
}

int repeated(const QXmlStreamReader &xml, const QString &attribute)
{
    return std::max(1, xml.attributes().value(tableNs, attribute).toInt());
}

// The text of a cell's paragraphs, one line each, with their spaces, tabs and line
// breaks; its comments left out. The reader is left on the cell's end.
QString paragraphs(QXmlStreamReader &xml)
{
    QStringList lines;
    const auto add = [&lines](const QString &text) {
        if (!lines.isEmpty())
            lines.last() += text;
    };
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters)
            add(xml.text().toString());
        if (token == QXmlStreamReader::EndElement && depth-- == 0)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (is(xml, officeNs, u"annotation")) {
            xml.skipCurrentElement();
            --depth;
        } else if (depth == 1 && is(xml, textNs, u"p")) {
            lines << QString();
        } else if (is(xml, textNs, u"s")) {
            add(QString(std::max(1, xml.attributes().value(textNs, QStringLiteral("c")).toInt()), u' '));
        } else if (is(xml, textNs, u"tab")) {
            add(QStringLiteral("\t"));
        } else if (is(xml, textNs, u"line-break")) {
            add(QStringLiteral("\n"));
        }
    }
    return lines.join(u'\n');
}

// A cell's value as the import reads it, the reader left on its end.
QString valueOf(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(officeNs, QStringLiteral("value-type"));
    QString text;
    if (type == u"float" || type == u"percentage" || type == u"currency")
        text = SheetRows::number(a.value(officeNs, QStringLiteral("value")).toDouble());
    else if (type == u"date")
        text = a.value(officeNs, QStringLiteral("date-value")).left(10).toString();
    else if (type == u"boolean")
        text = SheetRows::truth(a.value(officeNs, QStringLiteral("boolean-value")) == u"true");
    const QString shown = paragraphs(xml);
    return text.isEmpty() ? shown : text;
}

} // namespace

std::vector<QStringList> OdsFile::read(const ZipArchive &archive)
{
    QXmlStreamReader xml(archive.read(QStringLiteral("content.xml")));
    SheetRows sheet;
    int row = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (is(xml, tableNs, u"table")) {
            // The first table only: the others end the reading.
            if (token == QXmlStreamReader::EndElement)
                break;
            inTable = true;
        }
        if (token != QXmlStreamReader::StartElement || !inTable || !is(xml, tableNs, u"table-row"))
            continue;
        // A row repeated N times, and cells repeated M times: a sheet's trailing blank
        // rows and columns come as one row or cell repeated to the sheet's end.
        const int rows = repeated(xml, QStringLiteral("number-rows-repeated"));
        std::vector<std::pair<int, QString>> cells;
        int column = 0;
        while (xml.readNextStartElement()) {
            if (!is(xml, tableNs, u"table-cell") && !is(xml, tableNs, u"covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const int columns = repeated(xml, QStringLiteral("number-columns-repeated"));
            const QString text = valueOf(xml);
            for (int i = 0; !text.isEmpty() && i < columns; ++i)
                cells.emplace_back(column + i, text);
            column += columns;
        }
        for (int i = 0; !cells.empty() && i < rows; ++i)
            for (const auto &[at, text] : cells)
                sheet.put(row + i, at, text);
        row += rows;
    }
    if (xml.hasError())
        throw StoreError(QStringLiteral("Classeur OpenDocument mal formé : %1").arg(xml.errorString()));
    return sheet.rows();
}
