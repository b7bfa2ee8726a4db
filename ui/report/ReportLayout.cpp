/*
 * Lays a report definition out over a row source one page at a time. nextPage opens a page (the
 * opening band on the first page, then the page header) and lays each detail row out before
 * placing it, to learn its height. When a row does not fit, its effect on running sums and context
 * values is undone and kept, so the row is laid out again at the head of the next page; after the
 * last row come the summary and then the footer. The context, expressionSums and the carried state
 * are shared by every band. mark and resume copy that state, so a page can be produced again
 * without replaying earlier ones, while restart returns to before the first page.
 */
#include "ReportLayout.h"

#include "DisplayMask.h"
#include "RowSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Bands are placed by adding heights: a tolerance keeps rounding from pushing the last
// row that exactly fits onto the next page.
constexpr double tolerance = 1e-6;

// A band with a height but no elements still takes its space; only one with neither is skipped.
bool isEmpty(const ReportBand &band)
{
    return band.height <= 0 && band.elements.empty();
}

} // namespace

ReportLayout::ReportLayout(const ReportDefinition &definition, const RowSource &rows, const QLocale &locale)
    : definition(definition), rows(rows), locale(locale), context(rows)
{
    // Running values and field totals must be registered before the first page, which restart
    // does.
    restart();
}

PrintedReport ReportLayout::sheet() const
{
    // Only the sheet itself: pages are left empty for the caller to fill or stream.
    return {.title = definition.title,
            .pageSize = QSizeF(definition.paper.width, definition.paper.height),
            .margins = definition.margins,
            .pages = {}};
}

void ReportLayout::restart()
{
    // An empty snapshot resets the context. Each Sum of an expression in the five bands starts
    // again at zero, and each Sum of a field registers its field in upper case in the totals.
    context.restore({});
    expressionSums.clear();
    for (const ReportBand *band : {&definition.opening, &definition.pageHeader, &definition.detail, &definition.summary,
                                   &definition.pageFooter})
        for (const ReportElement &element : band->elements)
            if (element.kind == ReportElement::Sum && element.field.isEmpty() && element.expression)
                expressionSums[&element] = 0;
            else if (element.kind == ReportElement::Sum && !element.field.isEmpty())
                context.totals.try_emplace(element.field.toUpper());
    row = 0;
    pagesDone = 0;
    finished = false;
    carried = false;
}

ReportLayout::Mark ReportLayout::mark() const
{
    // Only the state that carries from one page to the next is copied. page, y and rowsOnPage are
    // left out because startPage sets them afresh.
    return {.row = row,
            .pagesDone = pagesDone,
            .finished = finished,
            .carried = carried,
            .context = context.snapshot(),
            .expressionSums = expressionSums,
            .carriedState = carriedState,
            .carriedSums = carriedSums};
}

void ReportLayout::resume(const Mark &mark)
{
    row = mark.row;
    pagesDone = mark.pagesDone;
    finished = mark.finished;
    carried = mark.carried;
    context.restore(mark.context);
    expressionSums = mark.expressionSums;
    carriedState = mark.carriedState;
    carriedSums = mark.carriedSums;
}

PrintedReport ReportLayout::run()
{
    // Restarting first means run gives the whole report even after some pages have already been
    // taken with nextPage.
    restart();
    PrintedReport report = sheet();
    while (std::optional<PrintedPage> next = nextPage())
        report.pages.push_back(std::move(*next));
    return report;
}

bool ReportLayout::overflows(double height) const
{
    // With 297 mm paper, a 10 mm bottom margin and a 15 mm footer, rows may reach down to 272 mm
    // (plus the tolerance).
    const double footerTop = definition.paper.height - definition.margins.bottom - definition.pageFooter.height;
    // A page takes at least one row, or a band taller than the page would never be placed.
    return y + height > footerTop + tolerance && rowsOnPage > 0;
}

std::optional<PrintedPage> ReportLayout::nextPage()
{
    if (finished)
        return std::nullopt;
    startPage();
    // exchange reads and clears the flag in one step, so the restore happens only on the page
    // right after an overflow.
    if (std::exchange(carried, false)) {
        // The page header has seen the rows before the carried one; the row starts again from what they left.
        expressionSums = carriedSums;
        context.running = carriedState;
    }
    // After an overflow, row was not advanced, so this loop resumes with the row that did not fit.
    for (; rows.has(row); ++row) {
        // A row is laid out before its page is known, for its height: a new page's header and
        // the last page's footer still see the state of the rows before it.
        auto sumsBefore = expressionSums;
        QVariantMap stateBefore = context.running;
        context.current = row;
        context.printed = row + 1;
        // Expression sums take this row before the band is laid out, so a sum shown in the detail
        // row already includes it.
        addDetailTotals();
        const PlacedBand detail = layOutBand(definition.detail);
        // The rollback is made twice: now, so the footer sees the rows before this one, and saved,
        // for the restore at the head of the next page. printed falls back to the rows actually
        // placed.
        if (overflows(detail.height)) {
            expressionSums = sumsBefore;
            context.running = stateBefore;
            carriedSums = std::move(sumsBefore);
            carriedState = std::move(stateBefore);
            carried = true;
            context.printed = row;
            endPage();
            return std::move(page);
        }
        put(detail, y);
        y += detail.height;
        ++rowsOnPage;
        // Totals are kept only once the row is placed, so a carried row is counted on the page it
        // lands on.
        context.keepTotals();
    }
    // row now equals the number of rows, so current is the last row, or -1 when there are none.
    // The summary and the footer read this.
    context.current = row - 1;
    context.printed = row;
    if (!isEmpty(definition.summary)) {
        // A summary that does not fit ends the page without setting finished. The next call opens
        // a new page whose loop places no rows, and the summary goes there, since a page with no
        // rows never overflows.
        if (overflows(definition.summary.height)) {
            endPage();
            return std::move(page);
        }
        place(definition.summary, y);
        y += definition.summary.height;
    }
    endPage();
    finished = true;
    return std::move(page);
}

void ReportLayout::startPage()
{
    // Pages are numbered from 1, and pagesDone counts every page started.
    page = {.number = ++pagesDone, .texts = {}, .lines = {}, .pictures = {}};
    context.pageNumber = page.number;
    y = definition.margins.top;
    rowsOnPage = 0;
    // The opening band is placed only on the first page, above the header.
    if (page.number == 1 && !isEmpty(definition.opening)) {
        place(definition.opening, y);
        y += definition.opening.height;
    }
    if (definition.pageHeader.firstPageOnly && page.number > 1)
        return;
    // A header shows the row about to be printed, as the first line under it.
    context.current = rows.has(context.printed) ? context.printed : context.printed - 1;
    place(definition.pageHeader, y);
    y += definition.pageHeader.height;
}

void ReportLayout::endPage()
{
    // The footer shows the last row placed, at a fixed distance from the foot of the sheet
    // whatever y has reached.
    context.current = context.printed - 1;
    place(definition.pageFooter, definition.paper.height - definition.margins.bottom - definition.pageFooter.height);
}

void ReportLayout::addDetailTotals()
{
    for (auto &[element, total] : expressionSums)
        total += element->expression(context).toDouble();
}

QVariant ReportLayout::valueOf(const ReportElement &element)
{
    switch (element.kind) {
    case ReportElement::Text:
    case ReportElement::Line:
        return element.text;
    case ReportElement::Picture:
        return element.picture;
    case ReportElement::Field: {
        QVariant value = context.value(element.field);
        // Fixed-width columns pad with blanks, which would push right-aligned text off its edge.
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            // Only trailing blanks are cut; leading ones are kept.
            while (text.endsWith(u' '))
                text.chop(1);
            value = text;
        }
        return value;
    }
    case ReportElement::Expression:
        return element.expression ? element.expression(context) : QVariant();
    case ReportElement::Sum:
        if (!element.field.isEmpty())
            return context.sum(element.field);
        // count is checked so that a Sum with neither a field nor an expression, which restart did
        // not register, shows 0.0 without operator[] adding an entry.
        return expressionSums.count(&element) ? expressionSums[&element] : 0.0;
    case ReportElement::Count:
        return context.count();
    case ReportElement::PageNumber:
        return element.text + QString::number(context.page());
    }
    return {};
}

ReportFont ReportLayout::fontOf(const ReportElement &element) const
{
    ReportFont font = element.font;
    // An element inherits the report's family and size when it sets none. Boldness is or-ed, so in
    // a bold report every element is bold.
    if (font.family.isEmpty())
        font.family = definition.font.family;
    if (font.pointSize <= 0)
        font.pointSize = definition.font.pointSize;
    font.bold = font.bold || definition.font.bold;
    return font;
}

double ReportLayout::textWidth(const QString &text, const ReportFont &font)
{
    return TextMeasure().width(text, font);
}

ReportLayout::PlacedBand ReportLayout::layOutBand(const ReportBand &band)
{
    // The placed height starts at the band's height and grows only when wrapped text runs below
    // it.
    PlacedBand placed{.texts = {}, .lines = {}, .pictures = {}, .height = band.height};
    std::vector<QRectF> rules;
    for (const ReportElement &element : band.elements) {
        const QRectF &rect = element.rect;
        if (element.kind == ReportElement::Line) {
            // A hidden rule is dropped; pictures have no visibility test and are always placed.
            if (!element.visibleWhen || element.visibleWhen(context))
                rules.push_back(rect);
            continue;
        }
        if (element.kind == ReportElement::Picture) {
            placed.pictures.push_back({.rect = rect, .image = element.picture});
            continue;
        }
        // Computed even when hidden: an expression may carry a running value to the next row.
        const QVariant value = valueOf(element);
        if (element.visibleWhen && !element.visibleWhen(context))
            continue;
        const QString text = DisplayMask::format(value, element.mask, locale);
        // A value that formats to nothing leaves no text, and so no spreadsheet cell.
        if (text.isEmpty())
            continue;
        // Fields, expressions, sums and counts whose value is not a string keep their value and
        // mask for the spreadsheet; captions and page numbers never do.
        const bool numberOrDate = element.kind != ReportElement::Text && element.kind != ReportElement::PageNumber
                                  && value.typeId() != QMetaType::QString;
        ReportFont font = fontOf(element);
        if (band.grows && !numberOrDate && element.kind != ReportElement::PageNumber) {
            const QStringList lines = measure.wrapped(text, font, rect.width());
            for (qsizetype i = 0; i < lines.size(); ++i)
                placed.texts.push_back({.rect = rect.translated(0, double(i) * rect.height()),
                                        .text = lines[i],
                                        .font = measure.fitted(lines[i], font, rect.width()),
                                        .align = element.align});
            // Each wrapped line sits one box height below the one before it. A box ending at 5 mm
            // and 4 mm high, wrapped to 3 lines, makes the band 5 + 2 * 4 = 13 mm.
            placed.height = std::max(placed.height, rect.bottom() + double(lines.size() - 1) * rect.height());
            continue;
        }
        // A field's text never runs into the next column either; placed captions keep their size.
        if (numberOrDate || element.kind == ReportElement::Field)
            font = measure.fitted(text, font, rect.width());
        placed.texts.push_back({.rect = rect,
                                .text = text,
                                .font = font,
                                .align = element.align,
                                .value = numberOrDate ? value : QVariant(),
                                .mask = element.mask});
    }
    // Rules that reach the foot of a grown row stretch to its new foot, or move down with it.
    const double grown = placed.height - band.height;
    for (QRectF rule : rules) {
        if (grown > 0 && rule.top() >= band.height - tolerance)
            rule.translate(0, grown);
        else if (grown > 0 && rule.bottom() >= band.height - tolerance)
            rule.setBottom(rule.bottom() + grown);
        // A rule with no height or no width is a single line. Any other is drawn as a box of four
        // edges.
        if (rule.height() == 0 || rule.width() == 0) {
            placed.lines.push_back(QLineF(rule.topLeft(), rule.bottomRight()));
        } else {
            placed.lines.push_back(QLineF(rule.topLeft(), rule.topRight()));
            placed.lines.push_back(QLineF(rule.topRight(), rule.bottomRight()));
            placed.lines.push_back(QLineF(rule.bottomRight(), rule.bottomLeft()));
            placed.lines.push_back(QLineF(rule.bottomLeft(), rule.topLeft()));
        }
    }
    return placed;
}

void ReportLayout::put(const PlacedBand &band, double top)
{
    // Band coordinates start at the band's top-left corner; this origin moves them onto the sheet,
    // to the right of the left margin and down to top.
    const QPointF origin(definition.margins.left, top);
    for (PrintedText text : band.texts) {
        text.rect.translate(origin);
        page.texts.push_back(std::move(text));
    }
    for (const QLineF &line : band.lines)
        page.lines.push_back(line.translated(origin));
    for (PrintedPicture picture : band.pictures) {
        picture.rect.translate(origin);
        page.pictures.push_back(std::move(picture));
    }
}
