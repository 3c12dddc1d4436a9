/*
 * Drives a TNetRtpThread over loopback UDP, with the test acting as the controller through a bare
 * socket, and checks what the thread delivers, reports and logs. Datagrams are built byte by byte
 * by the helpers, sent to the port in rtpPort, and observed through the channel's FIFOs, the
 * queued signals collected in the counters, or the datagrams that come back. A channel has to be
 * started and then connected by a receiver report before data passes, so most cases call
 * startChannel and connectChannel first. The remaining cases check the CRC, the clock conversions
 * and the limits on blocking calls without any traffic.
 */
#include "link/tbytes.h"
#include "link/tcrc16.h"
#include "link/tfifobytearray.h"
#include "link/tnetrtpthread.h"
#include "stall.h"

#include <QElapsedTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// The SSRC the thread puts into what it sends. The other direction uses the channel's own SSRC,
// which startChannel returns, so the two must not be swapped in a check.
const quint32 SendSsrc = 0xC0FFEE01u;
// An id whose data carries a CRC; id 0 delivers whole packets instead and has its own case.
const int Ch = 5;
// 101 is 0x65 on the wire, or 0xE5 with the marker bit set, as the sending case shows.
const quint8 Pt = 101;

// Counts signals of the RTP thread in the test's own thread (queued).
class Counter : public QObject
{
    Q_OBJECT
public:
    // Ids in order of arrival, so a case can check which channel signalled as well as how often.
    QList<int> ids;
public slots:
    void hit(int id) { ids << id; }
};

QByteArray be16(quint16 v)
{
    QByteArray b(2, 0);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// The default first byte 0x80 means version 2 with no padding, extension or CSRC entries. The
// timestamp is fixed, and the header is 12 bytes: sequence at 2, timestamp at 4, SSRC at 8.
QByteArray rtpHeader(quint16 seq, quint8 pt, quint32 ssrc, quint8 first = 0x80)
{
    return QByteArray(1, char(first)) + QByteArray(1, char(pt)) + be16(seq) + be32(0x1234)
        + be32(ssrc);
}

// A CRC-checked datagram as the controller sends it on channels other than 0.
QByteArray checked(quint16 seq, quint32 ssrc, const QByteArray &payload, quint8 pt = Pt)
{
    // The CRC covers the payload alone and sits at offset 12, so the payload starts at 14. Header
    // fields can therefore be altered afterwards without spoiling the CRC.
    return rtpHeader(seq, pt, ssrc) + be16(TCrc16::xmodem(payload.constData(), payload.size()))
        + payload;
}

QByteArray receiverReport(quint32 ssrc)
{
    // Packet type 201 with one report announced and a length of 1, which counts the 32-bit words
    // after the first: 8 bytes in all, with no report block following.
    return QByteArray::fromHex("81c90001") + be32(ssrc);
}

QByteArray senderReport(quint32 ssrc, quint32 ntpSec, quint32 ntpFrac)
{
    // Packet type 200 and length 6, so 7 words or 28 bytes: SSRC, the two halves of the NTP time,
    // then RTP time, packet count and byte count left at zero.
    return QByteArray::fromHex("80c80006") + be32(ssrc) + be32(ntpSec) + be32(ntpFrac) + be32(0)
        + be32(0) + be32(0);
}

// Empties the FIFO, so a caller that polls has to add up the results of repeated calls. A null
// FIFO, as an unknown channel gives, yields an empty list.
QList<QByteArray> drain(TFifoByteArray *fifo)
{
    QList<QByteArray> out;
    QByteArray chunk;
    while (fifo && fifo->get(chunk))
        out << chunk;
    return out;
}

// The offset is in bytes and is not checked against the size, so compare the size of the datagram
// first.
quint32 word(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

} // namespace

// The controller's side is a plain QUdpSocket on the loopback address.
class TstNetRtp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void crc16_data();
    void crc16();
    void clocks();
    void dataOnlyAfterRtcp();
    void onlyTheControllerFeedsAChannel();
    void crcBoundaries_data();
    void crcBoundaries();
    void sequenceAndReports();
    void sendingWholeAndChecked();
    void channelLifecycle();
    void ssrcIsNotTheUnseededSequence();
    void blockingCallsAreBounded();

private:
    void startThread();
    // Adds and starts a channel with the controller socket as its peer.
    quint32 startChannel(int id, quint8 pt);
    void connectChannel(int id, quint32 ownSsrc);
    void send(const QByteArray &datagram, QUdpSocket *from = nullptr);
    // The next datagram the thread sent: a sender report or RTP data.
    QByteArray nextDatagram(bool report, int timeout = 2500);

    // Null while no thread exists; startChannel creates one on demand and cleanup deletes it.
    TNetRtpThread *rtp = nullptr;
    std::unique_ptr<QUdpSocket> ctl;
    // The port reported for the channel started last. send() aims at it, so connect a channel
    // before starting the next one.
    quint16 rtpPort = 0;
    Counter connects;
    Counter receives;
};

void TstNetRtp::init()
{
    ctl.reset(new QUdpSocket);
    // Port 0 lets the system pick a free one, which startChannel then passes on as the peer port.
    QVERIFY(ctl->bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    connects.ids.clear();
    receives.ids.clear();
}

void TstNetRtp::cleanup()
{
    if (rtp) {
        // The thread has to have finished before it is deleted, and before the queue is flushed
        // below, or it could still post signals that the next case would count.
        rtp->quit();
        QVERIFY(rtp->wait(5000));
        delete rtp;
        rtp = nullptr;
    }
    ctl.reset();
    QCoreApplication::sendPostedEvents(); // signals still queued from this case
}

void TstNetRtp::startThread()
{
    rtp = new TNetRtpThread(QStringLiteral("127.0.0.1"), 0);
    // The signals come from the RTP thread while the counters live in the test's thread, so they
    // are counted only when the test runs its event loop. That is why the cases wait with QTRY
    // macros.
    connect(rtp, SIGNAL(sgConnect(int)), &connects, SLOT(hit(int)));
    connect(rtp, SIGNAL(sgReceive(int)), &receives, SLOT(hit(int)));
    rtp->start();
}

// Returns the SSRC the controller must address, or 0 if the channel could not be added. The
// running thread is reused, so one case can open several channels.
quint32 TstNetRtp::startChannel(int id, quint8 pt)
{
    if (!rtp)
        startThread();
    if (!rtp->addChannel(id, pt))
        return 0;
    quint32 ssrc = 0;
    rtp->channelInfo(id, &ssrc, &rtpPort, nullptr);
    rtp->startChannel(id, QStringLiteral("127.0.0.1"), SendSsrc, ctl->localPort(), pt);
    return ssrc;
}

void TstNetRtp::connectChannel(int id, quint32 ownSsrc)
{
    // A receiver report carrying the channel's SSRC is what opens the connection; the wait is
    // needed because the thread handles it on its own time.
    send(receiverReport(ownSsrc));
    QVERIFY(QTest::qWaitFor([&] { return rtp->isConnected(id); }, 2000));
}

void TstNetRtp::send(const QByteArray &datagram, QUdpSocket *from)
{
    (from ? from : ctl.get())
        ->writeDatagram(datagram, QHostAddress(QStringLiteral("127.0.0.1")), rtpPort);
}

// Reads until a datagram of the wanted kind turns up and throws away the others, so data skipped
// while waiting for a report is gone. It runs no event loop, hence the counters stand still
// meanwhile. An empty array means the time ran out.
QByteArray TstNetRtp::nextDatagram(bool report, int timeout)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout) {
        if (!ctl->hasPendingDatagrams() && !ctl->waitForReadyRead(50))
            continue;
        while (ctl->hasPendingDatagrams()) {
            QByteArray d(int(ctl->pendingDatagramSize()), 0);
            ctl->readDatagram(d.data(), d.size());
            // 200 in the second byte marks a sender report. The size test comes first because a
            // datagram of one byte or none has no second byte to read.
            if (d.size() > 1 && (quint8(d[1]) == 200) == report)
                return d;
        }
    }
    return QByteArray();
}

void TstNetRtp::crc16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    QTest::newRow("check string") << QByteArray("123456789") << 0x31C3;
    QTest::newRow("one byte") << QByteArray("A") << 0x58E5;
    // Bytes with the top bit set show whether a signed char disturbs the calculation.
    QTest::newRow("ones") << QByteArray(2, char(0xFF)) << 0x1D0F;
    // An empty payload has CRC 0, which is what checked() writes for the 14-byte datagram below.
    QTest::newRow("empty") << QByteArray() << 0;
}

void TstNetRtp::crc16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(TCrc16::xmodem(bytes.constData(), bytes.size())), crc);
}

void TstNetRtp::clocks()
{
    // The clock runs at 65536 ticks a second. 18:12:16 is 65536 seconds after midnight, and 65536
    // * 65536 is exactly 2^32, which leaves 0 in 32 bits.
    QCOMPARE(TNetRtpThread::rtpTime(QTime(18, 12, 16)), 0u); // wraps once a day
    // 999 ms are 65470.46 ticks, cut to 65470, which is 66 short of the wrap: 2^32 - 66 is
    // 0xFFFFFFBE.
    QCOMPARE(TNetRtpThread::rtpTime(QTime(18, 12, 15, 999)), quint32(0xFFFFFFBEu));
    QCOMPARE(TNetRtpThread::rtpTime(QTime(0, 0, 1, 1)), 65536u + 65u);

    const quint64 ntp = TNetRtpThread::ntpTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 500)));
    // The low half is the fraction of a second in units of 2^-32, so 500 ms give 2^31.
    QCOMPARE(quint32(ntp), 2147483648u);
    // Seconds come from a mean year and a mean month, 124 years after 1900, with the month and the
    // day counted from one: January 1 adds a whole month and a whole day.
    QCOMPARE(quint32(ntp >> 32), quint32(124ull * 31556926 + 2629743 + 86400));
    const quint64 late
        = TNetRtpThread::ntpTime(QDateTime(QDate(2200, 12, 31), QTime(23, 59, 59, 999)));
    // 300 mean years exceed 32 bits, so the seconds wrap modulo 2^32 and must not spill into the
    // fraction.
    QCOMPARE(quint32(late >> 32),
             quint32((300ull * 31556926 + 12 * 2629743ull + 31 * 86400 + 86399) % (1ull << 32)));
    QCOMPARE(quint32(late), quint32((999ull << 32) / 1000));
}

void TstNetRtp::dataOnlyAfterRtcp()
{
    const quint32 ssrc = startChannel(Ch, Pt);
    QVERIFY(ssrc);
    // Valid in every respect except that no RTCP has come yet, so it must vanish and not be kept
    // for later.
    send(checked(1, ssrc, "early"));
    QTest::qWait(100);
    QVERIFY(drain(rtp->rxFifo(Ch)).isEmpty());
    QVERIFY(!rtp->isConnected(Ch));

    connectChannel(Ch, ssrc);
    send(senderReport(ssrc, 1, 2)); // only renews the sender report data
    send(checked(2, ssrc, "data"));
    QTRY_COMPARE_WITH_TIMEOUT(receives.ids.size(), 1, 15000);
    QCOMPARE(drain(rtp->rxFifo(Ch)), QList<QByteArray> {"data"});
    // Queued signals arrive in the order they were posted, so the connect is already counted here.
    // The sender report that followed must not add a second one.
    QCOMPARE(connects.ids, QList<int> {Ch});

    const QList<QByteArray> messages = drain(rtp->msgFifo(Ch));
    QCOMPARE(messages.size(), 2);
    QCOMPARE(QString::fromUtf8(messages[0]),
             QStringLiteral("Устанавливается соединение с контроллером 127.0.0.1[%1]")
                 .arg(ctl->localPort()));
    QCOMPARE(QString::fromUtf8(messages[1]),
             QStringLiteral("Открыто соединение c контроллером 127.0.0.1[%1] <=> 127.0.0.1[%2]")
                 .arg(rtpPort)
                 .arg(ctl->localPort()));
}

void TstNetRtp::onlyTheControllerFeedsAChannel()
{
    const quint32 ssrc = startChannel(Ch, Pt);
    QVERIFY(ssrc);
    QUdpSocket stranger;
    // A second loopback address stands for a different host, without needing a network.
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QUdpSocket otherPort;
    QVERIFY(otherPort.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));

    send(receiverReport(ssrc), &stranger); // right SSRC, wrong host
    send(receiverReport(ssrc ^ 1)); // right host, wrong SSRC
    QTest::qWait(100);
    QVERIFY(!rtp->isConnected(Ch));

    // The host address and the SSRC decide; the source port does not, for RTCP here and for data
    // below.
    send(receiverReport(ssrc), &otherPort); // the controller's address, another port
    QTRY_VERIFY_WITH_TIMEOUT(rtp->isConnected(Ch), 15000);

    send(checked(1, ssrc, "forged"), &stranger);
    send(checked(2, ssrc ^ 1, "other ssrc"));
    // 0x90 sets the extension bit and 0x81 announces one CSRC entry. Either would move the
    // payload, and such packets are dropped although their CRC is right.
    send(checked(3, ssrc, "extension", Pt).replace(0, 1, "\x90"));
    send(checked(4, ssrc, "csrc", Pt).replace(0, 1, "\x81"));
    send(checked(5, ssrc, "ok"), &otherPort);
    QTRY_COMPARE_WITH_TIMEOUT(receives.ids.size(), 1, 15000);
    // Leaves time for a wrongly accepted packet to show up before the FIFO is compared as a whole.
    QTest::qWait(50);
    QCOMPARE(drain(rtp->rxFifo(Ch)), QList<QByteArray> {"ok"});
}

void TstNetRtp::crcBoundaries_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("delivered");
    // The SSRC is patched in by the test.
    QTest::newRow("15 bytes: one payload byte") << checked(1, 0, "\x42") << QByteArray("\x42");
    QTest::newRow("14 bytes: nothing") << checked(1, 0, QByteArray()) << QByteArray();
    // Cuts the CRC field in half: 12 header bytes and one of its two bytes remain.
    QTest::newRow("13 bytes: nothing") << checked(1, 0, QByteArray()).left(13) << QByteArray();
    QByteArray wrong = checked(1, 0, "\x42");
    // Flips one bit in the first CRC byte and leaves the payload intact.
    wrong[12] = char(wrong[12] ^ 0x01);
    QTest::newRow("wrong CRC: nothing") << wrong << QByteArray();
    QTest::newRow("other payload type: nothing") << checked(1, 0, "\x42", 8) << QByteArray();
    QTest::newRow("marker does not matter")
        << checked(1, 0, "\x42", Pt | 0x80) << QByteArray("\x42");
}

void TstNetRtp::crcBoundaries()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, delivered);
    const quint32 ssrc = startChannel(Ch, Pt);
    connectChannel(Ch, ssrc);
    // The rows are built before the channel has its SSRC, so they carry 0 at offset 8. Patching it
    // in does not touch the CRC.
    datagram.replace(8, 4, be32(ssrc));
    send(datagram);
    send(checked(2, ssrc, "end")); // a datagram that surely passes, after the one under test
    QList<QByteArray> chunks;
    // Each poll empties the FIFO, so the chunks are collected across polls. Once the end marker is
    // in, the datagram before it has been dealt with and its absence means it was dropped.
    QTRY_VERIFY_WITH_TIMEOUT((chunks += drain(rtp->rxFifo(Ch))).contains("end"), 15000);
    QList<QByteArray> expected;
    if (!delivered.isEmpty())
        expected << delivered;
    expected << "end";
    QCOMPARE(chunks, expected);
}

void TstNetRtp::sequenceAndReports()
{
    const quint32 ssrc = startChannel(Ch, Pt);
    connectChannel(Ch, ssrc);
    // A report before any sender report of the controller: LSR and DLSR 0.
    QByteArray report = nextDatagram(true);
    // 28 bytes of sender report plus one 24-byte report block. The length field 0x000c agrees: 12
    // words after the first, 13 * 4 = 52.
    QCOMPARE(report.size(), 52);
    QCOMPARE(report.left(4), QByteArray::fromHex("81c8000c"));
    QCOMPARE(word(report, 4), SendSsrc);
    // The block starts at 28 with the SSRC it reports on. Loss is at 32, the highest sequence at
    // 36, LSR at 44 and DLSR at 48.
    QCOMPARE(word(report, 28), ssrc);
    QCOMPARE(word(report, 44), 0u);
    QCOMPARE(word(report, 48), 0u);

    send(checked(0, ssrc, "zero")); // the first sequence 0 equals the start: dropped
    send(checked(1, ssrc, "one"));
    send(checked(1, ssrc, "dup")); // the same sequence again: counted, not delivered
    send(checked(4, ssrc, "four")); // 2 and 3 lost
    send(checked(5, ssrc, "pt8", 8)); // counts in the sequence, not delivered on id 5
    send(checked(6, ssrc, "six"));
    send(senderReport(ssrc, 0x11223344u, 0x55667788u));
    QList<QByteArray> chunks;
    QTRY_COMPARE_WITH_TIMEOUT((chunks += drain(rtp->rxFifo(Ch))).size(), 3, 15000);
    QCOMPARE(chunks, (QList<QByteArray> {"one", "four", "six"}));

    report = nextDatagram(true);
    QCOMPARE(report.size(), 52);
    // The top byte of this word is the fraction lost, checked separately below; the lower 24 bits
    // are the running total.
    QCOMPARE(word(report, 32) & 0xFFFFFF, 2u); // lost packets
    QCOMPARE(word(report, 36), 6u); // highest sequence
    // LSR keeps the low 16 bits of the seconds and the high 16 bits of the fraction: 0x11223344
    // and 0x55667788 give 0x33445566.
    QCOMPARE(word(report, 44), 0x33445566u); // middle of the last SR time
    QVERIFY(word(report, 48) <= 2 * 65536); // DLSR: under two seconds
    // 6 expected, 6 received (the duplicate and the zero count): nothing lost in the interval.
    QCOMPARE(quint8(report[32]), quint8(0));
}

void TstNetRtp::sendingWholeAndChecked()
{
    const quint32 ssrc0 = startChannel(0, Pt);
    connectChannel(0, ssrc0);
    // Id 0 takes payload type 8 besides its own and delivers packets whole,
    // their header as six little-endian words.
    const QByteArray pcma = rtpHeader(7, 8, ssrc0) + "pcma";
    send(pcma);
    QList<QByteArray> chunks;
    QTRY_COMPARE_WITH_TIMEOUT((chunks += drain(rtp->rxFifo(0))).size(), 1, 15000);
    QByteArray hostOrder = pcma;
    // Turns the expected bytes into what the reader of id 0 sees: only the header is swapped in
    // pairs, the payload stays as sent.
    CopySwap16(hostOrder.constData(), hostOrder.data(), RtpHeader);
    QCOMPARE(chunks[0], hostOrder);

    // Sending whole packets: version forced to 2, sequence and SSRC filled in.
    rtp->txFifo(0)->put(QByteArray(RtpWholeMax + 1, 'x')); // too long: dropped
    rtp->txFifo(0)->put(QByteArray(4, 'x')); // shorter than a header: dropped
    // The header is given in little-endian words, so e5 40 goes out as 40 e5. Its version bits are
    // then replaced, making 80 e5, while 3412 and 7856 become 1234 and 5678. The sequence 9999 and
    // the SSRC of ones are overwritten.
    rtp->txFifo(0)->put(QByteArray::fromHex("e540"
                                            "9999"
                                            "3412"
                                            "7856"
                                            "ffff"
                                            "ffff")
                        + "abc");
    // Sequence 1 also shows that the two packets dropped before it used up no number.
    QCOMPARE(nextDatagram(false),
             QByteArray::fromHex("80e5"
                                 "0001"
                                 "1234"
                                 "5678")
                 + be32(SendSsrc) + "abc");

    // Id 1 builds its own header and CRC.
    const quint32 ssrc1 = startChannel(1, 96);
    connectChannel(1, ssrc1);
    rtp->txFifo(1)->put(QByteArray("payload"));
    const QByteArray got = nextDatagram(false);
    QCOMPARE(got.size(), 14 + 7);
    // Payload type 96 is 0x60. The sequence starts at 1 again, so each channel counts its own
    // packets.
    QCOMPARE(got.left(4), QByteArray::fromHex("80600001"));
    QCOMPARE(word(got, 8), SendSsrc);
    QCOMPARE(qFromBigEndian<quint16>(got.constData() + 12), TCrc16::xmodem("payload", 7));
    QCOMPARE(got.mid(14), QByteArray("payload"));
}

void TstNetRtp::channelLifecycle()
{
    startThread();
    QVERIFY(rtp->addChannel(Ch, Pt));
    TFifoByteArray *rx = rtp->rxFifo(Ch);
    quint32 ssrc = 0;
    rtp->channelInfo(Ch, &ssrc, nullptr, nullptr);
    // Adding again keeps the record: the FIFOs a reader holds stay alive.
    QVERIFY(rtp->addChannel(Ch, Pt));
    QCOMPARE(rtp->rxFifo(Ch), rx);
    quint32 again = 0;
    rtp->channelInfo(Ch, &again, nullptr, nullptr);
    QCOMPARE(again, ssrc);

    // Never started: stopping returns at once and says nothing.
    QVERIFY(rtp->stopChannel(Ch));
    QTest::qWait(30);
    QVERIFY(drain(rtp->msgFifo(Ch)).isEmpty());
    QVERIFY(connects.ids.isEmpty());

    rtp->startChannel(Ch, QStringLiteral("127.0.0.1"), SendSsrc, ctl->localPort(), Pt);
    // Takes the start message out first, so that only the closing one is left to compare after the
    // stop.
    QList<QByteArray> starting;
    QTRY_COMPARE_WITH_TIMEOUT((starting += drain(rtp->msgFifo(Ch))).size(), 1, 15000);
    QVERIFY(rtp->stopChannel(Ch)); // never connected, still signals
    QTRY_COMPARE_WITH_TIMEOUT(connects.ids, QList<int> {Ch}, 15000);
    QCOMPARE(drain(rtp->msgFifo(Ch)),
             QList<QByteArray> {QStringLiteral("Закрыто соединение с контроллером 127.0.0.1[%1]")
                                    .arg(ctl->localPort())
                                    .toUtf8()});
    QVERIFY(rtp->delChannel(Ch));
    QVERIFY(!rtp->hasChannel(Ch));
    QVERIFY(!rtp->rxFifo(Ch));
    // Preset to a non-zero value so that the 0 checked below proves channelInfo writes its outputs
    // for an unknown id.
    quint16 port = 1;
    rtp->channelInfo(Ch, &ssrc, &port, nullptr);
    QCOMPARE(ssrc, 0u);
    QCOMPARE(port, quint16(0));
}

void TstNetRtp::ssrcIsNotTheUnseededSequence()
{
    // The C library's generator starts from seed 1 in every process.
    std::srand(1);
    QList<quint32> unseeded;
    for (int i = 0; i < 8; ++i)
        unseeded << quint32(std::rand());
    // Back to the start, so that a thread drawing with rand() would get these.
    std::srand(1);
    startThread();
    QSet<quint32> drawn;
    for (int id = 0; id < 8; ++id) {
        // Adding the channel is enough to draw its SSRC; none of these is started.
        QVERIFY(rtp->addChannel(id, Pt));
        quint32 ssrc = 0;
        rtp->channelInfo(id, &ssrc, nullptr, nullptr);
        QVERIFY(!unseeded.contains(ssrc));
        drawn << ssrc;
    }
    QCOMPARE(drawn.size(), 8);
}

void TstNetRtp::blockingCallsAreBounded()
{
    // Not running: nothing can carry the request out.
    {
        TNetRtpThread idle(QStringLiteral("127.0.0.1"), 0);
        QElapsedTimer t;
        t.start();
        QVERIFY(!idle.addChannel(Ch, Pt));
        // The refusal has to come at once, not after the full call timeout.
        QVERIFY(t.elapsed() < 100);
    }

    // Running but stalled: one caller gives up when asked to stop, another at
    // the deadline.
    startThread();
    Stall stall(rtp);
    QVERIFY(stall.ok);

    qint64 interruptedMs = -1, deadlineMs = -1;
    bool interruptedOk = true, deadlineOk = true;
    // The call is made from a QThread because the interruption request belongs to the calling
    // thread. The results are read only after wait() has returned, so they need no lock.
    std::unique_ptr<QThread> interrupted(QThread::create([&] {
        QElapsedTimer t;
        t.start();
        interruptedOk = rtp->addChannel(1, Pt);
        interruptedMs = t.elapsed();
    }));
    std::unique_ptr<QThread> waiting(QThread::create([&] {
        QElapsedTimer t;
        t.start();
        deadlineOk = rtp->addChannel(2, Pt);
        deadlineMs = t.elapsed();
    }));
    interrupted->start();
    waiting->start();
    QTest::qWait(100);
    interrupted->requestInterruption();
    QVERIFY(interrupted->wait(1000));
    QVERIFY(!interruptedOk);
    // Interrupted after about 100 ms, so it must end well before the deadline that the other
    // caller runs into.
    QVERIFY(interruptedMs < 1000);
    QVERIFY(waiting->wait(RtpCallTimeout + 2000));
    QVERIFY(!deadlineOk);
    // The 50 ms allow for timers that fire slightly early.
    QVERIFY(deadlineMs >= RtpCallTimeout - 50);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TstNetRtp)
#include "tst_netrtp.moc"
