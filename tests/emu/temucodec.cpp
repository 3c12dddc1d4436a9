/*
 * Applies live packets to register maps that are created when a codec is first written, and
 * reports each applied packet as one line. The packet is checked in full before the first register
 * is touched.
 */
#include "temucodec.h"

#include "temutally.h"

#include <QStringList>

TEmuCodec::TEmuCodec(TEmuTally *counts)
    : tally(counts)
{
}

void TEmuCodec::powerOn()
{
    maps.clear();
}

void TEmuCodec::live(quint16 id, quint8 codec, const QByteArray &data)
{
    if (data.isEmpty() || data.size() % 2 != 0) {
        tally->violation("codec.malformed",
                         QStringLiteral("Id %1 with %2 data bytes").arg(id).arg(data.size()));
        return;
    }
    if (id == 12 && data.size() != RecorderRecord) {
        tally->violation("codec.recorder",
                         QStringLiteral("a recorder record of %1 bytes").arg(data.size()));
        return;
    }
    // The lookup inserts an empty array for a new codec. Filling it to 256 bytes makes room for
    // whatever register number a byte can hold.
    QByteArray &map = maps[codec];
    if (map.isEmpty())
        map = QByteArray(Registers, '\0');
    QStringList written;
    for (int at = 0; at < data.size(); at += 2) {
        const quint8 value = quint8(data.at(at));
        const quint8 reg = quint8(data.at(at + 1));
        // The value comes first on the wire: bytes 44 22 set register 0x22 to 0x44. A register
        // named twice keeps the later value.
        map[reg] = char(value);
        written << QStringLiteral("%1=%2")
                       .arg(reg, 2, 16, QLatin1Char('0'))
                       .arg(value, 2, 16, QLatin1Char('0'));
    }
    tally->count("codec.packets");
    tally->count("codec.pairs", data.size() / 2);
    if (lineSink)
        lineSink(QStringLiteral("codec %1 <- %2 (Id %3)").arg(codec).arg(written.join(' ')).arg(id));
}

QByteArray TEmuCodec::registers(quint8 codec) const
{
    // value() does not insert, so asking about an untouched codec leaves no map behind.
    const QByteArray map = maps.value(codec);
    return map.isEmpty() ? QByteArray(Registers, '\0') : map;
}
