#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "link/ttasksts.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <cstring>

// The runs of a reply FIFO: the status records of a command reach the one
// reader that follows its run, and a reporter never waits for a reader that
// has left.
class TstTaskRuns : public QObject
{
    Q_OBJECT

private slots:
    void recordsReachOnlyTheirRun();
    void reporterWaitsOnlyForAFollower_data();
    void reporterWaitsOnlyForAFollower();
};

namespace {
QList<qint32> codes(TFifoByteArray &fifo)
{
    QList<qint32> out;
    QByteArray chunk;
    while (fifo.get(chunk)) {
        TStsRec r {-1, 0};
        if (chunk.size() == int(sizeof r))
            std::memcpy(&r, chunk.constData(), sizeof r);
        out << r.code;
    }
    return out;
}

// Puts one record from a thread of its own and tells when it has returned.
class Reporter : public QThread
{
public:
    explicit Reporter(TFifoByteArray *f)
        : fifo(f)
    {
    }
    void run() override
    {
        delivered = TTaskSts(fifo).put(StsDone) ? 1 : 0;
        returned = 1;
    }
    TFifoByteArray *fifo;
    QAtomicInt returned = 0;
    QAtomicInt delivered = 0;
};
} // namespace

void TstTaskRuns::recordsReachOnlyTheirRun()
{
    TFifoByteArray fifo(FifoReplySize);
    TTaskSts sts(&fifo);

    const quint32 first = fifo.follow();
    QVERIFY(first != 0);
    fifo.beginRun(first);
    QVERIFY(sts.put(StsTotal, 12));

    // A second reader of the same command follows its own run while the
    // first command still reports: the late records are not its own.
    const quint32 second = fifo.follow();
    QVERIFY(second != first);
    QVERIFY(fifo.follows(second));
    QVERIFY(!fifo.follows(first));
    QCOMPARE(fifo.usedBytes(), 0);
    QVERIFY(!sts.put(StsDone));
    QCOMPARE(fifo.usedBytes(), 0);

    fifo.beginRun(second);
    QVERIFY(sts.put(StsStart, 0x501));
    QVERIFY(sts.put(StsDone));
    QCOMPARE(codes(fifo), (QList<qint32> {StsStart, StsDone}));

    // Leaving a run that is not followed any more changes nothing.
    fifo.unfollow(first);
    QVERIFY(sts.put(StsProgress, 1));
    fifo.unfollow(second);
    QVERIFY(!fifo.follows(second));
    QVERIFY(!fifo.follows(0));
    QCOMPARE(fifo.usedBytes(), 0);
    QVERIFY(!sts.put(StsProgress, 2));
}

void TstTaskRuns::reporterWaitsOnlyForAFollower_data()
{
    QTest::addColumn<bool>("leaves");
    QTest::newRow("the reader drains") << false;
    QTest::newRow("the reader leaves") << true;
}

void TstTaskRuns::reporterWaitsOnlyForAFollower()
{
    QFETCH(bool, leaves);
    TFifoByteArray fifo(8); // room for one record
    const quint32 run = fifo.follow();
    fifo.beginRun(run);
    QVERIFY(TTaskSts(&fifo).put(StsTotal, 1));

    Reporter reporter(&fifo);
    reporter.start();
    QTest::qWait(100);
    QCOMPARE(int(reporter.returned), 0); // a follower that is behind is waited for

    QElapsedTimer clock;
    clock.start();
    if (leaves) {
        fifo.unfollow(run);
    } else {
        // Take exactly the one record: the reporter may put its own the moment
        // there is room.
        TStsRec first {-1, 0};
        quint32 length = sizeof first;
        QVERIFY(fifo.getData(&first, length));
        QCOMPARE(first.code, qint32(StsTotal));
    }
    QVERIFY(reporter.wait(2000));
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(int(reporter.delivered), leaves ? 0 : 1);
    QCOMPARE(codes(fifo), leaves ? QList<qint32>() : QList<qint32> {StsDone});
}

QTEST_GUILESS_MAIN(TstTaskRuns)
#include "tst_taskruns.moc"
