#ifndef TXTEA_H
#define TXTEA_H

#include <QtGlobal>

// XTEA with a delta of its own per use. Blocks and key are read as
// little-endian words; enciphering pads a last partial block with zeros,
// deciphering takes whole blocks only.
class TXtea
{
public:
    static constexpr quint32 Rounds = 64; // twice the number of cycles

    TXtea(const quint8 key[16], quint32 delta, quint32 rounds = Rounds);

    void setKey(const quint8 key[16], quint32 delta, quint32 rounds = Rounds);

    // Returns the bytes written: length rounded up to a multiple of 8.
    quint32 encrypt(const void *src, void *dst, quint32 length);
    // Returns length; a trailing partial block is consumed but not written.
    quint32 decrypt(const void *src, void *dst, quint32 length);

    void encryptBlock();
    void decryptBlock();

    // Sets up a cipher the way every use does: the common initial key, then the
    // use's own key and delta.
    static TXtea forUse(const quint8 key[16], quint32 delta);

private:
    quint32 process(const void *src, void *dst, quint32 length, bool encipher);

    quint32 k[4];
    quint32 delta;
    quint32 rounds;
    quint8 block[8];
    quint32 count = 0;
    quint32 position = 0;
    quint32 blockSize = 8;
};

#endif // TXTEA_H
