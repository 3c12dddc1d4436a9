#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tpkt.h"
#include "link/tstsrec.h"
#include "netpeer.h"

#include <QtTest>

#include <cstring>
#include <memory>

// The network worker behind the real TDevLink, against a scripted controller
// that misbehaves on cue.
class TstNetWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginBlockAndConnectAfterRtcp();
    void challengeAnswer_data();
    void challengeAnswer();
    void refusedLoginIsNotRetried();
    void answerWithDataRetriesLogin();
    void unansweredChallengeRestartsWithCredentials();
    void shortRtpParamsRetryOnTheSameChannel();
    void wrongVersionsStayDisconnected();
    void lateRepliesAnswerNoLaterRequest();
    void requestLongerThanAFrameIsRefused();
    void dspBootRefused();
    void hostNameIsCut();
    void stopEndsWhileAnExchangeWaits();

private:
    void start(const TLinkConfig *cfg = nullptr);
    bool waitConnected(int ms = 5000);
    // Every log line so far (drained from the link as they come).
    const QStringList &log();
    bool waitLog(const QString &line, int ms = 7000);
    static TPkt request(quint16 id, quint8 op, quint8 ch, const QByteArray &data = QByteArray());

    std::unique_ptr<NetPeer> peer;
    std::unique_ptr<TDevLink> link;
    TLinkConfig config;
    QStringList lines;
};

void TstNetWorker::init()
{
    peer.reset(new NetPeer);
    link.reset(new TDevLink(nullptr, 1));
    lines.clear();
    config.setDefaults();
    config.kind = LinkNet;
    config.method = 0;
    config.localAddr = 0x7F000001u;
    config.devAddr = 0x7F000001u;
    config.tcpPort = peer->port();
}

void TstNetWorker::cleanup()
{
    link.reset();
    peer.reset();
    QCoreApplication::sendPostedEvents();
}

void TstNetWorker::start(const TLinkConfig *cfg)
{
    link->setConfig(cfg ? cfg : &config);
}

bool TstNetWorker::waitConnected(int ms)
{
    return QTest::qWaitFor([&] { return link->isConnected(); }, ms);
}

const QStringList &TstNetWorker::log()
{
    QString text;
    while (link->readMessage(text))
        lines << text;
    return lines;
}

bool TstNetWorker::waitLog(const QString &line, int ms)
{
    return QTest::qWaitFor([&] { return log().contains(line); }, ms);
}

TPkt TstNetWorker::request(quint16 id, quint8 op, quint8 ch, const QByteArray &data)
{
    TPkt pkt {};
    pktSetHeader(&pkt, id, op, ch, quint16(data.size()), 0);
    std::memcpy(pkt.Data, data.constData(), size_t(data.size()));
    return pkt;
}

void TstNetWorker::loginBlockAndConnectAfterRtcp()
{
    peer->rtcpAfterParams = false;
    start();
    QTRY_COMPARE(peer->seen(15, 1).size(), 1);

    // The credentials: the record's two fields as they are, enciphered as one block.
    const QList<NetPeer::Request> creds = peer->seen(16, 0);
    QCOMPARE(creds.size(), 1);
    QCOMPARE(creds[0].wds, quint16(64));
    QCOMPARE(NetPeer::decipher(creds[0].data),
             QByteArray(config.user, 32) + QByteArray(config.password, 32));
    QVERIFY(!creds[0].data.contains(QByteArray(config.user, 5)));
    QCOMPARE(peer->seen(16, 1)[0].data, NetPeer::encipher(peer->challenge));
    const NetPeer::Request params = peer->seen(15, 1)[0];
    QCOMPARE(params.data.size(), 8);
    QCOMPARE(quint8(params.data[6]), quint8(101));
    QVERIFY(peer->programSsrc != 0);

    // Logged in, but not connected before the controller's first RTCP report.
    QTest::qWait(300);
    QVERIFY(!link->isConnected());
    peer->sendRtcp();
    QVERIFY(waitConnected());
    QVERIFY(waitLog(QStringLiteral("Установлено соединение с контроллером R-740")));
    QVERIFY(log().contains(
        QStringLiteral("RTP->Устанавливается соединение с контроллером 127.0.0.1[%1]")
            .arg(peer->udpPort())));
    QCOMPARE(
        log().filter(QStringLiteral("TCP->Открыто соединение c контроллером 127.0.0.1[")).size(),
        1);
    QCOMPARE(log().filter(QStringLiteral("RTP->Открыто соединение c контроллером")).size(), 1);
}

void TstNetWorker::challengeAnswer_data()
{
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<int>("rds");
    QTest::addColumn<QByteArray>("answered"); // before enciphering
    const QByteArray sixteen = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
    QTest::newRow("16 bytes") << sixteen << 16 << sixteen;
    QTest::newRow("12 bytes padded to 16")
        << sixteen.left(12) << 12 << sixteen.left(12) + QByteArray(4, 0);
    QTest::newRow("RdS 8 of 16 brought") << sixteen << 8 << sixteen.left(8);
}

void TstNetWorker::challengeAnswer()
{
    QFETCH(QByteArray, challenge);
    QFETCH(int, rds);
    QFETCH(QByteArray, answered);
    peer->challenge = challenge;
    peer->challengeRds = rds;
    start();
    QVERIFY(waitConnected());
    const NetPeer::Request answer = peer->seen(16, 1).value(0);
    QCOMPARE(int(answer.wds), answered.size());
    QCOMPARE(answer.data, NetPeer::encipher(answered));
}

void TstNetWorker::refusedLoginIsNotRetried()
{
    peer->refuseLogin = true;
    start();
    QVERIFY(waitLog(QStringLiteral("Доступ пользователя к контроллеру запрещен")));
    // The keep-alive goes on 5 s after the last frame; the login does not.
    QTRY_VERIFY_WITH_TIMEOUT(!peer->seen(17, 0).isEmpty(), 7000);
    QCOMPARE(peer->seen(16, 0).size(), 1);
    QCOMPARE(log().count(QStringLiteral("Доступ пользователя к контроллеру запрещен")), 1);
    QVERIFY(!link->isConnected());
    QVERIFY(peer->sessionOpen());
}

void TstNetWorker::answerWithDataRetriesLogin()
{
    peer->hook = [this](const NetPeer::Request &r) {
        if (r.id == 16 && r.op == 1 && peer->seen(16, 1).size() == 1) {
            peer->reply(r, "??");
            return true;
        }
        return false;
    };
    start();
    QVERIFY(waitConnected());
    QCOMPARE(log().count(QStringLiteral("Ошибка команды. Повтор запроса.")), 1);
    const QList<NetPeer::Request> creds = peer->seen(16, 0);
    QCOMPARE(creds.size(), 2);
    const qint64 gap = creds[1].atMs - peer->seen(16, 1)[0].atMs;
    QVERIFY2(gap >= 450 && gap < 2000, qPrintable(QString::number(gap)));
}

void TstNetWorker::unansweredChallengeRestartsWithCredentials()
{
    peer->hook = [this](const NetPeer::Request &r) {
        return r.id == 16 && r.op == 1 && peer->seen(16, 1).size() == 1; // silence
    };
    start();
    QVERIFY(waitConnected(9000));
    QCOMPARE(
        log().count(QStringLiteral("Превышено время ожидания ответа контроллера. Повтор запроса.")),
        1);
    const QList<NetPeer::Request> creds = peer->seen(16, 0);
    QCOMPARE(creds.size(), 2);
    // Enciphered afresh from the record: the same block again.
    QCOMPARE(creds[1].data, creds[0].data);
    const qint64 gap = creds[1].atMs - peer->seen(16, 1)[0].atMs;
    QVERIFY2(gap >= 5000 && gap < 7000, qPrintable(QString::number(gap)));
}

void TstNetWorker::shortRtpParamsRetryOnTheSameChannel()
{
    // The first answer to the RTP parameters is a bare header that claims 8
    // bytes: no record to start the channel with.
    peer->hook = [this](const NetPeer::Request &r) {
        if (r.id == 15 && r.op == 1 && peer->seen(15, 1).size() == 1) {
            peer->reply(r, QByteArray(), 8);
            return true;
        }
        return false;
    };
    start();
    QVERIFY(waitConnected());
    const QList<NetPeer::Request> params = peer->seen(15, 1);
    QCOMPARE(params.size(), 2);
    QCOMPARE(peer->seen(16, 0).size(), 2);
    // The retry found channel 5 and kept it: same SSRC, same port.
    QCOMPARE(params[1].data, params[0].data);
    QCOMPARE(log().filter(QStringLiteral("RTP->Устанавливается")).size(), 1);

    // Its FIFOs still reach the worker, once: samples of input 2 pass while
    // bit 2 of the monitor mask is set; a lone byte is dropped.
    TFifoByteArray *mon2 = link->fifo(chanCode(ChanMonitor, 2));
    TFifoByteArray *mon3 = link->fifo(chanCode(ChanMonitor, 3));
    peer->sendRtp(QByteArray::fromHex("02102030"));
    QTest::qWait(100);
    QCOMPARE(mon2->usedBytes(), 0); // bit 2 still clear
    const TPkt on = request(10, 0, 2, QByteArray(1, 1));
    QVERIFY(link->postPacket(&on));
    QTRY_COMPARE(peer->seen(10, 0).size(), 1);
    QTest::qWait(50);
    peer->sendRtp(QByteArray::fromHex("02"));
    peer->sendRtp(QByteArray::fromHex("03aabb"));
    peer->sendRtp(QByteArray::fromHex("02102030"));
    QTRY_COMPARE(mon2->usedBytes(), 3);
    QByteArray chunk;
    QVERIFY(mon2->get(chunk));
    QCOMPARE(chunk, QByteArray::fromHex("102030"));
    QTest::qWait(50);
    QVERIFY(!mon2->get(chunk));
    QCOMPARE(mon3->usedBytes(), 0);
}

void TstNetWorker::wrongVersionsStayDisconnected()
{
    peer->dspIdent = QByteArray::fromHex("0352") + QByteArray(10, 0); // DSP 3.5.2
    start();
    QVERIFY(waitLog(QStringLiteral("Ошибка, версия ПО DSP не поддерживается")));
    QTest::qWait(200);
    QVERIFY(!link->isConnected());
    QVERIFY(peer->sessionOpen());
    QVERIFY(log().filter(QStringLiteral("Закрыто")).isEmpty());
    QCOMPARE(peer->seen(16, 0).size(), 1);
}

void TstNetWorker::lateRepliesAnswerNoLaterRequest()
{
    start();
    QVERIFY(waitConnected());
    TFifoByteArray *ch3 = link->fifo(chanCode(ChanNetCh, 3));
    TFifoByteArray *ch4 = link->fifo(chanCode(ChanNetCh, 4));
    TFifoByteArray *general = link->fifo(ChanGeneral);
    TFifoByteArray *net = link->fifo(ChanNet);
    const QString timedOut = QStringLiteral("Ошибка передачи команды, ошибка=-1");

    // A reply that comes after its request gave up, before the next is sent.
    QList<NetPeer::Request> held;
    peer->hook = [&](const NetPeer::Request &r) {
        if (r.id == 0x30 || r.id == 0x31) {
            held << r;
            return true;
        }
        if (r.id == 0x32 && !held.isEmpty()) {
            peer->reply(held.takeFirst(), "LATE"); // just before this one's own reply
            peer->reply(r, "mine");
            return true;
        }
        return false;
    };
    const TPkt stat3 = request(0x30, 1, 3);
    QVERIFY(link->postRequest(chanCode(ChanNetCh, 3), &stat3));
    QVERIFY(waitLog(timedOut));
    // The keep-alive that follows the silence is answered first, so that the
    // late reply is still waiting when the next request goes out.
    QTRY_COMPARE(peer->seen(17, 0).size(), 1);
    QTest::qWait(100);
    peer->reply(held.takeFirst(), "LATE");
    QTest::qWait(200);
    const TPkt stat4 = request(0x30, 1, 4);
    peer->hook = [&, inner = peer->hook](const NetPeer::Request &r) {
        return r.id == 0x30 ? (peer->reply(r, "four"), true) : inner(r);
    };
    QVERIFY(link->postRequest(chanCode(ChanNetCh, 4), &stat4));
    QTRY_COMPARE(ch4->usedBytes(), 12);
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
    QCOMPARE(ch3->usedBytes(), 0);

    // A reply to another request that comes while this one waits.
    lines.clear();
    const TPkt lost = request(0x31, 1, 0);
    QVERIFY(link->postRequest(ChanGeneral, &lost));
    QVERIFY(waitLog(timedOut));
    const TPkt next = request(0x32, 1, 0);
    QVERIFY(link->postRequest(ChanNet, &next));
    QTRY_COMPARE(net->usedBytes(), 12);
    QVERIFY(net->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("mine"));
    QCOMPARE(general->usedBytes(), 0);
    QVERIFY(log().contains(QString::fromUtf8(PktMismatchText)));
    QVERIFY(link->isConnected());
}

void TstNetWorker::requestLongerThanAFrameIsRefused()
{
    start();
    QVERIFY(waitConnected());
    TFifoByteArray *general = link->fifo(ChanGeneral);
    const TPkt tooLong = request(0x40, 1, 0, QByteArray(513, 'x'));
    QVERIFY(link->postRequest(ChanGeneral, &tooLong));
    QVERIFY(QTest::qWaitFor([&] { return !log().filter(QStringLiteral("520")).isEmpty(); }, 2000));
    const TPkt longest = request(0x41, 1, 0, QByteArray(512, 'y'));
    QVERIFY(link->postRequest(ChanGeneral, &longest));
    QTRY_COMPARE(general->usedBytes(), 9);
    QVERIFY(peer->seen(0x40, 1).isEmpty());
    QCOMPARE(peer->seen(0x41, 1).value(0).data, QByteArray(512, 'y'));
}

void TstNetWorker::dspBootRefused()
{
    start();
    QVERIFY(waitConnected());
    TFifoByteArray *boot = link->fifo(CmdDspBoot);
    boot->put(QByteArray("stale"));
    QVERIFY(link->postCmd(CmdDspBoot, "firmware", 8));
    QTRY_COMPARE(boot->usedBytes(), int(sizeof(TStsRec)));
    TStsRec rec;
    quint32 length = sizeof rec;
    QVERIFY(boot->getData(&rec, length));
    QCOMPARE(rec.code, qint32(StsError));
    const int sent = peer->log.size();
    QTest::qWait(50);
    QCOMPARE(peer->log.size(), sent); // nothing went to the controller
}

void TstNetWorker::hostNameIsCut()
{
    config.method = 1;
    std::memset(config.devName, 0, sizeof config.devName);
    std::memcpy(config.devName, "abcdefghijklmnopqrst", 20);
    start();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return log().contains(
                QStringLiteral(
                    "TCP->Устанавливается соединение с контроллером abcdefghijklmnop[%1]")
                    .arg(peer->port()));
        },
        3000));
}

void TstNetWorker::stopEndsWhileAnExchangeWaits()
{
    peer->hook = [](const NetPeer::Request &r) { return r.id == 0x50; }; // never answered
    start();
    QVERIFY(waitConnected());
    const TPkt silent = request(0x50, 1, 0);
    QVERIFY(link->postRequest(ChanGeneral, &silent));
    QTRY_COMPARE(peer->seen(0x50, 1).size(), 1);
    QElapsedTimer t;
    t.start();
    TLinkConfig none = config;
    none.kind = LinkNone;
    link->setConfig(&none);
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!link->isConnected());
}

QTEST_GUILESS_MAIN(TstNetWorker)
#include "tst_networker.moc"
