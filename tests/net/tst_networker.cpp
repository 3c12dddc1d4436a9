#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "link/tthreaddevremote.h"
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
    void lateReplyOfTheSameIdAndOpIsPassedOver();
    void replyThatNeverCameCostsOnlyTheNextSeconds();
    void newSessionForgetsAbandonedRequests();

private:
    void start();
    // Connects, then posts the statistics request of IP channel 3 (Id 0x30)
    // and returns once it has timed out. Requests Id 0x30 are answered here:
    // channel 3's are held, the others get "four", after channel 3's held
    // reply when releaseWithNext. Starts the abandoned clock.
    void abandonChannel3(bool releaseWithNext);
    bool postRequest(quint16 code, quint16 id, quint8 op, quint8 ch);

    std::unique_ptr<NetPeer> peer;
    std::unique_ptr<LinkFixture> fx;
    QList<NetPeer::Request> withheld; // channel 3's requests
    QElapsedTimer abandoned; // since channel 3's request gave up
};

void TstNetWorker::init()
{
    withheld.clear();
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
    QVERIFY(fx->waitLog(timedOut, 15000));
    // The keep-alive that follows the silence is answered first, so that the
    // late reply is still waiting when the next request goes out.
    QTRY_COMPARE_WITH_TIMEOUT(peer->seen(17, 0).size(), 1, 15000);
    QTest::qWait(100);
    peer->reply(held.takeFirst(), "LATE");
    QTest::qWait(200);
    peer->hook = [&, inner = peer->hook](const NetPeer::Request &r) {
        return r.id == 0x30 ? (peer->reply(r, "four"), true) : inner(r);
    };
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QTRY_COMPARE_WITH_TIMEOUT(ch4->usedBytes(), 12, 15000);
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
    QCOMPARE(ch3->usedBytes(), 0);

    // A reply to another request that comes while this one waits.
    fx->log.clear();
    QVERIFY(postRequest(ChanGeneral, 0x31, 1, 0));
    QVERIFY(fx->waitLog(timedOut, 15000));
    QVERIFY(postRequest(ChanNet, 0x32, 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(net->usedBytes(), 12, 15000);
    QVERIFY(net->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("mine"));
    QCOMPARE(general->usedBytes(), 0);
    // Known as an abandoned request's reply, it is not taken for another device's.
    QVERIFY(fx->sync());
    const QString mismatch = QString::fromUtf8(PktMismatchText);
    QVERIFY2(!fx->hasLog(mismatch), qPrintable(fx->log.join('\n')));

    // A reply that answers nothing asked for still is.
    peer->hook = [&](const NetPeer::Request &r) {
        if (r.id != 0x33)
            return false;
        peer->replyAs(0x34, r.op, r.ch, "none");
        peer->reply(r, "mine");
        return true;
    };
    QVERIFY(postRequest(ChanNet, 0x33, 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(net->usedBytes(), 12, 15000);
    QVERIFY(fx->waitLog(mismatch));
    QVERIFY(fx->link.isConnected());
}

void TstNetWorker::abandonChannel3(bool releaseWithNext)
{
    start();
    QVERIFY(fx->waitConnected());
    peer->hook = [this, releaseWithNext](const NetPeer::Request &r) {
        if (r.id != 0x30)
            return false;
        if (r.ch == 3) {
            withheld << r;
            return true;
        }
        if (releaseWithNext && !withheld.isEmpty())
            peer->reply(withheld.takeFirst(), "three"); // just before this one's own
        peer->reply(r, "four");
        return true;
    };
    QVERIFY(postRequest(chanCode(ChanNetCh, 3), 0x30, 1, 3));
    QVERIFY(fx->waitLog(QStringLiteral("Ошибка передачи команды, ошибка=-1"), 15000));
    abandoned.start();
}

void TstNetWorker::lateReplyOfTheSameIdAndOpIsPassedOver()
{
    abandonChannel3(true);
    if (QTest::currentTestFailed())
        return;
    TFifoByteArray *ch3 = fx->link.fifo(chanCode(ChanNetCh, 3));
    TFifoByteArray *ch4 = fx->link.fifo(chanCode(ChanNetCh, 4));

    // Channel 3's reply comes after channel 4's request went out, with the
    // same Id and Op: it must not pass for channel 4's.
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QTRY_VERIFY_WITH_TIMEOUT(ch4->usedBytes() > 0, 15000);
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
    QVERIFY(fx->sync());
    QCOMPARE(ch4->usedBytes(), 0);
    QCOMPARE(ch3->usedBytes(), 0);
    QVERIFY(withheld.isEmpty());
    QVERIFY(fx->link.isConnected());
}

void TstNetWorker::replyThatNeverCameCostsOnlyTheNextSeconds()
{
    abandonChannel3(false);
    if (QTest::currentTestFailed())
        return;
    TFifoByteArray *ch4 = fx->link.fifo(chanCode(ChanNetCh, 4));

    // Polled as a statistics window does, one request after the other: the
    // replies get through again once the abandoned one can no longer come,
    // even though every request in between gave up as well.
    while (ch4->usedBytes() == 0 && abandoned.elapsed() < 16000) {
        QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
        QVERIFY(fx->sync());
    }
    QVERIFY2(ch4->usedBytes() > 0 && abandoned.elapsed() < 12500,
             qPrintable(QString::number(abandoned.elapsed())));
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
}

void TstNetWorker::newSessionForgetsAbandonedRequests()
{
    abandonChannel3(false);
    if (QTest::currentTestFailed())
        return;
    TFifoByteArray *ch4 = fx->link.fifo(chanCode(ChanNetCh, 4));

    // No reply of the old session can come on the new one.
    peer->conn->abort();
    // Generous bounds: they end as soon as the link has got there.
    QVERIFY(fx->waitLog(QStringLiteral("Отключено соединение с контроллером R-740"), 10000));
    QVERIFY(fx->waitConnected(true, 12000));
    // The reply must come at once, not when the abandoned request's time is
    // up. On a loaded machine the reconnect itself may take most of that time;
    // then the case proves nothing and says so instead of failing.
    const qint64 postedAt = abandoned.elapsed();
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QTRY_VERIFY_WITH_TIMEOUT(ch4->usedBytes() > 0, 3000);
    if (postedAt + 3000 > NetLateReplyMs)
        qWarning("reconnected only %lld ms after the abandoned request", postedAt);
}

QTEST_GUILESS_MAIN(TstNetWorker)
#include "tst_networker.moc"
