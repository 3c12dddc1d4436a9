#include "tthreaddev.h"

#include "tbytes.h"
#include "tdevcmd.h"
#include "tfifobytearray.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cstring>

namespace {
const int LockTryMs = 100;
const int PauseStepMs = 10;

// Trace poll: Id 9 Op 2, the cadence after a poll with and without data.
const quint16 TrcId = 9;
const quint8 TrcPollOp = 2;
const int TrcDataMs = 1;
const int TrcIdleMs = 25;
const quint16 MonId = 10;
// The login's data is as good as the password: never traced.
const quint16 LoginId = 16;

// Levels at which the compatibility check may be skipped.
const int SkipLevelMin = 10;
const int SkipLevelMax = 12;

QString hex(uint value)
{
    return QString::number(value, 16).toUpper();
}
} // namespace

TThreadDev::TThreadDev(int lvl, TFifoByteArray *cmd, TFifoByteArray *msg, const TFifoMap &map)
    : level(lvl)
    , crc(TCrc32::Polynomial)
    , cmdFifo(cmd)
    , msgFifo(msg)
    , streams(map)
{
    ident.attach(reinterpret_cast<TIdentRec *>(block + IdentOffset));
    connect(cmdFifo, SIGNAL(sgData()), this, SLOT(slCmd()));
    moveToThread(this);
}

TThreadDev::~TThreadDev()
{
    ident.detach();
}

// --- GUI side ---------------------------------------------------------------

bool TThreadDev::isConnected() const
{
    QMutexLocker locker(&connLock);
    return connected;
}

bool TThreadDev::getIdent(void *out) const
{
    if (!out || !blockLock.tryLock(LockTryMs))
        return false;
    std::memcpy(out, block + IdentOffset, IdentSize);
    blockLock.unlock();
    return true;
}

bool TThreadDev::getImage(void *out) const
{
    if (!out || !blockLock.tryLock(LockTryMs))
        return false;
    std::memcpy(out, block, DevBlockSize);
    blockLock.unlock();
    return true;
}

bool TThreadDev::postCmd(quint16 code, const void *data, int length)
{
    return TDevCmd::post(cmdFifo, code, data, length);
}

bool TThreadDev::postLevel(int lvl)
{
    const quint8 byte = quint8(lvl & 0xFF);
    return postCmd(CmdLevel, &byte, 1);
}

bool TThreadDev::postPacket(const TPkt *pkt)
{
    return postRequest(CmdPacket, pkt);
}

bool TThreadDev::postRequest(quint16 code, const TPkt *pkt)
{
    return pkt && postCmd(code, pkt, PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData));
}

// --- the thread ---------------------------------------------------------------

void TThreadDev::run()
{
    trcTimer = new QTimer(this);
    trcTimer->setSingleShot(true);
    connect(trcTimer, SIGNAL(timeout()), this, SLOT(slTrc()));

    devOpen();
    exec();
    cmdDisconnect();
    devClose();

    trcTimer->stop();
    disconnect(trcTimer, nullptr, this, nullptr);
    delete trcTimer;
    trcTimer = nullptr;
    disconnect(cmdFifo, nullptr, this, nullptr);
    TDevCmd::drain(cmdFifo);
}

void TThreadDev::slCmd()
{
    TDevCmd cmd;
    // On a stop request the rest stays in the FIFO; run drains it.
    while (!stopRequested() && TDevCmd::take(cmdFifo, cmd)) {
        TFifoByteArray *fifo = streams.value(cmd.code, nullptr);
        const QByteArray *data = cmd.data.get();
        switch (cmd.command()) {
        case CmdReset:
            cmdReset();
            break;
        case CmdDisconnect:
            cmdDisconnect();
            break;
        case CmdLevel:
            if (data && !data->isEmpty())
                level = qint8(data->at(0));
            break;
        case CmdPacket:
            if (data && isConnected())
                cmdPacket(data);
            break;
        case CmdReadConfig:
            cmdReadConfig(fifo);
            break;
        case CmdWriteConfig:
            cmdWriteConfig(data, fifo);
            break;
        case CmdWriteIdent:
            cmdWriteIdent(data, fifo);
            break;
        case CmdDspBoot:
            cmdDspBoot(data, fifo);
            break;
        case CmdDspSoft:
            cmdDspSoft(data, fifo);
            break;
        case CmdMcuSoft:
            cmdMcuSoft(data, fifo);
            break;
        case CmdMcuBoot:
            cmdMcuBoot(data, fifo);
            break;
        case ChanGeneral:
        case ChanPort:
        case ChanNet:
        case ChanNetCh:
            if (data && isConnected())
                cmdRequest(data, fifo);
            break;
        default: // 7 and everything above 15
            break;
        }
        cmd.data.reset();
    }
}

namespace {
// A posted packet into a zeroed 1536-byte buffer; returns its first data byte.
quint8 loadPacket(const QByteArray *data, TPkt *pkt)
{
    std::memset(pkt, 0, sizeof *pkt);
    std::memcpy(pkt, data->constData(), qMin(data->size(), int(PktMaxSize)));
    return data->size() > PktHeaderSize ? quint8(data->at(PktHeaderSize)) : 0;
}
} // namespace

void TThreadDev::cmdPacket(const QByteArray *data)
{
    TPkt pkt;
    const quint8 value = loadPacket(data, &pkt);
    if (exchange(&pkt, XferTimeout) < PktHeaderSize)
        return;
    if (pkt.Id == TrcId)
        setTrcMask(pkt.Op, pkt.Ch, value);
    else if (pkt.Id == MonId)
        setMonMask(pkt.Op, pkt.Ch, value);
}

void TThreadDev::cmdRequest(const QByteArray *data, TFifoByteArray *fifo)
{
    TPkt pkt;
    loadPacket(data, &pkt);
    const int received = exchange(&pkt, XferTimeout);
    if (received >= PktHeaderSize && fifo)
        fifo->putData(&pkt, received);
}

void TThreadDev::slTrc()
{
    trcTimer->stop();
    if (!trcMask)
        return;
    TFifoByteArray *fifo = streams.value(ChanTrace, nullptr);
    if (!fifo)
        return;
    TPkt pkt;
    const int received = transact(&pkt, TrcId, TrcPollOp, 0, 0, PktMaxData, XferTimeout);
    if (received > PktHeaderSize) {
        fifo->putData(pkt.Data, pktReplyData(&pkt, received));
        trcTimer->start(TrcDataMs);
    } else {
        trcTimer->start(TrcIdleMs);
    }
}

void TThreadDev::setMaskBit(quint8 &mask, quint8 bit, bool on)
{
    if (bit >= 8)
        return;
    if (on)
        mask = quint8(mask | (1u << bit));
    else
        mask = quint8(mask & ~(1u << bit));
}

void TThreadDev::setTrcMask(quint8 op, quint8 ch, quint8 value)
{
    const quint8 old = trcMask;
    if (op == 0)
        trcMask = value;
    else if (op == 1)
        setMaskBit(trcMask, ch, value != 0);
    if (!isConnected()) {
        trcMask = 0;
        return;
    }
    if (trcMask == old)
        return;
    if (trcMask)
        slTrc();
    else
        trcTimer->stop();
}

void TThreadDev::routeMonitor(quint8 input, const void *data, quint16 length)
{
    if (!length || input >= 8 || !(monMask & (1u << input)))
        return;
    if (TFifoByteArray *fifo = streams.value(chanCode(ChanMonitor, input), nullptr))
        fifo->putData(data, length);
}

void TThreadDev::setConnected(bool on)
{
    const QString dev = QString::fromLatin1(DevName);
    if (on) {
        if (!checkDevice(true))
            return;
        {
            QMutexLocker locker(&connLock);
            connected = true;
        }
        postMessage(QStringLiteral("Установлено соединение с контроллером") + ' ' + dev);
    } else {
        {
            QMutexLocker locker(&connLock);
            connected = false;
        }
        postMessage(QStringLiteral("Отключено соединение с контроллером") + ' ' + dev);
        trcMask = 0;
        monMask = 0;
    }
    emit sgConnect();
}

void TThreadDev::postMessage(const QString &text)
{
    msgFifo->put(text.toUtf8());
}

void TThreadDev::onXferError()
{
}

int TThreadDev::transact(TPkt *pkt, quint16 id, quint8 op, quint8 ch, quint16 wds, quint16 rds,
                         int timeout)
{
    pktSetHeader(pkt, id, op, ch, wds, rds);
    return exchange(pkt, timeout);
}

// --- the exchange rule ----------------------------------------------------------

int TThreadDev::wireRequest(TPkt *pkt)
{
    traceSend(pkt);
    const int length = PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData);
    pktSwapHeader(pkt);
    return length;
}

bool TThreadDev::acceptReply(TPkt *pkt, quint16 id, quint8 op, int received)
{
    pktSwapHeader(pkt);
    traceRecv(pkt);
    if (pktCheckReply(id, op, pkt, received) == TReplyCheck::Accepted)
        return true;
    postMessage(QString::fromUtf8(PktMismatchText));
    return false;
}

void TThreadDev::tracePacket(const char *prefix, const TPkt *pkt, int count)
{
    const QString gap = QStringLiteral("   ");
    QString line = QString::fromLatin1(prefix);
    line += QStringLiteral("Pkt.Id=0x") + hex(pkt->Id) + gap;
    line += QStringLiteral("Pkt.Op=0x") + hex(pkt->Op) + gap;
    line += QStringLiteral("Pkt.Ch=0x") + hex(pkt->Ch) + gap;
    line += QStringLiteral("Pkt.WdS=0x") + hex(pkt->WdS) + gap;
    line += QStringLiteral("Pkt.RdS=0x") + hex(pkt->RdS) + gap;
    count = qMin(count, int(PktMaxData));
    if (count && pkt->Id != LoginId) {
        line += QStringLiteral("Pkt.Data=");
        for (int i = 0; i < count; ++i)
            line += QStringLiteral("0x") + hex(pkt->Data[i]) + QStringLiteral("; ");
    }
    postMessage(line);
}

void TThreadDev::traceSend(const TPkt *pkt)
{
    if (level == TraceLevel)
        tracePacket("Send->", pkt, pkt->WdS);
}

void TThreadDev::traceRecv(const TPkt *pkt)
{
    if (level == TraceLevel)
        tracePacket("Recv->", pkt, pkt->RdS);
}

void TThreadDev::traceError(TPkt *pkt, int result)
{
    pktSwapHeader(pkt);
    const QString head = QStringLiteral("Ошибка передачи команды");
    const QString tail = QStringLiteral("ошибка") + '=' + QString::number(result);
    if (level == TraceLevel)
        postMessage(head + QStringLiteral(": ") + QString::number(pkt->Id) + ' ' + tail);
    else
        postMessage(head + QStringLiteral(", ") + tail);
    onXferError();
}

// --- identity ---------------------------------------------------------------------

TThreadDev::TBlockLocker::TBlockLocker(TThreadDev *worker)
    : owner(worker)
    , taken(!worker->blockHeld)
{
    if (taken) {
        owner->blockLock.lock();
        owner->blockHeld = true;
    }
}

TThreadDev::TBlockLocker::~TBlockLocker()
{
    if (taken) {
        owner->blockHeld = false;
        owner->blockLock.unlock();
    }
}

bool TThreadDev::checkDevice(bool skipAllowed)
{
    if (skipAllowed && level >= SkipLevelMin && level <= SkipLevelMax)
        return true;

    // The exchanges run without the lock, so the GUI's copies are not kept
    // waiting; each answer is stored under it.
    TIdentRec *rec = reinterpret_cast<TIdentRec *>(block + IdentOffset);
    quint8 *raw = block + IdentOffset;
    TPkt pkt;

    if (pktReplyData(&pkt, transact(&pkt, 0, 0, 0, 0, 0, XferTimeout)) < 2)
        return false;
    {
        TBlockLocker locker(this);
        raw[0] = pkt.Data[1];
        raw[1] = pkt.Data[0];
    }
    if (pktReplyData(&pkt, transact(&pkt, 0, 3, 0, 0, 0, XferTimeout)) < 12)
        return false;
    {
        TBlockLocker locker(this);
        CopySwap16(pkt.Data, raw + 2, 12);
    }
    if (pktReplyData(&pkt, transact(&pkt, 5, 0, 0, 0, 0, XferTimeout)) < 16)
        return false;
    {
        TBlockLocker locker(this);
        std::memcpy(raw + 16, pkt.Data, 16);
    }

    TDevIdent check;
    check.attach(rec);
    if (check.dspMajor() != 3 || check.dspMinor() != 4) {
        postMessage(QStringLiteral("Ошибка, версия ПО DSP не поддерживается"));
        return false;
    }
    if (check.mcuMajor() != 3 || check.mcuMinor() != 4) {
        postMessage(QStringLiteral("Ошибка, версия ПО MCU не поддерживается"));
        return false;
    }
    return true;
}

// --- commands -----------------------------------------------------------------------

bool TThreadDev::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (stopRequested())
            return false;
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return true;
        QThread::msleep(ulong(qMin<qint64>(left, PauseStepMs)));
    }
}

void TThreadDev::refuseCmd(TFifoByteArray *fifo)
{
    if (!fifo)
        return;
    fifo->clear();
    TTaskSts(fifo).put(StsError);
}

// The flash transfer commands join here; until then each is refused, so a
// task window gets its last record and nothing waits.
void TThreadDev::cmdReadConfig(TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}

void TThreadDev::cmdWriteConfig(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}

void TThreadDev::cmdWriteIdent(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}

void TThreadDev::cmdDspSoft(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}
