/*
 * Builds the two windows that route a radio port's audio sources to a codec output, with the
 * register of each word chosen by port. The shared base constructor hands titles and one table row
 * to WDevSelector and ties its change signal to slChg, which marks the changed word on the live
 * control. The concrete classes add their own table and defaults, and start the window as the last
 * step of construction.
 */
#include "wdevcodecout.h"

#include "kit/tpagekind.h"
#include "kit/ttexts.h"

#include <QIcon>
#include <QSignalMapper>

namespace {

typedef quint8 TRegisters[WDevSelector::Words];

// By port. Port 1 uses port 0's register of the same radio and direction
// plus 7; for its radio 1 receive of the L output (word 3) that is 0x51 + 7.
const TRegisters LRegisters[2] = {
    {0x52, 0x51, 0x55, 0x54, 0x56},
    {0x5C, 0x5B, 0x59, 0x58, 0x5D},
};
// The plus 7 holds here too: word 0 of port 1 is radio 2's transmit, which is word 2 of port 0,
// and 0x32 + 7 = 0x39.
const TRegisters HRegisters[2] = {
    {0x2F, 0x2E, 0x32, 0x31, 0x33},
    {0x39, 0x38, 0x36, 0x35, 0x3A},
};

int portOf(int id)
{
    // Held to 0 or 1 because the constructors index the register tables with the result unchecked.
    return qBound(0, pageIndex(id), 1);
}

quint8 registerIn(const TRegisters (&table)[2], int port, int k)
{
    return port >= 0 && port < 2 && k >= 0 && k < WDevSelector::Words ? table[port][k] : 0;
}

// "Радио N TX", "Радио N RX": the own radio first, then the other.
QStringList titles(int id)
{
    const int own = portOf(id) + 1;
    const int other = 3 - own;
    QStringList out;
    for (int radio : {own, other}) {
        for (const char *suffix : {" TX", " RX"})
            out << tr8("Радио") + ' ' + QString::number(radio) + tr8(suffix);
    }
    return out;
}

} // namespace

WDevCodecOut::WDevCodecOut(QWidget *parent, int id, TDevLink *link, const TSection &record,
                           int level, const quint8 (&registers)[Words])
    : WDevSelector(parent, id, link, record, level, TLiveControl::ChangedPairs, titles(id),
                   registers)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/mic.png")));
    connect(changes(), SIGNAL(mappedInt(int)), this, SLOT(slChg(int)));
}

void WDevCodecOut::slChg(int k)
{
    liveControl()->mark(k);
}

void WDevCodecOut::slTest()
{
    liveControl()->slTest();
}

WDevCodecOutL::WDevCodecOutL(QWidget *parent, int id, TDevLink *link, const TSection &record,
                             int level)
    : WDevCodecOut(parent, id, link, record, level, LRegisters[portOf(id)])
{
    // A virtual call made while the base constructor runs would not reach this class's slDefault;
    // from this body it does.
    startOnLink(level);
}

quint8 WDevCodecOutL::registerOf(int port, int k)
{
    return registerIn(LRegisters, port, k);
}

void WDevCodecOutL::slDefault()
{
    for (int i = 0; i < Sources; ++i)
        setSource(i, i == 0, 0);
    // Radio IO, GM, repeater and DM ports.
    const int type = radioType & 0xFF;
    // Only the low byte of the interface word counts. The initial 7 is outside 1..4, so defaults
    // taken before setRadioType give gain 0.
    setAmplifier(true, type >= 1 && type <= 4 ? 2 : 0);
}

WDevCodecOutH::WDevCodecOutH(QWidget *parent, int id, TDevLink *link, const TSection &record,
                             int level)
    : WDevCodecOut(parent, id, link, record, level, HRegisters[portOf(id)])
{
    startOnLink(level);
}

quint8 WDevCodecOutH::registerOf(int port, int k)
{
    return registerIn(HRegisters, port, k);
}

void WDevCodecOutH::slDefault()
{
    for (int i = 0; i < Sources; ++i)
        setSource(i, false, DialOff);
    setAmplifier(false, 0);
}
