#ifndef STALLMETER_H
#define STALLMETER_H

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

// The longest stall of the thread it is made in: the largest gap between the
// ticks of a 5 ms timer of its event loop. Besides the plain gap it keeps the
// gap less the time the thread was ready but waited for a processor (Linux
// schedstat): a loaded machine is no stall of the program, a blocking wait
// or long work in the thread is.
class StallMeter
{
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        clock.start();
        lastTick = 0;
        lastWait = waitedNs();
        worst = 0;
        worstWall = 0;
        timer.start(5);
    }
    void stop()
    {
        tick();
        timer.stop();
    }

    qint64 worst = 0; // ms, without the waits for a processor
    qint64 worstWall = 0; // ms, as the clock on the wall saw it

private:
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const qint64 wait = waitedNs();
        const qint64 gap = now - lastTick;
        worstWall = qMax(worstWall, gap / 1000000);
        worst = qMax(worst, qMax<qint64>(0, gap - (wait - lastWait)) / 1000000);
        lastTick = now;
        lastWait = wait;
    }
    // Nanoseconds this thread has spent ready to run on a run queue.
    static qint64 waitedNs()
    {
        QFile file(QStringLiteral("/proc/thread-self/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 lastWait = 0;
};

#endif // STALLMETER_H
