/*
 * Computes a 16-bit CRC one byte at a time from a constant table of 256 entries built at compile
 * time.
 */
#include "tcrc16.h"

#include <array>

namespace {

constexpr quint16 Polynomial = 0x1021;

constexpr std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> table {};
    for (int i = 0; i < 256; ++i) {
        // The index starts in the high byte because the shifts go left: entry 1 begins as 0x0100
        // and ends as 0x1021.
        quint16 entry = quint16(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 0x8000) ? quint16((entry << 1) ^ Polynomial) : quint16(entry << 1);
        table[size_t(i)] = entry;
    }
    return table;
}

constexpr std::array<quint16, 256> Table = makeTable();

} // namespace

quint16 TCrc16::xmodem(const void *data, int length)
{
    const quint8 *p = static_cast<const quint8 *>(data);
    quint16 crc = 0;
    for (int i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ Table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}
