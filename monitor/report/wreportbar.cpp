#include "wreportbar.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QtMath>

#include <algorithm>
#include <QVector>

#include <cstdlib>

WReportBar::WReportBar(QWidget *parent)
    : QProgressBar(parent)
{
}

void WReportBar::paintEvent(QPaintEvent *)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QString text = option.textVisible ? option.text : QString();
    option.textVisible = false;

    // The bar as the style draws it, over what shows through it.
    const qreal ratio = devicePixelRatioF();
    QImage drawn(size() * ratio, QImage::Format_RGB32);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(palette().color(backgroundRole()));
    {
        QPainter painter(&drawn);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    }
    option.textVisible = true;
    const QRect label = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()))
        | Qt::AlignVCenter | Qt::TextSingleLine;
    const QRect box = text.isEmpty() ? QRect() : fontMetrics().boundingRect(label, flags, text) & rect();
    const QColor colours[2] = {palette().color(QPalette::WindowText),
                               palette().color(QPalette::HighlightedText)};
    const QRect pixels(QPoint(qFloor(box.left() * ratio), qFloor(box.top() * ratio)),
                       QPoint(qCeil((box.right() + 1) * ratio) - 1, qCeil((box.bottom() + 1) * ratio) - 1));
    const QRect inside = pixels & drawn.rect();
    // The bar's middle shade around a pixel along its row, so that the gaps
    // between a style's chunks count for nothing.
    const int reach = int(4 * ratio);
    auto middle = [&](int x, int y) {
        QRgb shades[64];
        const int n = qMin(2 * reach + 1, 64);
        for (int i = 0; i < n; ++i)
            shades[i] = drawn.pixel(qBound(0, x - reach + i, drawn.width() - 1), y);
        std::nth_element(shades, shades + n / 2, shades + n,
                         [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
        return shades[n / 2];
    };
    // Which colour stands out more there: the highlighted text colour, the
    // style's own over the filled part, wherever it stands out nearly as well.
    auto chosen = [&](QRgb under) {
        const int plain = std::abs(qGray(colours[0].rgb()) - qGray(under));
        const int highlighted = std::abs(qGray(colours[1].rgb()) - qGray(under));
        return 5 * highlighted >= 4 * plain ? 1 : 0;
    };
    QVector<int> columns;
    const int row = inside.center().y();
    for (int x = inside.left(); x <= inside.right(); ++x)
        columns << chosen(middle(x, row));
    // Under a light text a gap between chunks takes the chunks' shade: the
    // text stands on one stretch, not on stripes.
    const QImage bar = drawn;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        if (columns.at(x - inside.left()) != 1)
            continue;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QRgb under = middle(x, y);
            if (std::abs(qGray(bar.pixel(x, y)) - qGray(under)) > 48)
                drawn.setPixel(x, y, under);
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, drawn);

    // The text a stretch at a time, in its colour.
    for (int first = 0; first < columns.size();) {
        int last = first;
        while (last + 1 < columns.size() && columns.at(last + 1) == columns.at(first))
            ++last;
        const QRectF stretch(QPointF(inside.left() + first, 0) / ratio,
                             QPointF(inside.left() + last + 1, drawn.height()) / ratio);
        painter.save();
        painter.setClipRect(stretch);
        painter.setPen(colours[columns.at(first)]);
        painter.drawText(label, flags, text);
        painter.restore();
        first = last + 1;
    }
}
