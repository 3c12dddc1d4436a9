#include "tdevlink.h"

#include "tdevcmd.h"
#include "tfifobytearray.h"
#include "tpkt.h"
#include "tstsrec.h"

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
    addFifo(ChanGeneral, FifoStreamSize);
    addFifo(ChanNet, FifoStreamSize);
    addFifo(ChanTrace, FifoStreamSize);
    for (int port = 0; port < RadioPorts; ++port)
        addFifo(chanCode(ChanPort, port), FifoStreamSize);
    for (int ch = 0; ch < NetChannels; ++ch)
        addFifo(chanCode(ChanNetCh, ch), FifoStreamSize);
    for (int input = 0; input < MonitorInputs; ++input)
        addFifo(chanCode(ChanMonitor, input), FifoStreamSize);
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
    std::memcpy(&config, newConfig, sizeof config);
    disconnectDevice();
    // The USB and network workers join here.
}

void TDevLink::getConfig(TLinkConfig *out) const
{
    std::memcpy(out, &config, sizeof config);
}

void TDevLink::disconnectDevice()
{
    if (!worker)
        return;
    emit sgConnect();
}

bool TDevLink::isConnected() const
{
    return false;
}

void TDevLink::setLevel(int level)
{
    serviceLevel = level;
}

bool TDevLink::postCmd(quint16 code, const void *data, int length)
{
    if (!worker)
        return false;
    return TDevCmd::post(cmdFifo, code, data, length);
}

bool TDevLink::postPacket(const TPkt *pkt)
{
    return pkt && postCmd(CmdPacket, pkt, PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData));
}

bool TDevLink::postRequest(quint16 code, const TPkt *pkt)
{
    return pkt && postCmd(code, pkt, PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData));
}

TFifoByteArray *TDevLink::fifo(quint16 code) const
{
    return streams.value(code, nullptr);
}

void TDevLink::addFifo(quint16 code, int capacity)
{
    if (capacity <= 0 || streams.contains(code))
        return;
    streams.insert(code, new TFifoByteArray(capacity));
}

void TDevLink::removeFifo(quint16 code)
{
    delete streams.take(code);
}

bool TDevLink::getImage(void *) const
{
    return false;
}

bool TDevLink::getIdent(void *) const
{
    return false;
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
}

void TDevLink::slConnect()
{
    if (!worker)
        return;
    emit sgConnect();
}

void TDevLink::slMessage()
{
    emit sgMessage();
}
