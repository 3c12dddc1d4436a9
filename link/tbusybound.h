#ifndef TBUSYBOUND_H
#define TBUSYBOUND_H

#include <QElapsedTimer>

// Bounds one wait for a busy flash: the clock starts at the first busy status
// after a ready one.
class TBusyBound
{
public:
    explicit TBusyBound(int ms)
        : limit(ms)
    {
    }
    void ready() { waiting = false; }
    // A busy status: true once the flash has been busy for longer than the limit.
    bool expired()
    {
        if (!waiting) {
            waiting = true;
            clock.start();
            return false;
        }
        return clock.elapsed() > limit;
    }

private:
    QElapsedTimer clock;
    bool waiting = false;
    int limit;
};

#endif // TBUSYBOUND_H
