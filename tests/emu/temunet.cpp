#include "temunet.h"

#include <QThread>

TEmuNet::TEmuNet(TEmuModel &model)
    : model(model)
{
}

TEmuNet::~TEmuNet()
{
    stop();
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
    QMetaObject::invokeMethod(
        worker,
        [&] {
            ok = worker->listen(port);
            tcpPort = worker->tcpPort();
            rtpPort = worker->udpPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok)
        stop();
    return ok;
}

void TEmuNet::stop()
{
    if (!worker)
        return;
    QMetaObject::invokeMethod(
        worker, [this] { worker->close(); }, Qt::BlockingQueuedConnection);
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
        QMetaObject::invokeMethod(
            worker, [this] { worker->dropConnections(); }, Qt::BlockingQueuedConnection);
}
