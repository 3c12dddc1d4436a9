#include "emuusb.h"
#include "link/tdevcmd.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "link/tthreaddevlocal.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QtTest>

namespace {
// The USB worker with one command of the test's own in the place of a long
// command: it holds the block as the configuration read does, runs the
// identity check inside (which must not take the lock again), and waits for
// the test before it lets go.
class HoldingWorker : public TThreadDevLocal
{
public:
    using TThreadDevLocal::TThreadDevLocal;

    QSemaphore holding;
    QSemaphore release;
    bool checked = false;
    bool masksKept = false;

    // Inputs and sources that the 8-bit masks have no bit for come from the
    // controller; they change nothing and are never used as a shift.
    void outsideInput()
    {
        const quint8 before = monMask;
        setMonMask(0, 200, 1);
        setMonMask(0, 8, 1);
        setTrcMask(1, 200, 1);
        const char samples[4] = {1, 2, 3, 4};
        routeMonitor(200, samples, 4);
        masksKept = monMask == before && trcMask == 0;
    }

protected:
    void cmdMcuBoot(const QByteArray *, TFifoByteArray *) override
    {
        TBlockLocker locker(this);
        checked = checkDevice(false);
        outsideInput();
        holding.release();
        release.tryAcquire(1, 5000);
    }
};
} // namespace

class TstBlockLock : public QObject
{
    Q_OBJECT

private slots:
    void copiesFailWhileBlockIsHeld();
};

void TstBlockLock::copiesFailWhileBlockIsHeld()
{
    EmuUsb::reset();
    EmuUsb::plugController();
    EmuUsb::model().setDeviceType(0x0501);
    TFifoByteArray cmd(4096), msg(4096);
    TFifoMap streams;
    HoldingWorker worker(1, &cmd, &msg, streams);
    worker.start();
    QTRY_VERIFY_WITH_TIMEOUT(worker.isConnected(), 10000);

    QVERIFY(worker.postCmd(CmdMcuBoot, nullptr, 0));
    QVERIFY(worker.holding.tryAcquire(1, 8000));
    QByteArray image(7740, '\0'), ident(32, '\0');
    QElapsedTimer t;
    t.start();
    QVERIFY(!worker.getImage(image.data()));
    QVERIFY(t.elapsed() >= 90); // tried for its 100 ms, no longer blocked
    QVERIFY(t.elapsed() < 1000);
    QVERIFY(!worker.getIdent(ident.data()));
    worker.release.release();

    QTRY_VERIFY(worker.getIdent(ident.data()));
    QVERIFY(worker.checked);
    QVERIFY(worker.masksKept);
    QCOMPARE(ident.left(4).toHex(), QByteArray("01054203"));
    QVERIFY(worker.getImage(image.data()));
    QCOMPARE(image.mid(4, 32), ident);

    worker.requestInterruption();
    worker.quit();
    QVERIFY(worker.wait(8000));
}

QTEST_GUILESS_MAIN(TstBlockLock)
#include "tst_blocklock.moc"
