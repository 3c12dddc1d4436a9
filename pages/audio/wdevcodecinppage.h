#ifndef WDEVCODECINPPAGE_H
#define WDEVCODECINPPAGE_H

#include <QWidget>

// The base of the two tab pages of the receive audio window. Each edits its
// bits of the port's 18-byte record (nine codec register pairs, value byte
// first); the window hands both the whole record. A page reports every change
// of a control with the index of the pair it feeds (sgChg), by the user or by
// load and setDefaults alike; its tab label is its object name.
class WDevCodecInpPage : public QWidget
{
    Q_OBJECT

public:
    WDevCodecInpPage(QWidget *parent, int level, int port);

    virtual void load(const uchar *record) = 0;
    virtual bool store(uchar *record) = 0;
    virtual void setDefaults() = 0;
    // The port's interface word (type | model << 8); kept for the next
    // defaults, nothing changes at once.
    virtual void setRadioType(quint16 word) = 0;

    int serviceLevel() const { return level; }
    int port() const { return portIndex; }
    quint16 radioType() const { return word; }

signals:
    void sgChg(int k);

protected:
    // Appends the page's frame with its height fixed to its size hint.
    void addPart(QWidget *frame);

    int level;
    quint8 portIndex;
    quint16 word = 0x0007;
};

#endif // WDEVCODECINPPAGE_H
