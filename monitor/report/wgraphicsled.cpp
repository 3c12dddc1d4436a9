#include "wgraphicsled.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QtMath>

#include <cmath>

namespace {
const QColor OnColor = Qt::green;

QFont ledFont()
{
    return QFont(QStringLiteral("Helvetica"), 8, QFont::Normal);
}
} // namespace

WGraphicsLed::WGraphicsLed(QWidget *parent, double cellWidth, double height, uchar count,
                           bool numbered)
    : QGraphicsView(parent)
    , cellWidth(cellWidth)
    , rowHeight(height)
{
    setFrameShape(QFrame::NoFrame);
    // Shown, never set: Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scene = new QGraphicsScene(this);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);

    offBrush = (parent ? parent->palette() : palette()).brush(QPalette::Window);
    scene->setBackgroundBrush(offBrush);
    const QPen pen(QBrush(Qt::darkGray), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (int i = 0; i < count; ++i)
        leds.append(scene->addEllipse(0, 0, 0, 0, pen, offBrush));
    for (int i = 0; numbered && i < count; ++i)
        addText(i, QString::number(i + 1));
    layOut();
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
    layOut();
}

bool WGraphicsLed::isOn(uchar index) const
{
    return index < leds.size() && leds.at(index)->brush().color() == OnColor
        && leds.at(index)->brush().style() == Qt::SolidPattern;
}

void WGraphicsLed::addText(int index, const QString &text)
{
    labels.append({index, scene()->addSimpleText(text, ledFont())});
}

namespace {
// The room kept between a text's ink box and the ring's centre line: half
// the ring's line.
const double RingRoom = 0.5;
} // namespace

double WGraphicsLed::scaleForTexts() const
{
    // The least sizes as the row has them: whole pixels.
    const double pitch = int(cellWidth * leds.size()) / double(leds.size());
    const double height = int(rowHeight);
    if (pitch <= 0 || height <= 0)
        return 1;
    const double diameter = qMin(0.8 * pitch, height);
    const QFontMetricsF metrics(ledFont());
    // A text's line, centred on its LED, lies inside the row.
    double scale = metrics.height() / height;
    // Each text keeps a space to the texts of the LEDs beside it.
    const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const Label &label : labels) {
        scale = qMax(scale, (label.item->boundingRect().width() + gap) / pitch);
        // Its ink, centred in the ring, lies wholly inside it: the ring
        // grows with the row until the ink's corners are inside.
        const QRectF ink = metrics.tightBoundingRect(label.item->text());
        scale = qMax(scale, (std::hypot(ink.width(), ink.height()) + 2 * RingRoom) / diameter);
    }
    return qMax(1.0, scale);
}

void WGraphicsLed::layOut()
{
    const int count = leds.size();
    const double scale = count > 0 ? scaleForTexts() : 1;
    // The given sizes, truncated, where they do; grown ones round up.
    const int w = scale > 1 ? qCeil(cellWidth * count * scale) : int(cellWidth * count);
    const int h = scale > 1 ? qCeil(rowHeight * scale) : int(rowHeight);
    setFixedSize(w, h);
    scene()->setSceneRect(0, 0, w, h);
    setSceneRect(0, 0, w, h);
    if (count == 0)
        return;

    const double pitch = double(w) / count;
    const double d = qMin(0.8 * pitch, double(h));
    for (int i = 0; i < count; ++i) {
        QGraphicsEllipseItem *led = leds.at(i);
        led->setRect(0, 0, d, d);
        const QPointF centre((i + 0.5) * pitch, h / 2.0);
        led->setPos(centre - led->boundingRect().center());
    }
    // The ink centred in its LED's ring: a text placed by its line's top
    // would put its digits on the ring, where the circle is narrow.
    const QFontMetricsF metrics(ledFont());
    for (const Label &label : qAsConst(labels)) {
        const QGraphicsEllipseItem *led = leds.at(label.led);
        const QPointF centre = led->mapRectToScene(led->rect()).center();
        const QRectF ink = metrics.tightBoundingRect(label.item->text())
                               .translated(0, metrics.ascent());
        label.item->setPos(centre - ink.center());
    }
}
