#include "link/tpkt.h"
#include "link/tthreaddevremote.h"
#include "linkfixture.h"
#include "loopback.h"
#include "stsfixture.h"
#include "temumodel.h"
#include "temunet.h"

#include <QtTest>

#include <cstring>
#include <memory>

// The whole network link, from TDevLink to the emulated controller's
// loopback front and back.
class TstNetLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginConnectsAfterRtcp();
    void challengeAnswer_data();
    void challengeAnswer();
    void refusedLoginIsNotRetried();
    void unansweredChallengeRestartsWithCredentials();
    void shortRtpParamsKeepChannel5AndItsSamples();
    void wrongVersionsKeepTheSession();
    void droppedSessionReconnects();
    void linkTriesAgainWhileTheControllerIsAway();
    void requestLongerThanAFrameIsRefused();
    void configurationReadAndWrite();
    void mcuFirmware();
    void sessionClosedDuringMcuUpload();
    void resetOverTheNetwork();
    void dspBootRefused();
    void hostNameIsCut();
    void stopEndsWhileAnExchangeWaits();

private:
    void start();
    bool post(quint16 code, quint16 id, quint8 op, quint8 ch, const QByteArray &data);
    QList<TEmuRequest> seen(quint16 id, quint8 op) const;

    TEmuModel model;
    std::unique_ptr<TEmuNet> net;
    std::unique_ptr<LinkFixture> fx;
};

void TstNetLink::init()
{
    model.reset();
    net.reset(new TEmuNet(model));
    QVERIFY(net->start());
    fx.reset(new LinkFixture);
}

void TstNetLink::cleanup()
{
    fx.reset();
    net.reset();
    QCoreApplication::sendPostedEvents();
    // Nothing was sent before the login or out of the protocol.
    QCOMPARE(model.violations(), QStringList());
}

void TstNetLink::start()
{
    const TLinkConfig c = loopbackConfig(net->port());
    fx->link.setConfig(&c);
}

bool TstNetLink::post(quint16 code, quint16 id, quint8 op, quint8 ch, const QByteArray &data)
{
    TPkt pkt {};
    pktSetHeader(&pkt, id, op, ch, quint16(data.size()), 0);
    std::memcpy(pkt.Data, data.constData(), size_t(qMin(data.size(), int(PktMaxData))));
    return code == CmdPacket ? fx->link.postPacket(&pkt) : fx->link.postRequest(code, &pkt);
}

QList<TEmuRequest> TstNetLink::seen(quint16 id, quint8 op) const
{
    QList<TEmuRequest> out;
    for (const TEmuRequest &r : model.requests())
        if (r.id == id && r.op == op)
            out << r;
    return out;
}

void TstNetLink::loginConnectsAfterRtcp()
{
    net->setRtcp(false);
    start();
    QTRY_COMPARE_WITH_TIMEOUT(model.count(15, 1), 1, 15000); // logged in, RTP parameters exchanged
    QCOMPARE(quint8(seen(15, 1)[0].data.at(6)), quint8(101));
    QTest::qWait(400);
    QVERIFY(!fx->link.isConnected());
    net->setRtcp(true);
    QVERIFY(fx->waitConnected());
    QVERIFY(fx->waitLog(QStringLiteral("Установлено соединение с контроллером R-740")));
    QCOMPARE(model.count(16, 0), 1);
    QCOMPARE(model.counter(QStringLiteral("login.accepted")), 1);
    QVERIFY(fx->hasLog(QStringLiteral("TCP->Открыто соединение c контроллером 127.0.0.1[")));
    QVERIFY(
        fx->hasLog(QStringLiteral("RTP->Устанавливается соединение с контроллером 127.0.0.1[%1]")
                       .arg(net->udpPort())));
    QVERIFY(fx->hasLog(QStringLiteral("RTP->Открыто соединение c контроллером 127.0.0.1[")));
    // The controller checks the program's sender reports, once a second.
    QTRY_VERIFY_WITH_TIMEOUT(net->senderReports() >= 1, 8000);
    QCOMPARE(net->badReports(), 0);
    QCOMPARE(net->foreignDatagrams(), 0);
}

void TstNetLink::challengeAnswer_data()
{
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<int>("rds");
    QTest::addColumn<int>("answered"); // bytes of the enciphered answer
    const QByteArray sixteen = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
    QTest::newRow("16 bytes") << sixteen << 16 << 16;
    QTest::newRow("12 bytes padded to 16") << sixteen.left(12) << 12 << 16;
    QTest::newRow("RdS 8 of 16 brought") << sixteen << 8 << 8;
}

void TstNetLink::challengeAnswer()
{
    QFETCH(QByteArray, challenge);
    QFETCH(int, rds);
    QFETCH(int, answered);
    model.setChallenge(challenge, rds);
    start();
    QVERIFY(fx->waitConnected());
    const QList<TEmuRequest> answers = seen(16, 1);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(int(answers[0].wds), answered);
    QCOMPARE(model.counter(QStringLiteral("login.accepted")), 1);
}

void TstNetLink::refusedLoginIsNotRetried()
{
    model.setFault(TEmuFault::RefuseLogin, 0);
    start();
    QVERIFY(fx->waitLog(QStringLiteral("Доступ пользователя к контроллеру запрещен")));
    // The keep-alive goes on 5 s after the last frame; the login does not.
    QTRY_VERIFY_WITH_TIMEOUT(model.count(17, 0) >= 1, 15000);
    QCOMPARE(model.count(16, 0), 1);
    QCOMPARE(model.count(15, 1), 0);
    QCOMPARE(fx->countLog(QStringLiteral("Доступ пользователя к контроллеру запрещен")), 1);
    QVERIFY(!fx->link.isConnected());
    QCOMPARE(net->connections(), 1);
}

void TstNetLink::unansweredChallengeRestartsWithCredentials()
{
    model.setFault(TEmuFault::NoReply, 1, 16, 1);
    start();
    QVERIFY(fx->waitConnected(true, 9000));
    QCOMPARE(fx->countLog(
                 QStringLiteral("Превышено время ожидания ответа контроллера. Повтор запроса.")),
             1);
    QCOMPARE(model.count(16, 0), 2);
    QCOMPARE(model.count(16, 1), 2);
}

void TstNetLink::shortRtpParamsKeepChannel5AndItsSamples()
{
    // The first answer to the RTP parameters is a bare header: no record to
    // start the channel with, so the login is tried again.
    model.setFault(TEmuFault::HeaderOnly, 1, 15, 1);
    start();
    QVERIFY(fx->waitConnected());
    const QList<TEmuRequest> params = seen(15, 1);
    QCOMPARE(params.size(), 2);
    QCOMPARE(model.count(16, 0), 2);
    // The retry found channel 5 and kept it: the same SSRC and port again.
    QCOMPARE(params[1].data, params[0].data);
    // The RTP thread's line may reach the log after the connected state.
    QTRY_COMPARE_WITH_TIMEOUT(fx->countLog(QStringLiteral("RTP->Устанавливается")), 1, 5000);

    // Its FIFOs still reach the worker: samples of input 2 go to their stream.
    TFifoByteArray *in2 = fx->link.fifo(chanCode(ChanMonitor, 2));
    TFifoByteArray *in0 = fx->link.fifo(chanCode(ChanMonitor, 0));
    QVERIFY(post(CmdPacket, 10, 0, 2, QByteArray(1, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(model.monitorMask() & 0x04, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(in2->usedBytes() > 0, 3000);
    QByteArray chunk;
    QVERIFY(in2->get(chunk));
    QVERIFY(!chunk.isEmpty());
    QCOMPARE(chunk.size() % 2, 0); // 16-bit samples, the input byte taken off
    QCOMPARE(in0->usedBytes(), 0);

    QVERIFY(post(CmdPacket, 10, 0, 2, QByteArray(1, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!(model.monitorMask() & 0x04), 15000);
    QTest::qWait(100);
    in2->clear();
    QTest::qWait(200);
    QCOMPARE(in2->usedBytes(), 0);
}

void TstNetLink::wrongVersionsKeepTheSession()
{
    model.setMcuVersion(3, 3, 0);
    start();
    QVERIFY(fx->waitLog(QStringLiteral("Ошибка, версия ПО MCU не поддерживается")));
    QTest::qWait(300);
    QVERIFY(!fx->link.isConnected());
    QCOMPARE(net->connections(), 1);
    QVERIFY(!fx->hasLog(QStringLiteral("Закрыто соединение")));
    QCOMPARE(model.count(16, 0), 1);
}

void TstNetLink::droppedSessionReconnects()
{
    start();
    QVERIFY(fx->waitConnected());
    net->dropConnections();
    QVERIFY(fx->waitConnected(false));
    QVERIFY(fx->waitLog(QStringLiteral("Отключено соединение с контроллером R-740")));
    // The link asks again by itself; the new session logs in from the start.
    QVERIFY(fx->waitConnected(true, 15000));
    QCOMPARE(net->connections(), 1); // the open ones
    QCOMPARE(model.count(16, 0), 2);
    QCOMPARE(model.count(15, 1), 2);
    QTRY_COMPARE_WITH_TIMEOUT(fx->countLog(QStringLiteral("Установлено соединение с контроллером R-740")), 2, 15000);
}

void TstNetLink::linkTriesAgainWhileTheControllerIsAway()
{
    const QString lost = QStringLiteral("Отключено соединение с контроллером R-740");
    const QString connecting = QStringLiteral("TCP->Устанавливается соединение");
    const QString error = QStringLiteral("TCP->Ошибка: ");
    const QString closed = QStringLiteral("TCP->Закрыто соединение c контроллером ");
    const QString opened = QStringLiteral("TCP->Открыто соединение c контроллером ");
    // The program starts while the controller is off: the first attempt is
    // refused, and the link keeps asking every 5 s until the controller is
    // there. The log shows that first attempt, then nothing until it connects.
    const quint16 port = net->port();
    net->stop();
    const TLinkConfig c = loopbackConfig(port);
    fx->link.setConfig(&c);
    QVERIFY(fx->waitLog(error, 1500));
    const QStringList firstAttempt = fx->log;
    QTest::qWait(NetReconnectMs + 700); // one more refused attempt
    QCOMPARE(fx->log, firstAttempt);
    QCOMPARE(fx->countLog(connecting), 1);
    QCOMPARE(fx->countLog(error), 1);
    QVERIFY(net->start(port));
    QVERIFY(fx->waitConnected(true, 9000));
    QCOMPARE(fx->countLog(lost), 0);
    QCOMPARE(fx->countLog(connecting), 1);
    QCOMPARE(fx->countLog(opened), 1);

    // A controller away for longer than the keep-alive budget lasts: one
    // disconnection, then connected again once it is back. The log has the
    // loss with the session's own addresses and the first refused attempt.
    net->stop();
    QVERIFY(fx->waitConnected(false));
    QTest::qWait(10000);
    QCOMPARE(fx->countLog(lost), 1);
    QCOMPARE(fx->countLog(closed), 1);
    QVERIFY(fx->hasLog(closed + QStringLiteral("127.0.0.1[")));
    QVERIFY(fx->hasLog(QStringLiteral("] <=> 127.0.0.1[%1]").arg(port)));
    QCOMPARE(fx->countLog(connecting), 2);
    QCOMPARE(fx->countLog(error), 3); // the loss and one refusal per outage
    QVERIFY(net->start(port));
    QVERIFY(fx->waitConnected(true, 9000));
    QCOMPARE(fx->countLog(lost), 1);
    QCOMPARE(model.count(16, 0), 2);
    QCOMPARE(fx->countLog(connecting), 2);
    QCOMPARE(fx->countLog(opened), 2);

    // Off once more, and the link switched to another kind right after the
    // loss (its next attempt may be under way): no session closes twice.
    net->stop();
    QVERIFY(fx->waitConnected(false));
    TLinkConfig none = c;
    none.kind = LinkNone;
    fx->link.setConfig(&none);
    QCoreApplication::processEvents();
    QCOMPARE(fx->countLog(closed), 2);
    QCOMPARE(fx->countLog(QStringLiteral("0.0.0.0[0]")), 0);
}

void TstNetLink::requestLongerThanAFrameIsRefused()
{
    start();
    QVERIFY(fx->waitConnected());
    TFifoByteArray *general = fx->link.fifo(ChanGeneral);
    QVERIFY(post(ChanGeneral, 0x40, 1, 0, QByteArray(513, 'x')));
    QVERIFY(fx->waitLog(QStringLiteral("520"), 2000));
    QVERIFY(post(ChanGeneral, 0x41, 1, 0, QByteArray(512, 'y')));
    QTRY_COMPARE_WITH_TIMEOUT(general->usedBytes(), PktHeaderSize, 15000);
    QCOMPARE(model.count(0x40, 1), 0);
    QCOMPARE(seen(0x41, 1).value(0).data, QByteArray(512, 'y'));
    QVERIFY(fx->link.isConnected());
}

void TstNetLink::configurationReadAndWrite()
{
    start();
    QVERIFY(fx->waitConnected());

    // Read: the same chunks and records as over USB.
    QList<TStsRec> recs = Sts::run(*fx, CmdReadConfig, nullptr);
    QCOMPARE(Sts::name(recs.value(0)), QStringLiteral("T7740"));
    QCOMPARE(Sts::name(recs.value(1)), QStringLiteral("S501"));
    QCOMPARE(Sts::name(recs.last()), QStringLiteral("D"));
    QByteArray image(7740, '\0');
    QVERIFY(fx->link.getImage(image.data()));
    QCOMPARE(image.mid(36, 7692), model.spiPeek(TEmuModel::ConfigArea, 7692));

    // Write a changed configuration back; the controller keeps it with a valid CRC.
    QByteArray changed = image;
    changed.replace(40, 7688, Sts::pattern(7688, 5));
    recs = Sts::run(*fx, CmdWriteConfig, &changed);
    QCOMPARE(Sts::name(recs.value(0)), QStringLiteral("T7692"));
    QCOMPARE(Sts::name(recs.last()), QStringLiteral("D"));
    QCOMPARE(model.configuration(), changed.mid(40, 7688));
    QVERIFY(model.configurationValid());
    QVERIFY(fx->link.isConnected());
}

void TstNetLink::mcuFirmware()
{
    start();
    QVERIFY(fx->waitConnected());
    const QByteArray firmware = Sts::pattern(1000, 7);
    const QList<TStsRec> recs = Sts::run(*fx, CmdMcuSoft, &firmware);
    QCOMPARE(Sts::name(recs.value(0)), QStringLiteral("T1000"));
    QCOMPARE(Sts::name(recs.last()), QStringLiteral("D"));
    QCOMPARE(model.mcuPeek(0x080A0000, 1000), firmware);
}

// The controller goes away at the first write of an upload: the exchange ends
// as the session closes, not at its time-out, and the log names the loss as
// the reason, after the step that met it.
void TstNetLink::sessionClosedDuringMcuUpload()
{
    start();
    QVERIFY(fx->waitConnected());
    model.setFault(TEmuFault::Unplug, 1, 5, 5);
    const QByteArray firmware = Sts::pattern(2000, 7);
    TFifoByteArray *fifo = fx->link.fifo(CmdMcuSoft);
    fifo->clear();
    QVERIFY(fx->link.postCmd(CmdMcuSoft, firmware.constData(), firmware.size()));
    QVERIFY(QTest::qWaitFor([this] { return model.faultHits(TEmuFault::Unplug) == 1; }, 15000));
    QElapsedTimer t;
    t.start();
    const QList<TStsRec> recs = Sts::collect(fifo);
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(Sts::name(recs.value(recs.size() - 1)), QStringLiteral("E"));
    const QString lost = QStringLiteral("Ошибка, потеряно соединение с контроллером, задача прервана");
    QVERIFY(fx->waitLog(lost));
    const int step = fx->log.indexOf(QStringLiteral("Ошибка выполнения командыMCU Flash Write data"));
    QVERIFY(step >= 0);
    QCOMPARE(fx->log.indexOf(lost), step + 1);
    QVERIFY(fx->waitConnected(false));
}

void TstNetLink::resetOverTheNetwork()
{
    start();
    QVERIFY(fx->waitConnected());
    QVERIFY(fx->link.postCmd(CmdReset, nullptr, 0));
    QTRY_COMPARE_WITH_TIMEOUT(model.count(15, 0), 1, 15000);
}

void TstNetLink::dspBootRefused()
{
    start();
    QVERIFY(fx->waitConnected());
    TFifoByteArray *boot = fx->link.fifo(CmdDspBoot);
    boot->put(QByteArray("stale"));
    const int before = model.requests().size();
    QVERIFY(fx->link.postCmd(CmdDspBoot, "firmware", 8));
    QTRY_COMPARE_WITH_TIMEOUT(boot->usedBytes(), int(sizeof(TStsRec)), 15000);
    TStsRec rec;
    quint32 length = sizeof rec;
    QVERIFY(boot->getData(&rec, length));
    QCOMPARE(rec.code, qint32(StsError));
    QVERIFY(fx->sync());
    QCOMPARE(model.requests().size(), before); // nothing went to the controller
}

void TstNetLink::hostNameIsCut()
{
    TLinkConfig c = loopbackConfig(net->port());
    c.method = 1;
    std::memset(c.devName, 0, sizeof c.devName);
    std::memcpy(c.devName, "abcdefghijklmnopqrst", 20);
    fx->link.setConfig(&c);
    QVERIFY(fx->waitLog(
        QStringLiteral("TCP->Устанавливается соединение с контроллером abcdefghijklmnop[%1]")
            .arg(net->port())));
}

void TstNetLink::stopEndsWhileAnExchangeWaits()
{
    model.setFault(TEmuFault::NoReply, 0, 0x50, 1);
    start();
    QVERIFY(fx->waitConnected());
    QVERIFY(post(ChanGeneral, 0x50, 1, 0, QByteArray()));
    QTRY_COMPARE_WITH_TIMEOUT(model.count(0x50, 1), 1, 15000);
    QElapsedTimer t;
    t.start();
    fx->link.disconnectDevice();
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!fx->link.isConnected());
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 0, 15000);
}

QTEST_GUILESS_MAIN(TstNetLink)
#include "tst_netlink.moc"
