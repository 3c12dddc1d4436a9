#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "link/ttasksts.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

// A reader as the link's readers are: queued wake-ups, a drain on each.
class Drainer : public QObject
{
    Q_OBJECT

public:
    explicit Drainer(TFifoByteArray *fifo)
        : fifo(fifo)
    {
        connect(fifo, SIGNAL(sgData()), this, SLOT(slData()), Qt::QueuedConnection);
    }
    TFifoByteArray *fifo;
    int wakes = 0;
    QList<QByteArray> got;

public slots:
    void slData()
    {
        ++wakes;
        QByteArray chunk;
        while (fifo->get(chunk))
            got << chunk;
    }
};

class TstFifo : public QObject
{
    Q_OBJECT

private slots:
    void budgetAndSignal();
    void oneWakeUpPerBurst();
    void noWakeUpLost();
    void newReaderWokenAfterOneWentAway_data();
    void newReaderWokenAfterOneWentAway();
    void streamDropsWhatWaitsForNoReader();
    void streamKeepsWhatWaitsForItsReader();
    void oversizedChunkAlwaysRefused();
    void getDataCutsAndReports();
    void clearAndReset();
    void emptyChunkCostsNothing();
    void stressPutGetClear();
    void reporterWaitsForReader();
    void reporterGivesUpOnStop();
};

void TstFifo::budgetAndSignal()
{
    TFifoByteArray fifo(8);
    QSignalSpy spy(&fifo, SIGNAL(sgData()));
    QVERIFY(fifo.put(QByteArray(8, 'a')));
    QVERIFY(!fifo.put(QByteArray(1, 'b')));
    QCOMPARE(spy.count(), 1); // the reader is woken already
    QCOMPARE(fifo.freeBytes(), 0);
    QCOMPARE(fifo.usedBytes(), 8);
    QByteArray chunk;
    QVERIFY(fifo.get(chunk));
    QCOMPARE(chunk, QByteArray(8, 'a'));
    QVERIFY(fifo.put(QByteArray(1, 'b')));
    QCOMPARE(spy.count(), 1); // not drained yet: the same wake-up covers it
    QVERIFY(fifo.get(chunk));
    QCOMPARE(chunk, QByteArray(1, 'b'));
    QVERIFY(!fifo.get(chunk));

    // Drained: the next put wakes the reader again, also when it is refused.
    QVERIFY(!fifo.put(QByteArray(9, 'c')));
    QCOMPARE(spy.count(), 2);
    QVERIFY(!fifo.get(chunk));
    QVERIFY(fifo.put(QByteArray(1, 'd')));
    QCOMPARE(spy.count(), 3);
    // Emptied by its reader's own hand: the next put wakes it as well.
    fifo.clear();
    QVERIFY(fifo.put(QByteArray(1, 'e')));
    QCOMPARE(spy.count(), 4);
    fifo.reset(8);
    QVERIFY(fifo.put(QByteArray(1, 'f')));
    QCOMPARE(spy.count(), 5);
    fifo.unfollow(fifo.follow());
    QVERIFY(fifo.put(QByteArray(1, 'g')));
    QCOMPARE(spy.count(), 6);
}

void TstFifo::oneWakeUpPerBurst()
{
    // A writer puts a burst, part of it refused, while the reader's thread is
    // busy: one queued wake-up, not one per chunk, and it brings everything.
    TFifoByteArray fifo(100);
    Drainer reader(&fifo);
    std::unique_ptr<QThread> writer(QThread::create([&fifo] {
        for (int i = 0; i < 500; ++i)
            fifo.put(QByteArray(1, char(i)));
    }));
    writer->start();
    QVERIFY(writer->wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(reader.wakes, 1);
    QCOMPARE(reader.got.size(), 100);
    QCOMPARE(reader.got.last(), QByteArray(1, char(99)));

    // The next burst, after the reader has drained, wakes it once more.
    writer.reset(QThread::create([&fifo] {
        for (int i = 0; i < 50; ++i)
            fifo.put(QByteArray(1, 'n'));
    }));
    writer->start();
    QVERIFY(writer->wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(reader.wakes, 2);
    QCOMPARE(reader.got.size(), 150);
}

void TstFifo::noWakeUpLost()
{
    // Puts race a reader that has just drained: whatever the interleaving,
    // every chunk reaches the reader; a lost wake-up leaves chunks behind.
    const int total = 20000;
    TFifoByteArray fifo(total * 4);
    Drainer reader(&fifo);
    std::unique_ptr<QThread> writer(QThread::create([&fifo] {
        for (quint32 seq = 0; seq < quint32(total); ++seq) {
            fifo.put(QByteArray(reinterpret_cast<const char *>(&seq), sizeof seq));
            if (seq % 7 == 0)
                QThread::yieldCurrentThread();
        }
    }));
    writer->start();
    QTRY_COMPARE_WITH_TIMEOUT(reader.got.size(), total, 20000);
    QVERIFY(writer->wait(10000));
    for (int i = 0; i < total; ++i) {
        quint32 seq;
        std::memcpy(&seq, reader.got[i].constData(), sizeof seq);
        QCOMPARE(seq, quint32(i));
    }
}

void TstFifo::newReaderWokenAfterOneWentAway_data()
{
    QTest::addColumn<bool>("hadReader");
    QTest::newRow("reader deleted with its wake-up outstanding") << true;
    QTest::newRow("no reader ever") << false;
}

void TstFifo::newReaderWokenAfterOneWentAway()
{
    // A reader deleted before its queued wake-up arrived takes the wake-up
    // with it; puts go on while nobody reads. Whatever became of it, a reader
    // that connects is woken for what waits, and by the next burst, once.
    QFETCH(bool, hadReader);
    TFifoByteArray fifo(64);
    if (hadReader) {
        auto first = std::make_unique<Drainer>(&fifo);
        QVERIFY(fifo.put("a"));
        QVERIFY(fifo.put("b"));
        first.reset(); // its wake-up never arrives
    } else {
        QVERIFY(fifo.put("a"));
        QVERIFY(fifo.put("b"));
    }
    QVERIFY(fifo.put("c"));
    QCoreApplication::processEvents();

    Drainer reader(&fifo);
    QTRY_COMPARE(reader.got, (QList<QByteArray> {"a", "b", "c"}));
    QCOMPARE(reader.wakes, 1);
    for (int i = 0; i < 100; ++i)
        fifo.put("d"); // more than fit: refused ones wake too, but only once
    QCoreApplication::processEvents();
    QCOMPARE(reader.wakes, 2);
    QCOMPARE(reader.got.size(), 3 + 64);
}

void TstFifo::streamDropsWhatWaitsForNoReader()
{
    // A live stream: what came while nobody read (left by a reader that went
    // away) is dropped when a reader connects; what comes after wakes it.
    TFifoByteArray fifo(16, TFifoByteArray::DropBacklog);
    {
        Drainer first(&fifo);
        QVERIFY(fifo.put("old"));
    }
    QVERIFY(fifo.put(QByteArray(13, 'x')));
    QVERIFY(!fifo.put("full"));
    Drainer reader(&fifo);
    QCOMPARE(fifo.usedBytes(), 0);
    QCOMPARE(fifo.freeBytes(), 16);
    QCoreApplication::processEvents();
    QCOMPARE(reader.wakes, 0);
    QVERIFY(fifo.put("new"));
    QVERIFY(fifo.put("er"));
    QCoreApplication::processEvents();
    QCOMPARE(reader.wakes, 1);
    QCOMPARE(reader.got, (QList<QByteArray> {"new", "er"}));

    // A connection to another signal (a signal mapper's to destroyed) drops nothing.
    QVERIFY(fifo.put("z"));
    QObject watcher;
    connect(&fifo, &QObject::destroyed, &watcher, [] { });
    QCOMPARE(fifo.usedBytes(), 1);
}

// Only a FIFO without a reader drops what waits: a reader that stays
// connected gets every chunk, also when another receiver connects meanwhile.
void TstFifo::streamKeepsWhatWaitsForItsReader()
{
    TFifoByteArray fifo(16, TFifoByteArray::DropBacklog);
    {
        Drainer first(&fifo);
        QVERIFY(fifo.put("a"));
        QVERIFY(fifo.put("b"));
        Drainer second(&fifo);
        QCOMPARE(fifo.usedBytes(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(first.got + second.got, (QList<QByteArray> {"a", "b"}));

        // A disconnect that names no signal leaves the first reader counted.
        disconnect(&fifo, nullptr, &second, nullptr);
        QCoreApplication::processEvents();
        QVERIFY(fifo.put("c"));
        Drainer third(&fifo);
        QCOMPARE(fifo.usedBytes(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(first.got + third.got, (QList<QByteArray> {"a", "b", "c"}));
    }
    // Both gone, the second by such a disconnect: the next reader is alone.
    QCoreApplication::processEvents();
    QVERIFY(fifo.put("old"));
    Drainer reader(&fifo);
    QCOMPARE(fifo.usedBytes(), 0);
}

void TstFifo::oversizedChunkAlwaysRefused()
{
    TFifoByteArray fifo(16);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!fifo.put(QByteArray(17, 'x')));
    QCOMPARE(fifo.freeBytes(), 16);
}

void TstFifo::getDataCutsAndReports()
{
    TFifoByteArray fifo(100);
    fifo.put(QByteArray("0123456789abcdefghij"));
    fifo.put(QByteArray("vwxyz"));
    char buf[32] = {};
    quint32 len = 8;
    QVERIFY(fifo.getData(buf, len));
    QCOMPARE(len, 8u);
    QCOMPARE(QByteArray(buf, 8), QByteArray("01234567"));
    QCOMPARE(fifo.usedBytes(), 5); // the other 12 bytes of that chunk are gone
    len = 8;
    QVERIFY(fifo.getData(buf, len));
    QCOMPARE(len, 5u);
    QCOMPARE(QByteArray(buf, 5), QByteArray("vwxyz"));
    len = 8;
    QVERIFY(!fifo.getData(buf, len));
    QCOMPARE(len, 8u);
}

void TstFifo::clearAndReset()
{
    TFifoByteArray fifo(4096);
    fifo.put(QByteArray(30, 'a'));
    fifo.put(QByteArray(20, 'b'));
    fifo.clear();
    QCOMPARE(fifo.usedBytes(), 0);
    QCOMPARE(fifo.freeBytes(), 4096);
    QByteArray chunk;
    QVERIFY(!fifo.get(chunk));

    fifo.put(QByteArray(50, 'c'));
    fifo.reset(100);
    QCOMPARE(fifo.freeBytes(), 100);
    QCOMPARE(fifo.usedBytes(), 0);
    QVERIFY(!fifo.get(chunk));
    QVERIFY(!fifo.put(QByteArray(101, 'd')));
    QVERIFY(fifo.put(QByteArray(100, 'd')));
}

void TstFifo::emptyChunkCostsNothing()
{
    TFifoByteArray fifo(8);
    QSignalSpy spy(&fifo, SIGNAL(sgData()));
    QVERIFY(fifo.put(QByteArray()));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(fifo.usedBytes(), 0);
    QByteArray chunk;
    QVERIFY(!fifo.get(chunk));
    QVERIFY(fifo.put(QByteArray("x")));
    QVERIFY(fifo.get(chunk));
    QCOMPARE(chunk, QByteArray("x"));
}

// A writer and a reader race a third thread that clears the FIFO. The run must
// end, the counts must stay consistent, and no byte may be taken twice.
void TstFifo::stressPutGetClear()
{
    TFifoByteArray fifo(256);
    QAtomicInt stop(0);
    QAtomicInt put(0), got(0);
    QAtomicInt duplicates(0);

    QThread *writer = QThread::create([&] {
        for (quint32 seq = 0; seq < 200000; ++seq) {
            QByteArray chunk(sizeof seq + (seq % 13), '\0');
            memcpy(chunk.data(), &seq, sizeof seq);
            if (fifo.put(chunk))
                put.fetchAndAddRelaxed(1);
        }
        stop.storeRelease(1);
    });
    QThread *reader = QThread::create([&] {
        qint64 last = -1;
        QByteArray chunk;
        while (!stop.loadAcquire() || fifo.usedBytes() > 0) {
            if (!fifo.get(chunk))
                continue;
            quint32 seq;
            memcpy(&seq, chunk.constData(), sizeof seq);
            if (qint64(seq) <= last)
                duplicates.fetchAndAddRelaxed(1);
            last = seq;
            got.fetchAndAddRelaxed(1);
        }
    });
    QThread *clearer = QThread::create([&] {
        while (!stop.loadAcquire()) {
            fifo.clear();
            QThread::yieldCurrentThread();
        }
    });
    writer->start();
    reader->start();
    clearer->start();
    QVERIFY(writer->wait(60000));
    QVERIFY(clearer->wait(60000));
    QVERIFY(reader->wait(60000));
    delete writer;
    delete reader;
    delete clearer;

    QCOMPARE(duplicates.loadRelaxed(), 0);
    QVERIFY(got.loadRelaxed() <= put.loadRelaxed());
    QCOMPARE(fifo.usedBytes(), 0);
    QCOMPARE(fifo.freeBytes(), 256);
}

void TstFifo::reporterWaitsForReader()
{
    TFifoByteArray fifo(FifoReplySize);
    QThread *worker = QThread::create([&] {
        TTaskSts sts(&fifo);
        for (int i = 0; i < 300; ++i) // more than the 256 records that fit
            sts.put(StsProgress, i);
        sts.put(StsDone);
    });
    worker->start();
    QTRY_COMPARE(fifo.freeBytes(), 0);
    QVERIFY(!worker->isFinished());

    QList<TStsRec> recs;
    QElapsedTimer clock;
    clock.start();
    while (recs.size() < 301 && clock.elapsed() < 10000) {
        TStsRec rec;
        quint32 len = sizeof rec;
        if (fifo.getData(&rec, len))
            recs.append(rec);
        else
            QThread::msleep(1);
    }
    QVERIFY(worker->wait(5000));
    delete worker;
    QCOMPARE(recs.size(), 301);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(recs[i].value, i);
    QCOMPARE(recs.last().code, qint32(StsDone));
}

void TstFifo::reporterGivesUpOnStop()
{
    TFifoByteArray fifo(8);
    fifo.put(QByteArray(8, 'x')); // full, and nobody drains it
    bool delivered = true;
    QThread *worker = QThread::create([&] {
        TTaskSts sts(&fifo);
        delivered = sts.put(StsDone);
    });
    worker->start();
    QTest::qWait(100);
    QVERIFY(!worker->isFinished());
    QElapsedTimer clock;
    clock.start();
    worker->requestInterruption();
    QVERIFY(worker->wait(2000));
    QVERIFY(clock.elapsed() < 500);
    delete worker;
    QVERIFY(!delivered);
}

QTEST_GUILESS_MAIN(TstFifo)
#include "tst_fifo.moc"
