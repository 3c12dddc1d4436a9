/*
 * Builds a table for the given polynomial and runs data through it bytewise; calling makeTable
 * again changes what later calc calls return.
 */
#include "tcrc32.h"

TCrc32::TCrc32(quint32 polynomial)
{
    makeTable(polynomial);
}

void TCrc32::makeTable(quint32 polynomial)
{
    // The table shifts right, so the polynomial is bit-reversed first: 0x04C11DB7 becomes
    // 0xEDB88320.
    quint32 reflected = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (polynomial & (1u << bit))
            reflected |= 1u << (31 - bit);
    }
    for (quint32 i = 0; i < 256; ++i) {
        quint32 entry = i;
        for (int k = 0; k < 8; ++k)
            entry = (entry & 1) ? (entry >> 1) ^ reflected : entry >> 1;
        table[i] = entry;
    }
}

quint32 TCrc32::calc(const void *data, quint32 length) const
{
    if (length == 0)
        return 0;
    const quint8 *p = static_cast<const quint8 *>(data);
    quint32 crc = 0xFFFFFFFFu;
    for (quint32 i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
