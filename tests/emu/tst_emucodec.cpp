/*
 * Sends codec packets to a fresh TEmuModel and checks the parsed reply, the codec's 256 registers
 * and the violation list. livePackets runs once per row of its data table; the second test checks
 * the line told to the codec sink and that a reset clears the registers. Id 11 carries free
 * register pairs, Id 12 the fixed recorder record.
 */
#include "emupacket.h"
#include "temumodel.h"

#include <QtTest>

// The emulated controller's running codecs: live packets set their registers
// (one map per codec, the packet's Ch) and are answered with the bare header;
// malformed ones change nothing and are counted as violations.
class TstEmuCodec : public QObject
{
    Q_OBJECT

private slots:
    void livePackets_data();
    void livePackets();
    void powerOnClearsAndLinesAreTold();
};

void TstEmuCodec::livePackets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("set"); // "register=value ..." of codec ch afterwards
    QTest::addColumn<QString>("violation"); // empty: none
    // Each pair is value first, then register: 80 3C sets register 3c to 80. The rows' set column
    // is written the other way round.
    const QByteArray recorder = QByteArray::fromHex("803C803D803F80400941");
    // clang-format off
    QTest::newRow("pairs, in order")         << 11 << 0 << QByteArray::fromHex("44220F1A") << "22=44 1a=0f" << "";
    QTest::newRow("one register twice")      << 11 << 0 << QByteArray::fromHex("01130213") << "13=02" << "";
    QTest::newRow("the other codec")         << 11 << 1 << QByteArray::fromHex("5523") << "23=55" << "";
    QTest::newRow("recorder record")         << 12 << 0 << recorder << "3c=80 3d=80 3f=80 40=80 41=09" << "";
    QTest::newRow("no pairs")                << 11 << 0 << QByteArray() << "" << "codec.malformed";
    QTest::newRow("an odd byte")             << 11 << 0 << QByteArray::fromHex("442201") << "" << "codec.malformed";
    // Four whole pairs of the five: it has to fail as an incomplete record, not as an odd byte
    // count.
    QTest::newRow("recorder record short")   << 12 << 0 << recorder.left(8) << "" << "codec.recorder";
    // clang-format on
}

void TstEmuCodec::livePackets()
{
    QFETCH(int, id);
    QFETCH(int, ch);
    QFETCH(QByteArray, data);
    QFETCH(QString, set);
    QFETCH(QString, violation);
    TEmuModel model;
    const TEmuReply reply
        = model.request(EmuPacket::request(quint16(id), 0, quint8(ch), data), TEmuFront::Usb);
    const EmuPacket::Reply r = EmuPacket::parse(reply.bytes);
    QVERIFY(r.ok);
    QCOMPARE(int(r.id), id);
    QCOMPARE(int(r.op), 0);
    QCOMPARE(int(r.rds), 0);
    QVERIFY(r.data.isEmpty());

    // Starts from all zeros, so a write to a register the row does not name fails the comparison
    // too.
    QByteArray expected(256, '\0');
    for (const QString &pair : set.split(' ', Qt::SkipEmptyParts))
        expected[pair.section('=', 0, 0).toInt(nullptr, 16)] = char(pair.section('=', 1).toInt(nullptr, 16));
    QCOMPARE(model.codecRegisters(quint8(ch)).toHex(), expected.toHex());
    // A packet for another codec must leave codec 0 alone.
    if (ch != 0)
        QCOMPARE(model.codecRegisters(0), QByteArray(256, '\0'));
    QCOMPARE(model.violations().size(), violation.isEmpty() ? 0 : 1);
    // Only the counter name is compared; the detail follows it in the entry.
    if (!violation.isEmpty())
        QVERIFY(model.violations().first().startsWith(violation));
}

void TstEmuCodec::powerOnClearsAndLinesAreTold()
{
    TEmuModel model;
    QStringList lines;
    model.setCodecSink([&lines](const QString &line) { lines << line; });
    model.request(EmuPacket::request(11, 0, 0, QByteArray::fromHex("4422")), TEmuFront::Usb);
    QCOMPARE(lines, QStringList("codec 0 <- 22=44 (Id 11)"));
    QCOMPARE(quint8(model.codecRegisters(0).at(0x22)), quint8(0x44));
    model.request(EmuPacket::request(0, 8), TEmuFront::Usb); // reset
    QCOMPARE(model.codecRegisters(0), QByteArray(256, '\0'));
}

QTEST_MAIN(TstEmuCodec)
#include "tst_emucodec.moc"
