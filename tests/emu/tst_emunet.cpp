/*
 * Drives a TEmuNet over real loopback sockets, with the program's end of the TCP and UDP traffic
 * built by hand. Before each test a cleared model gets a new server on a free port; a test then
 * connects a Client, logs in where its requests need it, and compares the replies with the
 * counters kept by model and server. Requests go out as length-prefixed frames, and replies are
 * cut from a receive buffer in order of arrival. Channel tests add a UDP socket, whose port and
 * SSRC are first agreed over TCP.
 */
#include "emupacket.h"
#include "temumodel.h"
#include "temunet.h"

#include "link/tsecurity.h"

#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

using EmuPacket::parse;
using EmuPacket::request;

namespace {

// The program's side of the TCP session, by hand: frames of a big-endian
// length and the packet.
class Client
{
public:
    bool open(quint16 port)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return socket.waitForConnected(2000);
    }

    // Takes any bytes, not just one frame, so a test can send part of a frame or several at once.
    void sendRaw(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
    }

    static QByteArray frame(const QByteArray &packet)
    {
        // The length doesn't count its own two bytes: a packet of 5 bytes goes out as 7, beginning
        // 00 05.
        QByteArray f(2, '\0');
        qToBigEndian<quint16>(quint16(packet.size()), f.data());
        return f + packet;
    }

    // The next frame's packet; ok false when none came in time.
    EmuPacket::Reply receive(int timeout = 2000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Buffered bytes are tried before the socket is read, so two replies that came in one
            // read are returned by two calls. A partial frame stays in rx: with length 4, nothing
            // is taken until 6 bytes are there.
            if (rx.size() >= 2) {
                const int length = qFromBigEndian<quint16>(rx.constData());
                if (rx.size() >= 2 + length) {
                    const QByteArray packet = rx.mid(2, length);
                    rx.remove(0, 2 + length);
                    return parse(packet);
                }
            }
            // One clock covers the whole call, so a reply trickling in doesn't extend the timeout.
            const qint64 left = timeout - clock.elapsed();
            if (left <= 0 || !socket.waitForReadyRead(int(left)))
                return EmuPacket::Reply();
            rx += socket.readAll();
        }
    }

    // Returns the next frame whatever its id or op. A reply still owed to an earlier request must
    // be received first, or it is taken for this one's.
    EmuPacket::Reply ask(quint16 id, quint8 op, quint8 ch = 0,
                         const QByteArray &data = QByteArray(), quint16 rds = 0, int timeout = 2000)
    {
        sendRaw(frame(request(id, op, ch, data, rds)));
        return receive(timeout);
    }

    // Two steps: the credentials bring a challenge, and the answer made from its first rds bytes
    // must come back ok and without data. A reply without a challenge ends the login at once; the
    // connection stays open for another try.
    bool login(const QString &password = TSecurity::defaultPassword())
    {
        const EmuPacket::Reply c
            = ask(16, 0, 0, EmuPacket::credentials(TSecurity::defaultUser(), password));
        if (c.data.isEmpty())
            return false;
        const EmuPacket::Reply a = ask(16, 1, 0, EmuPacket::answer(c.data.left(c.rds)));
        return a.ok && a.data.isEmpty();
    }

    QTcpSocket socket;
    // Bytes read from the socket but not yet returned as a frame; they outlive a receive that
    // timed out.
    QByteArray rx;
};

// CRC-16/XMODEM, the check of RTP payloads on channel 5.
quint16 crc16(const QByteArray &bytes)
{
    quint32 crc = 0;
    for (char c : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (crc >> 15) & 1;
            crc = (crc << 1 | ((quint8(c) >> bit) & 1)) & 0xFFFF;
            if (top)
                crc ^= 0x1021;
        }
    }
    // Message bits enter at the low end of the register, so 16 zero bits must follow to push the
    // last of them through. The single byte 0x01 leaves 0x0001 after the first loop, 0x8000 after
    // 15 of these shifts and 0x1021 after the last.
    for (int bit = 0; bit < 16; ++bit) {
        const bool top = (crc >> 15) & 1;
        crc = (crc << 1) & 0xFFFF;
        if (top)
            crc ^= 0x1021;
    }
    return quint16(crc);
}

QByteArray waitDatagram(QUdpSocket &udp, int timeout)
{
    // A datagram already queued is taken without waiting, as the wait is for new arrivals.
    if (!udp.hasPendingDatagrams() && !udp.waitForReadyRead(timeout))
        return QByteArray();
    // The buffer gets the full size beforehand, because readDatagram drops whatever doesn't fit.
    QByteArray d(int(udp.pendingDatagramSize()), '\0');
    udp.readDatagram(d.data(), d.size());
    return d;
}

// A datagram of one RTP/RTCP type, others skipped.
QByteArray waitType(QUdpSocket &udp, quint8 type, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout) {
        const QByteArray d = waitDatagram(udp, int(timeout - clock.elapsed()));
        // The whole second byte is compared, so RTP with the marker bit set would not match its
        // plain type: 101 would read 229.
        if (d.size() > 1 && quint8(d.at(1)) == type)
            return d;
    }
    return QByteArray();
}

// The program's 52-byte sender report.
QByteArray senderReport(quint32 sendSsrc, quint32 ownSsrc)
{
    QByteArray r(52, '\0');
    r[0] = char(0x81);
    r[1] = char(200);
    // RTCP counts its length in 32-bit words less one: (12 + 1) * 4 = 52. The SSRC at 28 opens the
    // single report block, after 8 bytes of header and 20 of sender info.
    qToBigEndian<quint16>(12, r.data() + 2);
    qToBigEndian<quint32>(sendSsrc, r.data() + 4);
    qToBigEndian<quint32>(ownSsrc, r.data() + 28);
    return r;
}

} // namespace

class TstEmuNet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginAndKeepAlive();
    void refusedLogin();
    void rtpChannel();
    void framesAndFaults();

private:
    // Shared by all tests of the class and cleared in init; net works on it and is deleted in
    // cleanup, before the model goes.
    TEmuModel model;
    TEmuNet *net = nullptr;
    QStringList lines;
    // Guards lines between the server's line sink and the test reading them.
    QMutex linesLock;
};

void TstEmuNet::init()
{
    model.reset();
    lines.clear();
    net = new TEmuNet(model);
    net->setLineSink([this](const QString &line) {
        QMutexLocker lock(&linesLock);
        lines.append(line);
    });
    // Port 0 lets the system choose a free one, so the number has to be asked for after the start.
    QVERIFY(net->start(0));
    QVERIFY(net->port() != 0);
}

void TstEmuNet::cleanup()
{
    delete net;
    net = nullptr;
}

void TstEmuNet::loginAndKeepAlive()
{
    Client c;
    QVERIFY(c.open(net->port()));
    // The client can be connected before the server has taken the connection up, hence the retry.
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 1, 15000);

    // A keep-alive is answered at any time, before the login too.
    const EmuPacket::Reply early = c.ask(17, 0);
    QVERIFY(early.ok);
    QCOMPARE(int(early.id), 17);
    QCOMPARE(early.data.size(), 0);

    const EmuPacket::Reply challenge = c.ask(
        16, 0, 0, EmuPacket::credentials(TSecurity::defaultUser(), TSecurity::defaultPassword()));
    QCOMPARE(int(challenge.id), 16);
    QCOMPARE(int(challenge.op), 0);
    QCOMPARE(challenge.data.size(), 16);
    QCOMPARE(int(challenge.rds), 16);
    const EmuPacket::Reply accepted = c.ask(16, 1, 0, EmuPacket::answer(challenge.data));
    QCOMPARE(int(accepted.op), 1);
    QCOMPARE(accepted.data.size(), 0);
    QCOMPARE(model.counter("login.accepted"), 1);

    QCOMPARE(c.ask(0, 0).data.toHex(), QByteArray("0501"));
    const EmuPacket::Reply alive = c.ask(17, 0);
    QVERIFY(alive.ok);
    QCOMPARE(int(alive.rds), 0);
    QCOMPARE(model.counter("keepAlive"), 2);
    QVERIFY2(model.violations().isEmpty(), qPrintable(model.violations().join('\n')));

    // One line per answer, without any of the login's bytes.
    QMutexLocker lock(&linesLock);
    // Five requests were answered: keep-alive, credentials, answer, op 0 of id 0, keep-alive.
    // Index 1 is therefore the credentials.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(1).contains("Id 16 Op 0 Ch 0 WdS 64 RdS 0 -> RdS 16"),
             qPrintable(lines.at(1)));
    QVERIFY(lines.at(1).endsWith(" login"));
}

void TstEmuNet::refusedLogin()
{
    Client c;
    QVERIFY(c.open(net->port()));
    QVERIFY(!c.login(QStringLiteral("wrong")));
    QCOMPARE(model.counter("login.refused"), 1);
    // Not logged in, it serves nothing but keep-alives and logins.
    QCOMPARE(int(c.ask(0, 0).rds), 0);
    // The one violation is the request of id 0 before the login; the refused login itself adds
    // none.
    QCOMPARE(model.violations().size(), 1);
    QVERIFY(c.ask(17, 0).ok);

    model.setFault(TEmuFault::RefuseLogin);
    // The fault is spent on this attempt, so the same credentials pass on the next one over the
    // same connection.
    QVERIFY(!c.login());
    QVERIFY(c.login());
    QCOMPARE(c.ask(0, 0).data.toHex(), QByteArray("0501"));
}

void TstEmuNet::rtpChannel()
{
    Client c;
    QVERIFY(c.open(net->port()));
    QVERIFY(c.login());
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint32 mySsrc = 0x11223344u;
    // SSRC at 0, UDP port at 4 and payload type at 6, little-endian, unlike the RTP and RTCP
    // headers below. The reply has the same layout with the emulator's own values.
    QByteArray params(8, '\0');
    qToLittleEndian<quint32>(mySsrc, params.data());
    qToLittleEndian<quint16>(udp.localPort(), params.data() + 4);
    params[6] = char(101);
    const EmuPacket::Reply r = c.ask(15, 1, 0, params, 8);
    QCOMPARE(r.data.size(), 8);
    const quint32 theirSsrc = qFromLittleEndian<quint32>(r.data.constData());
    QCOMPARE(qFromLittleEndian<quint16>(r.data.constData() + 4), net->udpPort());
    QCOMPARE(int(quint8(r.data.at(6))), 101);

    // Sender reports come on our own SSRC, which the program matches by.
    const QByteArray sr = waitType(udp, 200, 2000);
    QVERIFY(sr.size() >= 28);
    QCOMPARE(quint8(sr.at(0)) & 0xC0, 0x80);
    QCOMPARE((qFromBigEndian<quint16>(sr.constData() + 2) + 1) * 4, sr.size());
    QCOMPARE(qFromBigEndian<quint32>(sr.constData() + 4), mySsrc);

    udp.writeDatagram(senderReport(theirSsrc, mySsrc), QHostAddress(QHostAddress::LocalHost),
                      net->udpPort());
    QTRY_COMPARE_WITH_TIMEOUT(net->senderReports(), 1, 15000);
    // From the right socket but with an SSRC off by one: counted as bad, not as a report.
    udp.writeDatagram(senderReport(theirSsrc + 1, mySsrc), QHostAddress(QHostAddress::LocalHost),
                      net->udpPort());
    QTRY_COMPARE_WITH_TIMEOUT(net->badReports(), 1, 15000);
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // A correct report from another port counts as foreign, so the source is checked as well as
    // the content.
    stranger.writeDatagram(senderReport(theirSsrc, mySsrc), QHostAddress(QHostAddress::LocalHost),
                           net->udpPort());
    QTRY_COMPARE_WITH_TIMEOUT(net->foreignDatagrams(), 1, 15000);
    QCOMPARE(net->senderReports(), 1);

    // Monitor input 2 on: RTP of type 101, payload [input][samples], CRC-16 in front.
    QCOMPARE(int(c.ask(10, 2, 2, QByteArray::fromHex("20004000")).id), 10);
    QVERIFY(c.ask(10, 0, 2, "\x01").ok);
    const QByteArray rtp = waitType(udp, 101, 2000);
    // 12 bytes of RTP header and 2 of CRC, the input number, then 160 samples of 16 bits: 335
    // bytes. The CRC covers everything from byte 14 on.
    QCOMPARE(rtp.size(), 14 + 1 + 2 * 160);
    QCOMPARE(quint8(rtp.at(0)), quint8(0x80));
    QCOMPARE(qFromBigEndian<quint32>(rtp.constData() + 8), mySsrc);
    QCOMPARE(qFromBigEndian<quint16>(rtp.constData() + 12), crc16(rtp.mid(14)));
    QCOMPARE(int(rtp.at(14)), 2);
    QVERIFY(rtp.mid(15) != QByteArray(320, '\0'));
    QVERIFY(c.ask(10, 0, 2, QByteArray(1, '\0')).ok);

    net->setRtcp(false);
    // Lets reports already under way arrive and be drained before the count is taken.
    QTest::qWait(250);
    while (udp.hasPendingDatagrams())
        waitDatagram(udp, 0);
    const int sent = net->controllerReports();
    QTest::qWait(450);
    QCOMPARE(net->controllerReports(), sent);
    QVERIFY(waitType(udp, 200, 0).isEmpty());
}

void TstEmuNet::framesAndFaults()
{
    Client c;
    QVERIFY(c.open(net->port()));
    QVERIFY(c.login());

    // A frame in three pieces, and one too long to be a frame, skipped whole.
    const QByteArray f = Client::frame(request(0, 3));
    // The first cut falls inside the length field, so the server must wait even for that.
    c.sendRaw(f.left(1));
    c.sendRaw(f.mid(1, 5));
    c.sendRaw(f.mid(6));
    QCOMPARE(c.receive().data.size(), 12);
    QByteArray tooLong(2, '\0');
    qToBigEndian<quint16>(600, tooLong.data());
    // All in one write: the answer to the last frame shows that exactly 602 bytes were skipped.
    c.sendRaw(tooLong + QByteArray(600, '\x7f') + Client::frame(request(0, 0)));
    QCOMPARE(c.receive().data.toHex(), QByteArray("0501"));
    QCOMPARE(model.counter("net.longFrame"), 1);

    // Keep-alives unanswered, a late reply in order before the next one.
    model.setFault(TEmuFault::NoReply, 0, 17, 0);
    QVERIFY(!c.ask(17, 0, 0, QByteArray(), 0, 300).ok);
    model.setFault(TEmuFault::Late, 1, 0, 0, 300);
    // Both requests are sent before any reply is due; the second reply must not overtake the
    // delayed first.
    c.sendRaw(Client::frame(request(0, 0)) + Client::frame(request(0, 3)));
    QVERIFY(!c.receive(100).ok);
    QCOMPARE(int(c.receive().op), 0);
    QCOMPARE(int(c.receive().op), 3);

    // The controller going away closes the connection.
    model.setFault(TEmuFault::Unplug, 1, 0, 0);
    c.sendRaw(Client::frame(request(0, 0)));
    // The state is checked first because waitForDisconnected returns false on a socket already
    // closed.
    QVERIFY(c.socket.state() == QAbstractSocket::UnconnectedState
            || c.socket.waitForDisconnected(2000));
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 0, 15000);

    Client d;
    QVERIFY(d.open(net->port()));
    // This client doesn't log in: a connection counts from when it is accepted.
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 1, 15000);
    net->dropConnections();
    QVERIFY(d.socket.state() == QAbstractSocket::UnconnectedState
            || d.socket.waitForDisconnected(2000));
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 0, 15000);
}

QTEST_GUILESS_MAIN(TstEmuNet)
#include "tst_emunet.moc"
