#ifndef WGRAPHICSLED_H
#define WGRAPHICSLED_H

#include <QBrush>
#include <QGraphicsView>
#include <QList>

class QGraphicsEllipseItem;

// A row of round LEDs for status bits. An LED that is off shows only its
// outline on the scene's background, which is the parent's window colour.
class WGraphicsLed : public QGraphicsView
{
public:
    WGraphicsLed(QWidget *parent, double cellWidth, double height, uchar count, bool numbered);

    uchar count() const { return uchar(leds.size()); }
    // An index at or beyond the count is ignored.
    void setLed(uchar index, bool on);
    // Adds a text over the top of an LED; earlier labels stay.
    void setLabel(uchar index, const QString &text);
    bool isOn(uchar index) const;

private:
    // A text item centred on LED index, its top at the LED's top.
    void addText(int index, const QString &text);

    QBrush offBrush;
    QList<QGraphicsEllipseItem *> leds;
};

#endif // WGRAPHICSLED_H
