#ifndef STALL_H
#define STALL_H

#include <QMetaObject>
#include <QObject>
#include <QSemaphore>

#include <memory>

// Holds the event loop of the thread an object lives in until the returned
// guard is released (or destroyed), so that a test can fill queues that the
// thread would otherwise drain. Returns null when the thread did not stop.
class Stall
{
public:
    explicit Stall(QObject *inThread)
        : gate(std::make_shared<QSemaphore>())
    {
        auto entered = std::make_shared<QSemaphore>();
        auto held = gate;
        QMetaObject::invokeMethod(inThread, [entered, held] {
            entered->release();
            held->acquire();
        });
        ok = entered->tryAcquire(1, 5000);
    }
    ~Stall() { release(); }
    void release()
    {
        if (!released)
            gate->release();
        released = true;
    }
    bool ok = false;

private:
    std::shared_ptr<QSemaphore> gate;
    bool released = false;
};

#endif // STALL_H
