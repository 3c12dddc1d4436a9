/*
 * Checks the TXtea cipher first against published vectors with the published delta, then by its
 * own behaviour with other deltas: round trips, a padded last block, empty input and a partial
 * block on decryption. Most calls use one buffer as source and target, so working in place is
 * tested along the way.
 */
#include "link/txtea.h"

#include <QtTest>

namespace {
// Published vectors are given as big-endian words; the cipher reads bytes as
// little-endian words, so each word's bytes are turned around here.
QByteArray le(const QByteArray &bigEndianWords)
{
    // The words 41424344 45464748 become the bytes 44 43 42 41 48 47 46 45.
    QByteArray out = QByteArray::fromHex(bigEndianWords);
    char *p = out.data();
    // Turns whole words only; one to three bytes left at the end would stay as they are.
    for (int i = 0; i + 3 < out.size(); i += 4) {
        std::swap(p[i], p[i + 3]);
        std::swap(p[i + 1], p[i + 2]);
    }
    return out;
}
const quint32 PublishedDelta = 0x9E3779B9u;
} // namespace

class TstXtea : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswers_data();
    void knownAnswers();
    void roundTripOwnDelta();
    void paddedLastBlock();
    void emptyInput();
    void decryptWholeBlocksOnly();
    void forUseIgnoresInitialKey();
};

void TstXtea::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("key 0..f") << le("000102030405060708090a0b0c0d0e0f") << le("4142434445464748")
                              << le("497df3d072612cb5");
    QTest::newRow("zero key, zero block")
        << le("00000000000000000000000000000000") << le("0000000000000000")
        << le("dee9d4d8f7131ed9");
    QTest::newRow("zero key") << le("00000000000000000000000000000000") << le("4142434445464748")
                              << le("a0390589f8b8efa5");
}

void TstXtea::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The 64 is given by hand here; forUse() takes no such argument, and the last test shows that
    // it matches this value.
    TXtea x(reinterpret_cast<const quint8 *>(key.constData()), PublishedDelta, 64);
    QByteArray buf = plain;
    QCOMPARE(x.encrypt(buf.constData(), buf.data(), 8), 8u);
    QCOMPARE(buf.toHex(), cipher.toHex());
    QCOMPARE(x.decrypt(buf.constData(), buf.data(), 8), 8u);
    QCOMPARE(buf.toHex(), plain.toHex());
}

void TstXtea::roundTripOwnDelta()
{
    const quint8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    QByteArray plain(32, Qt::Uninitialized);
    // The step 37 is odd, so the 32 bytes all differ modulo 256 and no two blocks are alike.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 37 + 5);
    TXtea own = TXtea::forUse(key, 0x5BD1E995u);
    QByteArray buf = plain;
    QCOMPARE(own.encrypt(buf.constData(), buf.data(), 32), 32u);
    QVERIFY(buf != plain);
    // Another delta gives another cipher text.
    TXtea published = TXtea::forUse(key, PublishedDelta);
    QByteArray other = plain;
    // Same key and same text, so only the delta can make the difference.
    published.encrypt(other.constData(), other.data(), 32);
    QVERIFY(other != buf);
    QCOMPARE(own.decrypt(buf.constData(), buf.data(), 32), 32u);
    QCOMPARE(buf, plain);
}

void TstXtea::paddedLastBlock()
{
    const quint8 key[16] = {};
    TXtea x = TXtea::forUse(key, PublishedDelta);
    QByteArray out(8, '\x77');
    // Five bytes in, eight out: the target needs room for the whole block, not just for the text.
    QCOMPARE(x.encrypt("abcde", out.data(), 5), 8u);
    // The same as enciphering the block with three zeros after the text.
    QByteArray full("abcde\0\0\0", 8);
    // The explicit length 8 above keeps the three zeros; without it the array would end at the
    // first.
    x.encrypt(full.constData(), full.data(), 8);
    QCOMPARE(out, full);
}

void TstXtea::emptyInput()
{
    const quint8 key[16] = {};
    TXtea x = TXtea::forUse(key, PublishedDelta);
    char out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // No block of padding is made for nothing: the result is 0 and the target keeps its ones.
    QCOMPARE(x.encrypt("", out, 0), 0u);
    QCOMPARE(QByteArray(out, 8), QByteArray(8, '\1'));
}

void TstXtea::decryptWholeBlocksOnly()
{
    const quint8 key[16] = {9};
    TXtea x = TXtea::forUse(key, 0x27D4EB2Fu);
    QByteArray plain("12345678");
    QByteArray src = plain;
    x.encrypt(src.constData(), src.data(), 8);
    src.append("ABCDE");
    QByteArray dst(13, '\x11');
    // The result is the input length, 13, although only the first 8 bytes are deciphered. The last
    // 5 bytes of the target keep their 0x11 fill.
    QCOMPARE(x.decrypt(src.constData(), dst.data(), 13), 13u);
    QCOMPARE(dst.left(8), plain);
    QCOMPARE(dst.mid(8), QByteArray(5, '\x11'));
}

void TstXtea::forUseIgnoresInitialKey()
{
    const quint8 key[16] = {0xa4, 0xf1, 0x09, 0x3c, 0x7b, 0xe2, 0x5d, 0x86,
                            0xc0, 0x3e, 0x91, 0xad, 0x5f, 0x7b, 0x26, 0x48};
    TXtea direct(key, 0x165667B1u, 64);
    TXtea viaUse = TXtea::forUse(key, 0x165667B1u);
    QByteArray a("0123456789abcdef"), b = a;
    direct.encrypt(a.constData(), a.data(), 16);
    // Two blocks, enciphered both ways with the same key and delta, must come out equal.
    viaUse.encrypt(b.constData(), b.data(), 16);
    QCOMPARE(a, b);
}

QTEST_GUILESS_MAIN(TstXtea)
#include "tst_xtea.moc"
