/*
 * Builds the flood traffic into buffers the caller owns, as a burst of length-prefixed frames or
 * one datagram per call. Both kinds draw on the same seeded generator, so the bytes repeat only if
 * the calls come in the same order with the same arguments.
 */
#include "temuflood.h"

#include "temumodel.h"

#include "link/tcrc16.h"

#include <QString>
#include <QtEndian>

#include <cstring>

namespace {

enum : int {
    HeaderSize = 8,
    FrameLimit = 520,
    DatagramLimit = 520,
    MonitorSamples = 160,
    RtpHeaderSize = 14, // with the payload's CRC
};

// Ids of no request the program sends (they all lie below 0x100).
const quint16 StrangerIds = 0x7E00;

} // namespace

TEmuFlooder::TEmuFlooder(quint32 seed)
    : random(seed)
{
}

void TEmuFlooder::fillRandom(char *to, int n)
{
    for (int i = 0; i < n; ++i)
        to[i] = char(random.bounded(256));
}

void TEmuFlooder::tcpBurst(TEmuFlood mode, int bytes, QByteArray &out)
{
    out.resize(0);
    // Room for the last frame, which may start just below the limit: with bytes = 1000 it can
    // start at 999 and end at 999 + 2 + 520 = 1521.
    out.reserve(bytes + 2 + FrameLimit);
    while (out.size() < bytes) {
        int length;
        if (mode == TEmuFlood::MismatchedIds)
            length = HeaderSize + 4;
        else if (mode == TEmuFlood::RandomFrames)
            length = HeaderSize + random.bounded(FrameLimit - HeaderSize + 1);
        else
            return;
        const int at = out.size();
        out.resize(at + 2 + length);
        // Taken after the resize, which may move the buffer.
        char *frame = out.data() + at;
        // The prefix does not count itself: a 12-byte frame is announced as 00 0C and takes 14
        // bytes.
        qToBigEndian<quint16>(quint16(length), frame);
        char *body = frame + 2;
        if (mode == TEmuFlood::MismatchedIds) {
            // Id, Op << 8 | Ch, WdS, RdS in wire order, and the four bytes RdS names.
            std::memset(body, 0, size_t(length));
            // Only the low byte counts on, so the Ids run from 0x7E00 to 0x7EFF and start over.
            qToBigEndian<quint16>(quint16(StrangerIds | (nextId++ & 0xFF)), body);
            qToBigEndian<quint16>(0x0100, body + 2);
            qToBigEndian<quint16>(4, body + 6);
        } else {
            fillRandom(body, length);
        }
    }
}

void TEmuFlooder::udpDatagram(const TEmuSession &session, quint16 &sequence, QByteArray &out)
{
    if (datagrams++ % 2) {
        // bounded() excludes its limit, so this gives 1 to 520 bytes and never an empty datagram.
        out.resize(1 + random.bounded(DatagramLimit));
        fillRandom(out.data(), out.size());
        return;
    }
    // What the controller's monitor stream looks like: a CRC-checked payload
    // of the input number and big-endian samples.
    const int payload = 1 + 2 * MonitorSamples;
    out.resize(RtpHeaderSize + payload);
    char *p = out.data();
    // RTP version 2, without padding, extension or contributing sources.
    p[0] = char(0x80);
    p[1] = char(session.peerType & 0x7F);
    qToBigEndian<quint16>(sequence++, p + 2);
    qToBigEndian<quint32>(random.generate(), p + 4);
    qToBigEndian<quint32>(session.peerSsrc, p + 8);
    p[RtpHeaderSize] = char(random.bounded(4));
    fillRandom(p + RtpHeaderSize + 1, payload - 1);
    // This must come last, as the CRC covers the payload filled in just above. It sits in front of
    // that payload, in bytes 12 and 13.
    qToBigEndian<quint16>(TCrc16::xmodem(p + RtpHeaderSize, payload), p + 12);
}

TEmuFlood TEmuFlooder::parse(const QString &name, bool *ok)
{
    *ok = true;
    if (name == QLatin1String("ids"))
        return TEmuFlood::MismatchedIds;
    if (name == QLatin1String("random"))
        return TEmuFlood::RandomFrames;
    if (name == QLatin1String("udp"))
        return TEmuFlood::Udp;
    *ok = name == QLatin1String("none");
    // An unknown name also returns None, so the caller has to look at ok to tell it from "none".
    return TEmuFlood::None;
}
