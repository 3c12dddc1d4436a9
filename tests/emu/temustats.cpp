#include "temustats.h"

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

template<int N>
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        bool bigEndian, const Field (&fields)[N])
{
    return Record {name, id, readOp, resetOp, length, bigEndian, fields, N};
}

template<int N>
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        const Field (&fields)[N], TEmuStats::Fill fill)
{
    return Record {name, id, readOp, resetOp, length, false, fields, N, fill};
}

constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        TEmuStats::Fill fill)
{
    return Record {name, id, readOp, resetOp, length, false, nullptr, 0, fill};
}

const Record Records[] = {
    record("DSP statistics", 0, 5, 4, 20, true, DspFields),
    record("MCU statistics", 5, 2, 1, 60, false, McuFields),
    record("Ethernet statistics", 2, 1, 0, 28, false, EthFields),
    record("Network application statistics", 3, 1, 0, 32, false, NetAppFields),
    record("MAC statistics", 3, 3, 2, 28, false, NetMacFields),
    record("ARP table", 3, 5, 4, 288, NetArpFill),
    record("IP statistics", 3, 7, 6, 24, false, NetIpFields),
    record("UDP statistics", 3, 9, 8, 24, false, NetUdpFields),
    record("TCP statistics", 3, 11, 10, 24, false, NetTcpFields),
    record("DHCP client", 3, 13, 12, 44, false, NetDhcpFields),
    record("DNS client", 3, 15, 14, 348, NetDnsFields, NetDnsFill),
};

// One record of one instance (the channel or port in Ch).
quint32 instanceKey(const Record &r, quint8 ch)
{
    return quint32(r.id) << 16 | quint32(r.readOp) << 8 | ch;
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

bool TEmuStats::answer(quint16 id, quint8 op, quint8 ch, const QByteArray &, QByteArray *reply)
{
    for (const Record &r : Records) {
        if (r.id != id)
            continue;
        const quint32 key = instanceKey(r, ch);
        if (op == r.readOp) {
            *reply = build(r, key);
            return true;
        }
        if (r.resetOp >= 0 && op == r.resetOp) {
            sinceReset.remove(key);
            reply->clear();
            return true;
        }
    }
    return false;
}

QByteArray TEmuStats::build(const Record &r, quint32 key)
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
