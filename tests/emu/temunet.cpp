/*
 * Runs a TEmuNetWorker in a thread of its own. start(), stop() and dropConnections() wait for the
 * worker through inFront(), while setRtcp() only stores a value and setFlood() queues a call
 * without waiting.
 */
#include "temunet.h"

#include <QSemaphore>
#include <QThread>

TEmuNet::TEmuNet(TEmuModel &model)
    : model(model)
{
}

TEmuNet::~TEmuNet()
{
    stop();
}

void TEmuNet::inFront(const std::function<void()> &work)
{
    // Not Qt's blocking queued call: it hands the results back inside Qt,
    // where a race checker cannot see it; the semaphore is ours.
    QSemaphore done;
    // The lambda holds references to this stack frame, which acquire() keeps alive until work has
    // run. Called from the front's own thread, this would wait forever.
    QMetaObject::invokeMethod(
        worker,
        [&work, &done] {
            work();
            done.release();
        },
        Qt::QueuedConnection);
    done.acquire();
}

void TEmuNet::setLineSink(std::function<void(const QString &)> newSink)
{
    sink = std::move(newSink);
}

bool TEmuNet::start(quint16 port)
{
    if (worker)
        return false;
    thread = new QThread;
    thread->setObjectName(QStringLiteral("emu-net"));
    worker = new TEmuNetWorker(model, &stats, sink);
    worker->moveToThread(thread);
    thread->start();
    bool ok = false;
    inFront([&] {
        ok = worker->listen(port);
        tcpPort = worker->tcpPort();
        rtpPort = worker->udpPort();
    });
    if (!ok)
        stop();
    return ok;
}

void TEmuNet::stop()
{
    if (!worker)
        return;
    // Sockets and timers must go in the thread they live in, so close() runs there before the
    // thread ends.
    inFront([this] { worker->close(); });
    thread->quit();
    thread->wait();
    delete worker;
    delete thread;
    worker = nullptr;
    thread = nullptr;
    tcpPort = 0;
    rtpPort = 0;
}

void TEmuNet::setRtcp(bool on)
{
    stats.rtcp = on;
}

void TEmuNet::dropConnections()
{
    if (worker)
        inFront([this] { worker->dropConnections(); });
}

void TEmuNet::setFlood(TEmuFlood mode, int delayMs)
{
    // The delay is stored before the mode, so a worker that sees the new mode sees its delay too.
    stats.floodDelayMs = delayMs;
    stats.flood = int(mode);
    if (TEmuNetWorker *w = worker)
        QMetaObject::invokeMethod(w, [w] { w->updateFlood(); }, Qt::QueuedConnection);
}
