#include "StaleNotice.h"

#include "Dataset.h"

#include <QAbstractScrollArea>
#include <QEvent>

StaleNotice::StaleNotice(Dataset &dataset, QAbstractScrollArea *view) : QLabel(view), source(dataset), grid(view)
{
    setObjectName(QStringLiteral("StaleNotice"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background: #fff3cd; color: #7a4b00; font-weight: bold;"));
    setMargin(4);
    // The viewport is resized once the grid has laid itself out.
    grid->viewport()->installEventFilter(this);
    connect(&source, &Dataset::staleChanged, this, &StaleNotice::refresh);
    connect(&source, &Dataset::reset, this, &StaleNotice::refresh);
    refresh();
}

bool StaleNotice::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the grid being destroyed sends its last events, and is no grid by then.
    if (event->type() == QEvent::Resize && watched == grid->viewport())
        place();
    return QLabel::eventFilter(watched, event);
}

void StaleNotice::refresh()
{
    setText(source.rowCount() > 0 ? staleText : unreadText);
    setVisible(source.isStale());
    place();
    raise();
}

void StaleNotice::place()
{
    const QRect area = grid->viewport()->geometry();
    const int height = std::max(heightForWidth(area.width()), sizeHint().height());
    // Under the rows that stay; in place of the rows when none could be read.
    const int top = source.rowCount() > 0 ? area.bottom() - height + 1 : area.center().y() - height / 2;
    setGeometry(area.left(), top, area.width(), height);
}
