#include "kit/tboundedtext.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "link/tdevlink.h"
#include "link/tpkt.h"
#include "link/tthreaddev.h"
#include "loopback.h"
#include "shell/cdevtree.h"
#include "shell/clogedit.h"
#include "shell/px920.h"
#include "stallmeter.h"
#include "tasks/wdevtask.h"
#include "temuflood.h"
#include "temumodel.h"
#include "temunet.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtTest>

#include <memory>

// The program's main window in front of a hostile controller: the emulator,
// answering as it should, floods the session at full speed while the
// configuration is read.
class TstFlood : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void readUnderFlood_data();
    void readUnderFlood();

private:
    QPointer<PX920> w;
    TEmuModel model;
    std::unique_ptr<TEmuNet> net;
};

void TstFlood::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    net.reset();
    model.reset();
}

void TstFlood::readUnderFlood_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("level");
    QTest::newRow("mismatched Ids") << int(TEmuFlood::MismatchedIds) << 2;
    // Every frame passed over is traced: the log fills to its bound.
    QTest::newRow("mismatched Ids, packet trace") << int(TEmuFlood::MismatchedIds) << 12;
    QTest::newRow("random frames") << int(TEmuFlood::RandomFrames) << 2;
    QTest::newRow("UDP to the RTP port") << int(TEmuFlood::Udp) << 2;
}

void TstFlood::readUnderFlood()
{
    QFETCH(int, mode);
    QFETCH(int, level);
    net.reset(new TEmuNet(model));
    QVERIFY(net->start());
    w = new PX920;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->setServiceLevel(level); // above 1 connecting starts no read
    const TLinkConfig config = loopbackConfig(net->port());
    w->devLink()->setConfig(&config);
    QVERIFY(QTest::qWaitFor(
        [this] {
            return w->devLink()->isConnected()
                && !w->devTree()->findItems(tr8("Прочитать"), Qt::MatchExactly | Qt::MatchRecursive)
                        .isEmpty();
        },
        8000));

    net->setFlood(TEmuFlood(mode));
    QVERIFY(QTest::qWaitFor([this] { return net->floodBytes() > 1000000; }, 5000));
    w->logEdit()->clear();
    model.clearLog();

    const int id = makePageId(PageTaskRead);
    QElapsedTimer clock;
    clock.start();
    w->slWinOpen(id);
    QPointer<WDevTask> task = qobject_cast<WDevTask *>(w->openPage(id));
    QVERIFY(task);
    // Measured once the window stands: building it is no work of the flood.
    QCoreApplication::processEvents();
    StallMeter stall;
    stall.start();
    // Every exchange ends within its time-out, and the read at its first failure.
    QVERIFY(QTest::qWaitFor([&task] { return !task || task->closeDelay() >= 0; }, 2 * XferTimeout));
    const qint64 readMs = clock.elapsed();
    QVERIFY(task);
    const bool read = task->isSuccess();
    const int exchanges = model.requests().size();
    QTest::qWait(300); // the flood goes on; a finished read closes after 500 ms
    stall.stop();
    net->setFlood(TEmuFlood::None);

    const QString log = w->logEdit()->toPlainText();
    const int mismatches = log.count(QString::fromUtf8(PktMismatchText));
    qInfo("read %s in %lld ms, %d exchanges, %d mismatch lines, %d log lines, %lld MB of flood, "
          "GUI stall: typical %lld ms; longest %lld ms of work, %lld ms less the waits for a "
          "processor, %lld ms on the wall clock",
          read ? "done" : "failed", readMs, exchanges, mismatches, w->logEdit()->lineCount(),
          net->floodBytes() >> 20, stall.typical(), stall.work, stall.worst, stall.worstWall);
    QVERIFY(readMs < XferTimeout + 3000);
    QVERIFY(exchanges >= 1);
    // The GUI thread keeps up: its stalls stay under 100 ms second after
    // second. A single longer one may be the machine's (see StallMeter); a
    // wait on the link (an exchange takes up to its time-out) would still show.
    QVERIFY2(stall.typical() < 100, qPrintable(QString::number(stall.typical())));
    QVERIFY2(stall.worst < 1000, qPrintable(QString::number(stall.worst)));
    QVERIFY(w->logEdit()->lineCount() <= ViewMaxLines);
    if (level == 12) {
        QCOMPARE(w->logEdit()->lineCount(), int(ViewMaxLines));
    } else {
        // One line per exchange at most, however many frames it passed over.
        QVERIFY2(mismatches <= exchanges, qPrintable(QString::number(mismatches)));
        QVERIFY(log.count(tr8("Ошибка передачи команды")) <= 1);
    }
    if (TEmuFlood(mode) == TEmuFlood::Udp)
        QVERIFY(read); // the session itself is clean
    else
        QVERIFY(mismatches >= 1 || level == 12);
    QVERIFY(w->devLink()->isConnected());
}

QTEST_MAIN(TstFlood)
#include "tst_flood.moc"
