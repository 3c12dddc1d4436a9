/*
 * Builds the records that trace polls return. poll() serves frames queued by push() first, then
 * made-up ones, and answers with nothing when neither is due. Made-up traffic is paid for from
 * credit, which accrue() raises by the time passed since its last call; whatever changes the mask
 * or the rate calls accrue() first, so that the elapsed time is counted under the old settings.
 * frame() chooses a length and leaves the bytes to lanFrame() or radioFrame(), which derive them
 * from their arguments alone, so the same call gives the same frame.
 */
#include "temutrace.h"

#include "temutally.h"

#include "link/tcrc16.h"

namespace {

const qint64 Unit = 1000000000; // credit per frame: one frame due per second of rate

// The controller and the peer it talks to on the LAN.
const char ControllerMac[] = "\x00\x50\xC2\xB6\x02\xCC";
const char PeerMac[] = "\x00\x1B\x21\x3A\x4F\x5E";
const quint32 ControllerIp = 0xC0A8010Au; // 192.168.1.10
const quint32 PeerIp = 0xC0A80114u; // 192.168.1.20
const quint16 RtpPort = 5004;
const quint32 Ssrc = 0x52373430u;

const int EthHeader = 14;
const int IpHeader = 20;
const int UdpHeader = 8;
const int RtpHeader = 12;
const int LanMin = EthHeader + IpHeader + UdpHeader + RtpHeader;
const int EthMin = 60; // without the frame check sequence

const int RadioHead = 5; // sync, address, sequence, payload length (16 bits)
const int RadioMin = RadioHead + 2;

void putBe16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

void putBe32(QByteArray &out, quint32 v)
{
    putBe16(out, quint16(v >> 16));
    putBe16(out, quint16(v & 0xFFFF));
}

void setBe16(QByteArray &out, int at, quint16 v)
{
    out[at] = char(v >> 8);
    out[at + 1] = char(v & 0xFF);
}

// The ones' complement sum of the 16-bit words of bytes, folded.
quint32 sum16(const QByteArray &bytes, int from, int count, quint32 sum = 0)
{
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData()) + from;
    for (int i = 0; i + 1 < count; i += 2)
        sum += quint32(p[i] << 8 | p[i + 1]);
    // An odd last byte counts as the high half of a word padded with zero: AB alone adds 0xAB00.
    if (count & 1)
        sum += quint32(p[count - 1] << 8);
    return sum;
}

quint16 fold(quint32 sum)
{
    // Folding once can carry again, hence the loop: 0x2FFFE gives 0x10000, then 1, and the
    // complement returned is 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum & 0xFFFF);
}

QByteArray lanFrame(bool receive, quint32 n, int total)
{
    const quint32 src = receive ? PeerIp : ControllerIp;
    const quint32 dst = receive ? ControllerIp : PeerIp;
    QByteArray f;
    f.reserve(qMax(total, LanMin));
    // Destination first. The length is given because these addresses start with a zero byte, which
    // would end a C string.
    f.append(receive ? ControllerMac : PeerMac, 6);
    f.append(receive ? PeerMac : ControllerMac, 6);
    putBe16(f, 0x0800);
    const int ipLength = qMax(total, LanMin) - EthHeader;
    putBe16(f, 0x4500);
    putBe16(f, quint16(ipLength));
    putBe16(f, quint16(n));
    putBe16(f, 0x4000); // don't fragment
    putBe16(f, 0x4011); // TTL 64, UDP
    putBe16(f, 0); // checksum, below
    putBe32(f, src);
    putBe32(f, dst);
    setBe16(f, EthHeader + 10, fold(sum16(f, EthHeader, IpHeader)));
    const int udpLength = ipLength - IpHeader;
    putBe16(f, RtpPort);
    putBe16(f, RtpPort);
    putBe16(f, quint16(udpLength));
    putBe16(f, 0); // checksum, below
    f.append(char(0x80)); // RTP version 2
    f.append(char(101)); // the controller's payload type
    putBe16(f, quint16(n));
    putBe32(f, n * 160);
    putBe32(f, receive ? ~Ssrc : Ssrc);
    for (int i = f.size(); i < ipLength + EthHeader; ++i)
        f.append(char((n * 7 + quint32(i)) & 0xFF));
    // UDP over the pseudo header: addresses, protocol, UDP length.
    quint32 sum
        = (src >> 16) + (src & 0xFFFF) + (dst >> 16) + (dst & 0xFFFF) + 17 + quint32(udpLength);
    quint16 check = fold(sum16(f, EthHeader + IpHeader, udpLength, sum));
    // In UDP a checksum field of 0 means that none was computed, so a result of 0 goes out as its
    // equal 0xFFFF.
    setBe16(f, EthHeader + IpHeader + 6, check ? check : 0xFFFF);
    return f;
}

QByteArray radioFrame(bool receive, quint32 n, int total)
{
    const int payload = qMax(total, RadioMin) - RadioMin;
    QByteArray f;
    f.reserve(RadioMin + payload);
    f.append(char(0x7E));
    f.append(char(receive ? 0x81 : 0x01)); // address: the port, direction in bit 7
    f.append(char(n & 0xFF));
    putBe16(f, quint16(payload));
    for (int i = 0; i < payload; ++i)
        f.append(char((n * 13 + quint32(i) * 5) & 0xFF));
    // The CRC covers everything after the sync byte, length field included.
    putBe16(f, TCrc16::xmodem(f.constData() + 1, f.size() - 1));
    return f;
}

} // namespace

TEmuTrace::TEmuTrace(TEmuTally *t)
    : tally(t)
{
    reset();
}

void TEmuTrace::reset()
{
    powerOn();
    queue.clear();
    rate = 0;
    frameLength = Varied;
    credit = 0;
    generated = 0;
    nextSource = 0;
    clock.start();
}

void TEmuTrace::powerOn()
{
    accrue();
    sourceMask = 0;
    credit = 0;
}

bool TEmuTrace::setMask(quint8 op, quint8 ch, const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    accrue();
    if (op == 0)
        sourceMask = quint8(data.at(0));
    else if (ch < 8)
        sourceMask = data.at(0) ? quint8(sourceMask | 1 << ch) : quint8(sourceMask & ~(1 << ch));
    if (!(sourceMask & 0x0F))
        credit = 0; // nothing captured is kept once every source is off
    return true;
}

void TEmuTrace::push(int source, const QByteArray &frame)
{
    queue.append(qMakePair(source, frame));
}

void TEmuTrace::setTraffic(int perSecond, int length)
{
    accrue();
    rate = perSecond;
    frameLength = length;
    credit = 0;
}

void TEmuTrace::accrue()
{
    const qint64 ns = clock.nsecsElapsed();
    // Restarted even when nothing accrues, so time with every source off is never credited later.
    clock.start();
    if (rate <= 0 || !(sourceMask & 0x0F))
        return;
    // Nanoseconds times frames per second: at 50 a second, 20 ms add 20,000,000 x 50 = 1e9, one
    // whole Unit. Fractions stay in credit for the next call.
    credit += ns * rate;
    const qint64 most = qint64(Backlog) * Unit;
    if (credit > most) {
        tally->count(QStringLiteral("trace.lost"), int((credit - most) / Unit));
        credit = most;
    }
}

QByteArray TEmuTrace::poll(int limit)
{
    tally->count(QStringLiteral("trace.poll"));
    while (!queue.isEmpty()) {
        // Taken out before the mask is checked: a frame whose source is off now is gone for good,
        // even if the source is switched on later.
        const QPair<int, QByteArray> item = queue.takeFirst();
        // Traffic of a source that is off was never captured.
        if (item.first >= 0 && item.first < 8 && (sourceMask & (1 << item.first))) {
            tally->count(QStringLiteral("trace.record"));
            return (char(item.first) + item.second).left(limit);
        }
    }
    if (!(sourceMask & 0x0F) || rate == 0 || limit < 1)
        return QByteArray();
    accrue();
    if (rate != Unlimited) {
        if (credit < Unit)
            return QByteArray();
        credit -= Unit;
    }
    // Ends because the check above found at least one of the four bits set.
    while (!(sourceMask & (1 << nextSource)))
        nextSource = (nextSource + 1) % Sources;
    QByteArray record(1, char(nextSource));
    // All sources share one frame number; the source byte takes one of the limit's bytes.
    record.append(frame(nextSource, generated++, frameLength, limit - 1));
    nextSource = (nextSource + 1) % Sources;
    tally->count(QStringLiteral("trace.record"));
    return record;
}

QByteArray TEmuTrace::frame(int source, quint32 n, int length, int limit)
{
    const bool lan = source >= 2;
    int total = length;
    if (length == FullSize)
        total = limit;
    else if (length == Varied)
        total
            = lan ? qMax(EthMin, LanMin + 20 + int(n * 37 % 160)) : RadioMin + 4 + int(n * 11 % 40);
    // The builders never go below their headers, so a shorter length is cut here: 20 bytes on the
    // LAN are the start of a 54-byte frame.
    const QByteArray f = lan ? lanFrame(source == 2, n, total) : radioFrame(source == 0, n, total);
    return f.left(qMin(total, limit));
}
