/*
 * Runs a TNetTcpThread against a local TCP server that plays the controller, and checks framing,
 * queue limits, reconnection and the log. Each case starts the thread, takes the server's end of
 * the connection from accept(), and writes raw bytes there or breaks the link. Results come back
 * through receive(), transmit() and getMessage(), and through signals counted in the test's
 * thread. A session is opened or closed by emitting sgRun with true or false, and sgConnect
 * follows failed attempts as well as opened and closed sessions, so its count serves as the
 * progress mark.
 */
#include "link/tnettcpthread.h"
#include "stall.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Counts signals of the session thread in the test's own thread (queued).
class Counter : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    void hit() { ++count; }
};

// Puts the body's length in front as two big-endian bytes that do not count themselves: a 520-byte
// body starts with 02 08. The length must fit in 16 bits.
QByteArray frameBytes(const QByteArray &body)
{
    QByteArray out(2, 0);
    out[0] = char(body.size() >> 8);
    out[1] = char(body.size());
    return out + body;
}

} // namespace

// The controller's side is a plain QTcpServer on the loopback address.
class TstNetTcp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framing_data();
    void framing();
    void dropMidFrameThenCleanStart();
    void receiveQueueBound();
    void transmitFramesAndBounds();
    void lateReplyWaitsForNextReceive();
    void outageIsLoggedOnce();
    void runTwiceChangesNothing();

private:
    // Starts a session thread against the server and waits for the peer socket.
    void start(quint16 port);
    // The socket belongs to the server and dies with it, so callers do not delete it.
    QTcpSocket *accept();
    QStringList drainMessages();

    std::unique_ptr<QTcpServer> server;
    // Null between cases; start() creates it and cleanup() deletes it.
    TNetTcpThread *tcp = nullptr;
    Counter received;
    // Counts each sgConnect alike, whether a session opened, closed or was refused.
    Counter connects;
};

void TstNetTcp::init()
{
    server.reset(new QTcpServer);
    // Without a port argument the system picks a free one, which the cases read back with
    // serverPort().
    QVERIFY(server->listen(QHostAddress::LocalHost));
    received.count = 0;
    connects.count = 0;
}

void TstNetTcp::cleanup()
{
    if (tcp) {
        // The session thread ends before the flush, so it can post nothing that the next case
        // would count, and before the server with its peer sockets is destroyed.
        tcp->quit();
        QVERIFY(tcp->wait(5000));
        delete tcp;
        tcp = nullptr;
    }
    QCoreApplication::sendPostedEvents(); // signals still queued from this case
    server.reset();
}

void TstNetTcp::start(quint16 port)
{
    tcp = new TNetTcpThread(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), port);
    // Emitted in the session thread and delivered in the test's, so the counts move only while the
    // test runs its event loop.
    connect(tcp, SIGNAL(sgReceive()), &received, SLOT(hit()));
    connect(tcp, SIGNAL(sgConnect()), &connects, SLOT(hit()));
    tcp->start();
}

QTcpSocket *TstNetTcp::accept()
{
    if (!server->waitForNewConnection(5000))
        return nullptr;
    QTcpSocket *peer = server->nextPendingConnection();
    // The system can complete the connection before the session thread has noticed it, so the peer
    // is handed out only once the thread itself says it is connected. Null means one of the two
    // waits ran out.
    return QTest::qWaitFor([&] { return tcp->isConnected(); }, 5000) ? peer : nullptr;
}

QStringList TstNetTcp::drainMessages()
{
    // Takes out what is queued at this moment. A message may still be on its way, so callers that
    // expect a certain number collect over several calls.
    QStringList out;
    QString text;
    while (tcp->getMessage(text))
        out << text;
    return out;
}

void TstNetTcp::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QList<QByteArray>>("frames");

    const QByteArray twelve = QByteArray::fromHex("000900020000000501020304");
    const QByteArray whole = frameBytes(twelve);
    // The 14 bytes are cut after the first, in the middle of the length field, and again inside
    // the body.
    QTest::newRow("one frame over 1, 5 and 8 bytes")
        << QList<QByteArray> {whole.left(1), whole.mid(1, 5), whole.mid(6)}
        << QList<QByteArray> {twelve};
    QTest::newRow("two frames in one arrival")
        << QList<QByteArray> {frameBytes("abcdefgh") + frameBytes("ijklmnopq")}
        << QList<QByteArray> {"abcdefgh", "ijklmnopq"};
    // 0x0258 is 600, which is too long to be accepted. Its 602 bytes are spread over three
    // arrivals, the last of which also holds the next frame, so the skip has to end on the exact
    // byte.
    const QByteArray huge = QByteArray::fromHex("0258") + QByteArray(600, 'x');
    QTest::newRow("600-byte frame skipped across pieces")
        << QList<QByteArray> {huge.left(100), huge.mid(100, 300),
                              huge.mid(400) + frameBytes("next!!!!")}
        << QList<QByteArray> {"next!!!!"};
    QTest::newRow("520 bytes is still a frame")
        << QList<QByteArray> {frameBytes(QByteArray(520, 'y'))}
        << QList<QByteArray> {QByteArray(520, 'y')};
    // A length of zero is a valid frame and must not be taken for the lack of one.
    QTest::newRow("an empty frame is queued")
        << QList<QByteArray> {frameBytes(QByteArray()) + frameBytes("z")}
        << QList<QByteArray> {QByteArray(), "z"};
}

void TstNetTcp::framing()
{
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QList<QByteArray>, frames);
    start(server->serverPort());
    QTcpSocket *peer = accept();
    QVERIFY(peer);
    for (const QByteArray &piece : arrivals) {
        peer->write(piece);
        QVERIFY(peer->waitForBytesWritten(1000));
        QTest::qWait(30); // let each piece arrive on its own
    }
    for (const QByteArray &expected : frames) {
        TNetPkt frame;
        QVERIFY(tcp->receive(frame, 2000));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.packet), frame.length), expected);
    }
    TNetPkt extra;
    // Nothing may follow the expected frames, such as a remnant of the skipped one.
    QVERIFY(!tcp->receive(extra, 50));
    // One signal for each delivered frame; the skipped one is not announced.
    QTRY_COMPARE_WITH_TIMEOUT(received.count, frames.size(), 15000);
}

void TstNetTcp::dropMidFrameThenCleanStart()
{
    start(server->serverPort());
    QTcpSocket *peer = accept();
    QVERIFY(peer);
    // Announces 12 bytes and sends 5. If they survived the reconnect, the 4 bytes of the next
    // frame would make only 9, and receive() would time out.
    peer->write(QByteArray::fromHex("000C0102030405"));
    QVERIFY(peer->waitForBytesWritten(1000));
    QTest::qWait(30);
    peer->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!tcp->isConnected(), 5000);

    // The thread stays idle after the loss until it is asked to connect again.
    emit tcp->sgRun(true);
    peer = accept();
    QVERIFY(peer);
    drainMessages();
    peer->write(frameBytes("\xAB\xCD"));
    QVERIFY(peer->waitForBytesWritten(1000));
    TNetPkt frame;
    QVERIFY(tcp->receive(frame, 2000));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.packet), frame.length),
             QByteArray("\xAB\xCD"));
}

void TstNetTcp::receiveQueueBound()
{
    start(server->serverPort());
    QTcpSocket *peer = accept();
    QVERIFY(peer);
    QByteArray burst;
    // Each frame holds its own index, so the check below can tell which one was dropped. One frame
    // more than fits is sent.
    for (int i = 0; i < NetQueueLimit + 1; ++i)
        burst += frameBytes(QByteArray(1, char(i)));
    peer->write(burst);
    QTRY_COMPARE_WITH_TIMEOUT(received.count, NetQueueLimit + 1, 15000); // the dropped one is announced too
    for (int i = 0; i < NetQueueLimit; ++i) {
        TNetPkt frame;
        // A timeout of 0 only looks into the queue; the signals above have already shown that the
        // frames are processed.
        QVERIFY(tcp->receive(frame, 0));
        // The oldest frames stay in order, so it is the newest that is lost when the queue is
        // full.
        QCOMPARE(int(frame.packet[0]), i);
    }
    TNetPkt frame;
    QVERIFY(!tcp->receive(frame, 0));
}

void TstNetTcp::transmitFramesAndBounds()
{
    start(server->serverPort());
    Counter transmits;
    connect(tcp, SIGNAL(sgTransmit()), &transmits, SLOT(hit()));

    TNetPkt frame;
    frame.length = 3;
    std::memcpy(frame.packet, "abc", 3);
    QTcpSocket *peer = accept();
    QVERIFY(peer);

    // Hold the session thread so that nothing is written while the queue fills.
    Stall stall(tcp);
    QVERIFY(stall.ok);
    for (int i = 0; i < NetQueueLimit; ++i)
        QVERIFY(tcp->transmit(frame));
    // A full queue refuses the frame at once and keeps those already waiting.
    QVERIFY(!tcp->transmit(frame));
    stall.release();
    QTRY_COMPARE_WITH_TIMEOUT(transmits.count, NetQueueLimit + 1, 15000); // the refused one signals too

    QByteArray wire;
    const QByteArray one = QByteArray::fromHex("0003") + "abc";
    while (wire.size() < one.size() * NetQueueLimit && peer->waitForReadyRead(2000))
        wire += peer->readAll();
    // The wire holds exactly the accepted frames, 5 bytes each, and no trace of the refused one.
    QCOMPARE(wire, one.repeated(NetQueueLimit));

    // Not connected: refused without a signal.
    peer->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!tcp->isConnected(), 5000);
    // Lets signals still under way arrive before the count is noted, or they would look like an
    // answer to the refused frame.
    QTest::qWait(20);
    const int before = transmits.count;
    QVERIFY(!tcp->transmit(frame));
    QTest::qWait(20);
    QCOMPARE(transmits.count, before);
}

void TstNetTcp::lateReplyWaitsForNextReceive()
{
    start(server->serverPort());
    QTcpSocket *peer = accept();
    QVERIFY(peer);
    TNetPkt frame;
    // This wait runs out before anything is sent. Giving up must not cancel the frame that comes
    // later.
    QVERIFY(!tcp->receive(frame, 50));
    peer->write(frameBytes("late"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count, 1, 15000);
    QVERIFY(tcp->receive(frame, 0));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(frame.packet), frame.length),
             QByteArray("late"));
}

// While the controller stays away the log learns of its first refused
// attempt, then of nothing until a session opens; a session's loss shows the
// addresses it had, and an attempt that never opened closes no session.
void TstNetTcp::outageIsLoggedOnce()
{
    // Remembers the port before closing the listener: connections to it are refused now, and the
    // server can return to the same port further down.
    const quint16 closedPort = server->serverPort();
    server->close();
    start(closedPort);
    // A refused attempt signals too, so each attempt can be awaited by the count going up.
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 1, 5000);
    QStringList messages;
    QTRY_COMPARE_WITH_TIMEOUT((messages += drainMessages()).size(), 2, 15000);
    QCOMPARE(messages[0],
             QStringLiteral("TCP->Устанавливается соединение с контроллером 127.0.0.1[%1]")
                 .arg(closedPort));
    // Kept to compare with the text logged in the second outage, which must be the same.
    const QString refused = messages[1];
    QVERIFY2(refused.startsWith(QStringLiteral("TCP->Ошибка: ")), qPrintable(refused));
    QVERIFY(!tcp->isConnected());

    // Idle after each refusal: every request is a new attempt, and says nothing.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        emit tcp->sgRun(true);
        QTRY_COMPARE_WITH_TIMEOUT(connects.count, attempt, 5000);
    }
    // Stopped in the middle of an attempt (the link switching to another kind).
    {
        Stall stall(tcp);
        QVERIFY(stall.ok);
        // The thread is held, so the start and the stop are both waiting when it goes on. Together
        // they give one signal, the fourth, and no message.
        emit tcp->sgRun(true);
        emit tcp->sgRun(false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 4, 5000);
    // Gives a stray message time to appear, since the next check expects none from attempts 2 to
    // 4.
    QTest::qWait(100);
    QCOMPARE(drainMessages(), QStringList());

    // The controller is back: the session opens.
    QVERIFY(server->listen(QHostAddress::LocalHost, closedPort));
    emit tcp->sgRun(true);
    QTcpSocket *peer = accept();
    QVERIFY(peer);
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 5, 5000);
    messages.clear();
    QTRY_COMPARE_WITH_TIMEOUT((messages += drainMessages()).size(), 1, 15000);
    const QString openedHead = QStringLiteral("TCP->Открыто соединение c контроллером ");
    QVERIFY2(messages[0].startsWith(openedHead + QStringLiteral("127.0.0.1[")),
             qPrintable(messages[0]));
    // Kept because the closing message has to repeat these addresses after the socket is gone.
    const QString ends = messages[0].mid(openedHead.size()); // local[port] <=> peer[port]
    QVERIFY(ends.endsWith(QStringLiteral("] <=> 127.0.0.1[%1]").arg(closedPort)));
    QCOMPARE(tcp->peerAddress(), QStringLiteral("127.0.0.1"));

    // And goes away again: the loss, then the first refused attempt once more.
    server->close();
    peer->abort();
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 6, 5000);
    QVERIFY(!tcp->isConnected());
    messages.clear();
    QTRY_COMPARE_WITH_TIMEOUT((messages += drainMessages()).size(), 2, 15000);
    QVERIFY2(messages[0].startsWith(QStringLiteral("TCP->Ошибка: ")), qPrintable(messages[0]));
    QCOMPARE(messages[1], QStringLiteral("TCP->Закрыто соединение c контроллером ") + ends);
    for (int attempt = 7; attempt <= 8; ++attempt) {
        emit tcp->sgRun(true);
        QTRY_COMPARE_WITH_TIMEOUT(connects.count, attempt, 5000);
    }
    QTest::qWait(100);
    messages = drainMessages();
    // Attempts 7 and 8 together log two messages: the opened session made the first refusal worth
    // logging again, and the second stays silent.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages, QStringList({QStringLiteral("TCP->Устанавливается соединение с "
                                                   "контроллером 127.0.0.1[%1]")
                                        .arg(closedPort),
                                    refused}));
}

void TstNetTcp::runTwiceChangesNothing()
{
    start(server->serverPort());
    QVERIFY(accept());
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 1, 15000);
    drainMessages();
    emit tcp->sgRun(true); // connected: nothing
    QTest::qWait(50);
    QVERIFY(drainMessages().isEmpty());
    QCOMPARE(connects.count, 1);

    emit tcp->sgRun(false);
    QTRY_COMPARE_WITH_TIMEOUT(connects.count, 2, 15000);
    // Drained once without waiting, which relies on the message being queued before sgConnect is
    // emitted.
    const QStringList closed = drainMessages();
    QCOMPARE(closed.size(), 1); // one close message, not one per socket signal
    QVERIFY(closed[0].startsWith(QStringLiteral("TCP->Закрыто соединение c контроллером 127.0.0.1[")));
    // The session's own ends, not those of the socket it has already reset.
    QVERIFY2(closed[0].endsWith(QStringLiteral("] <=> 127.0.0.1[%1]").arg(server->serverPort())),
             qPrintable(closed[0]));
    emit tcp->sgRun(false); // idle: nothing
    QTest::qWait(50);
    QVERIFY(drainMessages().isEmpty());
    QCOMPARE(connects.count, 2);
}

// Needs only a QCoreApplication, and includes the moc output because the Q_OBJECT classes are
// defined in this source file.
QTEST_GUILESS_MAIN(TstNetTcp)
#include "tst_nettcp.moc"
