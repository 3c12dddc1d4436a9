/*
 * Checks how a 32-byte identification record is decoded, what is answered when no record is
 * attached, and which bytes setDefault() writes. The object works on the caller's record through
 * the pointer given to attach(), so that record must outlive its use.
 */
#include "link/tdevident.h"

#include <QtTest>
#include <cstring>

class TstDevIdent : public QObject
{
    Q_OBJECT

private slots:
    void fieldsOfARecord();
    void detachedAnswersSupportedDevice();
    void defaultKeepsUnusedBytes();
};

void TstDevIdent::fieldsOfARecord()
{
    // As the worker stores the replies: type 05 01 turned around, DSP words
    // byte-swapped (03 42 -> 42 03), MCU bytes unchanged.
    const quint8 raw[32] = {0x01, 0x05, 0x72, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 0x34, 0x12, 0xEE, 0xEE,
                            9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0xAB, 0x40, 0x03, 0xEE, 0xEE};
    TIdentRec rec;
    std::memcpy(&rec, raw, sizeof rec);
    TDevIdent ident;
    ident.attach(&rec);
    // Bytes 01 05 are read low byte first as 0x0501, and the high byte, 5, is the device type.
    QCOMPARE(ident.typeWord(), quint16(0x0501));
    QCOMPARE(ident.deviceType(), quint8(5));
    // Bytes 72 03 form the word 0x0372: major 3 in the high byte, then minor 7 and build 2 in the
    // two halves of the low one.
    QCOMPARE(ident.dspMajor(), quint8(3));
    QCOMPARE(ident.dspMinor(), quint8(7));
    QCOMPARE(ident.dspBuild(), quint8(2));
    // The ids are returned as pointers into the attached record, here at offsets 4 and 16, not as
    // copies.
    QCOMPARE(ident.dspDieId(), reinterpret_cast<const quint8 *>(&rec) + 4);
    QCOMPARE(ident.dspChipId(), quint16(0x1234));
    QCOMPARE(ident.mcuUid(), reinterpret_cast<const quint8 *>(&rec) + 16);
    QCOMPARE(ident.mcuMajor(), quint8(3));
    QCOMPARE(ident.mcuMinor(), quint8(4));
    QCOMPARE(ident.mcuBuild(), quint8(0));
}

void TstDevIdent::detachedAnswersSupportedDevice()
{
    TDevIdent ident;
    QCOMPARE(ident.deviceType(), quint8(5));
    QCOMPARE(ident.dspMajor(), quint8(3));
    QCOMPARE(ident.dspMinor(), quint8(4));
    // Differs from the default record, whose bytes 42 03 carry build 2.
    QCOMPARE(ident.dspBuild(), quint8(0));
    QCOMPARE(ident.mcuMajor(), quint8(3));
    QCOMPARE(ident.mcuMinor(), quint8(4));
    QCOMPARE(ident.mcuBuild(), quint8(0));
    QVERIFY(!ident.dspDieId());
    QVERIFY(!ident.mcuUid());
    QCOMPARE(ident.dspChipId(), quint16(0));
    ident.setDefault(); // nothing to write into
}

void TstDevIdent::defaultKeepsUnusedBytes()
{
    TIdentRec rec;
    // A non-zero fill tells bytes left alone from bytes set to zero.
    std::memset(&rec, 0xEE, sizeof rec);
    TDevIdent ident;
    ident.attach(&rec);
    ident.setDefault();
    // Both ids and the chip id become zero; only bytes 14, 15, 30 and 31 keep the fill.
    QByteArray expected(32, '\0');
    expected.replace(0, 4, QByteArray::fromHex("00054203"));
    expected.replace(14, 2, QByteArray::fromHex("eeee"));
    expected.replace(28, 4, QByteArray::fromHex("4203eeee"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&rec), 32).toHex(), expected.toHex());
}

QTEST_GUILESS_MAIN(TstDevIdent)
#include "tst_devident.moc"
