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
// data, and replies held back and released on cue. Like the controller, the
// script answers in the order it was asked: a reply held back goes out before
// any later one.
class TstNetWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerWithDataRetriesLogin();
    void lateRepliesAnswerNoLaterRequest();
    void lateReplyOfTheSameIdAndOpIsPassedOver();
    void replyThatNeverCameCostsNothingLater();
    void newSessionForgetsAbandonedRequests();

private:
    void start();
    // Connects, then posts the statistics request of IP channel 3 (Id 0x30)
    // and returns once it has timed out. Channel 3's requests are held; when
    // releaseWithNext, what is held is answered "three" before the reply of
    // the next request, else never. Other requests Id 0x30 get "four".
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

    // Requests 0x30 and 0x31 are held until the next request, whose reply
    // follows theirs; 0x30 of channel 4 gets "four", 0x32 "mine".
    QList<NetPeer::Request> held;
    peer->hook = [&](const NetPeer::Request &r) {
        if (r.id == 0x30 && r.ch == 3) {
            held << r;
            return true;
        }
        if (r.id == 0x31) {
            held << r;
            return true;
        }
        while (!held.isEmpty())
            peer->reply(held.takeFirst(), "LATE");
        if (r.id != 0x30 && r.id != 0x32)
            return false;
        peer->reply(r, r.id == 0x30 ? "four" : "mine");
        return true;
    };

    // A reply that comes after its request gave up, before the next is sent.
    QVERIFY(postRequest(chanCode(ChanNetCh, 3), 0x30, 1, 3));
    QVERIFY(fx->waitLog(timedOut, 15000));
    if (!held.isEmpty()) // not yet released by a keep-alive
        peer->reply(held.takeFirst(), "LATE");
    QTest::qWait(200);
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
        if (r.id == 0x30 && r.ch == 3) {
            withheld << r;
            return true;
        }
        while (releaseWithNext && !withheld.isEmpty())
            peer->reply(withheld.takeFirst(), "three"); // just before this one's own
        if (r.id != 0x30)
            return false;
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

void TstNetWorker::replyThatNeverCameCostsNothingLater()
{
    abandonChannel3(false);
    if (QTest::currentTestFailed())
        return;
    TFifoByteArray *ch4 = fx->link.fifo(chanCode(ChanNetCh, 4));

    // Channel 3's request is never answered. The next one of its Id and Op
    // goes out once the reply of a request sent after channel 3's has shown
    // that channel 3's can no longer come, and gets its own reply at once.
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QVERIFY(fx->sync());
    QVERIFY2(ch4->usedBytes() > 0, qPrintable(fx->log.join('\n')));
    QByteArray chunk;
    QVERIFY(ch4->get(chunk));
    QCOMPARE(chunk.mid(8), QByteArray("four"));
    QVERIFY(abandoned.elapsed() < 4000);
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
    // The request goes out at once, with no request before it to put the new
    // session in step, and gets its reply.
    const int keepAlives = peer->seen(17, 0).size();
    QVERIFY(postRequest(chanCode(ChanNetCh, 4), 0x30, 1, 4));
    QTRY_VERIFY_WITH_TIMEOUT(ch4->usedBytes() > 0, 3000);
    QCOMPARE(peer->seen(17, 0).size(), keepAlives);
}

QTEST_GUILESS_MAIN(TstNetWorker)
#include "tst_networker.moc"
