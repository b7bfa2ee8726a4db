#pragma once

#include <QByteArray>
#include <qnamespace.h>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

// A small rich-text (RTF) writer: rows of positioned cells, page by page, which any
// word processor opens as a table per printed line.
class RtfWriter {
public:
    struct Cell {
        double left = 0;  // millimetres from the left margin
        double right = 0;
        QString text{};
        QString family{};
        double pointSize = 10;
        bool bold = false;
        Qt::Alignment align = Qt::AlignLeft;
    };

    RtfWriter(QSizeF paperMm, double leftMm, double topMm, double rightMm, double bottomMm);

    // One table row; `heightMm` is its least height.
    void addRow(const std::vector<Cell> &cells, double heightMm);
    void addPageBreak();

    QByteArray document() const;
    bool save(const QString &path) const;

    // Text with RTF's special characters and non-ASCII letters escaped.
    static QByteArray escape(const QString &text);

private:
    int fontIndex(const QString &family);

    QSizeF paper;
    double margins[4];
    QStringList fonts;
    QByteArray body;
};
