/*
 * Turns a trace chunk into a source number and a view of its frame, then renders that as a hex
 * text line or as a PCAP record header. parse must return true before the other results mean
 * anything, and it copies nothing, so the chunk must stay alive and unchanged while frame is read.
 * pcapRecord gives only the header; the caller writes the frame bytes after it. The PCAP fields
 * are stored little-endian on every host, the magic number included, so that readers detect the
 * byte order from it.
 */
#include "ttracerec.h"

#include <QtEndian>

namespace {

const char *const Labels[TrcSources] = {"Radio Rx=>", "Radio Tx=>", "LAN Rx=>", "LAN Tx=>"};

const quint32 PcapMagic = 0xA1B2C3D4u;
const quint16 PcapMajor = 2;
const quint16 PcapMinor = 4;
const quint32 PcapSnapLength = 65536;
const quint32 PcapEthernet = 1;

void putLe32(char *at, quint32 value)
{
    qToLittleEndian<quint32>(value, at);
}

void putDigits(QChar *&out, int value, int digits)
{
    // Fills from the right and pads with zeros, then moves out past the field: 7 in 3 digits gives
    // 007.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    out += digits;
}

} // namespace

bool TTraceRec::parse(const QByteArray &chunk)
{
    // On false the fields keep the values of the previous chunk.
    if (chunk.isEmpty())
        return false;
    source = quint8(chunk.at(0));
    frame = reinterpret_cast<const uchar *>(chunk.constData()) + 1;
    length = chunk.size() - 1;
    return true;
}

const char *TTraceRec::label(int source)
{
    return source >= 0 && source < TrcSources ? Labels[source] : "";
}

QString TTraceRec::line(const QDateTime &when) const
{
    const QTime time = when.toLocalTime().time();
    static const char Hex[] = "0123456789ABCDEF";
    const QLatin1String name(label(source));
    // Written in place: a full frame gives a line of some 9,000 characters.
    QString text(14 + name.size() + 6 * length, Qt::Uninitialized);
    QChar *out = text.data();
    putDigits(out, time.hour(), 2);
    *out++ = QLatin1Char(':');
    putDigits(out, time.minute(), 2);
    *out++ = QLatin1Char(':');
    putDigits(out, time.second(), 2);
    *out++ = QLatin1Char(':');
    putDigits(out, time.msec(), 3);
    *out++ = QLatin1Char(';');
    *out++ = QLatin1Char(' ');
    for (QChar c : name)
        *out++ = c;
    for (int i = 0; i < length; ++i) {
        *out++ = QLatin1Char('0');
        *out++ = QLatin1Char('x');
        *out++ = QLatin1Char(Hex[frame[i] >> 4]);
        *out++ = QLatin1Char(Hex[frame[i] & 0x0F]);
        *out++ = QLatin1Char(',');
        *out++ = QLatin1Char(' ');
    }
    return text;
}

QByteArray TTraceRec::pcapRecord(const QDateTime &when) const
{
    // Whole seconds and the milliseconds of the same instant as the line: a
    // trace that runs past midnight or across a change of the clocks stays in
    // order.
    const qint64 msecs = when.toMSecsSinceEpoch();
    // Rounds down before 1970 too, so the fraction is never negative: -1 ms gives second -1 and
    // 999000 microseconds.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    QByteArray head(PcapRecordSize, '\0');
    char *p = head.data();
    putLe32(p, quint32(seconds));
    putLe32(p + 4, quint32((msecs - seconds * 1000) * 1000));
    putLe32(p + 8, quint32(length));
    putLe32(p + 12, quint32(length));
    return head;
}

QByteArray TTraceRec::pcapHeader()
{
    QByteArray head(PcapHeaderSize, '\0');
    char *p = head.data();
    putLe32(p, PcapMagic);
    qToLittleEndian<quint16>(PcapMajor, p + 4);
    qToLittleEndian<quint16>(PcapMinor, p + 6);
    // time zone correction and accuracy stay 0
    putLe32(p + 16, PcapSnapLength);
    putLe32(p + 20, PcapEthernet);
    return head;
}
