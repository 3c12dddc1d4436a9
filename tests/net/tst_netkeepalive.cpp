#include "linkfixture.h"
#include "loopback.h"
#include "temumodel.h"
#include "temunet.h"

#include <QtTest>

// The keep-alive budget against the emulated controller. Each unanswered
// keep-alive costs its full time-out, so this case runs about a minute on its
// own, beside the others.
class TstNetKeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void budget();
};

void TstNetKeepAlive::budget()
{
    TEmuModel model;
    TEmuNet net(model);
    QVERIFY(net.start());
    LinkFixture fx;
    const TLinkConfig c = loopbackConfig(net.port());
    fx.link.setConfig(&c);
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.sync());
    const int signalsAtStart = fx.connectSignals;

    // Four keep-alives unanswered, 500 ms apart after their time-outs, then one
    // answered: the link stays connected all along.
    model.setFault(TEmuFault::NoReply, 4, 17, 0);
    QVERIFY(QTest::qWaitFor([&] { return model.count(17, 0) == 5; }, 5000 + 4 * 5600 + 1000));
    QVERIFY(fx.link.isConnected());
    QCOMPARE(fx.connectSignals, signalsAtStart);
    QCOMPARE(model.faultHits(TEmuFault::NoReply), 4);

    // With the budget full again, it takes five failures in a row to lose the
    // link; no sixth keep-alive follows, and the session stays up.
    model.setFault(TEmuFault::NoReply, 0, 17, 0);
    QVERIFY(fx.waitConnected(false, 5000 + 5 * 5600 + 1000));
    QCOMPARE(model.count(17, 0), 10);
    QVERIFY(fx.waitLog(QStringLiteral("Отключено соединение с контроллером R-740")));
    QTest::qWait(1500);
    QCOMPARE(model.count(17, 0), 10);
    QCOMPARE(net.connections(), 1);
    QCOMPARE(model.count(16, 0), 1);
}

QTEST_GUILESS_MAIN(TstNetKeepAlive)
#include "tst_netkeepalive.moc"
