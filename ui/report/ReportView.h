#pragma once

#include "ReportLayout.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <map>

// The pages of a report one under the other at the width of the window. A page is laid
// out when it comes into sight, from where the layout stood at its start: between pages
// only that mark is kept, so a report of thousands of pages holds no more than the few
// pages on screen. The pages further on are counted while the user reads the first.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The rows must outlive the view.
    ReportView(const ReportDefinition &definition, const RowSource &rows, const QLocale &locale,
               QWidget *parent = nullptr);

    // The pages known so far: those laid out, and the one after the last while counting goes on.
    int pagesKnown() const { return int(starts.size()); }
    // Counts the pages to the end, at once.
    int pageCount();
    // Where a page is drawn in the window, at the scroll's current place.
    QRect pageRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The page laid out from its start; the first time past the last known page, the
    // next page's start is kept, or the count ends.
    PrintedPage layOutPage(int index);
    void countSome();
    const QImage &imageOf(int index);
    double dotsPerMm() const;
    int stride() const;
    void updateRange();

    ReportLayout layout;
    const PrintedReport sheet;
    std::vector<ReportLayout::Mark> starts; // where each known page begins
    bool counted = false;
    bool failed = false; // the rows stopped coming, and the reader was told
    std::map<int, QImage> pictures; // the pages last painted, at the current width
    QTimer counting;
};
