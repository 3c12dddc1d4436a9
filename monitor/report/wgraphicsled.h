#ifndef WGRAPHICSLED_H
#define WGRAPHICSLED_H

#include <QBrush>
#include <QGraphicsView>
#include <QList>

class QGraphicsEllipseItem;
class QGraphicsSimpleTextItem;

// A row of round LEDs for status bits. An LED that is off shows only its
// outline on the scene's background, which is the parent's window colour.
//
// The numbers and labels are drawn in a fixed font given in points, which
// grows with the desktop's DPI while the row's pixel sizes would not: the
// cell width and height given are the least sizes, and the whole row grows
// in proportion where its font needs more, so that every text, centred in
// its LED, stays inside the LED's ring and a space apart from its
// neighbours.
class WGraphicsLed : public QGraphicsView
{
public:
    WGraphicsLed(QWidget *parent, double cellWidth, double height, uchar count, bool numbered);

    uchar count() const { return uchar(leds.size()); }
    // An index at or beyond the count is ignored.
    void setLed(uchar index, bool on);
    // Adds a text inside an LED; earlier labels stay. The row grows where
    // the text needs more room than it has.
    void setLabel(uchar index, const QString &text);
    bool isOn(uchar index) const;

private:
    struct Label
    {
        int led;
        QGraphicsSimpleTextItem *item;
    };

    void addText(int index, const QString &text);
    // How much larger than the least sizes the row must be for its texts.
    double scaleForTexts() const;
    // Sizes the view and places the LEDs and their texts.
    void layOut();

    double cellWidth;
    double rowHeight;
    QBrush offBrush;
    QList<QGraphicsEllipseItem *> leds;
    QList<Label> labels;
};

#endif // WGRAPHICSLED_H
