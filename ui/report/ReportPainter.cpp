#include "ReportPainter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace {

constexpr double mmPerInch = 25.4;
constexpr double ruleWidthMm = 0.25;

QFont qtFont(const ReportFont &font)
{
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    // Printed text must keep the size of its box whatever the device's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QPageLayout ReportPainter::pageLayout(const PrintedReport &report)
{
    const QSizeF size = report.pageSize;
    // A standard sheet wider than high is that sheet turned, so that the printer feeds the
    // paper it has; a form of its own (a bill, 210 x 116) is fed as it is given.
    if (size.width() > size.height()) {
        const QPageSize turned(size.transposed(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        if (turned.id() != QPageSize::Custom)
            return QPageLayout(turned, QPageLayout::Landscape, QMarginsF(), QPageLayout::Millimeter);
    }
    const QPageSize paper(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

void ReportPainter::setUpPrinter(QPrinter &printer, const PrintedReport &report)
{
    printer.setDocName(report.title);
    // Positions are measured from the sheet's edge, not from the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report));
}

bool ReportPainter::paint(ReportLayout &layout, QPagedPaintDevice &device)
{
    const PrintedReport sheet = layout.sheet();
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        setUpPrinter(*printer, sheet);
    else
        device.setPageLayout(pageLayout(sheet));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerMm = device.logicalDpiX() / mmPerInch;
    layout.restart();
    for (bool first = true; std::optional<PrintedPage> page = layout.nextPage(); first = false) {
        if (!first)
            device.newPage();
        paintPage(painter, *page, dotsPerMm);
    }
    return painter.end();
}

void ReportPainter::paintPage(QPainter &painter, const PrintedPage &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto toDevice = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };

    for (const PrintedPicture &picture : page.pictures)
        painter.drawImage(toDevice(picture.rect), picture.image);

    painter.setPen(QPen(Qt::black, ruleWidthMm * dotsPerMm, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF &line : page.lines)
        painter.drawLine(QLineF(line.p1() * dotsPerMm, line.p2() * dotsPerMm));

    painter.setPen(Qt::black);
    std::optional<ReportFont> current;
    for (const PrintedText &text : page.texts) {
        // Most texts of a page share a few fonts: the painter changes font only when it must.
        if (text.font != current) {
            painter.setFont(qtFont(text.font));
            current = text.font;
        }
        Qt::Alignment align = text.align;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
        // A text longer than its box runs on, as a pre-printed form's line does.
        painter.drawText(toDevice(text.rect), int(align) | Qt::TextDontClip | Qt::TextSingleLine, text.text);
    }
    painter.restore();
}

QImage ReportPainter::pageImage(const PrintedReport &sheet, const PrintedPage &page, double dotsPerInch)
{
    const double dotsPerMm = dotsPerInch / mmPerInch;
    QImage image(qRound(sheet.pageSize.width() * dotsPerMm), qRound(sheet.pageSize.height() * dotsPerMm),
                 QImage::Format_RGB32);
    // Fonts are sized in points against the image's own resolution.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dotsPerMm);
    return image;
}

bool ReportPainter::printDirect(ReportLayout &layout)
{
    QPrinter &printer = workstationPrinter();
    if (printer.printerName().isEmpty() && QPrinterInfo::defaultPrinter().isNull())
        return false;
    return paint(layout, printer);
}

QPrinter &ReportPainter::workstationPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}
