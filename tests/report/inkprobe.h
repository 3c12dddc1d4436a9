#ifndef INKPROBE_H
#define INKPROBE_H

// Judging a text by what is painted: the ink an item leaves where the
// program draws it, against the ink the same item leaves with room all
// round, painted at the same fraction of a pixel. Whole when they are the
// same.

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace InkProbe {

// The pixels of an image unlike its background; a null box when there are
// none.
inline QRect inkOf(const QImage &image, const QColor &backgroundColour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = backgroundColour.rgb();
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] == background)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The items of a view's scene shown as they are while the object lives, or
// one of them alone.
class Alone
{
public:
    Alone(QGraphicsScene *scene, QGraphicsItem *shown)
        : items(scene->items())
    {
        for (QGraphicsItem *item : items) {
            visible << item->isVisible();
            item->setVisible(item == shown);
        }
    }
    ~Alone()
    {
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setVisible(visible.at(i));
    }
    Alone(const Alone &) = delete;
    Alone &operator=(const Alone &) = delete;

private:
    QList<QGraphicsItem *> items;
    QList<bool> visible;
};

struct Drawn
{
    QRect ink; // in the viewport's pixels
    QRect whole; // the ink it leaves with room all round, placed alike
    bool isWhole() const { return !whole.isNull() && ink == whole; }
};

// The colour a view paints behind its items.
inline QColor backgroundOf(const QGraphicsView *view)
{
    if (view->backgroundBrush().style() != Qt::NoBrush)
        return view->backgroundBrush().color();
    if (view->scene()->backgroundBrush().style() != Qt::NoBrush)
        return view->scene()->backgroundBrush().color();
    return view->viewport()->palette().color(view->viewport()->backgroundRole());
}

// What one item paints in a view's viewport: where the view draws it, and
// alone with room all round.
inline Drawn drawnInView(QGraphicsView *view, QGraphicsItem *item)
{
    const Alone alone(view->scene(), item);
    const QColor background = backgroundOf(view);
    Drawn drawn;
    drawn.ink = inkOf(view->viewport()->grab().toImage(), background);

    const QTransform device = item->deviceTransform(view->viewportTransform());
    const QRectF box = device.mapRect(item->boundingRect());
    const int margin = 8;
    const QPoint origin(qFloor(box.left()) - margin, qFloor(box.top()) - margin);
    QImage room(box.toAlignedRect().size() + QSize(2 * margin, 2 * margin),
                QImage::Format_RGB32);
    room.fill(background);
    {
        QPainter painter(&room);
        painter.setRenderHints(view->renderHints());
        painter.setTransform(device * QTransform::fromTranslate(-origin.x(), -origin.y()));
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
    }
    const QRect ink = inkOf(room, background);
    drawn.whole = ink.isNull() ? ink : ink.translated(origin);
    return drawn;
}

} // namespace InkProbe

#endif // INKPROBE_H
