#pragma once

#include "GridModel.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <optional>

// The instrument lines of a payment as its grid shows them: the columns, the kinds of
// instrument with their Enter order and layout, and the grid with its editors. Each side
// declares its own layout; the six kinds and the first columns are common.
namespace InstrumentLines {

enum Column { Piece = 0, Nature = 2, Compte = 5, NumeroAvoir = 8 };
// The six kinds, in the order of the "Type" pick list.
const QStringList &natures();

// What a type of instrument line shows and how Enter goes through it: the columns from
// "Compte" on shown with their widths (the others hidden), and the grid's width.
struct InstrumentType {
    QStringList natures;
    QList<int> enterOrder;
    QList<std::pair<int, int>> shown;
    int gridWidth;
};

// A side's grid of lines: its columns, the characters each text column takes, its types.
struct Layout {
    QList<GridColumn> columns;
    std::map<QString, int> lengths;
    std::vector<InstrumentType> types;

    // Characters a text column of a line takes; 0 for the others.
    int length(const QString &field) const;
    // The type of a line's "Type"; nothing for a text that is none of the six.
    const InstrumentType *instrumentType(const QString &nature) const;
};

} // namespace InstrumentLines

// The instrument grid's editors: amounts, dates, pick lists and plain text. Enter and
// the arrows are the screen's; a cell's value reaches the line only when it changed.
class InstrumentDelegate : public QStyledItemDelegate {
public:
    InstrumentDelegate(const InstrumentLines::Layout &layout, QObject *parent)
        : QStyledItemDelegate(parent), layout(layout)
    {
    }

    std::function<std::optional<QStringList>(int column)> pickList;
    std::function<bool(QWidget *editor, int key)> onKey;
    std::function<void()> escaped;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QModelIndex editorIndex(QWidget *editor);
    // Whether an edited cell still holds what it held: only changes reach the line.
    static bool sameCell(const QVariant &before, const QVariant &after, ValueKind kind);

    const InstrumentLines::Layout &layout;
};

// The instrument grid: its cell editor is always shown where the user is, and Enter and
// the arrows go to the screen.
class InstrumentGrid : public QTableView {
public:
    using QAbstractItemView::edit;
    using QTableView::QTableView;

    std::function<bool(QWidget *editor, int key)> onKey;

    bool hasFocusWithin() const;
    void moveTo(const QModelIndex &index);
    QModelIndex tabFrom(bool forward) { return moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
