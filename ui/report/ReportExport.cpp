/*
 * Writes a laid-out report to a PDF, spreadsheet or RTF file, taking pages one at a time from a
 * ReportLayout so that only the current page is held. PDF output goes through ReportPainter. The
 * spreadsheet and RTF writers regroup each page's texts into printed lines with lines(), which
 * sorts texts by their vertical middle and then by left edge. The spreadsheet needs two passes
 * over the layout: columnEdges first collects every distinct left edge, so that columnOf can turn
 * a text into a column index, and a second pass writes the cells. Each public entry runs its
 * writer inside PrivateFile::writeWith with the same path.
 */
#include "ReportExport.h"

#include "DisplayMask.h"
#include "PrivateFile.h"
#include "ReportPainter.h"
#include "RtfWriter.h"

#include <QDateTime>
#include <QPdfWriter>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <xlsxwriter.h>

namespace {

// Texts whose middles are this close (millimetres) were printed on one line.
constexpr double sameLine = 1.0;
// Spreadsheet column widths are in characters of about this many millimetres.
constexpr double mmPerCharacter = 2.0;

// The vertical centre of a text's box in millimetres, used both to sort texts and to decide
// whether two texts share a printed line.
double middle(const PrintedText *text)
{
    return text->rect.center().y();
}

// Each page of the report in turn, from the first.
template <typename F> void eachPage(ReportLayout &layout, F use)
{
    // nextPage gives nothing once the layout has finished, so without this restart the second pass
    // over the pages (columnEdges, then the cells) would see no pages at all.
    layout.restart();
    while (const std::optional<PrintedPage> page = layout.nextPage())
        use(*page);
}

// The left edges of all printed texts, a column each: a first pass over the pages, which
// keeps only the edges.
std::vector<double> columnEdges(ReportLayout &layout)
{
    // Edges are rounded to tenths of a millimetre, so texts that differ only by rounding share a
    // column (19.96 and 20.04 both become 20.0). The set drops duplicates and keeps the edges
    // ascending.
    std::set<double> edges;
    eachPage(layout, [&](const PrintedPage &page) {
        for (const PrintedText &text : page.texts)
            edges.insert(std::round(text.rect.left() * 10) / 10);
    });
    return {edges.begin(), edges.end()};
}

lxw_col_t columnOf(const std::vector<double> &edges, const PrintedText *text)
{
    // The left edge is rounded exactly as in columnEdges, so lower_bound lands on the matching
    // edge, and its index is the column: with edges {10.0, 25.5, 60.0}, a text at 25.5 goes to
    // column 1.
    const double left = std::round(text->rect.left() * 10) / 10;
    return lxw_col_t(std::lower_bound(edges.begin(), edges.end(), left) - edges.begin());
}

// The workbook's cell formats, one per look, made as they are first needed.
class Formats {
public:
    // One lxw_format is made per distinct combination of number format, alignment and boldness,
    // and then reused. For example, two bold right-aligned numbers with the same format share one
    // entry in made.
    explicit Formats(lxw_workbook *workbook) : book(workbook) {}

    lxw_format *of(const PrintedText &text, const QString &numberFormat)
    {
        // Right alignment wins over centring, and anything else is written left-aligned. The
        // vertical alignment bits play no part in the spreadsheet.
        const uint8_t align = text.align & Qt::AlignRight     ? LXW_ALIGN_RIGHT
                              : text.align & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                              : LXW_ALIGN_LEFT;
        const QString key = numberFormat + u'|' + QString::number(align) + (text.font.bold ? u'b' : u'-');
        auto found = made.find(key);
        if (found != made.end())
            return found->second;
        lxw_format *format = workbook_add_format(book);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        format_set_align(format, align);
        if (text.font.bold)
            format_set_bold(format);
        made[key] = format;
        return format;
    }

private:
    lxw_workbook *book;
    std::map<QString, lxw_format *> made;
};

// Removes the characters a worksheet name may not contain and keeps at most 31 characters. A title
// that leaves nothing, such as one made only of those characters or blanks, falls back to a fixed
// name.
QString sheetName(const QString &title)
{
    QString name = title;
    for (const QChar c : QStringLiteral("[]:*?/\\'"))
        name.remove(c);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Etat") : name;
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const PrintedText &text, Formats &formats)
{
    const QVariant &value = text.value;
    // Dates and date-times are written as real spreadsheet dates with a day/month/year format. A
    // plain QDate converts to midnight, so its hours, minutes and seconds are zero.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        lxw_datetime when = {moment.date().year(), moment.date().month(), moment.date().day(),
                             moment.time().hour(), moment.time().minute(), double(moment.time().second())};
        worksheet_write_datetime(sheet, row, column, &when, formats.of(text, QStringLiteral("dd/mm/yyyy")));
        return;
    }
    bool isNumber = false;
    // Only a valid value that converts to a double becomes a number cell. Layout leaves value
    // empty for plain text, so plain text falls through to the string cell below, and a mask is
    // turned into a cell format only when it is a number mask.
    const double number = value.isValid() ? value.toDouble(&isNumber) : 0;
    if (isNumber) {
        const QString format = DisplayMask::isNumberMask(text.mask) ? DisplayMask::spreadsheetFormat(text.mask) : QString();
        worksheet_write_number(sheet, row, column, number, formats.of(text, format));
        return;
    }
    // Anything else is written as the printed text itself, keeping only the text's alignment and
    // boldness.
    worksheet_write_string(sheet, row, column, text.text.toUtf8().constData(), formats.of(text, QString()));
}

} // namespace

// stable_sort keeps texts with equal middles in their page order. A new line starts when a text's
// middle lies more than sameLine below the first text of the current line, measured from that
// first text so a line cannot creep downward: middles 50.0, 50.8 and 51.3 give one line of two
// texts and then a new line, since 51.3 - 50.0 = 1.3.
std::vector<std::vector<const PrintedText *>> ReportExport::lines(const PrintedPage &page)
{
    std::vector<const PrintedText *> texts;
    for (const PrintedText &text : page.texts)
        texts.push_back(&text);
    std::stable_sort(texts.begin(), texts.end(), [](auto *a, auto *b) { return middle(a) < middle(b); });

    std::vector<std::vector<const PrintedText *>> result;
    for (const PrintedText *text : texts) {
        if (result.empty() || middle(text) - middle(result.back().front()) > sameLine)
            result.emplace_back();
        result.back().push_back(text);
    }
    for (auto &line : result)
        std::stable_sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
    return result;
}

namespace {

bool pdfFile(ReportLayout &layout, const QString &path)
{
    // The writer is only titled and given a resolution here. ReportPainter::paint sets the page
    // layout and restarts the layout itself.
    QPdfWriter writer(path);
    writer.setTitle(layout.sheet().title);
    writer.setCreator(QStringLiteral("Finance"));
    writer.setResolution(600);
    return ReportPainter::paint(layout, writer);
}

bool xlsxFile(ReportLayout &layout, const QString &path)
{
    // Rows go to a temporary file as they are written, and the strings with them.
    lxw_workbook_options options{};
    // In constant-memory mode rows must be written in increasing order. The line-by-line loop
    // below does this, with one row per printed line across all pages.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName(layout.sheet().title).toUtf8().constData());
    Formats formats(book);
    // This is the first full pass over the layout. The writing pass below restarts it.
    const std::vector<double> edges = columnEdges(layout);

    // The widest text found in each column; it is used only to size the last column, which has no
    // next edge.
    std::vector<double> widest(edges.size(), 0);
    lxw_row_t row = 0;
    eachPage(layout, [&](const PrintedPage &page) {
        for (const auto &line : ReportExport::lines(page)) {
            for (const PrintedText *text : line) {
                const lxw_col_t column = columnOf(edges, text);
                widest[column] = std::max(widest[column], text->rect.width());
                writeCell(sheet, row, column, *text, formats);
            }
            // Rows run on across pages with no blank row between them.
            ++row;
        }
    });
    // A column is as wide as the gap to the next one on paper; the last as its widest text.
    for (size_t column = 0; column < edges.size(); ++column) {
        // For example, edges at 10 and 30 mm give a first column 20 / 2 = 10 characters wide. Any
        // width is clamped to between 2 and 60 characters.
        const double mm = column + 1 < edges.size() ? edges[column + 1] - edges[column] : widest[column];
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::clamp(mm / mmPerCharacter, 2.0, 60.0),
                             nullptr);
    }
    // The file is written on close, so its result is the export's result.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool rtfFile(ReportLayout &layout, const QString &path)
{
    // Positions sent to RtfWriter are taken from the left margin, since the writer is given the
    // margins itself.
    const PrintedReport sheet = layout.sheet();
    const PageMargins &m = sheet.margins;
    RtfWriter rtf(sheet.pageSize, m.left, m.top, m.right, m.bottom);
    eachPage(layout, [&](const PrintedPage &page) {
        // A page break goes before every page but the first.
        if (page.number > 1)
            rtf.addPageBreak();
        const auto pageLines = ReportExport::lines(page);
        for (size_t l = 0; l < pageLines.size(); ++l) {
            const auto &line = pageLines[l];
            std::vector<RtfWriter::Cell> cells;
            double edge = 0; // cells follow each other from the left margin
            double height = 0;
            for (const PrintedText *text : line) {
                // A text that overlaps the previous one starts at that one's right edge instead. A
                // gap of more than 0.1 mm becomes an empty cell, so the next text keeps its place:
                // a previous right of 40 and a text at 55 give an empty cell from 40 to 55.
                const double left = std::max(text->rect.left() - m.left, edge);
                if (left > edge + 0.1)
                    cells.push_back({.left = edge, .right = left});
                // Every text cell is at least 1 mm wide, even when its box is narrower.
                const double right = std::max(text->rect.right() - m.left, left + 1);
                cells.push_back({.left = left,
                                 .right = right,
                                 .text = text->text,
                                 .family = text->font.family,
                                 .pointSize = text->font.pointSize,
                                 .bold = text->font.bold,
                                 .align = text->align});
                edge = right;
                height = std::max(height, text->rect.height());
            }
            // Keep the gap down to the next line when it is a band's spacing, not the
            // stretch down to the page footer.
            if (l + 1 < pageLines.size()) {
                const double gap = pageLines[l + 1].front()->rect.top() - line.front()->rect.top();
                if (gap > height && gap < 3 * height)
                    height = gap;
            }
            rtf.addRow(cells, height);
        }
    });
    return rtf.save(path);
}

} // namespace

// An export holds the report's figures: owner-only, as every file of the program.
bool ReportExport::toPdf(ReportLayout &layout, const QString &path)
{
    // The PDF is produced inside PrivateFile::writeWith, which is given the same path the writer
    // opens.
    return PrivateFile::writeWith(path, [&] { return pdfFile(layout, path); });
}

bool ReportExport::toXlsx(ReportLayout &layout, const QString &path)
{
    return PrivateFile::writeWith(path, [&] { return xlsxFile(layout, path); });
}

bool ReportExport::toRtf(ReportLayout &layout, const QString &path)
{
    return PrivateFile::writeWith(path, [&] { return rtfFile(layout, path); });
}
