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
    setStyleSheet(QStringLiteral("background: #fff3cd; color: #7a4b00; font-weight: bold; padding: 4px;"));
    grid->installEventFilter(this);
    connect(&source, &Dataset::staleChanged, this, &StaleNotice::refresh);
    connect(&source, &Dataset::reset, this, &StaleNotice::refresh);
    refresh();
}

bool StaleNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::Resize)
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
    const int height = heightForWidth(grid->width()) > 0 ? heightForWidth(grid->width()) : sizeHint().height();
    const QRect area = grid->viewport()->geometry();
    setGeometry(area.left(), area.bottom() - height + 1, area.width(), height);
}
