#include "ReportLayout.h"

#include "DisplayMask.h"
#include "RowSource.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Bands are placed by adding heights: a tolerance keeps rounding from pushing the last
// row that exactly fits onto the next page.
constexpr double tolerance = 1e-6;

bool isEmpty(const ReportBand &band)
{
    return band.height <= 0 && band.elements.empty();
}

} // namespace

ReportLayout::ReportLayout(const ReportDefinition &definition, const RowSource &rows, const QLocale &locale)
    : definition(definition), rows(rows), locale(locale), context(rows)
{
}

PrintedReport ReportLayout::run()
{
    context.current = -1;
    context.printed = 0;
    context.totals.clear();
    context.running.clear();
    expressionSums.clear();
    for (const ReportBand *band : {&definition.pageHeader, &definition.detail, &definition.summary, &definition.pageFooter})
        for (const ReportElement &element : band->elements)
            if (element.kind == ReportElement::Sum && element.field.isEmpty() && element.expression)
                expressionSums[&element] = 0;

    report = {.title = definition.title,
              .pageSize = QSizeF(definition.paper.width, definition.paper.height),
              .margins = definition.margins,
              .pages = {}};
    const double footerTop = definition.paper.height - definition.margins.bottom - definition.pageFooter.height;
    count = rows.rowCount();

    startPage();
    for (int row = 0; row < count; ++row) {
        // A page takes at least one row, or a band taller than the page would never be placed.
        if (y + definition.detail.height > footerTop + tolerance && rowsOnPage > 0) {
            endPage();
            startPage();
        }
        context.current = row;
        context.printed = row + 1;
        addDetailTotals();
        place(definition.detail, y);
        y += definition.detail.height;
        ++rowsOnPage;
    }
    context.current = count - 1;
    context.printed = count;
    if (!isEmpty(definition.summary)) {
        if (y + definition.summary.height > footerTop + tolerance && rowsOnPage > 0) {
            endPage();
            startPage();
        }
        place(definition.summary, y);
        y += definition.summary.height;
    }
    endPage();
    return std::move(report);
}

void ReportLayout::startPage()
{
    report.pages.push_back({.number = int(report.pages.size()) + 1, .texts = {}, .lines = {}});
    context.pageNumber = page().number;
    y = definition.margins.top;
    rowsOnPage = 0;
    if (definition.pageHeader.firstPageOnly && page().number > 1)
        return;
    // A header shows the row about to be printed, as the first line under it.
    context.current = context.printed < count ? context.printed : count - 1;
    place(definition.pageHeader, y);
    y += definition.pageHeader.height;
}

void ReportLayout::endPage()
{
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
    case ReportElement::Field: {
        QVariant value = context.value(element.field);
        // Fixed-width columns pad with blanks, which would push right-aligned text off its edge.
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString();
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
    if (font.family.isEmpty())
        font.family = definition.font.family;
    if (font.pointSize <= 0)
        font.pointSize = definition.font.pointSize;
    font.bold = font.bold || definition.font.bold;
    return font;
}

double ReportLayout::textWidth(const QString &text, const ReportFont &font)
{
    // Measured at ten units to the point, then turned into millimetres.
    QFont f(font.family);
    f.setPixelSize(qRound(font.pointSize * 10));
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(f).horizontalAdvance(text) / 10.0 * 25.4 / 72.0;
}

ReportFont ReportLayout::fitted(const QString &text, ReportFont font, double width)
{
    // A figure or a field never runs into its neighbour: one wider than its cell is printed
    // smaller, with a little room kept for the printer's own rounding.
    const double needed = textWidth(text, font) * 1.04;
    if (needed > width && width > 0)
        font.pointSize = std::floor(font.pointSize * width / needed * 10) / 10;
    return font;
}

void ReportLayout::place(const ReportBand &band, double top)
{
    const QPointF origin(definition.margins.left, top);
    for (const ReportElement &element : band.elements) {
        const QRectF rect = element.rect.translated(origin);
        if (element.kind == ReportElement::Line) {
            if (element.visibleWhen && !element.visibleWhen(context))
                continue;
            if (rect.height() == 0 || rect.width() == 0) {
                page().lines.push_back(QLineF(rect.topLeft(), rect.bottomRight()));
            } else {
                page().lines.push_back(QLineF(rect.topLeft(), rect.topRight()));
                page().lines.push_back(QLineF(rect.topRight(), rect.bottomRight()));
                page().lines.push_back(QLineF(rect.bottomRight(), rect.bottomLeft()));
                page().lines.push_back(QLineF(rect.bottomLeft(), rect.topLeft()));
            }
            continue;
        }
        // Computed even when hidden: an expression may carry a running value to the next row.
        const QVariant value = valueOf(element);
        if (element.visibleWhen && !element.visibleWhen(context))
            continue;
        const QString text = DisplayMask::format(value, element.mask, locale);
        if (text.isEmpty())
            continue;
        const bool numberOrDate = element.kind != ReportElement::Text && element.kind != ReportElement::PageNumber
                                  && value.typeId() != QMetaType::QString;
        // A field's text never runs into the next column either; placed captions keep their size.
        ReportFont font = fontOf(element);
        if (numberOrDate || element.kind == ReportElement::Field)
            font = fitted(text, font, rect.width());
        page().texts.push_back({.rect = rect,
                                .text = text,
                                .font = font,
                                .align = element.align,
                                .value = numberOrDate ? value : QVariant(),
                                .mask = element.mask});
    }
}
