#include "wrowsarea.h"

#include <QEvent>
#include <QLayout>

WRowsArea::WRowsArea(QWidget *rows)
{
    setObjectName(QStringLiteral("rows"));
    setFrameShape(QFrame::NoFrame);
    // Tab goes from row to row, and the area follows the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(rows);
    // The window's background shows through. Filled, the viewport (which
    // takes no colour of its own) counts as opaque, so the window beneath
    // does not paint there either: beside rows of fixed width in a wider
    // window the area's colour showed through as a grey block.
    viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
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
    chooseScrollBars();
    QEvent request(QEvent::LayoutRequest);
    QScrollArea::event(&request);
}

bool WRowsArea::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        chooseScrollBars();
    return QScrollArea::event(event);
}

void WRowsArea::resizeEvent(QResizeEvent *event)
{
    chooseScrollBars();
    QScrollArea::resizeEvent(event);
}

// Where the rows cannot be stretched to the viewport (a page of fixed
// width), QScrollArea keeps the scroll bars it once showed and sizes the
// rows to the viewport they leave: rows that fit the area would scroll by
// the bars' width. With room for the whole rows there is no scroll bar;
// else the scroll area chooses. Rows whose height follows their width
// (wrapped texts) are left to it too.
void WRowsArea::chooseScrollBars()
{
    const QWidget *rows = widget();
    const bool byWidth = rows && rows->layout() && rows->layout()->hasHeightForWidth();
    const QSize need = rowsNeed();
    const bool fits = rows && !byWidth && need.width() <= width() && need.height() <= height();
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}
