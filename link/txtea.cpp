/*
 * Enciphers and deciphers buffers with XTEA, eight bytes at a time. Both directions run through
 * process, which gathers source bytes in the member block, has it transformed in place and copies
 * it out. Because block, position and count are members, one object can serve just one call at a
 * time.
 */
#include "txtea.h"

#include <QtEndian>

namespace {
// Replaced by every use before a byte is ciphered.
const quint8 InitialKey[16] = {0x50, 0x58, 0x2d, 0x39, 0x32, 0x30, 0x20, 0x69,
                               0x6e, 0x69, 0x74, 0x69, 0x61, 0x6c, 0x20, 0x6b};
const quint32 InitialDelta = 0x9E3779B9u;
} // namespace

TXtea::TXtea(const quint8 key[16], quint32 delta, quint32 rounds)
{
    setKey(key, delta, rounds);
}

void TXtea::setKey(const quint8 key[16], quint32 newDelta, quint32 newRounds)
{
    for (int i = 0; i < 4; ++i)
        k[i] = qFromLittleEndian<quint32>(key + 4 * i);
    delta = newDelta;
    rounds = newRounds;
}

TXtea TXtea::forUse(const quint8 key[16], quint32 useDelta)
{
    TXtea cipher(InitialKey, InitialDelta, Rounds);
    cipher.setKey(key, useDelta, Rounds);
    return cipher;
}

void TXtea::encryptBlock()
{
    quint32 l = qFromLittleEndian<quint32>(block);
    quint32 r = qFromLittleEndian<quint32>(block + 4);
    quint32 sum = 0;
    for (quint32 i = 0; i < rounds / 2; ++i) {
        // The key word is picked by the low two bits of sum before delta is added, then by bits 11
        // and 12 after it; decryptBlock depends on this order.
        l += (((r << 4) ^ (r >> 5)) + r) ^ (sum + k[sum & 3]);
        sum += delta;
        r += (((l << 4) ^ (l >> 5)) + l) ^ (sum + k[(sum >> 11) & 3]);
    }
    qToLittleEndian<quint32>(l, block);
    qToLittleEndian<quint32>(r, block + 4);
}

void TXtea::decryptBlock()
{
    quint32 l = qFromLittleEndian<quint32>(block);
    quint32 r = qFromLittleEndian<quint32>(block + 4);
    // Starts from the sum encryptBlock ends with, modulo 2^32: 64 rounds are 32 cycles, so delta *
    // 32. Each cycle then undoes r before l.
    quint32 sum = delta * (rounds / 2);
    for (quint32 i = 0; i < rounds / 2; ++i) {
        r -= (((l << 4) ^ (l >> 5)) + l) ^ (sum + k[(sum >> 11) & 3]);
        sum -= delta;
        l -= (((r << 4) ^ (r >> 5)) + r) ^ (sum + k[sum & 3]);
    }
    qToLittleEndian<quint32>(l, block);
    qToLittleEndian<quint32>(r, block + 4);
}

// A block is read in full before it is written, so dst may equal src; enciphering needs room there
// for the padding too.
quint32 TXtea::process(const void *src, void *dst, quint32 length, bool encipher)
{
    const quint8 *s = static_cast<const quint8 *>(src);
    quint8 *d = static_cast<quint8 *>(dst);
    count = 0;
    position = 0;
    for (quint32 i = 0; i < length; ++i) {
        block[position++] = s[i];
        ++count;
        if (position == blockSize) {
            position = 0;
            encipher ? encryptBlock() : decryptBlock();
            for (quint32 j = 0; j < blockSize; ++j)
                *d++ = block[j];
        }
    }
    // 13 bytes leave position at 5, so three zeros are added and 16 is returned; 16 bytes leave 0
    // and add no block.
    if (encipher && position != 0) {
        while (position < blockSize) {
            block[position++] = 0;
            ++count;
        }
        position = 0;
        encryptBlock();
        for (quint32 j = 0; j < blockSize; ++j)
            *d++ = block[j];
    }
    return count;
}

quint32 TXtea::encrypt(const void *src, void *dst, quint32 length)
{
    return process(src, dst, length, true);
}

quint32 TXtea::decrypt(const void *src, void *dst, quint32 length)
{
    return process(src, dst, length, false);
}
