#ifndef EMUPACKET_H
#define EMUPACKET_H

// Helpers of the emulator's own tests: requests and replies as they travel,
// and the program's side of the network login.

#include "link/tbytes.h"
#include "link/tpkt.h"
#include "link/tsecurity.h"
#include "link/txtea.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace EmuPacket {

// A request as it travels: the header in wire order, then the data.
inline QByteArray request(quint16 id, quint8 op, quint8 ch = 0,
                          const QByteArray &data = QByteArray(), quint16 rds = 0)
{
    TPkt pkt;
    pktSetHeader(&pkt, id, op, ch, quint16(data.size()), rds);
    pktSwapHeader(&pkt);
    return QByteArray(reinterpret_cast<const char *>(&pkt), PktHeaderSize) + data;
}

struct Reply
{
    bool ok = false; // at least a header
    quint16 id = 0;
    quint8 op = 0;
    quint8 ch = 0;
    quint16 wds = 0;
    quint16 rds = 0;
    QByteArray data;
};

inline Reply parse(const QByteArray &wire)
{
    Reply r;
    if (wire.size() < PktHeaderSize)
        return r;
    TPkt pkt;
    std::memcpy(&pkt, wire.constData(), PktHeaderSize);
    pktSwapHeader(&pkt);
    r.ok = true;
    r.id = pkt.Id;
    r.op = pkt.Op;
    r.ch = pkt.Ch;
    r.wds = pkt.WdS;
    r.rds = pkt.RdS;
    r.data = wire.mid(PktHeaderSize);
    return r;
}

inline TXtea loginCipher()
{
    const QByteArray key = TSecurity::loginKey();
    return TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()),
                         TSecurity::loginDelta());
}

// The 64 enciphered bytes of Id 16 Op 0.
inline QByteArray credentials(const QString &user, const QString &password)
{
    QByteArray block(64, '\0');
    StringToField(user, block.data(), 32);
    StringToField(password, block.data() + 32, 32);
    TXtea cipher = loginCipher();
    cipher.encrypt(block.constData(), block.data(), 64);
    return block;
}

// The data of Id 16 Op 1: the challenge enciphered, zero-padded to whole blocks.
inline QByteArray answer(const QByteArray &challenge)
{
    QByteArray out((challenge.size() + 7) / 8 * 8, '\0');
    TXtea cipher = loginCipher();
    cipher.encrypt(challenge.constData(), out.data(), quint32(challenge.size()));
    return out;
}

} // namespace EmuPacket

#endif // EMUPACKET_H
