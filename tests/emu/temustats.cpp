#include "temustats.h"

#include "temuchannels.h"

#include <QtEndian>

#include <cstring>

namespace {

using Gen = TEmuStats::Gen;
using Field = TEmuStats::Field;
using Record = TEmuStats::Record;

// StatDsp (Id 0) read Op 5, reset Op 4: five words, big-endian. The reference
// is the idle count of an unloaded DSP at 96 MHz, so both of the program's
// load figures agree.
const Field DspFields[] = {
    {0, 4, Gen::Uptime, 0, 0},
    {4, 4, Gen::Wave, 1900000, 120000}, // idle: a load of 50 % down to 25 %
    {8, 4, Gen::Const, 3840000, 0},
    {12, 4, Gen::Count, 0, 2}, // receive errors
    {16, 4, Gen::Count, 0, 1}, // DSP to MCU overflows
};

// StatMcu (Id 5) read Op 2, reset Op 1: fifteen words, little-endian.
const Field McuFields[] = {
    {0, 4, Gen::Uptime, 0, 0},
    {4, 4, Gen::Wave, 600000, 25000}, // idle of 1,000,000: 40 % down to 20 %
    {8, 4, Gen::Const, 1000000, 0},
    {12, 4, Gen::Wave, 10624, 32}, // 41.50 degrees and up, 8.8 fixed point
    {16, 4, Gen::Wave, 73728, 1024}, // RAM in use
    {20, 4, Gen::Const, 131072, 0}, // RAM size
    {24, 4, Gen::Wave, 40960, 512}, // CCM in use
    {28, 4, Gen::Const, 65536, 0}, // CCM size
    {32, 4, Gen::Const, 3, 0}, // memory status: RAM and CCM good
    {36, 4, Gen::Count, 0, 1}, // DSP-MCU receive errors
    {40, 4, Gen::Count, 0, 2}, // receive FIFO overflows
    {44, 4, Gen::Count, 0, 1}, // transmit FIFO overflows
    {48, 4, Gen::Count, 0, 3}, // Ethernet receive errors
    {52, 4, Gen::Count, 0, 1}, // Ethernet receive FIFO overflows
    {56, 4, Gen::Count, 0, 2}, // Ethernet transmit FIFO overflows
};

// StatEth (Id 2) read Op 1, reset Op 0: seven words, little-endian.
const Field EthFields[] = {
    {0, 4, Gen::Const, 7, 0}, // link up, 100BASE-TX, full duplex
    {4, 4, Gen::Count, 0, 1}, // single collisions
    {8, 4, Gen::Count, 0, 0}, // multiple collisions
    {12, 4, Gen::Count, 0, 143}, // frames sent
    {16, 4, Gen::Count, 0, 1}, // CRC errors
    {20, 4, Gen::Count, 0, 0}, // alignment errors
    {24, 4, Gen::Count, 0, 211}, // frames received
};

// StatNet (Id 3), Ch 0: the controller's network stack, reset Op = read Op - 1.
// Op 1: control and audio protocol packets and bytes.
const Field NetAppFields[] = {
    {0, 4, Gen::Count, 0, 7}, {4, 4, Gen::Count, 0, 448},
    {8, 4, Gen::Count, 0, 6}, {12, 4, Gen::Count, 0, 384},
    {16, 4, Gen::Count, 0, 50}, {20, 4, Gen::Count, 0, 8600},
    {24, 4, Gen::Count, 0, 50}, {28, 4, Gen::Count, 0, 8600},
};

// Op 3: MAC, bytes before packets; nothing blocked, no errors.
const Field NetMacFields[] = {
    {0, 4, Gen::Count, 0, 9450}, {4, 4, Gen::Count, 0, 61},
    {12, 4, Gen::Count, 0, 10240}, {16, 4, Gen::Count, 0, 64},
};

// Op 7: IP, bytes before packets.
const Field NetIpFields[] = {
    {0, 4, Gen::Count, 0, 8800}, {4, 4, Gen::Count, 0, 58},
    {8, 4, Gen::Count, 0, 9900}, {12, 4, Gen::Count, 0, 62},
};

// Ops 9 and 11: UDP and TCP sockets, packets before bytes.
const Field NetUdpFields[] = {
    {0, 4, Gen::Count, 0, 52}, {4, 4, Gen::Count, 0, 8944},
    {8, 4, Gen::Count, 0, 55}, {12, 4, Gen::Count, 0, 9460},
};
const Field NetTcpFields[] = {
    {0, 4, Gen::Count, 0, 6}, {4, 4, Gen::Count, 0, 420},
    {8, 4, Gen::Count, 0, 7}, {12, 4, Gen::Count, 0, 510},
};

// Op 13: the DHCP client, bound to 192.168.1.10; the lease timers count down.
const quint32 Down = 0xFFFFFFFFu; // a step of -1
const Field NetDhcpFields[] = {
    {0, 4, Gen::Const, 0xC0A8010A, 0}, {4, 4, Gen::Const, 0xFFFFFF00, 0},
    {8, 4, Gen::Const, 0xC0A80101, 0}, {12, 4, Gen::Const, 0xC0A80101, 0},
    {16, 4, Gen::Const, 0xC0A80101, 0}, {20, 4, Gen::Const, 86400, 0},
    {24, 4, Gen::Count, 3600, Down}, {28, 4, Gen::Count, 1800, Down},
    {32, 4, Gen::Count, 3150, Down},
    {36, 4, Gen::Const, 0x30F, 0}, // radio channels 1-4, service channels 1 and 2
    {40, 1, Gen::Const, 2, 0}, // Bound
};

// Op 15: the DNS client's server and channels; its cache is NetDnsFill's.
const Field NetDnsFields[] = {
    {0, 4, Gen::Const, 0xC0A80101, 0},
    {4, 4, Gen::Const, 0x0F, 0},
};

void put(uchar *p, int width, bool bigEndian, quint32 value);

// The entries in use of a table that grows and shrinks, two reads a step.
int tableUse(const int *cycle, int steps, quint32 reads)
{
    return cycle[(qMax(reads, 1u) - 1) / 2 % quint32(steps)];
}

// Op 5: 24 entries of 12 bytes, ending at the first address of 0.
void NetArpFill(uchar *p, int length, quint32 reads)
{
    static const int Cycle[] = {3, 5, 8, 12, 17, 24, 20, 14, 9, 4, 0, 1};
    const int used = tableUse(Cycle, int(sizeof Cycle / sizeof *Cycle), reads);
    for (int i = 0; i < used && 12 * i + 12 <= length; ++i) {
        uchar *e = p + 12 * i;
        put(e, 4, false, 0xC0A80100u | quint32(i == 0 ? 1 : 19 + i)); // 192.168.1.x
        put(e + 4, 2, false, (reads + 37u * quint32(i)) % 1200u); // age
        const uchar mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, uchar(0x10 + i)};
        std::memcpy(e + 6, mac, 6);
    }
}

// Op 15: byte 8 the entries in use, 12 entries of 28 bytes from byte 12; a
// name of 16 characters has no NUL, and one is Latin-1.
void NetDnsFill(uchar *p, int length, quint32 reads)
{
    static const int Cycle[] = {2, 4, 6, 9, 12, 7, 3, 0, 1};
    static const char *const Names[12] = {
        "ns1", "gw.local", "radio-01.site", "dispatch.example", "caf\xE9.lan", "rtp-relay",
        "ntp.pool", "repeater-02", "console", "sip.core", "log-server", "backup-gw",
    };
    const int used = tableUse(Cycle, int(sizeof Cycle / sizeof *Cycle), reads);
    if (length < 12 + 28 * 12)
        return;
    p[8] = uchar(used);
    for (int i = 0; i < used; ++i) {
        uchar *e = p + 12 + 28 * i;
        put(e, 4, false, 0xC0A80101u + quint32(i * 7));
        put(e + 4, 4, false, 3600u - (reads + 97u * quint32(i)) % 3600u); // TTL
        put(e + 8, 2, false, (reads + 31u * quint32(i)) & 0xFFFF); // timer
        std::memcpy(e + 10, Names[i], qMin<size_t>(std::strlen(Names[i]), 16));
    }
}

// The connections of an IP channel (StatNet Ops 16-21, Ch the channel, one
// index byte) and its jitter buffer (StatJBuf), as far as the channel's
// configuration implies them: an LCP channel has its LCP connection, a
// TCP/RTP channel its own TCP connection where it has a port and an RTP
// session per stream with a port. Addresses 10.254.254.10 (the controller) and 10.254.254.100.
const quint32 OwnIp = 0x0AFEFE0A;
const quint32 PeerIp = 0x0AFEFE64;

// Read Op 17, reset Op 16: TStatLcpRec, 72 bytes.
const Field LcpFields[] = {
    {0, 4, Gen::Const, OwnIp, 0},
    {4, 4, Gen::Const, PeerIp, 0},
    {8, 2, Gen::Const, 30010, 0},
    {10, 2, Gen::Const, 30010, 0},
    {12, 2, Gen::Const, 2, 0}, // connected
    {14, 2, Gen::Const, 4096, 0}, // transmit buffer size
    {16, 2, Gen::Wave, 256, 128}, // and fill
    {20, 4, Gen::Const, 1, 0}, // connections
    {24, 4, Gen::Wave, 0x0CCD, 0x100}, // delay 0.05 s and up, 16.16
    {28, 4, Gen::Count, 0, 5}, // data packets and bytes sent
    {32, 4, Gen::Count, 0, 240},
    {36, 4, Gen::Count, 0, 1}, // retransmissions
    {40, 4, Gen::Wave, 16, 1}, // retransmission timer, 31.25 ms ticks
    {44, 4, Gen::Count, 0, 4}, // data packets and bytes received
    {48, 4, Gen::Count, 0, 192},
    {52, 4, Gen::Count, 0, 50}, // audio packets and bytes sent
    {56, 4, Gen::Count, 0, 8000},
    {60, 4, Gen::Count, 0, 50}, // audio packets and bytes received
    {64, 4, Gen::Count, 0, 8000},
    {68, 4, Gen::Count, 0, 1}, // audio packets lost
};

// Read Op 19, reset Op 18: TStatTcpRec, 64 bytes.
const Field TcpFields[] = {
    {0, 4, Gen::Const, OwnIp, 0},
    {4, 4, Gen::Const, PeerIp, 0},
    {8, 2, Gen::Const, 30010, 0},
    {10, 2, Gen::Const, 49320, 0},
    {12, 2, Gen::Const, 3, 0}, // connected
    {14, 2, Gen::Const, 8192, 0}, // receive buffer size and use
    {16, 2, Gen::Wave, 0, 512},
    {18, 2, Gen::Const, 8192, 0}, // send buffer size and use
    {20, 2, Gen::Wave, 1024, 256},
    {24, 4, Gen::Count, 0, 640}, // bytes and packets sent
    {28, 4, Gen::Count, 0, 10},
    {32, 4, Gen::Count, 0, 480}, // bytes and packets received
    {36, 4, Gen::Count, 0, 8},
    {40, 4, Gen::Count, 0, 0}, // receive and acknowledgement errors
    {44, 4, Gen::Count, 0, 0},
    {48, 4, Gen::Count, 0, 1}, // retransmissions
    {52, 4, Gen::Const, 1, 0}, // connections
    {56, 4, Gen::Wave, 0x0800, 0x80}, // delay, 16.16 s
    {60, 4, Gen::Const, 48, 0}, // retransmission timer 1.5 s
};

// Read Op 21, reset Op 20: TStatRtpRec, 104 bytes, 20 ms packets of 160 bytes.
const Field RtpFields[] = {
    {0, 4, Gen::Const, PeerIp, 0},
    {4, 4, Gen::Const, 30010, 0},
    {8, 4, Gen::Const, 0x1a2b3c4d, 0}, // sent stream: SSRC, payload type
    {12, 4, Gen::Const, 96, 0},
    {16, 4, Gen::Count, 1000, 50}, // sequence, packets, bytes
    {20, 4, Gen::Count, 0, 50},
    {24, 4, Gen::Count, 0, 8000},
    {28, 4, Gen::Const, OwnIp, 0},
    {32, 4, Gen::Const, 30010, 0},
    {36, 4, Gen::Const, 0x5e6f7081, 0}, // received stream: SSRC, payload type
    {40, 4, Gen::Const, 96, 0},
    {44, 4, Gen::Count, 2000, 50}, // sequence, packets, lost
    {48, 4, Gen::Count, 0, 50},
    {52, 4, Gen::Count, 0, 1},
    {56, 4, Gen::Wave, 0x0148, 0x20}, // jitter, 16.16
    {60, 4, Gen::Count, 0, 8000},
    {64, 4, Gen::Wave, 0x04000000, 1}, // receiver report: fraction and loss
    {68, 4, Gen::Count, 2000, 50},
    {72, 4, Gen::Wave, 40, 4},
    {76, 4, Gen::Count, 0x3B9A0000, 0x10000}, // last SR, one second a read
    {80, 4, Gen::Wave, 0x8000, 0x400},
    {84, 4, Gen::Count, 3913056000u, 1}, // sender report: NTP time in 2024
    {88, 4, Gen::Wave, 0, 0x10000000},
    {92, 4, Gen::Count, 0, 8000},
    {96, 4, Gen::Count, 0, 50},
    {100, 4, Gen::Count, 0, 8000},
};

// StatJBuf (Id 8) read Op 2, reset Op 1: four big-endian words.
const Field JBufFields[] = {
    {0, 4, Gen::Wave, 0x0148, 0x40}, // jitter, 16.16 s
    {4, 4, Gen::Wave, 0x0A3D, 0x100}, // mean buffer load, 16.16 s
    {8, 4, Gen::Count, 0, 50}, // frames decoded and lost
    {12, 4, Gen::Count, 0, 1},
};

bool lcpReported(const QByteArray &config, quint8 ch, const QByteArray &index)
{
    return TEmuChannels::enabled(config, ch) && TEmuChannels::lcp(config, ch) && index.at(0) == 0;
}

bool tcpReported(const QByteArray &config, quint8 ch, const QByteArray &index)
{
    return TEmuChannels::enabled(config, ch) && TEmuChannels::tcp(config, ch)
        && index.at(0) == TEmuChannels::tcpConnection(ch);
}

bool rtpReported(const QByteArray &config, quint8 ch, const QByteArray &index)
{
    return TEmuChannels::enabled(config, ch) && !TEmuChannels::lcp(config, ch)
        && TEmuChannels::rtpStream(config, ch, quint8(index.at(0)));
}

bool channelReported(const QByteArray &config, quint8 ch, const QByteArray &)
{
    return TEmuChannels::enabled(config, ch);
}

template<int N>
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        bool bigEndian, const Field (&fields)[N])
{
    return Record {name, id, readOp, resetOp, length, bigEndian, fields, N};
}

// A record of no fixed fields: its fill writes it all.
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length)
{
    return Record {name, id, readOp, resetOp, length, false, nullptr, 0};
}

const Record Records[] = {
    record("DSP statistics", 0, 5, 4, 20, true, DspFields),
    record("MCU statistics", 5, 2, 1, 60, false, McuFields),
    record("Ethernet statistics", 2, 1, 0, 28, false, EthFields),
    record("Network application statistics", 3, 1, 0, 32, false, NetAppFields),
    record("MAC statistics", 3, 3, 2, 28, false, NetMacFields),
    record("ARP table", 3, 5, 4, 288).filled(NetArpFill),
    record("IP statistics", 3, 7, 6, 24, false, NetIpFields),
    record("UDP statistics", 3, 9, 8, 24, false, NetUdpFields),
    record("TCP statistics", 3, 11, 10, 24, false, NetTcpFields),
    record("DHCP client", 3, 13, 12, 44, false, NetDhcpFields),
    record("DNS client", 3, 15, 14, 348, false, NetDnsFields).filled(NetDnsFill),
    record("LCP connection", 3, 17, 16, 72, false, LcpFields).prefixed(1).reportedIf(lcpReported),
    record("TCP connection", 3, 19, 18, 64, false, TcpFields).prefixed(1).reportedIf(tcpReported),
    record("RTP session", 3, 21, 20, 104, false, RtpFields).prefixed(1).reportedIf(rtpReported),
    record("Jitter buffer", 8, 2, 1, 16, true, JBufFields).reportedIf(channelReported),
};

// One record of one instance (the channel or port in Ch, and the prefix).
QByteArray instanceKey(const Record &r, quint8 ch, const QByteArray &prefix)
{
    QByteArray key(5, '\0');
    qToLittleEndian<quint16>(r.id, key.data());
    key[2] = char(r.readOp);
    key[3] = char(ch);
    key[4] = char(prefix.size());
    return key + prefix;
}

quint32 triangle(quint32 n)
{
    const quint32 phase = n % 16;
    return phase < 8 ? phase : 16 - phase;
}

void put(uchar *p, int width, bool bigEndian, quint32 value)
{
    switch (width) {
    case 1:
        p[0] = uchar(value);
        break;
    case 2:
        if (bigEndian)
            qToBigEndian<quint16>(quint16(value), p);
        else
            qToLittleEndian<quint16>(quint16(value), p);
        break;
    default:
        if (bigEndian)
            qToBigEndian<quint32>(value, p);
        else
            qToLittleEndian<quint32>(value, p);
        break;
    }
}

} // namespace

TEmuStats::TEmuStats()
{
    powerOn();
}

void TEmuStats::powerOn()
{
    clock.start();
    sinceReset.clear();
    reads.clear();
}

bool TEmuStats::answer(quint16 id, quint8 op, quint8 ch, const QByteArray &data,
                       const QByteArray &config, QByteArray *reply)
{
    for (const Record &r : Records) {
        const bool read = op == r.readOp;
        if (r.id != id || (!read && (r.resetOp < 0 || op != r.resetOp)))
            continue;
        reply->clear();
        if (data.size() < r.prefix)
            return true;
        const QByteArray prefix = data.left(r.prefix);
        const QByteArray key = instanceKey(r, ch, prefix);
        if (!read)
            sinceReset.remove(key);
        else if (!r.reports || r.reports(config, ch, prefix))
            *reply = prefix + build(r, key);
        return true;
    }
    return false;
}

QByteArray TEmuStats::build(const Record &r, const QByteArray &key)
{
    const quint32 n = ++sinceReset[key];
    const quint32 all = ++reads[key];
    QByteArray out(r.length, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    for (int i = 0; i < r.count; ++i) {
        const Field &f = r.fields[i];
        quint32 value = f.base;
        switch (f.gen) {
        case Gen::Const:
            break;
        case Gen::Uptime:
            value = f.base + quint32(clock.elapsed() / 1000);
            break;
        case Gen::Count:
            value = f.base + f.step * n;
            break;
        case Gen::Wave:
            value = f.base + f.step * triangle(all);
            break;
        }
        if (f.at + f.width <= r.length)
            put(p + f.at, f.width, r.bigEndian, value);
    }
    if (r.fill)
        r.fill(p, r.length, all);
    return out;
}

QString TEmuStats::requestName(quint16 id, quint8 op)
{
    for (const Record &r : Records) {
        if (r.id == id && op == r.readOp)
            return QString::fromLatin1(r.name);
        if (r.id == id && r.resetOp >= 0 && op == r.resetOp)
            return QString::fromLatin1(r.name) + QStringLiteral(" reset");
    }
    return QString();
}
