#include "temustats.h"

#include <QtEndian>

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

template<int N>
constexpr Record record(const char *name, quint16 id, quint8 readOp, int resetOp, int length,
                        bool bigEndian, const Field (&fields)[N])
{
    return Record {name, id, readOp, resetOp, length, bigEndian, fields, N};
}

const Record Records[] = {
    record("DSP statistics", 0, 5, 4, 20, true, DspFields),
    record("MCU statistics", 5, 2, 1, 60, false, McuFields),
    record("Ethernet statistics", 2, 1, 0, 28, false, EthFields),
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
