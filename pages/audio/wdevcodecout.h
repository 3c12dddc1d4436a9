#ifndef WDEVCODECOUT_H
#define WDEVCODECOUT_H

#include "wdevselector.h"

#include "kit/tradiotype.h"

// The transmit audio of a radio port (page index 0 or 1), one codec output
// each: sources 0-3 are the own radio's transmit and receive, then the other
// radio's. While "Контроль" is down, the changed words go to the running codec
// (Id 11).
class WDevCodecOut : public WDevSelector, public TRadioTypeSink
{
    Q_OBJECT

public:
    void setRadioType(quint16 word) override { radioType = word; }

public slots:
    void slChg(int k);
    void slTest();

protected:
    WDevCodecOut(QWidget *parent, int id, TDevLink *link, const TSection &record, int level,
                 const quint8 (&registers)[Words]);
    quint16 radioType = 7;
};

// "Аудио Tx": own transmit routed, gain 2 dB for radio IO, GM, repeater and
// DM ports.
class WDevCodecOutL : public WDevCodecOut
{
    Q_OBJECT

public:
    WDevCodecOutL(QWidget *parent, int id, TDevLink *link, const TSection &record, int level);

    // The register of word k of a port's record; 0 for a port without one.
    static quint8 registerOf(int port, int k);

public slots:
    void slDefault() override;
};

// "Аудио TxH": everything off by default, whatever the port's type.
class WDevCodecOutH : public WDevCodecOut
{
    Q_OBJECT

public:
    WDevCodecOutH(QWidget *parent, int id, TDevLink *link, const TSection &record, int level);

    static quint8 registerOf(int port, int k);

public slots:
    void slDefault() override;
};

#endif // WDEVCODECOUT_H
