#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "linkfixture.h"
#include "loopback.h"
#include "netpeer.h"

#include <QtTest>

#include <cstring>
#include <memory>

// The network worker behind the real TDevLink, against a scripted controller
// for what the emulator cannot be made to do: a challenge answer answered with
// data, and replies held back and released on cue.
class TstNetWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerWithDataRetriesLogin();
    void lateRepliesAnswerNoLaterRequest();

private:
    void start();
    bool postRequest(quint16 code, quint16 id, quint8 op, quint8 ch);

    std::unique_ptr<NetPeer> peer;
    std::unique_ptr<LinkFixture> fx;
};

void TstNetWorker::init()
{
    peer.reset(new NetPeer);
    fx.reset(new LinkFixture);
}

void TstNetWorker::cleanup()
{
    fx.reset();
    peer.reset();
    QCoreApplication::sendPostedEvents();
}

void TstNetWorker::start()
{
    const TLinkConfig c = loopbackConfig(peer->port());
    fx->link.setConfig(&c);
}

bool TstNetWorker::postRequest(quint16 code, quint16 id, quint8 op, quint8 ch)
{
    TPkt pkt {};
    pktSetHeader(&pkt, id, op, ch, 0, 0);
    return fx->link.postRequest(code, &pkt);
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
    QVERIFY(fx->waitConnected());
    QCOMPARE(fx->countLog(QStringLiteral("Ошибка команды. Повтор запроса.")), 1);
    const QList<NetPeer::Request> creds = peer->seen(16, 0);
    QCOMPARE(creds.size(), 2);
    const qint64 gap = creds[1].atMs - peer->seen(16, 1)[0].atMs;
    QVERIFY2(gap >= 450 && gap < 2000, qPrintable(QString::number(gap)));
}

void TstNetWorker::lateRepliesAnswerNoLaterRequest()
{
    start();
    QVERIFY(fx->waitConnected());
    TFifoByteArray *ch3 = fx->link.fifo(chanCode(ChanNetCh, 3));
    TFifoByteArray *ch4 = fx->link.fifo(chanCode(ChanNetCh, 4));
    TFifoByteArray *general = fx->link.fifo(ChanGeneral);
    TFifoByteArray *net = fx->link.fifo(ChanNet);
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
    QVERIFY(postRequest(chanCode(ChanNetCh, 3), 0x30, 1, 3));
    QVERIFY(fx->waitLog(timedOut, 7000));
    // The keep-alive that follows the silence is answered first, so that the
    // late reply is still waiting when the next request goes out.
    QTRY_COMPARE(peer->seen(17, 0).size(), 1);
    QTest::qWait(100);
    peer->reply(held.takeFirst(), "LATE");
    QTest::qWait(200);
    peer->hook = [&, inner = peer->hook](const NetPeer::Request &r) {
        return r.id == 0x30 ? (peer->reply(r, "four"), true) : inner(r);
    };
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QTRY_COMPARE(ch4->usedBytes(), 12);
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
    QCOMPARE(ch3->usedBytes(), 0);

    // A reply to another request that comes while this one waits.
    fx->log.clear();
    QVERIFY(postRequest(ChanGeneral, 0x31, 1, 0));
    QVERIFY(fx->waitLog(timedOut, 7000));
    QVERIFY(postRequest(ChanNet, 0x32, 1, 0));
    QTRY_COMPARE(net->usedBytes(), 12);
    QVERIFY(net->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("mine"));
    QCOMPARE(general->usedBytes(), 0);
    QVERIFY(fx->waitLog(QString::fromUtf8(PktMismatchText)));
    QVERIFY(fx->link.isConnected());
}

QTEST_GUILESS_MAIN(TstNetWorker)
#include "tst_networker.moc"
