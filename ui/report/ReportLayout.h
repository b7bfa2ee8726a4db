#pragma once

#include "ReportContext.h"
#include "ReportDefinition.h"
#include "TextMeasure.h"

#include <QLineF>
#include <QLocale>
#include <QSizeF>
#include <map>
#include <optional>

class RowSource;

// A text as printed: where (millimetres from the sheet's top-left corner), what, how.
struct PrintedText {
    QRectF rect{};
    QString text{};
    ReportFont font{}; // resolved: family and size always set
    Qt::Alignment align = Qt::AlignLeft;
    // The number or date behind the text, for a spreadsheet; none for plain text.
    QVariant value{};
    QString mask{};
};

struct PrintedPicture {
    QRectF rect{}; // millimetres
    QImage image{};
};

struct PrintedPage {
    int number = 0;
    std::vector<PrintedText> texts{};
    std::vector<QLineF> lines{}; // millimetres
    std::vector<PrintedPicture> pictures{};
};

// A report laid out into pages: a plain value, printed or exported as it is.
struct PrintedReport {
    QString title{};
    QSizeF pageSize{}; // millimetres
    PageMargins margins{};
    std::vector<PrintedPage> pages{};
};

// The layout of one report over its rows: detail rows flow from page to page, the
// page header and footer repeat, the summary follows the last row. An empty set of
// rows still gives one page, with its headers and zero totals. Pages come one at a
// time, so that a printer or a file never holds more than the page it is drawing.
class ReportLayout {
public:
    ReportLayout(const ReportDefinition &definition, const RowSource &rows, const QLocale &locale = QLocale());
    // Sums are kept by element of the layout's own copy of the definition.
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    // The sheet the report is printed on: its title, size and margins, without pages.
    PrintedReport sheet() const;
    // Back to before the first page: running values start again from their opening.
    void restart();
    // The next page; none after the last one.
    std::optional<PrintedPage> nextPage();

    // Where the layout stands between two pages: resumed from there, this layout gives the
    // same pages again without laying out those before.
    struct Mark {
        int row = 0;
        int pagesDone = 0;
        bool finished = false;
        bool carried = false; // a row laid out that did not fit: the next page starts with it
        ReportContext::Snapshot context{};
        std::map<const ReportElement *, double> expressionSums{};
        QVariantMap carriedState{};
        std::map<const ReportElement *, double> carriedSums{};
    };
    Mark mark() const;
    void resume(const Mark &mark);

    // Every page at once, from the first: for reports known to be short.
    PrintedReport run();

    static PrintedReport layOut(const ReportDefinition &definition, const RowSource &rows,
                                const QLocale &locale = QLocale())
    {
        return ReportLayout(definition, rows, locale).run();
    }

    // The width in millimetres of a text as printed in a font.
    static double textWidth(const QString &text, const ReportFont &font);

    static constexpr double legiblePointSize = TextMeasure::legiblePointSize;

private:
    void startPage();
    void endPage();
    // A band's texts and rules, from the band's top-left corner, and the height it takes.
    struct PlacedBand {
        std::vector<PrintedText> texts;
        std::vector<QLineF> lines;
        std::vector<PrintedPicture> pictures;
        double height = 0;
    };
    PlacedBand layOutBand(const ReportBand &band);
    void put(const PlacedBand &band, double top);
    void place(const ReportBand &band, double top) { put(layOutBand(band), top); }
    bool overflows(double height) const;
    void addDetailTotals();
    QVariant valueOf(const ReportElement &element);
    ReportFont fontOf(const ReportElement &element) const;

    const ReportDefinition definition; // a copy: a layout may outlive the definition it was given
    const RowSource &rows;
    QLocale locale;
    ReportContext context;
    PrintedPage page; // the page being laid out
    int row = 0; // the next row to place
    int pagesDone = 0;
    bool finished = false;
    bool carried = false;
    // What the rows before a carried row left: the row is laid out again from it on its new page.
    QVariantMap carriedState;
    std::map<const ReportElement *, double> carriedSums;
    double y = 0;
    int rowsOnPage = 0;
    TextMeasure measure;
    // Sums of an expression per row, kept by element.
    std::map<const ReportElement *, double> expressionSums;
};
