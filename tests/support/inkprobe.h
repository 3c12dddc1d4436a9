#ifndef INKPROBE_H
#define INKPROBE_H

// Judging a text by what is painted: the ink an item leaves where the view
// draws it, with room all round. Whole when all of it lies inside the view.

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRect>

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

// The colour a view paints behind its items.
inline QColor backgroundOf(const QGraphicsView *view)
{
    if (view->backgroundBrush().style() != Qt::NoBrush)
        return view->backgroundBrush().color();
    if (view->scene()->backgroundBrush().style() != Qt::NoBrush)
        return view->scene()->backgroundBrush().color();
    return view->viewport()->palette().color(view->viewport()->backgroundRole());
}

struct Drawn
{
    QRect ink; // in the viewport's pixels, as far as it reaches
    bool whole = false; // all of it inside the viewport
};

// What one item paints where the view draws it, with room all round: the
// view renders the part of the scene under its viewport and a margin around
// it, so an item that reaches beyond the viewport leaves ink outside it.
inline Drawn drawnInView(QGraphicsView *view, QGraphicsItem *item)
{
    const Alone alone(view->scene(), item);
    const QColor background = backgroundOf(view);
    const int margin = 32;
    const QRect port = view->viewport()->rect();
    QImage room(port.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    room.fill(background);
    {
        QPainter painter(&room);
        painter.setRenderHints(view->renderHints());
        view->render(&painter, QRectF(room.rect()), port.adjusted(-margin, -margin, margin, margin),
                     Qt::IgnoreAspectRatio);
    }
    Drawn drawn;
    const QRect ink = inkOf(room, background);
    drawn.ink = ink.isNull() ? ink : ink.translated(-margin, -margin);
    drawn.whole = !drawn.ink.isNull() && port.contains(drawn.ink);
    return drawn;
}

} // namespace InkProbe

#endif // INKPROBE_H
