#pragma once

#include "GridModel.h"

#include <QHash>
#include <utility>

// The grid of a deposit pick list: the payment lines in the portfolio, and in one column
// the marks this list set. The marks are the list's own, never stored: another list, on
// this workstation or another, neither sees nor imports them. They are kept by payment
// line, so that they outlive a new reading of the rows.
class PickListModel : public GridModel {
    Q_OBJECT
public:
    PickListModel(Dataset &rows, QList<GridColumn> columns, int markColumn, QObject *parent = nullptr);

    QString mark(int row) const;
    // An empty mark takes the row's away.
    void setMark(int row, const QString &mark);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    using Piece = std::pair<qlonglong, qlonglong>; // NREGLEMENT, LG
    Piece piece(int row) const;

    int markColumn;
    QHash<Piece, QString> marks;
};
