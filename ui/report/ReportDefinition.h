#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class ReportContext;

// Paper size in millimetres, as the sheet is read: A4 landscape is 297 wide.
struct Paper {
    double width = 210;
    double height = 297;

    static Paper a4() { return {}; }
    static Paper a4Landscape() { return {.width = 297, .height = 210}; }
    static Paper millimetres(double width, double height) { return {.width = width, .height = height}; }
};

struct PageMargins {
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
};

// An empty family or a zero size takes the report's font.
struct ReportFont {
    QString family{};
    double pointSize = 0;
    bool bold = false;

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};

// One thing printed in a band, placed in millimetres from the band's top-left corner.
struct ReportElement {
    enum Kind {
        Text,       // `text` as it is
        Field,      // `field` of the current row
        Expression, // what `expression` computes from the row and the running state
        Sum,        // sum over the rows printed so far of `field`, or of `expression` per row
        Count,      // number of rows printed so far
        PageNumber, // `text` followed by the page number
        Line,       // a rule along the rectangle: horizontal when its height is 0,
                    // vertical when its width is 0, a frame otherwise
        Picture,    // `picture` scaled into the rectangle
    };

    Kind kind = Text;
    QRectF rect{};
    QString text{};
    QImage picture{};
    QString field{};
    std::function<QVariant(ReportContext &)> expression{};
    // "#,##0.000", "# ##0.000", "0.00", "dd/mm/yyyy"...; see DisplayMask.
    QString mask{};
    Qt::Alignment align = Qt::AlignLeft;
    ReportFont font{};
    // Computed on every row but printed only where this holds (none: always printed).
    std::function<bool(ReportContext &)> visibleWhen{};
};

struct ReportBand {
    double height = 0;
    std::vector<ReportElement> elements{};
    // A page header printed on the first page only (a title band).
    bool firstPageOnly = false;
    // A list's row: a text wider than its column wraps onto further lines and the row grows
    // with it; rules reaching the band's foot follow it down.
    bool grows = false;
};

// A banded report: the page header on top of every page (or of the first one), one
// detail band per row, the summary after the last row, the page footer at the foot
// of every page.
struct ReportDefinition {
    QString title{}; // names the print job, the PDF and the spreadsheet's sheet
    Paper paper{};
    PageMargins margins{};
    ReportFont font = {.family = QStringLiteral("Arial"), .pointSize = 10};
    ReportBand opening{}; // once, above the first page's header: a chart over a list
    ReportBand pageHeader{};
    ReportBand detail{};
    ReportBand summary{};
    ReportBand pageFooter{};
};
