#include "guarded.h"
#include "linkrig.h"
#include "tests/shell/formrow.h"

#include "emuusb.h"
#include "kit/tpagekind.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "link/tpkt.h"
#include "pages/audio/tlivecontrol.h"
#include "pages/audio/wdevcodecinp.h"
#include "pages/audio/wdevcodecinpagc.h"
#include "temumodel.h"

#include <QCheckBox>
#include <QDial>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Live control of the receive audio window against the emulated controller
// through the real link over the fake libusb: what goes out, when, and what
// stops it.
namespace {

const QByteArray Port0Defaults
    = QByteArray::fromHex("7813FF11800F801BAA1C906790684422401A");
const QByteArray Port1Defaults
    = QByteArray::fromHex("7816FF128010801EAA1F9069906A4423401D");

struct LiveRig : LinkRig
{
    LiveRig()
        : record(WDevCodecInp::RecordSize)
    {
    }
    ~LiveRig() { win.reset(); }

    // The window on the port's stored default record, at level 1.
    WDevCodecInp *open(int port)
    {
        record.setSection(port == 0 ? Port0Defaults : Port1Defaults);
        win.reset(new WDevCodecInp(nullptr, makePageId(PageCodecInp, port), &link, record.view(),
                                   1));
        return win.get();
    }

    template<typename T>
    T *find(const char *name) const
    {
        return win->findChild<T *>(QLatin1String(name));
    }
    QPushButton *control() const { return LinkRig::control(win.get()); }

    Guarded record;
    std::unique_ptr<WDevCodecInp> win;
};

} // namespace

class TstCodecInpLive : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void burstGoesOnceAfterTheLastChange_data();
    void burstGoesOnceAfterTheLastChange();
    void changedPairsInAscendingOrder_data();
    void changedPairsInAscendingOrder();
    void refusedPostIsRetried();
    void pendingChangesDropped_data();
    void pendingChangesDropped();
    void silentControllerHangsNothing();
};

void TstCodecInpLive::cleanup()
{
    QCOMPARE(EmuUsb::model().violations(), QStringList());
}

void TstCodecInpLive::burstGoesOnceAfterTheLastChange_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("packet");
    QTest::addColumn<int>("reg");
    QTest::newRow("port 0") << 0 << "11 0 0 2 0: 44 22" << 0x22;
    QTest::newRow("port 1") << 1 << "11 0 0 2 0: 44 23" << 0x23;
}

void TstCodecInpLive::burstGoesOnceAfterTheLastChange()
{
    QFETCH(int, port);
    QFETCH(QString, packet);
    QFETCH(int, reg);
    LiveRig rig;
    QVERIFY(rig.connect());
    rig.open(port);
    QPushButton *control = rig.control();
    // Opened while connected: enabled and up; loading sent nothing.
    QVERIFY(control->isEnabled());
    QVERIFY(!control->isChecked());

    // The AGC page in use, while "Контроль" is up: not remembered.
    rig.find<QCheckBox>("ampOn")->setChecked(true);
    rig.find<QCheckBox>("agcOn")->setChecked(true);
    QVERIFY(rig.win->agcPage()->isEnabled());
    control->click();
    QVERIFY(control->isChecked());
    QTest::qWait(400);
    QCOMPARE(rig.live(), QStringList());

    // Four changes 100 ms apart, back to where they started: one packet of
    // pair 7 with the values at sending time, 250 ms after the last change.
    QDial *signal = rig.find<QDial>("agcSignal");
    QDial *noise = rig.find<QDial>("agcNoise");
    QElapsedTimer sinceLast;
    for (QDial *dial : {signal, noise, signal, noise}) {
        dial->setValue(dial->value() == dial->maximum() ? 0 : dial->value() + 1);
        QTest::qWait(100);
    }
    signal->setValue(4);
    noise->setValue(8);
    sinceLast.start();
    const qint64 after = rig.waitLive(sinceLast);
    QVERIFY2(after >= TLiveControl::SendDelayMs, qPrintable(QString::number(after)));
    QTest::qWait(400);
    QCOMPARE(rig.live(), QStringList(packet));
    QCOMPARE(rig.codecRegister(reg), quint8(0x44));
    QVERIFY(control->isChecked());
    QCOMPARE(rig.record.section(), port == 0 ? Port0Defaults : Port1Defaults); // the image alone
}

void TstCodecInpLive::changedPairsInAscendingOrder_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("reset");
    // Gain (pair 2), the AGC mode (8), the limiter (4); then "Сброс" takes
    // back what they changed, and the amplifier's bit in pair 0 with them.
    QTest::newRow("port 0") << 0 << "11 0 0 6 0: 14 0f ab 1c c0 1a"
                            << "11 0 0 8 0: 78 13 80 0f aa 1c 40 1a";
    QTest::newRow("port 1") << 1 << "11 0 0 6 0: 14 10 ab 1f c0 1d"
                            << "11 0 0 8 0: 78 16 80 10 aa 1f 40 1d";
}

void TstCodecInpLive::changedPairsInAscendingOrder()
{
    QFETCH(int, port);
    QFETCH(QString, changes);
    QFETCH(QString, reset);
    LiveRig rig;
    QVERIFY(rig.connect());
    rig.open(port);
    rig.find<QCheckBox>("ampOn")->setChecked(true);
    rig.control()->click();

    rig.find<QDial>("gain")->setValue(20);
    rig.find<QCheckBox>("agcOn")->setChecked(true);
    rig.find<QCheckBox>("limiter")->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.live(), QStringList(changes), 3000);
    const int base = port == 0 ? 0 : 1;
    QCOMPARE(rig.codecRegister(0x0F + base), quint8(0x14));
    QCOMPARE(rig.codecRegister(0x1A + 3 * base), quint8(0xC0));

    rig.model().clearLog();
    clickButton(rig.win.get(), "Сброс");
    QTRY_COMPARE_WITH_TIMEOUT(rig.live(), QStringList(reset), 3000);
}

void TstCodecInpLive::refusedPostIsRetried()
{
    LiveRig rig;
    QVERIFY(rig.connect());
    rig.open(0);
    QPushButton *control = rig.control();
    control->click();

    // The worker held up by a late reply, its command FIFO full behind it.
    rig.model().setFault(TEmuFault::Late, 1, 13, 0, 4000); // within the 5 s time-out
    TPkt filler;
    pktSetHeader(&filler, 13, 0, 0, 0, 0);
    QVERIFY(rig.link.postPacket(&filler));
    QTRY_COMPARE(rig.model().count(13, 0), 1); // the worker waits in it now
    int queued = 1;
    while (queued < 100000 && rig.link.postPacket(&filler))
        ++queued;
    QVERIFY(queued > 2);

    // Refused at 250 ms: kept, not sent; the pair changed again meanwhile.
    rig.find<QCheckBox>("in1On")->setChecked(true);
    QTest::qWait(TLiveControl::SendDelayMs + 150);
    QVERIFY(!rig.link.postPacket(&filler));
    QCOMPARE(rig.live(), QStringList());
    QCOMPARE(rig.win->liveControl()->pending(), 1u);
    rig.find<QDial>("in1Level")->setValue(2);

    // Taken once the worker has room again, with the values of that time.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.waitLive(clock, 8000) >= 0);
    QTest::qWait(3 * TLiveControl::SendDelayMs);
    QCOMPARE(rig.live(), QStringList("11 0 0 2 0: 10 13"));
    QCOMPARE(rig.win->liveControl()->pending(), 0u);
    QCOMPARE(rig.model().count(13, 0), queued);
}

void TstCodecInpLive::pendingChangesDropped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Контроль released") << "released";
    QTest::newRow("controller unplugged") << "unplugged";
    QTest::newRow("new connection record") << "record";
}

void TstCodecInpLive::pendingChangesDropped()
{
    QFETCH(QString, how);
    LiveRig rig;
    QVERIFY(rig.connect());
    rig.open(0);
    QPushButton *control = rig.control();
    control->click();
    rig.find<QCheckBox>("in1On")->setChecked(true);
    QTest::qWait(50);

    if (how == "released") {
        control->click();
    } else if (how == "unplugged") {
        EmuUsb::unplug(rig.device);
        rig.link.deviceChange();
        // Told through sgConnect, which may come a moment after the state.
        QTRY_VERIFY_WITH_TIMEOUT(!control->isEnabled(), 5000);
        QVERIFY(!rig.link.isConnected());
        rig.device = EmuUsb::plugController();
        rig.link.deviceChange();
    } else {
        QVERIFY(rig.connect());
    }
    QVERIFY(!control->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(rig.link.isConnected() && control->isEnabled(), 8000);
    QVERIFY(!control->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(rig.win->liveControl()->pending(), 0u, 3000);
    QTest::qWait(2 * TLiveControl::SendDelayMs);
    QCOMPARE(rig.live(), QStringList());
}

void TstCodecInpLive::silentControllerHangsNothing()
{
    LiveRig rig;
    QVERIFY(rig.connect());
    rig.open(0);
    QPushButton *control = rig.control();
    control->click();
    rig.model().setFault(TEmuFault::NoReply, 0, 11, 0);
    rig.find<QCheckBox>("in1On")->setChecked(true);

    // The window goes on while the worker waits for the reply, and a change
    // made meanwhile is queued behind it; then the link gives up.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longestGap = 0;
    bool changed = false;
    while (control->isEnabled() && clock.elapsed() < 10000) {
        QTest::qWait(10);
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        if (!changed && last > 1000) {
            rig.find<QDial>("in1Level")->setValue(3);
            changed = true;
        }
    }
    QVERIFY(!rig.link.isConnected());
    QVERIFY2(clock.elapsed() >= 4000, qPrintable(QString::number(clock.elapsed())));
    // A window that waited on the worker would stand still for the whole
    // 5 s time-out; a loaded machine may pause it for far less.
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
    QCOMPARE(rig.model().count(11, 0), 1);
    QVERIFY(!control->isChecked());
    QVERIFY(!control->isEnabled());
    QCOMPARE(rig.win->liveControl()->pending(), 0u);
}

QTEST_MAIN(TstCodecInpLive)
#include "tst_codecinplive.moc"
