/*
 * Scrolls through report pages drawn as images, laying out each page only when it is painted.
 * starts holds one layout mark per known page. layOutPage resumes the layout at a page's mark, and
 * when it first reaches the last mark it records the next page's mark or ends the count. A
 * zero-interval timer, started on showing, counts ahead in slices while the event loop is idle.
 * Each painting keeps images only for the pages it drew.
 */
#include "ReportView.h"

#include "Dialogs.h"
#include "ReportPainter.h"
#include "StoreError.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <utility>

namespace {

constexpr int gap = 10;           // pixels around each page
constexpr int countingSlice = 30; // milliseconds of counting between two events of the window

} // namespace

ReportView::ReportView(const ReportDefinition &definition, const RowSource &rows, const QLocale &locale,
                       QWidget *parent)
    : QAbstractScrollArea(parent), layout(definition, rows, locale), sheet(layout.sheet()), starts{layout.mark()}
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    counting.setInterval(0);
    connect(&counting, &QTimer::timeout, this, &ReportView::countSome);
    updateRange();
}

PrintedPage ReportView::layOutPage(int index)
{
    // Every page starts from its own mark, so pages can be laid out in any order, and laid out
    // again.
    layout.resume(starts[size_t(index)]);
    PrintedPage page;
    try {
        page = layout.nextPage().value_or(PrintedPage{});
    } catch (const StoreError &error) {
        // The rows stopped coming: the report ends at this page, and the reader is told once.
        starts.resize(size_t(index) + 1);
        counted = true;
        if (!std::exchange(failed, true))
            QTimer::singleShot(0, this, [this, message = error.message()] { Dialogs::showError(this, message); });
        return page;
    }
    // Only the newest known page extends the list, so laying out an earlier page again never adds
    // a mark.
    if (index + 1 == int(starts.size()) && !counted) {
        ReportLayout::Mark next = layout.mark();
        if (next.finished)
            counted = true;
        else
            starts.push_back(std::move(next));
    }
    return page;
}

int ReportView::pageCount()
{
    while (!counted)
        layOutPage(int(starts.size()) - 1);
    counting.stop();
    updateRange();
    return int(starts.size());
}

void ReportView::countSome()
{
    QElapsedTimer slice;
    slice.start();
    // Counts for about 30 ms per timer tick, then returns to the event loop so painting and input
    // go on.
    while (!counted && slice.elapsed() < countingSlice)
        layOutPage(int(starts.size()) - 1);
    if (counted)
        counting.stop();
    updateRange();
}

double ReportView::dotsPerMm() const
{
    // The page width in millimetres across the viewport less both gaps, at least 100 pixels; e.g.
    // 1230 pixels and a 210 mm page give 1210 / 210 ≈ 5.76 dots per mm.
    return std::max(100, viewport()->width() - 2 * gap) / sheet.pageSize.width();
}

int ReportView::stride() const
{
    // At 5.76 dots per mm a 297 mm page is 1711 pixels tall, so each page starts 1721 pixels after
    // the one before.
    return qRound(sheet.pageSize.height() * dotsPerMm()) + gap;
}

QRect ReportView::pageRect(int index) const
{
    const double scale = dotsPerMm();
    return QRect(gap, gap + index * stride() - verticalScrollBar()->value(), qRound(sheet.pageSize.width() * scale),
                 qRound(sheet.pageSize.height() * scale));
}

void ReportView::updateRange()
{
    const int height = pagesKnown() * stride() + gap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, stride() / 20));
}

const QImage &ReportView::imageOf(int index)
{
    auto found = pictures.find(index);
    if (found == pictures.end())
        found = pictures.emplace(index, ReportPainter::pageImage(sheet, layOutPage(index), dotsPerMm() * 25.4)).first;
    return found->second;
}

void ReportView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    std::map<int, QImage> painted;
    // Starts at the first page whose bottom may still show; imageOf can add a known page while
    // this loop runs.
    for (int index = std::max(0, (verticalScrollBar()->value() - gap) / stride()); index < pagesKnown(); ++index) {
        const QRect place = pageRect(index);
        if (place.top() >= viewport()->height())
            break;
        const QImage &picture = imageOf(index);
        painter.drawImage(place.topLeft(), picture);
        painted.emplace(index, picture);
    }
    // Only the pages in sight keep their picture.
    pictures = std::move(painted);
}

void ReportView::resizeEvent(QResizeEvent *event)
{
    // Cached images have the old width, so they are dropped.
    pictures.clear();
    updateRange();
    QAbstractScrollArea::resizeEvent(event);
}

void ReportView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home) {
        verticalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        // End counts every page first, so that the maximum reaches the real last page.
        pageCount();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReportView::showEvent(QShowEvent *event)
{
    if (!counted)
        counting.start();
    QAbstractScrollArea::showEvent(event);
}
