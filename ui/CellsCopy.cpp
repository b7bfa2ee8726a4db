/*
 * Copies a table selection as text for pasting into a spreadsheet. text sorts the selected cells
 * by row and then column, finds the leftmost selected column, and pads missing cells with tabs so
 * that columns stay aligned. install binds Ctrl+C on a view to putting that text on the clipboard.
 */
#include "CellsCopy.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <algorithm>

QString CellsCopy::text(const QItemSelectionModel &selection)
{
    QModelIndexList cells = selection.selectedIndexes();
    // The cells are sorted because the order of selectedIndexes is not relied on.
    std::sort(cells.begin(), cells.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString copied;
    // Cells left out of a rectangular selection stay empty so that columns keep their place.
    int left = cells.isEmpty() ? 0 : cells.front().column();
    for (const QModelIndex &cell : cells)
        left = std::min(left, cell.column());
    int row = -1, column = left;
    // Example: cells (0,1), (0,3) and (1,2) give left = 1 and the text "A\t\tB\n\tC\n". The tab
    // loop only adds the gap before each cell.
    for (const QModelIndex &cell : cells) {
        if (cell.row() != row) {
            if (row >= 0)
                copied += u'\n';
            row = cell.row();
            column = left;
        }
        for (; column < cell.column(); ++column)
            copied += u'\t';
        copied += cell.data().toString();
    }
    return cells.isEmpty() ? QString() : copied + u'\n';
}

void CellsCopy::install(QAbstractItemView *view)
{
    auto *copy = new QAction(view);
    copy->setShortcut(QKeySequence::Copy);
    // With Qt::WidgetShortcut, Ctrl+C copies only while the view itself has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(copy);
    QObject::connect(copy, &QAction::triggered, view, [view] {
        if (view->selectionModel())
            QGuiApplication::clipboard()->setText(text(*view->selectionModel()));
    });
}
