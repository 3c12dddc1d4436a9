#include "tdevlink.h"

#include "tdevcmd.h"
#include "tfifobytearray.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "tthreaddevlocal.h"
#include "tthreaddevremote.h"

#include <cstring>

TDevLink::TDevLink(QObject *parent, int level)
    : QObject(parent)
    , serviceLevel(level)
{
    config.setDefaults();

    cmdFifo = new TFifoByteArray(FifoCmdSize);
    msgFifo = new TFifoByteArray(FifoCmdSize);
    connect(msgFifo, SIGNAL(sgData()), this, SLOT(slMessage()));

    for (quint16 code : {CmdReadConfig, CmdWriteConfig, CmdWriteIdent, CmdDspBoot, CmdDspSoft,
                         CmdMcuSoft, CmdMcuBoot})
        addFifo(code, FifoReplySize);
    addStream(ChanGeneral);
    addStream(ChanNet);
    addStream(ChanTrace);
    for (int port = 0; port < RadioPorts; ++port)
        addStream(chanCode(ChanPort, port));
    for (int ch = 0; ch < NetChannels; ++ch)
        addStream(chanCode(ChanNetCh, ch));
    for (int input = 0; input < MonitorInputs; ++input)
        addStream(chanCode(ChanMonitor, input));
}

void TDevLink::addStream(quint16 code)
{
    // A stream's chunks are for the window that reads it when they come: what a
    // closed window left behind is dropped when the next one connects.
    addFifo(code, FifoStreamSize, TFifoByteArray::DropBacklog);
}

TDevLink::~TDevLink()
{
    disconnectDevice();
    for (TFifoByteArray *f : qAsConst(streams))
        delete f;
    streams.clear();
    TDevCmd::drain(cmdFifo);
    delete cmdFifo;
    delete msgFifo;
}

void TDevLink::setConfig(const TLinkConfig *newConfig)
{
    if (newConfig)
        std::memcpy(&config, newConfig, sizeof config);
    disconnectDevice();
    switch (config.kind) {
    case LinkUsb:
        localWorker = new TThreadDevLocal(serviceLevel, cmdFifo, msgFifo, streams);
        worker = localWorker;
        break;
    case LinkNet:
        remoteWorker = new TThreadDevRemote(serviceLevel, cmdFifo, msgFifo, streams, config);
        worker = remoteWorker;
        break;
    default:
        return;
    }
    connect(worker, SIGNAL(sgConnect()), this, SLOT(slConnect()));
    worker->start(QThread::InheritPriority);
}

void TDevLink::getConfig(TLinkConfig *out) const
{
    std::memcpy(out, &config, sizeof config);
}

void TDevLink::disconnectDevice()
{
    if (!worker)
        return;
    if (remoteWorker)
        remoteWorker->reconnect(false);
    disconnect(worker, nullptr, this, nullptr);
    // Every exchange of the worker is bounded by its time-out and its long
    // commands end on the interruption request, so this wait is bounded too.
    worker->requestInterruption();
    worker->quit();
    worker->wait();
    delete worker;
    worker = nullptr;
    localWorker = nullptr;
    remoteWorker = nullptr;
    emit sgConnect();
}

bool TDevLink::isConnected() const
{
    return worker && worker->isConnected();
}

void TDevLink::setLevel(int level)
{
    serviceLevel = level;
    if (worker)
        worker->postLevel(level);
}

bool TDevLink::postCmd(quint16 code, const void *data, int length, quint32 run)
{
    return worker && worker->postCmd(code, data, length, run);
}

bool TDevLink::postPacket(const TPkt *pkt)
{
    return worker && worker->postPacket(pkt);
}

bool TDevLink::postRequest(quint16 code, const TPkt *pkt)
{
    return worker && worker->postRequest(code, pkt);
}

TFifoByteArray *TDevLink::fifo(quint16 code) const
{
    return streams.value(code, nullptr);
}

void TDevLink::addFifo(quint16 code, int capacity, TFifoByteArray::Backlog backlog)
{
    if (capacity <= 0 || streams.contains(code))
        return;
    streams.insert(code, new TFifoByteArray(capacity, backlog));
}

void TDevLink::removeFifo(quint16 code)
{
    // A running worker holds its own copy of the map and would put into the
    // freed FIFO: only without a worker.
    if (worker)
        return;
    delete streams.take(code);
}

bool TDevLink::getImage(void *image) const
{
    return worker && worker->getImage(image);
}

bool TDevLink::getIdent(void *ident) const
{
    return worker && worker->getIdent(ident);
}

bool TDevLink::readMessage(QString &text)
{
    QByteArray chunk;
    if (!msgFifo->get(chunk))
        return false;
    const int nul = chunk.indexOf('\0');
    text = QString::fromUtf8(chunk.constData(), nul < 0 ? chunk.size() : nul);
    return true;
}

void TDevLink::deviceChange()
{
    // The bus is rescanned in the worker's own thread, after whatever it runs.
    if (TThreadDevLocal *w = localWorker)
        QMetaObject::invokeMethod(w, [w] { w->deviceChange(); }, Qt::QueuedConnection);
}

void TDevLink::slConnect()
{
    if (!worker)
        return;
    // A network link tries again by itself for as long as it is configured.
    if (remoteWorker && !worker->isConnected())
        remoteWorker->reconnect(true);
    emit sgConnect();
}

void TDevLink::slMessage()
{
    emit sgMessage();
}
