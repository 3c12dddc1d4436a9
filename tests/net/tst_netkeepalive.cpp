#include "link/tthreaddevremote.h"
#include "linkfixture.h"
#include "loopback.h"
#include "stsfixture.h"
#include "temumodel.h"
#include "temunet.h"

#include "kit/tpagekind.h"
#include "monitor/report/general/wdevreportgeneral.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// The silence rule against the emulated controller: every exchange that
// hears nothing spends the keep-alive budget, idle (keep-alives) or busy (a
// statistics window polling); a spent budget closes the session, and the link
// connects and logs in again once the controller answers. The spans are
// shortened here; the rule is the same at the program's 5 s.
class TstNetKeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void budget();
    void longSilenceReconnects();
    void shortSilenceChangesNothing();
    void longerWaitOfACommandStays();

private:
    // Connects; with polling, a general statistics window runs.
    bool connectLink(bool polling);
    QPushButton *start() const;
    bool connectedAgain();
    bool answeredAfterFault() const;

    TNetTiming timing;
    // Silence from its last frame until the fifth keep-alive gave up.
    int span = 0;
    std::unique_ptr<TEmuModel> model;
    std::unique_ptr<TEmuNet> net;
    std::unique_ptr<LinkFixture> fx;
    std::unique_ptr<WDevReportGeneral> window;
};

namespace {
const QString Lost = QStringLiteral("Отключено соединение с контроллером R-740");
const QString Made = QStringLiteral("Установлено соединение с контроллером R-740");
const QString Closed = QStringLiteral("TCP->Закрыто соединение c контроллером");
} // namespace

void TstNetKeepAlive::initTestCase()
{
    timing.keepAliveMs = 1000;
    timing.replyMs = 1000;
    timing.retryMs = 200;
    timing.reconnectMs = 1000;
    span = timing.keepAliveMs + timing.budget * timing.replyMs
        + (timing.budget - 1) * timing.retryMs;
    TThreadDevRemote::setTiming(timing);
}

void TstNetKeepAlive::cleanupTestCase()
{
    TThreadDevRemote::setTiming(TNetTiming());
}

void TstNetKeepAlive::init()
{
    model = std::make_unique<TEmuModel>();
    net = std::make_unique<TEmuNet>(*model);
    QVERIFY(net->start());
    fx = std::make_unique<LinkFixture>();
}

void TstNetKeepAlive::cleanup()
{
    window.reset();
    fx.reset();
    net.reset();
    model.reset();
    QCoreApplication::sendPostedEvents();
}

// Every case idle and busy.
void TstNetKeepAlive::initTestCase_data()
{
    QTest::addColumn<bool>("polling");
    QTest::newRow("idle") << false;
    QTest::newRow("statistics window polling") << true;
}

bool TstNetKeepAlive::connectLink(bool polling)
{
    const TLinkConfig c = loopbackConfig(net->port());
    fx->link.setConfig(&c);
    if (!fx->waitConnected() || !fx->sync())
        return false;
    if (polling) {
        window = std::make_unique<WDevReportGeneral>(nullptr, makePageId(PageReportGeneral),
                                                     &fx->link, 1);
        start()->click();
        // Polling: two rounds have reached the controller.
        if (!QTest::qWaitFor([this] { return model->count(2, 1) >= 2; }, 5000))
            return false;
    }
    return true;
}

QPushButton *TstNetKeepAlive::start() const
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isCheckable())
            return b;
    return nullptr;
}

// Connected on a new session: logged in from the start, RTP set up again.
bool TstNetKeepAlive::connectedAgain()
{
    return fx->waitConnected(true, 10000)
        && QTest::qWaitFor([this] { return fx->countLog(Made) == 2; }, 2000)
        && model->counter(QStringLiteral("login.accepted")) == 2 && model->count(15, 1) == 2;
}

// The request after the last one the fault hit has been answered.
bool TstNetKeepAlive::answeredAfterFault() const
{
    const QList<TEmuRequest> log = model->requests();
    int last = log.size() - 1;
    while (last >= 0 && log.at(last).faults.isEmpty())
        --last;
    return last >= 0 && last + 1 < log.size() && log.at(last + 1).replyRds >= 0;
}

void TstNetKeepAlive::budget()
{
    QFETCH_GLOBAL(bool, polling);
    QVERIFY(connectLink(polling));
    const int signalsAtStart = fx->connectSignals;
    const int keepAlives = model->count(17, 0);

    // Four exchanges in a row unanswered, then one answered: the link stays
    // connected all along. Idle, these are keep-alives 200 ms apart after
    // their time-outs.
    model->setFault(TEmuFault::NoReply, 4);
    QVERIFY(QTest::qWaitFor([&] { return answeredAfterFault(); }, 3 * span));
    // Polled, the replies of the unanswered requests' Ids and Ops are passed
    // over for a while (they might be theirs, late); each such exchange heard
    // the controller, and spends nothing.
    if (polling)
        QTest::qWait(span);
    else
        QVERIFY(fx->sync());
    QVERIFY(fx->link.isConnected());
    QCOMPARE(fx->connectSignals, signalsAtStart);
    QCOMPARE(fx->countLog(Lost), 0);
    QCOMPARE(model->faultHits(TEmuFault::NoReply), 4);
    if (!polling) {
        QVERIFY(model->count(17, 0) - keepAlives >= 5);
        for (const TEmuRequest &r : model->requests())
            QVERIFY(r.faults.isEmpty() || r.id == 17);
    }

    // With the budget full again, it takes five in a row: the session is
    // closed, and the controller, answering again, gets a new one.
    model->setFault(TEmuFault::NoReply, 5);
    QVERIFY(fx->waitConnected(false, 3 * span));
    QCOMPARE(model->faultHits(TEmuFault::NoReply), 9);
    QVERIFY(fx->waitLog(Closed));
    if (polling) {
        QVERIFY(!start()->isEnabled());
        QVERIFY(!start()->isChecked());
    }
    QVERIFY(connectedAgain());
    QCOMPARE(fx->countLog(Lost), 1);
    QCOMPARE(fx->countLog(Closed), 1);
    QTRY_COMPARE_WITH_TIMEOUT(net->connections(), 1, 5000);
    if (polling)
        QTRY_VERIFY_WITH_TIMEOUT(start()->isEnabled(), 5000);
}

void TstNetKeepAlive::longSilenceReconnects()
{
    QFETCH_GLOBAL(bool, polling);
    QVERIFY(connectLink(polling));

    // Silent, though it reads what it is sent, for longer than the budget:
    // lost within the budget and a little, logged once; back within seconds
    // of answering again, with no one asking.
    const int silence = span + 3000;
    QElapsedTimer clock;
    model->setFaultFor(TEmuFault::NoReply, silence);
    clock.start();
    QVERIFY(fx->waitConnected(false, span + 3000));
    QVERIFY(fx->waitLog(Lost));
    QVERIFY(fx->waitLog(Closed));
    if (polling)
        QVERIFY(!start()->isEnabled());
    // The new session waits for its login while the silence lasts.
    QTest::qWait(int(qMax<qint64>(0, silence - clock.elapsed())));
    QVERIFY(!fx->link.isConnected());
    QCOMPARE(fx->countLog(Lost), 1);
    QVERIFY(connectedAgain());
    QVERIFY2(clock.elapsed() < silence + 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fx->countLog(Lost), 1);

    if (polling) {
        // Started again, the window gets the controller's figures.
        QTRY_VERIFY_WITH_TIMEOUT(start()->isEnabled(), 5000);
        const int polled = model->count(2, 1);
        start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(model->count(2, 1) >= polled + 2, 5000);
        QVERIFY(model->requests().last().replyRds >= 0);
    }
}

void TstNetKeepAlive::shortSilenceChangesNothing()
{
    QFETCH_GLOBAL(bool, polling);
    QVERIFY(connectLink(polling));
    const int signalsAtStart = fx->connectSignals;

    // Silent for well under the budget: nothing changes, no one is told.
    const int silence = span / 2;
    model->setFaultFor(TEmuFault::NoReply, silence);
    QTest::qWait(silence + 2 * timing.replyMs);
    QVERIFY(fx->link.isConnected());
    QCOMPARE(fx->connectSignals, signalsAtStart);
    QCOMPARE(fx->countLog(Lost), 0);
    QCOMPARE(net->connections(), 1);
    QCOMPARE(model->count(16, 0), 1);
    QVERIFY(model->faultHits(TEmuFault::NoReply) >= 1);
    if (polling)
        QVERIFY(start()->isChecked());
}

// The reply wait is shortened here, but a command that asks for a longer one
// (an MCU sector erase) keeps it: an erase answered after the ordinary wait
// still succeeds, and nothing of the budget is spent.
void TstNetKeepAlive::longerWaitOfACommandStays()
{
    QFETCH_GLOBAL(bool, polling);
    QVERIFY(connectLink(polling));
    model->setFault(TEmuFault::Late, 1, 5, 4, 2 * timing.replyMs);
    const QByteArray firmware = Sts::pattern(1000, 7);
    const QList<TStsRec> recs = Sts::run(*fx, CmdMcuSoft, &firmware);
    QCOMPARE(Sts::name(recs.value(recs.size() - 1)), QStringLiteral("D"));
    QCOMPARE(model->faultHits(TEmuFault::Late), 1);
    QCOMPARE(model->mcuPeek(0x080A0000, 1000), firmware);
    QVERIFY(fx->link.isConnected());
    QCOMPARE(fx->countLog(Lost), 0);
}

QTEST_MAIN(TstNetKeepAlive)
#include "tst_netkeepalive.moc"
