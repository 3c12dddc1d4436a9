#include "wgraphicsled.h"

#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace {
const QColor OnColor = Qt::green;
}

WGraphicsLed::WGraphicsLed(QWidget *parent, double cellWidth, double height, uchar count,
                           bool numbered)
    : QGraphicsView(parent)
{
    const int w = int(cellWidth * count);
    const int h = int(height);
    setFixedSize(w, h);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scene = new QGraphicsScene(this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->setSceneRect(0, 0, w, h);
    setScene(scene);
    setSceneRect(0, 0, w, h);

    offBrush = (parent ? parent->palette() : palette()).brush(QPalette::Window);
    scene->setBackgroundBrush(offBrush);
    if (count == 0)
        return;

    const double pitch = double(w) / count;
    const double d = qMin(0.8 * pitch, double(h));
    const QPen pen(QBrush(Qt::darkGray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (int i = 1; i <= count; ++i) {
        QGraphicsEllipseItem *led = scene->addEllipse(0, 0, d, d, pen, offBrush);
        const QPointF centre((i - 0.5) * pitch, h / 2.0);
        led->setPos(centre - led->boundingRect().center());
        leds.append(led);
    }
    if (numbered) {
        for (int i = 0; i < count; ++i)
            addText(i, QString::number(i + 1));
    }
}

void WGraphicsLed::setLed(uchar index, bool on)
{
    if (index >= leds.size())
        return;
    leds.at(index)->setBrush(on ? QBrush(OnColor) : offBrush);
}

void WGraphicsLed::setLabel(uchar index, const QString &text)
{
    if (index >= leds.size())
        return;
    addText(index, text);
}

bool WGraphicsLed::isOn(uchar index) const
{
    return index < leds.size() && leds.at(index)->brush().color() == OnColor
        && leds.at(index)->brush().style() == Qt::SolidPattern;
}

void WGraphicsLed::addText(int index, const QString &text)
{
    const QGraphicsEllipseItem *led = leds.at(index);
    auto *item = scene()->addSimpleText(text, QFont(QStringLiteral("Helvetica"), 8, QFont::Normal));
    const QRectF box = led->mapRectToScene(led->rect());
    item->setPos(box.center().x() - item->boundingRect().width() / 2.0, box.top());
}
