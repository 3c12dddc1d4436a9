/*
 * Checks the byte helpers of the link layer: the CRC-32, the 16-bit and 32-bit swaps, the copy,
 * and the conversion between text and fixed-size fields. The checks run on local buffers with no
 * emulated controller, and no state passes from one test to the next. Expected values are
 * literals, or are worked out apart from the helper: the CRC bit by bit, the field layout from the
 * text's UTF-8 length. The field layout test also reads its result back through FieldToString, so
 * a fault in that function can fail it too.
 */
#include "link/tbytes.h"
#include "link/tcrc32.h"

#include <QRandomGenerator>
#include <QtTest>

class TstBytes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a _data slot with its test by name and runs the test once per row, so the two
    // must be renamed together.
    void crcKnown_data();
    void crcKnown();
    void crcAgainstBitwise();
    void swaps();
    void copyBytesReturnsEnd();
    void fieldToString_data();
    void fieldToString();
    void stringToFieldStructure_data();
    void stringToFieldStructure();
    void stringToFieldFiller();
};

void TstBytes::crcKnown_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("empty") << QByteArray() << 0u;
    QTest::newRow("zero byte") << QByteArray(1, '\0') << 0xD202EF8Du;
    QTest::newRow("abc") << QByteArray("abc") << 0x352441C2u;
    QTest::newRow("check") << QByteArray("123456789") << 0xCBF43926u;
}

void TstBytes::crcKnown()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, crc);
    // The polynomial is given in its normal form; 0xEDB88320 in crcAgainstBitwise is the same one
    // with its bits reversed.
    TCrc32 calc(0x04C11DB7);
    QCOMPARE(calc.calc(data.constData(), quint32(data.size())), crc);
}

void TstBytes::crcAgainstBitwise()
{
    QByteArray data(100000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a mismatch can be repeated.
    QRandomGenerator gen(1234);
    for (char &c : data)
        c = char(gen.generate());
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    TCrc32 calc;
    // The reference inverts only here, after the last byte. The default constructor must therefore
    // agree with the standard CRC-32 polynomial.
    QCOMPARE(calc.calc(data.constData(), quint32(data.size())), ~crc);
}

void TstBytes::swaps()
{
    quint8 src16[3] = {1, 2, 3};
    quint8 dst16[3] = {0xAA, 0xAA, 0xAA};
    CopySwap16(src16, dst16, 3);
    // Only whole units are swapped: the odd third byte is not copied, so the destination keeps its
    // AA.
    QCOMPARE(QByteArray((char *)dst16, 3), QByteArray("\x02\x01\xAA", 3));

    quint8 src32[5] = {1, 2, 3, 4, 5};
    quint8 dst32[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    CopySwap32(src32, dst32, 5);
    QCOMPARE(QByteArray((char *)dst32, 5), QByteArray("\x04\x03\x02\x01\xAA", 5));

    // In place, as the packet layer uses them.
    quint8 buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CopySwap16(buf, buf, 8);
    QCOMPARE(QByteArray((char *)buf, 8), QByteArray("\x02\x01\x04\x03\x06\x05\x08\x07", 8));
    // Runs on the result of the 16-bit swap, so the two together exchange the halves of each
    // 32-bit word: 1 2 3 4 becomes 2 1 4 3, then 3 4 1 2.
    CopySwap32(buf, buf, 8);
    QCOMPARE(QByteArray((char *)buf, 8), QByteArray("\x03\x04\x01\x02\x07\x08\x05\x06", 8));
}

void TstBytes::copyBytesReturnsEnd()
{
    char dst[4] = {};
    void *end = CopyBytes(dst, "abcd", 3);
    QCOMPARE(end, (void *)(dst + 3));
    QCOMPARE(QByteArray(dst, 4), QByteArray("abc\0", 4));
}

void TstBytes::fieldToString_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("nul inside") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
    QTest::newRow("full, no nul") << QByteArray("abcd") << QStringLiteral("abcd");
    QTest::newRow("first nul") << QByteArray("\0abc", 4) << QString();
    QTest::newRow("size 0") << QByteArray() << QString();
    QTest::newRow("utf8") << QByteArray("\xD0\xAF\0\x01", 4) << QString::fromUtf8("Я");
}

void TstBytes::fieldToString()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QCOMPARE(FieldToString(field.constData(), field.size()), text);
}

void TstBytes::stringToFieldStructure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("empty into 8") << QString() << 8;
    QTest::newRow("empty into 12") << QString() << 12;
    QTest::newRow("admin into 32") << QStringLiteral("admin") << 32;
    QTest::newRow("10 into 12") << QStringLiteral("0123456789") << 12;
    QTest::newRow("28 into 32") << QString(28, QLatin1Char('x')) << 32;
    QTest::newRow("32 into 32") << QString(32, QLatin1Char('y')) << 32;
    QTest::newRow("40 into 32") << QString(40, QLatin1Char('z')) << 32;
    QTest::newRow("cyrillic 16 into 32") << QString(16, QChar(0x0416)) << 32;
    QTest::newRow("cyrillic 17 into 32") << QString(17, QChar(0x0416)) << 32;
    // 33 bytes of UTF-8: the last character would straddle the end of the field, so 31 bytes of
    // text are kept and one is left for a NUL.
    QTest::newRow("cut inside a character")
        << QStringLiteral("a") + QString(16, QChar(0x0416)) << 32;
}

// Checks the layout by structure: text, NUL, zeros up to a multiple of 8, then
// filler; a text that does not fit is cut to the field without a NUL.
void TstBytes::stringToFieldStructure()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QByteArray field(size + 4, '\x5A');
    StringToField(text, field.data(), size);
    QCOMPARE(field.mid(size), QByteArray(4, '\x5A')); // nothing past the field

    QByteArray utf8 = text.toUtf8();
    QString expected = text;
    // A text of exactly the field's size belongs here too, since it leaves no room for a NUL.
    if (utf8.size() >= size) {
        // Cut to whole characters: what is stored reads back as a prefix of the text.
        const QString back = FieldToString(field.constData(), size);
        QVERIFY(text.startsWith(back));
        QVERIFY(!back.contains(QChar::ReplacementCharacter));
        // A UTF-8 character takes at most 4 bytes, so cutting to whole characters loses at most 3:
        // at least 29 of 32 must be used.
        QVERIFY(back.toUtf8().size() > size - 4);
        utf8 = back.toUtf8();
        expected = back;
        if (utf8.size() == size)
            return; // fills the field: no NUL
    }
    QCOMPARE(field.left(utf8.size()), utf8);
    // The 1 counts the NUL and the 7 rounds up: 5 bytes of text give zeros up to 8, and an empty
    // text still gets 8 of them. With 10 bytes in a field of 12 the rounding gives 16, so the
    // field's size caps it.
    const int zerosEnd = qMin(size, (utf8.size() + 1 + 7) / 8 * 8);
    for (int i = utf8.size(); i < zerosEnd; ++i)
        QCOMPARE(field.at(i), '\0');
    QCOMPARE(FieldToString(field.constData(), size), expected);
}

void TstBytes::stringToFieldFiller()
{
    // The filler differs between two writes of the same text.
    QByteArray a(32, 0), b(32, 0);
    StringToField(QStringLiteral("admin"), a.data(), 32);
    StringToField(QStringLiteral("admin"), b.data(), 32);
    QCOMPARE(a.left(8), b.left(8));
    // The text and its zeros end at byte 8, where the filler starts. Both arrays begin as zeros,
    // so a tail left unwritten would compare equal and fail here.
    QVERIFY(a.mid(8) != b.mid(8));
}

QTEST_GUILESS_MAIN(TstBytes)
#include "tst_bytes.moc"
