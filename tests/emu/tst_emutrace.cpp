#include "emupacket.h"
#include "link/tcrc16.h"
#include "temumodel.h"
#include "temutrace.h"

#include <QElapsedTimer>
#include <QtTest>

// The emulated controller's traffic capture: the mask decides what is
// captured, made-up traffic comes at the rate set, and its frames read as
// what they claim to be.
class TstEmuTrace : public QObject
{
    Q_OBJECT

private slots:
    void sourcesFollowTheMask();
    void rateAndBacklog();
    void nothingAccruesWhileOff();
    void fullSizePerFront_data();
    void fullSizePerFront();
    void lanFramesAreWellFormed();
    void radioFramesCarryTheirCrc();
};

namespace {

QByteArray poll(TEmuModel &m, TEmuFront front = TEmuFront::Usb)
{
    TEmuSession session;
    session.loggedIn = true;
    const EmuPacket::Reply r = EmuPacket::parse(
        m.request(EmuPacket::request(9, 2, 0, QByteArray(), 1528), front, &session).bytes);
    return r.data;
}

void setMask(TEmuModel &m, quint8 mask)
{
    m.request(EmuPacket::request(9, 0, 0, QByteArray(1, char(mask))), TEmuFront::Usb);
}

quint16 be16(const QByteArray &b, int at)
{
    return quint16(quint8(b.at(at)) << 8 | quint8(b.at(at + 1)));
}

// The ones' complement sum over bytes, with a start value: 0xFFFF when the
// checksum inside is right.
quint16 onesSum(const QByteArray &b, int from, int count, quint32 sum = 0)
{
    for (int i = 0; i < count; i += 2)
        sum += quint32(quint8(b.at(from + i)) << 8
                       | (i + 1 < count ? quint8(b.at(from + i + 1)) : 0));
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(sum);
}

} // namespace

void TstEmuTrace::sourcesFollowTheMask()
{
    TEmuModel m;
    m.setTraceTraffic(TEmuTrace::Unlimited);
    QVERIFY(poll(m).isEmpty()); // mask 0: nothing captured
    setMask(m, 0x05);
    QList<int> sources;
    for (int i = 0; i < 6; ++i)
        sources << quint8(poll(m).at(0));
    QCOMPARE(sources, (QList<int> {0, 2, 0, 2, 0, 2}));

    // Op 1: bit 3 on, bit 0 off.
    m.request(EmuPacket::request(9, 1, 3, QByteArray(1, '\x01')), TEmuFront::Usb);
    m.request(EmuPacket::request(9, 1, 0, QByteArray(1, '\x00')), TEmuFront::Usb);
    QCOMPARE(m.traceMask(), quint8(0x0C));
    sources.clear();
    for (int i = 0; i < 4; ++i)
        sources << quint8(poll(m).at(0));
    QCOMPARE(sources, (QList<int> {3, 2, 3, 2})); // in turn, on from source 2

    // Queued frames come first, only of sources that are on.
    m.pushTrace(0, "off");
    m.pushTrace(3, "on");
    QCOMPARE(poll(m), QByteArray("\x03on"));
    QCOMPARE(m.counter("trace.record"), 11);
    QVERIFY(m.violations().isEmpty());
}

void TstEmuTrace::rateAndBacklog()
{
    TEmuModel m;
    setMask(m, 0x0F);
    m.setTraceTraffic(200);
    // Polled far faster than the rate: about 200 a second come (the bounds
    // leave room for a busy machine).
    QElapsedTimer t;
    t.start();
    int records = 0;
    qint64 polled = 0;
    while (t.elapsed() < 300)
        records += poll(m).isEmpty() ? 0 : 1;
    // What came due while the machine paused the loop at its end.
    while (!poll(m).isEmpty())
        ++records;
    polled = t.elapsed();
    const int expected = int(polled * 200 / 1000);
    QVERIFY2(qAbs(records - expected) <= 3 + expected / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(records).arg(expected)));

    // Polled too slowly: the capture buffer holds Backlog frames, the rest are lost.
    QTest::qWait(500); // about 100 frames due
    records = 0;
    while (!poll(m).isEmpty() && records < 1000)
        ++records;
    QVERIFY2(records >= TEmuTrace::Backlog && records <= TEmuTrace::Backlog + 10,
             qPrintable(QString::number(records)));
    QVERIFY(m.counter("trace.lost") > 20);
}

void TstEmuTrace::nothingAccruesWhileOff()
{
    // 50 a second: 20 frames in 400 ms, had they been captured.
    TEmuModel m;
    m.setTraceTraffic(50);
    QTest::qWait(400); // mask 0: nothing is captured meanwhile
    setMask(m, 0x01);
    int records = 0;
    while (!poll(m).isEmpty() && records < 100)
        ++records;
    QVERIFY2(records < 5, qPrintable(QString::number(records)));

    // Every source off drops what was due.
    QTest::qWait(400);
    setMask(m, 0);
    setMask(m, 0x01);
    records = 0;
    while (!poll(m).isEmpty() && records < 100)
        ++records;
    QVERIFY2(records < 5, qPrintable(QString::number(records)));
}

void TstEmuTrace::fullSizePerFront_data()
{
    QTest::addColumn<int>("front");
    QTest::addColumn<int>("record");
    QTest::newRow("usb") << int(TEmuFront::Usb) << 1528;
    QTest::newRow("net") << int(TEmuFront::Net) << 512;
}

void TstEmuTrace::fullSizePerFront()
{
    QFETCH(int, front);
    QFETCH(int, record);
    TEmuModel m;
    setMask(m, 0x0F);
    m.setTraceTraffic(TEmuTrace::Unlimited, TEmuTrace::FullSize);
    for (int source = 0; source < 4; ++source) {
        const QByteArray r = poll(m, TEmuFront(front));
        QCOMPARE(r.size(), record);
        QCOMPARE(int(r.at(0)), source);
    }
    // A fixed length, cut where the front ends.
    m.setTraceTraffic(TEmuTrace::Unlimited, 600);
    QCOMPARE(poll(m, TEmuFront(front)).size(), qMin(601, record));
}

void TstEmuTrace::lanFramesAreWellFormed()
{
    for (int length : {int(TEmuTrace::Varied), 60, 1527}) {
        for (quint32 n : {0u, 1u, 77u, 65535u}) {
            for (int source : {2, 3}) {
                const QByteArray f = TEmuTrace::frame(source, n, length, 1527);
                const QString where
                    = QStringLiteral("length %1 frame %2 source %3").arg(length).arg(n).arg(source);
                QVERIFY2(f.size() >= 60, qPrintable(where));
                if (length > 0)
                    QCOMPARE(f.size(), length);
                QCOMPARE(be16(f, 12), quint16(0x0800));
                QCOMPARE(quint8(f.at(14)), quint8(0x45));
                QCOMPARE(int(be16(f, 16)), f.size() - 14); // IPv4 total length
                QCOMPARE(quint8(f.at(23)), quint8(17)); // UDP
                QCOMPARE(onesSum(f, 14, 20), quint16(0xFFFF)); // header checksum
                const int udp = f.size() - 34;
                QCOMPARE(int(be16(f, 38)), udp);
                quint32 pseudo = 17 + quint32(udp);
                for (int i = 26; i < 34; i += 2)
                    pseudo += be16(f, i);
                QCOMPARE(onesSum(f, 34, udp, pseudo), quint16(0xFFFF));
                // Receive goes to the controller's MAC, transmit comes from it.
                QCOMPARE(f.mid(source == 2 ? 0 : 6, 6).toHex(), QByteArray("0050c2b602cc"));
            }
        }
    }
}

void TstEmuTrace::radioFramesCarryTheirCrc()
{
    for (quint32 n : {0u, 5u, 200u}) {
        for (int source : {0, 1}) {
            const QByteArray f = TEmuTrace::frame(source, n, TEmuTrace::Varied, 1527);
            QCOMPARE(quint8(f.at(0)), quint8(0x7E));
            QCOMPARE(int(be16(f, 3)), f.size() - 7);
            QCOMPARE(be16(f, f.size() - 2), TCrc16::xmodem(f.constData() + 1, f.size() - 3));
        }
    }
}

QTEST_GUILESS_MAIN(TstEmuTrace)
#include "tst_emutrace.moc"
