#include "wrowsarea.h"

#include <QEvent>

WRowsArea::WRowsArea(QWidget *rows)
{
    setObjectName(QStringLiteral("rows"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(rows);
}

QSize WRowsArea::rowsNeed() const
{
    // The least size a layout gives a widget, which is also what the area
    // gives its rows before it scrolls them: the least size set wins, else
    // the least hint (the hint itself where the widget must not shrink).
    const QWidget *rows = widget();
    if (!rows)
        return QSize(0, 0);
    const QSize hint = rows->sizeHint();
    const QSize leastHint = rows->minimumSizeHint();
    const QSizePolicy policy = rows->sizePolicy();
    const auto smart = [](QSizePolicy::Policy axis, int hint, int leastHint) {
        if (axis == QSizePolicy::Ignored)
            return 0;
        return axis & QSizePolicy::ShrinkFlag ? leastHint : qMax(hint, leastHint);
    };
    QSize need(smart(policy.horizontalPolicy(), hint.width(), leastHint.width()),
               smart(policy.verticalPolicy(), hint.height(), leastHint.height()));
    need = need.boundedTo(rows->maximumSize());
    const QSize least = rows->minimumSize();
    if (least.width() > 0)
        need.setWidth(least.width());
    if (least.height() > 0)
        need.setHeight(least.height());
    const int frame = 2 * frameWidth();
    return need.expandedTo(QSize(0, 0)) + QSize(frame, frame);
}

QSize WRowsArea::sizeHint() const
{
    // The rows' own wish, not a scroll area's bound of a few dozen lines.
    const QWidget *rows = widget();
    if (!rows)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return rows->sizeHint().expandedTo(rowsNeed() - QSize(frame, frame)) + QSize(frame, frame);
}

void WRowsArea::layOutRows()
{
    QEvent request(QEvent::LayoutRequest);
    QScrollArea::event(&request);
}
