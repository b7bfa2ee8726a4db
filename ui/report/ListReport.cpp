/*
 * Builds the printed elements of list reports, each placed in millimetres, and assembles them into
 * a banded ReportDefinition. A Column derives its bold heading, its detail cell and its summary
 * sum from one value element, so all three share field, expression, mask and alignment. listReport
 * stacks the title and criteria above the column titles, which sit between two rules. It lays one
 * detail band per row and puts the column totals under a rule in the summary. A footer rule and a
 * page number close each page. rowsOf reads a query whole, while streamed hands back a QueryRows
 * that reads as pages are laid out.
 */
#include "ListReport.h"

#include "QueryRows.h"
#include "ReportContext.h"
#include "ReportLayout.h"
#include "TDataFinance.h"

#include <algorithm>
#include <cmath>

namespace ListReport {

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Amounts are compared to the millime: sums of doubles leave dust such as -2e-13.
bool isZero(double amount)
{
    // For example, -2e-13 becomes -2e-10 and rounds to 0, as does 0.0004; 0.0005 becomes 0.5,
    // which llround takes away from zero to 1, so it is not zero.
    return std::llround(amount * 1000) == 0;
}

ReportElement text(double x, double y, double width, const QString &caption, Qt::Alignment align)
{
    // Every caption is one lineHeight (5 mm) tall, whatever its font.
    return {.kind = ReportElement::Text, .rect = {x, y, width, lineHeight}, .text = caption, .align = align};
}

ReportElement field(const QString &name)
{
    return {.kind = ReportElement::Field, .field = name};
}

ReportElement computed(std::function<QVariant(ReportContext &)> expression)
{
    return {.kind = ReportElement::Expression, .expression = std::move(expression)};
}

QString trimmedRight(QString text)
{
    // Only trailing spaces go: tabs and leading spaces stay, and an empty string comes back empty.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// A value known when the report is built: a criterion, a total read beforehand. Fixed-width
// columns come padded, as fields of a row do.
ReportElement fixed(const QVariant &value)
{
    // Only strings are trimmed; numbers and dates are kept as they are. The value is captured by
    // copy, so the expression returns it on every row.
    const QVariant shown = value.typeId() == QMetaType::QString ? QVariant(trimmedRight(value.toString())) : value;
    return computed([shown](ReportContext &) { return shown; });
}

ReportElement placed(ReportElement element, double x, double y, double width, const QString &mask, Qt::Alignment align)
{
    // Kind, field, expression and font of the element are kept; its rectangle, mask and alignment
    // are all replaced.
    element.rect = {x, y, width, lineHeight};
    element.mask = mask;
    element.align = align;
    return element;
}

ReportElement bold(ReportElement element)
{
    element.font.bold = true;
    return element;
}

ReportElement rule(double x, double y, double width)
{
    return {.kind = ReportElement::Line, .rect = {x, y, width, 0}};
}

// A caption and its amount on one line, the amount right-aligned after the caption.
Elements labelledAmount(double x, double y, double labelWidth, const QString &label, ReportElement amount)
{
    // The amount starts where the caption box ends and always takes amountWidth and amountMask,
    // whatever mask it carried.
    return {text(x, y, labelWidth, label),
            placed(std::move(amount), x + labelWidth, y, amountWidth, amountMask, Qt::AlignRight)};
}

Elements labelled(double x, double y, const QString &label, ReportElement value, double valueWidth,
                  const QString &mask)
{
    // A little more than the caption itself, so that the value never touches its colon.
    const double labelWidth = std::ceil(ReportLayout::textWidth(label, listFont) + 1.5);
    // With a caption 17.2 mm wide, 17.2 + 1.5 = 18.7 rounds up to 19, so the value box spans 19 to
    // 19 + valueWidth.
    return {text(x, y, labelWidth, label), placed(std::move(value), x + labelWidth, y, valueWidth, mask)};
}

Elements partyLine(double y, const QString &label, const QVariant &code, const QVariant &name)
{
    Elements line = labelled(0, y, label, fixed(code), 23);
    // The name starts at 40 mm, or 1 mm after the code's box when that ends further right, and
    // runs to 140 mm. With a 19 mm caption, the code spans 19..42 and the name spans 43..140. With
    // a 10 mm caption, the code ends at 33 and the name takes 40..140.
    const double nameLeft = std::max(40.0, line.back().rect.right() + 1);
    line.push_back(placed(fixed(name), nameLeft, y, 140 - nameLeft));
    return line;
}

Elements joined(std::initializer_list<Elements> parts)
{
    // Parts are appended in the order given, so later elements paint over earlier ones at the same
    // place.
    Elements all;
    for (const Elements &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

ReportElement Column::heading(double y) const
{
    // The title takes the column's value alignment, so a right-aligned amount column gets a
    // right-aligned title.
    return bold(text(x, y, width, title, value.align));
}

ReportElement Column::cell() const
{
    // Cells sit at the top of the detail band; each row's band supplies the vertical position.
    return placed(value, x, 0, width, value.mask, value.align);
}

ReportElement Column::sum(double y) const
{
    // The Sum carries both the field and the expression, so a computed column totals its
    // expression row by row.
    return bold(placed({.kind = ReportElement::Sum, .field = value.field, .expression = value.expression}, x, y, width,
                       value.mask, value.align));
}

Column textColumn(const QString &title, double x, double width, ReportElement value)
{
    return {.title = title, .x = x, .width = width, .value = std::move(value)};
}

Column dateColumn(const QString &title, double x, ReportElement value)
{
    // Any mask on the value is replaced by dateMask, and the width is fixed at 20 mm.
    value.mask = dateMask;
    return {.title = title, .x = x, .width = 20, .value = std::move(value)};
}

Column moneyColumn(const QString &title, double x, ReportElement value, bool total, const QString &mask)
{
    // Amounts are always right-aligned in an amountWidth (26 mm) box, overriding the value's own
    // alignment.
    value.mask = mask;
    value.align = Qt::AlignRight;
    return {.title = title, .x = x, .width = amountWidth, .value = std::move(value), .total = total};
}

double bottomOf(const Elements &elements, double least)
{
    // With no elements the result is `least`; elements above it never lower it.
    double bottom = least;
    for (const ReportElement &element : elements)
        bottom = std::max(bottom, element.rect.bottom());
    return bottom;
}

namespace {

// The edges of a ruled table: a vertical rule at each column's left edge and after the last.
Elements columnEdges(const std::vector<Column> &columns, double top, double height)
{
    Elements edges;
    // Each edge sits 0.5 mm left of its column, so the rule never touches the column's text.
    for (const Column &column : columns)
        edges.push_back({.kind = ReportElement::Line, .rect = {column.x - 0.5, top, 0, height}});
    if (!columns.empty())
        edges.push_back(
            {.kind = ReportElement::Line, .rect = {columns.back().x + columns.back().width + 0.5, top, 0, height}});
    return edges;
}

} // namespace

ReportDefinition listReport(const ListLayout &list)
{
    // On A4 with the default margins this is 210 - 10 - 10 = 190 mm.
    const double width = list.paper.width - list.margins.left - list.margins.right;
    Elements header{{.kind = ReportElement::Text,
                     .rect = {0, 0, width, 9},
                     .text = list.title,
                     .align = Qt::AlignHCenter,
                     .font = {.pointSize = 14, .bold = true}}};
    header.insert(header.end(), list.criteria.begin(), list.criteria.end());
    // Column titles start 3 mm under the lowest criterion, or under the 9 mm title when there are
    // none: criteria ending at 16 give 19, and no criteria give 12.
    const double titlesTop = bottomOf(list.criteria, 9) + 3;
    header.push_back(rule(0, titlesTop, width));
    Elements detail;
    Elements summary;
    // Both start inverted so that min and max find the span of the totalled columns. They are used
    // only when at least one column is totalled.
    double totalsLeft = width, totalsRight = 0;
    for (const Column &column : list.columns) {
        header.push_back(column.heading(titlesTop + 0.5));
        detail.push_back(column.cell());
        if (column.total) {
            // Sums sit at y 2, leaving y 1 for the rule above them.
            summary.push_back(column.sum(2));
            totalsLeft = std::min(totalsLeft, column.x);
            totalsRight = std::max(totalsRight, column.x + column.width);
        }
    }
    header.push_back(rule(0, titlesTop + 6, width));
    if (list.ruled) {
        const Elements titleEdges = columnEdges(list.columns, titlesTop, 6);
        header.insert(header.end(), titleEdges.begin(), titleEdges.end());
        // A ruled row gets its column edges at row height plus a rule at its foot, so stacked rows
        // form a grid.
        detail = joined({detail, columnEdges(list.columns, 0, lineHeight), {rule(0, lineHeight, width)}});
    }
    if (!summary.empty()) {
        // The rule spans only the totalled columns: totals at x 138 and 164 (26 wide) give a rule
        // from 138 to 190.
        summary.push_back(rule(totalsLeft, 1, totalsRight - totalsLeft));
        // The label is a 40 mm right-aligned box ending 2 mm before the first total; with totals
        // from 138 it spans 98..138.
        if (!list.totalLabel.isEmpty())
            summary.push_back(bold(text(totalsLeft - 42, 2, 40, list.totalLabel, Qt::AlignRight)));
    }
    // Extra summary lines keep their own positions in the same band, and the band's height is the
    // lowest element plus 2 mm.
    summary.insert(summary.end(), list.summary.begin(), list.summary.end());
    // The header ends 2 mm below the lower title rule at titlesTop + 6. The page number is centred
    // when pageNumberAlign includes AlignHCenter; otherwise it takes the last 40 mm of the width.
    return {
        .title = list.title,
        .paper = list.paper,
        .margins = list.margins,
        .font = listFont,
        .pageHeader = {.height = titlesTop + 8, .elements = header},
        .detail = {.height = lineHeight, .elements = detail, .grows = true},
        .summary = {.height = bottomOf(summary, 0) + 2, .elements = summary},
        .pageFooter = {.height = 8,
                       .elements = {rule(0, 1, width),
                                    {.kind = ReportElement::PageNumber,
                                     .rect = list.pageNumberAlign & Qt::AlignHCenter
                                                  ? QRectF(width / 2 - 20, 2, 40, lineHeight)
                                                  : QRectF(width - 40, 2, 40, lineHeight),
                                     .text = QStringLiteral("Page "),
                                     .align = list.pageNumberAlign}}},
    };
}

PreparedReport prepared(const ListLayout &list, std::unique_ptr<RowSource> rows)
{
    return {.definition = listReport(list), .rows = std::move(rows)};
}

std::unique_ptr<TableRows> rowsOf(TDataFinance &finance, const QString &sql, const Params &params)
{
    // The rows are read at once into memory; a failed query throws StoreError.
    return ReportCommands::queryRows(finance.session(), sql, params);
}

std::unique_ptr<RowSource> streamed(TDataFinance &finance, const QString &sql, const Params &params)
{
    // The caller owns the returned source, and the source keeps a reference to the finance
    // session.
    return std::make_unique<QueryRows>(finance.session(), sql, params);
}

} // namespace ListReport
