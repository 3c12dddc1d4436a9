#ifndef TEMUPORT_H
#define TEMUPORT_H

#include <QByteArray>
#include <QtGlobal>

class TEmuStats;

// The statistics of the two radio ports (StatPort, Id 6, Ch = port), as the
// configuration the emulator holds makes them: the port record (Op 1, reset
// Op 0) is the record of the port's interface type; a DM or APX port also
// has its radio's USB driver records (OTG Op 2, CDC Op 3, RNDIS Op 4, XNL Op
// 6 reset 5, XCMP Op 8 reset 7) and the radio's network records, tunnelled
// in Op 9 (data: network Op, channel, for the TCP connection its index; the
// reply repeats them ahead of the record). Counters live in the statistics
// engine, so a power-on clears them with the others.
struct TEmuPort
{
    enum : int {
        Id = 6,
        Ports = 2,
    };

    // false for a request that is no StatPort request. A record the port does
    // not have, or a malformed request, gets a header-only reply.
    static bool answer(TEmuStats &stats, quint16 id, quint8 op, quint8 ch, const QByteArray &data,
                       const QByteArray &config, QByteArray *reply);

    // The interface word of a port in the configuration (image bytes
    // 40-7727): interface type in the low byte, radio model in the high.
    static quint16 interfaceWord(const QByteArray &config, int port);
    static void setInterfaceWord(QByteArray &config, int port, quint16 word);

    // The factory's ports: port 0 a MOTOROLA DM radio, port 1 a MOTOROLA GM.
    static void setFactory(QByteArray &config);
};

#endif // TEMUPORT_H
