#ifndef STALLMETER_H
#define STALLMETER_H

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>

#include <algorithm>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// The longest stall of the thread it is made in: the largest gap between the
// ticks of a 5 ms timer of its event loop, three ways (Linux schedstat):
// - work: the processor time the thread used within a gap, its own work;
// - worst: the gap less the time the thread was ready but waited for a
//   processor, so its work and its blocking waits;
// - worstWall: the plain gap.
// A loaded machine is no stall of the program, but it shows in all three: a
// thread that holds a lock the GUI thread needs (the allocator's, under
// AddressSanitizer) may wait for a processor itself while the GUI thread
// waits for it, and a virtual machine's processor may be taken away. Such
// stalls are single; a program that cannot keep up stalls again and again,
// so typical() is the median of the worst stalls (less the waits) of each
// second.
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
        last = times();
        work = 0;
        worst = 0;
        worstWall = 0;
        seconds.clear();
        secondStart = 0;
        secondWorst = 0;
        timer.start(5);
    }
    void stop()
    {
        tick();
        timer.stop();
        seconds.append(secondWorst);
    }
    qint64 typical() const
    {
        QVector<qint64> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    }

    qint64 work = 0; // ms
    qint64 worst = 0; // ms
    qint64 worstWall = 0; // ms

private:
    struct Times
    {
        qint64 ran = 0; // ns on a processor
        qint64 waited = 0; // ns ready to run on a run queue
    };

    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const Times t = times();
        const qint64 gap = now - lastTick;
        worstWall = qMax(worstWall, gap / 1000000);
        const qint64 stall = qMax<qint64>(0, gap - (t.waited - last.waited)) / 1000000;
        worst = qMax(worst, stall);
        secondWorst = qMax(secondWorst, stall);
        if (now - secondStart >= 1000000000) {
            seconds.append(secondWorst);
            secondStart = now;
            secondWorst = 0;
        }
        work = qMax(work, (t.ran - last.ran) / 1000000);
        lastTick = now;
        last = t;
    }
    // This thread's times so far. Read without allocating: under
    // AddressSanitizer the allocator's locks are shared with the threads
    // that flood.
    static Times times()
    {
        Times t;
        const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return t;
        char text[128];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return t;
        text[n] = '\0';
        char *end = nullptr;
        t.ran = std::strtoll(text, &end, 10);
        t.waited = std::strtoll(end, nullptr, 10);
        return t;
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Times last;
    QVector<qint64> seconds; // the worst stall of each second
    qint64 secondStart = 0;
    qint64 secondWorst = 0;
};

#endif // STALLMETER_H
