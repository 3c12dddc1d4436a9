#include "tthreaddev.h"

#include "tbytes.h"
#include "tdevcmd.h"
#include "tfifobytearray.h"
#include "timagearea.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <cstring>
#include <optional>

namespace {
const int LockTryMs = 100;
// Sync requests a wait may send beyond one per outstanding request.
const int SyncSpare = 2;
const int PauseStepMs = 10;

// Trace poll: Id 9 Op 2, the cadence after a poll with and without data.
const quint16 TrcId = 9;
const quint8 TrcPollOp = 2;
const int TrcDataMs = 1;
const int TrcIdleMs = 25;
const quint16 MonId = 10;
// Free bytes of the message FIFO that a trace line must leave to the other texts.
const int TraceKeepFree = FifoCmdSize / 2;
// The longest trace line: the rest of the FIFO.
const int TraceLineMax = FifoCmdSize - TraceKeepFree;
// How long a trace line waits for the log to take the lines before it.
const int TraceWaitMs = 500;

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
    ident.attach(reinterpret_cast<TIdentRec *>(block + ImageLayout::Ident.offset));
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
    std::memcpy(out, block + ImageLayout::Ident.offset, ImageLayout::Ident.size);
    blockLock.unlock();
    return true;
}

bool TThreadDev::getImage(void *out) const
{
    if (!out || !blockLock.tryLock(LockTryMs))
        return false;
    std::memcpy(out, block, sizeof block);
    blockLock.unlock();
    return true;
}

bool TThreadDev::postCmd(quint16 code, const void *data, int length, quint32 run)
{
    return TDevCmd::post(cmdFifo, code, data, length, run);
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
        // The status records from here on belong to this command's run: they
        // reach its window only, and are dropped once that window has gone.
        if (fifo)
            fifo->beginRun(cmd.run);
        // A long command that ends because the link went away says so last,
        // so that the log names the loss, not the step that met it, as the reason.
        const bool task = cmd.command() >= CmdReadConfig && cmd.command() <= CmdMcuBoot
            && isConnected();
        linkLost = false;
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
        if (task && linkLost)
            postMessage(QStringLiteral("Ошибка, потеряно соединение с контроллером, задача прервана"));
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
        endOutage();
        if (!connectLine.isEmpty())
            postMessage(connectLine);
        postMessage(QStringLiteral("Установлено соединение с контроллером") + ' ' + dev);
    } else {
        {
            QMutexLocker locker(&connLock);
            connected = false;
        }
        postMessage(QStringLiteral("Отключено соединение с контроллером") + ' ' + dev);
        linkLost = true;
        trcMask = 0;
        monMask = 0;
    }
    emit sgConnect();
}

void TThreadDev::postMessage(const QString &text)
{
    if (outage) {
        if (told.contains(text))
            return;
        told.insert(text);
    }
    lastLine = text;
    msgFifo->put(text.toUtf8());
}

void TThreadDev::beginOutage()
{
    if (outage)
        return;
    outage = true;
    told = {lastLine};
}

void TThreadDev::endOutage()
{
    outage = false;
    told.clear();
}

void TThreadDev::onXferError() { }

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

QVector<quint32> TThreadDev::syncClasses() const
{
    return {TReplyOrder::key(0, 0), TReplyOrder::key(0, 3)};
}

int TThreadDev::sendSync(quint16 id, quint8 op, int ms)
{
    TPkt sync;
    pktSetHeader(&sync, id, op, 0, 0, 0);
    const int sent = sendRaw(&sync, wireRequest(&sync), ms);
    if (sent <= 0)
        return sent < 0 ? sent : -1;
    replies.sent(id, op);
    return sent;
}

int TThreadDev::awaitStep(quint16 id, quint8 op, int ms, bool *heard, bool force)
{
    if (heard)
        *heard = false;
    if (!force && !replies.blocks(id, op))
        return 0;
    const QDeadlineTimer deadline(ms);
    const quint32 cls = TReplyOrder::key(id, op);
    // Every round has a sync request out: its reply settles at least the
    // oldest outstanding request of its class and all before, so the rounds
    // go on until the request's class is free (forced: until nothing sent
    // before is outstanding, the replies that came first passed over).
    auto waiting = [&] { return force ? !replies.isEmpty() : replies.blocks(id, op); };
    int budget = replies.size() + SyncSpare;
    bool first = force;
    bool syncOut = false;
    quint32 syncCls = 0;
    TPkt reply;
    while (first || waiting()) {
        if (!syncOut) {
            first = false;
            quint16 syncId = 0;
            quint8 syncOp = 0;
            // Nothing left to ask: the wait fails now rather than at its end.
            if (budget-- <= 0 || !replies.syncRequest(syncClasses(), cls, true, &syncId, &syncOp))
                return -1;
            const int sent = sendSync(syncId, syncOp, ms);
            if (sent < 0)
                return sent;
            syncOut = true;
            syncCls = TReplyOrder::key(syncId, syncOp);
        }
        const int received = receiveRaw(&reply, deadline);
        if (received < 0)
            return received;
        if (heard)
            *heard = true;
        if (received < PktHeaderSize)
            continue;
        pktSwapHeader(&reply);
        traceRecv(&reply, received, replies.passing(&reply, received));
        if (TReplyOrder::key(reply.Id, reply.Op) == syncCls)
            syncOut = false;
    }
    return 0;
}

int TThreadDev::settleRepeat(TPkt *pkt, int received, const QDeadlineTimer &deadline)
{
    const quint16 id = pkt->Id;
    const quint8 op = pkt->Op;
    quint16 syncId = 0;
    quint8 syncOp = 0;
    // Only a class nothing outstanding uses tells it: the first reply of it
    // is then the sync's own.
    if (!replies.syncRequest(syncClasses(), TReplyOrder::key(id, op), false, &syncId, &syncOp))
        return -1;
    const int sent = sendSync(syncId, syncOp, qMax<qint64>(1, deadline.remainingTime()));
    if (sent < 0)
        return sent;
    // The controller answers in order: a reply of the request's class before
    // the sync's is its answer, and the copy was a repeat; else the copy was
    // its answer.
    int own = 0;
    TPkt reply;
    while (replies.outstanding(id, op) || replies.outstanding(syncId, syncOp)) {
        const int n = receiveRaw(&reply, deadline);
        if (n < 0) {
            if (own)
                break; // the answer came; the sync's is late
            return n;
        }
        if (n < PktHeaderSize)
            continue;
        pktSwapHeader(&reply);
        if (!own && replies.outstanding(id, op)
            && pktCheckReply(id, op, &reply, n) == TReplyCheck::Accepted) {
            traceRecv(pkt, received, TReplyOrder::TWhose::Repeat);
            replies.take(&reply, n);
            traceRecv(&reply, n);
            std::memcpy(pkt, &reply, size_t(n));
            own = n;
            continue;
        }
        traceRecv(&reply, n, replies.passing(&reply, n));
    }
    if (own)
        return own;
    replies.take(pkt, received);
    traceRecv(pkt, received);
    return received;
}

void TThreadDev::tracePacket(const char *prefix, const TPkt *pkt, int count, bool shortReply,
                             const char *note)
{
    const QByteArray gap("   ");
    const QByteArray head = QByteArray(prefix) + "Pkt.Id=0x" + hex(pkt->Id).toLatin1() + gap
        + "Pkt.Op=0x" + hex(pkt->Op).toLatin1() + gap;
    QByteArray line = head + "Pkt.Ch=0x" + hex(pkt->Ch).toLatin1() + gap + "Pkt.WdS=0x"
        + hex(pkt->WdS).toLatin1() + gap + "Pkt.RdS=0x" + hex(pkt->RdS).toLatin1();
    count = qBound(0, count, int(PktMaxData));
    if (shortReply)
        line += " (принято 0x" + hex(uint(count)).toLatin1() + ')';
    line += note;
    line += gap;
    if (!count || pkt->Id == PktLoginId) {
        postTrace(line);
        return;
    }
    // A long packet goes as several lines, each within the trace's share of
    // the message FIFO; the ones after the first name the packet they go on.
    const QByteArray data("Pkt.Data=");
    line += data;
    for (int i = 0; i < count; ++i) {
        const QByteArray byte = "0x" + hex(pkt->Data[i]).toLatin1() + "; ";
        if (line.size() + byte.size() > TraceLineMax) {
            postTrace(line);
            line = head + "(продолжение)" + gap + data;
        }
        line += byte;
    }
    postTrace(line);
}

void TThreadDev::postTrace(const QByteArray &line)
{
    // Trace lines leave room for the other texts: where the log falls behind,
    // they are the ones lost, never a result or an error. A line waits a
    // moment for the log to take the lines before it only while the log keeps
    // up: from the time it has taken everything until a wait runs out.
    if (msgFifo->usedBytes() == 0)
        traceBehind = false;
    const int room = line.size() + TraceKeepFree;
    if (msgFifo->freeBytes() >= room || (!traceBehind && msgFifo->waitForRoom(room, TraceWaitMs)))
        msgFifo->put(line);
    else
        traceBehind = true;
}

void TThreadDev::traceSend(const TPkt *pkt)
{
    if (level == TraceLevel)
        tracePacket("Send->", pkt, pkt->WdS, false, "");
}

void TThreadDev::traceRecv(const TPkt *pkt, int received, TReplyOrder::TWhose whose)
{
    if (level != TraceLevel)
        return;
    // Only what arrived is shown; a reply shorter than its RdS says so.
    const int arrived = received - PktHeaderSize;
    const char *note = whose == TReplyOrder::TWhose::Earlier ? " (запоздалый ответ)"
        : whose == TReplyOrder::TWhose::Repeat               ? " (повтор ответа)"
                                                             : "";
    tracePacket("Recv->", pkt, qMin<int>(pkt->RdS, arrived), arrived < pkt->RdS, note);
}

void TThreadDev::traceError(TPkt *pkt, int result)
{
    pktSwapHeader(pkt);
    reportError(pkt->Id, result);
}

void TThreadDev::reportError(quint16 id, int result)
{
    const QString head = QStringLiteral("Ошибка передачи команды");
    const QString tail = QStringLiteral("ошибка") + '=' + QString::number(result);
    if (level == TraceLevel)
        postMessage(head + QStringLiteral(": ") + QString::number(id) + ' ' + tail);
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

    // The answers are gathered in a copy and stored in one step, and only
    // when all three came: the record never mixes two controllers. The
    // exchanges run without the lock, so the GUI's copies are not kept waiting.
    TIdentRec read;
    quint8 *raw = reinterpret_cast<quint8 *>(&read);
    std::memcpy(raw, block + ImageLayout::Ident.offset, sizeof read); // the unused bytes stay
    TPkt pkt;
    identityRead = false;

    if (pktReplyData(&pkt, transact(&pkt, 0, 0, 0, 0, 0, XferTimeout)) < 2)
        return false;
    raw[0] = pkt.Data[1];
    raw[1] = pkt.Data[0];
    if (pktReplyData(&pkt, transact(&pkt, 0, 3, 0, 0, 0, XferTimeout)) < 12)
        return false;
    CopySwap16(pkt.Data, raw + 2, 12);
    if (pktReplyData(&pkt, transact(&pkt, 5, 0, 0, 0, 0, XferTimeout)) < 16)
        return false;
    std::memcpy(raw + 16, pkt.Data, 16);
    identityRead = true;
    {
        TBlockLocker locker(this);
        std::memcpy(block + ImageLayout::Ident.offset, raw, sizeof read);
    }

    TDevIdent check;
    check.attach(&read);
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

bool TThreadDev::pause(int ms, TTaskSts &sts)
{
    if (pause(ms))
        return true;
    sts.put(StsError);
    return false;
}

void TThreadDev::refuseCmd(TFifoByteArray *fifo)
{
    if (!fifo)
        return;
    fifo->clear();
    TTaskSts(fifo).put(StsError);
}

bool TThreadDev::acceptPayload(const QByteArray *data, TFifoByteArray *fifo)
{
    if (fifo)
        fifo->clear();
    if (isConnected() && data)
        return true;
    TTaskSts(fifo).put(StsError);
    return false;
}

bool TThreadDev::acceptImage(const QByteArray *data, TFifoByteArray *fifo, const TImageArea &area)
{
    if (!acceptPayload(data, fifo))
        return false;
    TTaskSts sts(fifo);
    // Refused before the first request: a write that stopped at the limit
    // would already have erased what lies below it.
    if (quint32(data->size()) > area.limit) {
        postMessage(area.oversize(data->size()));
        sts.put(StsError);
        return false;
    }
    sts.put(StsTotal, data->size());
    return true;
}

// --- SPI flash ----------------------------------------------------------------------

namespace {
const quint16 SpiId = 0;
const quint8 SpiOp = 1;
const quint8 SpiRdsr = 0x05;
const quint8 SpiWren = 0x06;
const quint8 SpiErase = 0xD8;
const quint8 SpiProgram = 0x02;
const quint8 SpiRead = 0x03;
const quint8 SpiBusyBit = 0x01;
const quint32 SpiSectorMask = 0xFFFF;
const int SpiPage = 256;
const int SpiReadChunk = 256; // made odd before use: 255

const int ReadChunkMs = 10;
const int EraseMs = 500;
const int SpiBusyMs = 5;
// How long one erase or page may keep the flash busy before the write gives
// up (a 64 KB sector of such a part erases within a few seconds).
const int SpiBusyLimitMs = 5000;

// A read chunk: at most the last one and the bytes left, and odd, so a read
// runs in chunks of 255 and ends in odd ones (12 bytes: 11 and 1).
int nextReadChunk(int chunk, int remaining)
{
    chunk = qMin(chunk, remaining);
    if (chunk % 2 == 0)
        --chunk;
    return chunk;
}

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
} // namespace

int TThreadDev::spiCommand(TPkt *pkt, quint8 cmd, qint64 address, const quint8 *data, int count,
                           int rds, bool *lacking)
{
    int wds = 0;
    pkt->Data[wds++] = cmd;
    if (address >= 0) {
        pkt->Data[wds++] = quint8(address >> 16);
        pkt->Data[wds++] = quint8(address >> 8);
        pkt->Data[wds++] = quint8(address);
    }
    if (count > 0)
        std::memcpy(pkt->Data + wds, data, size_t(count));
    wds += qMax(count, 0);
    const int received = transact(pkt, SpiId, SpiOp, 0, quint16(wds), quint16(rds), XferTimeout);
    if (received < 0)
        return received;
    // What the reply does not carry is never taken from the buffer.
    const int got = pktReplyData(pkt, received);
    if (lacking)
        *lacking = got < rds;
    return got >= rds ? got : -1;
}

void TThreadDev::spiFailed(const char *step, int result, TTaskSts &sts)
{
    postMessage(QStringLiteral("Ошибка команды") + QString::fromLatin1(step)
                + QString::number(result));
    sts.put(StsError);
}

bool TThreadDev::flashRead(quint32 address, int &progress, quint8 *dst, int length, TTaskSts &sts)
{
    TPkt pkt;
    int chunk = SpiReadChunk;
    while (length > 0) {
        if (!pause(ReadChunkMs))
            return false;
        chunk = nextReadChunk(chunk, length);
        bool lacking = false;
        const int result = spiCommand(&pkt, SpiRead, address, nullptr, 0, chunk, &lacking);
        if (result < 0) {
            // A failed transfer has been reported by the exchange; a reply
            // without its data fails the exchange here, once.
            if (lacking)
                reportError(pkt.Id, result);
            return false;
        }
        std::memcpy(dst, pkt.Data, size_t(chunk));
        address += quint32(chunk);
        dst += chunk;
        length -= chunk;
        progress += chunk;
        sts.put(StsProgress, progress);
    }
    return true;
}

bool TThreadDev::flashWrite(quint32 address, const quint8 *src, int length, TTaskSts &sts)
{
    if (!beginWrite(QStringLiteral("Процесс записи запущен"), sts))
        return false;

    TPkt pkt;
    TBusyBound busy(SpiBusyLimitMs);
    const quint32 start = address;
    const quint8 *from = src;
    int remaining = length;
    int written = 0;
    bool erased = false;
    for (;;) {
        const int status = spiCommand(&pkt, SpiRdsr, -1, nullptr, 0, 1);
        if (status < 0) {
            spiFailed(" RDSR=>", status, sts);
            return false;
        }
        if (pkt.Data[0] & SpiBusyBit) {
            if (!waitBusy(busy.expired(), SpiBusyMs, QString(), sts))
                return false;
            continue;
        }
        busy.ready();
        sts.put(StsProgress, written);
        if (remaining <= 0 || address >= SpiFlashSize)
            break;

        int result = spiCommand(&pkt, SpiWren, -1, nullptr, 0, 0);
        if (result < 0) {
            spiFailed(" WREN=>", result, sts);
            return false;
        }
        if ((address & SpiSectorMask) == 0 && !erased) {
            result = spiCommand(&pkt, SpiErase, address, nullptr, 0, 0);
            if (result < 0) {
                spiFailed(" PE=>", result, sts);
                return false;
            }
            if (!pause(EraseMs, sts))
                return false;
            erased = true;
            continue;
        }
        erased = false;
        int count = qMin(SpiPage - int(address & 0xFF), remaining);
        if (count != SpiPage && count % 2 == 0)
            --count;
        result = spiCommand(&pkt, SpiProgram, address, from, count, 0);
        if (result < 0) {
            spiFailed(" PP=>", result, sts);
            return false;
        }
        address += quint32(count);
        from += count;
        written += count;
        remaining -= count;
        if (!pause(count / SpiPage + 1, sts))
            return false;
    }

    beginVerify(quint32(written), sts);

    address = start;
    int verified = 0;
    int differing = 0;
    int chunk = SpiReadChunk;
    while (verified < length) {
        if (stopRequested()) {
            sts.put(StsError);
            return false;
        }
        chunk = nextReadChunk(chunk, length - verified);
        const int result = spiCommand(&pkt, SpiRead, address, nullptr, 0, chunk);
        if (result < 0) {
            spiFailed(" READ=>", result, sts);
            return false;
        }
        for (int i = 0; i < chunk; ++i)
            differing += pkt.Data[i] != src[verified + i] ? 1 : 0;
        address += quint32(chunk);
        verified += chunk;
        sts.put(StsProgress, verified);
    }

    const QString checked = QStringLiteral("Проверка данных выполнена. Ошибочных ")
        + QString::number(differing) + ' ' + QStringLiteral("байтов");
    // What the flash does not hold as sent is a failed write.
    if (differing) {
        postMessage(checked);
        sts.put(StsError);
        return false;
    }
    sts.put(StsDone);
    postMessage(checked);
    return true;
}

void TThreadDev::cmdReadConfig(TFifoByteArray *fifo)
{
    // The GUI's copies wait until the whole block is read; checkDevice inside
    // takes the lock again through a nested locker, which takes nothing.
    std::optional<TBlockLocker> locker(std::in_place, this);
    TTaskSts sts(fifo);
    if (fifo)
        fifo->clear();
    sts.put(StsTotal, ImageLayout::Image.size);
    if (!isConnected() || !checkDevice(false)) {
        sts.put(StsError);
        return;
    }
    postMessage(QStringLiteral("Процесс чтения конфигурации запущен"));
    sts.put(StsStart, ident.typeWord());
    int progress = ImageLayout::Ident.size; // the identity counts as read
    sts.put(StsProgress, progress);

    if (!isConnected()
        || !flashRead(SpiBoardIdStart, progress, block + ImageLayout::BoardId.offset,
                      ImageLayout::BoardId.size, sts)
        || !isConnected()
        || !flashRead(SpiConfigStart, progress, block + ImageLayout::FlashBlock.offset,
                      ImageLayout::FlashBlock.size, sts)) {
        sts.put(StsError);
        return;
    }

    const quint8 *config = block + ImageLayout::FlashBlock.offset;
    const quint32 stored = quint32(config[0]) | quint32(config[1]) << 8 | quint32(config[2]) << 16
        | quint32(config[3]) << 24;
    const quint32 computed = crc.calc(config + 4, ImageLayout::FlashBlock.size - 4);
    if (stored != computed) {
        sts.put(StsError);
        postMessage(QStringLiteral("Конфигурация повреждена,") + QStringLiteral(" CRC: 0x")
                    + QString::number(stored, 16) + QStringLiteral("!=0x")
                    + QString::number(computed, 16));
        return;
    }
    sts.put(StsProgress, ImageLayout::Image.size);
    postMessage(QStringLiteral("Процесс чтения конфигурации завершен, получено") + ' '
                + QString::number(ImageLayout::Image.size) + ' ' + QStringLiteral("байт."));
    // The block is whole: free it before the done record, on which the window
    // copies it with a short try of the lock.
    locker.reset();
    sts.put(StsDone);
}

void TThreadDev::cmdWriteConfig(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptPayload(data, fifo))
        return;
    TTaskSts sts(fifo);
    quint8 image[ImageLayout::Image.size] = {};
    std::memcpy(image, data->constData(), size_t(qMin(data->size(), int(sizeof image))));

    if (level < SkipLevelMin || level > SkipLevelMax) {
        if (!checkDevice(false)) {
            sts.put(StsError);
            return;
        }
        TDevIdent given;
        given.attach(reinterpret_cast<TIdentRec *>(image + ImageLayout::Ident.offset));
        const char *refusal = nullptr;
        if (given.deviceType() != ident.deviceType())
            refusal = "Ошибка, неправильный тип контроллера";
        else if (given.dspMajor() != ident.dspMajor() || given.dspMinor() != ident.dspMinor())
            refusal = "Ошибка, версии ПО DSP контроллера";
        else if (given.mcuMajor() != ident.mcuMajor() || given.mcuMinor() != ident.mcuMinor())
            refusal = "Ошибка, версии ПО MCU контроллера";
        if (refusal) {
            sts.put(StsError);
            postMessage(QString::fromUtf8(refusal));
            return;
        }
    }

    quint8 *config = image + ImageLayout::FlashBlock.offset;
    const quint32 sum = crc.calc(config + 4, ImageLayout::FlashBlock.size - 4);
    for (int i = 0; i < 4; ++i)
        config[i] = quint8(sum >> (8 * i));
    sts.put(StsTotal, ImageLayout::FlashBlock.size);
    flashWrite(SpiConfigStart, config, ImageLayout::FlashBlock.size, sts);
}

void TThreadDev::cmdWriteIdent(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptPayload(data, fifo))
        return;
    TTaskSts sts(fifo);
    if (data->size() != ImageLayout::BoardId.size) {
        postMessage(QStringLiteral("Ошибка, размер идентификаторов платы не равен ")
                    + QString::number(ImageLayout::BoardId.size) + QStringLiteral(" байтам"));
        sts.put(StsError);
        return;
    }
    sts.put(StsTotal, data->size());
    flashWrite(SpiBoardIdStart, reinterpret_cast<const quint8 *>(data->constData()), data->size(),
               sts);
}

void TThreadDev::cmdDspSoft(const QByteArray *data, TFifoByteArray *fifo)
{
    if (!acceptImage(data, fifo, DspImage))
        return;
    TTaskSts sts(fifo);
    flashWrite(SpiDspStart, reinterpret_cast<const quint8 *>(data->constData()), data->size(), sts);
}

// --- MCU flash ----------------------------------------------------------------------

namespace {
const quint16 McuId = 5;
const quint8 McuStatusOp = 3;
const quint8 McuEraseOp = 4;
const quint8 McuWriteOp = 5;
const quint8 McuReadOp = 6;
const int McuEraseTimeout = 10000;
const int McuBlock = 256;
const int McuBusyMs = 500;
const int McuEraseMs = 50;
// A sector erase (128 KB) may keep the MCU flash busy for seconds; beyond
// this the write gives up.
const int McuBusyLimitMs = 10000;
const int SectorLogLevel = 12;

// Sector sizes of a 1 MB STM32F4 flash.
const quint32 McuSectorSize[] = {0x4000,  0x4000,  0x4000,  0x4000,  0x10000, 0x20000,
                                 0x20000, 0x20000, 0x20000, 0x20000, 0x20000, 0x20000};

QString mcuFailText(const char *what)
{
    return QStringLiteral("Ошибка выполнения команды") + QString::fromLatin1(what);
}
} // namespace

int TThreadDev::mcuSector(quint32 address, quint32 *start, quint32 *end)
{
    quint32 at = McuFlashStart;
    for (int n = 0; n < int(sizeof McuSectorSize / sizeof McuSectorSize[0]); ++n) {
        const quint32 next = at + McuSectorSize[n];
        if (address >= at && address < next) {
            if (start)
                *start = at;
            if (end)
                *end = next;
            return n;
        }
        at = next;
    }
    return -1;
}

void TThreadDev::putBe32(quint8 *p, quint32 v)
{
    p[0] = quint8(v >> 24);
    p[1] = quint8(v >> 16);
    p[2] = quint8(v >> 8);
    p[3] = quint8(v);
}

bool TThreadDev::waitBusy(bool expired, int stepMs, const QString &flash, TTaskSts &sts)
{
    if (!expired)
        return pause(stepMs, sts);
    postMessage(QStringLiteral("Ошибка, истекло время ожидания готовности флэш-памяти") + flash);
    sts.put(StsError);
    return false;
}

bool TThreadDev::beginWrite(const QString &text, TTaskSts &sts)
{
    if (!checkDevice(true)) {
        sts.put(StsError);
        return false;
    }
    sts.put(StsStart, ident.typeWord());
    postMessage(text);
    return true;
}

void TThreadDev::beginVerify(quint32 written, TTaskSts &sts)
{
    postMessage(QStringLiteral("Процесс записи завершен, передано") + ' ' + QString::number(written)
                + ' ' + QStringLiteral("байт."));
    sts.put(StsVerify);
    postMessage(QStringLiteral("Процесс проверки запущен"));
    sts.put(StsProgress, 0);
}

QByteArray TThreadDev::wordPadded(const quint8 *src, quint32 length)
{
    QByteArray copy(reinterpret_cast<const char *>(src), int(length));
    copy.append(QByteArray(int((4 - length % 4) % 4), char(0xFF)));
    return copy;
}

bool TThreadDev::mcuFlashWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts)
{
    if (!beginWrite(QStringLiteral("Процесс записи MCU запущен"), sts))
        return false;
    sts.put(StsProgress, 0);

    const quint32 start = address;
    // Whole words go out; the last one is filled with the erased value.
    const QByteArray padded = wordPadded(src, length);
    const quint8 *from = reinterpret_cast<const quint8 *>(padded.constData());
    quint32 remaining = length;
    quint32 written = 0;
    TPkt pkt;
    if (length) {
        if (mcuSector(address) < 0) {
            sts.put(StsError);
            return false;
        }
        TBusyBound busy(McuBusyLimitMs);
        bool erased = false;
        quint32 sectorEnd = 0;
        while (remaining && mcuSector(address) >= 0) {
            if (stopRequested()) {
                sts.put(StsError);
                return false;
            }
            // The status request also unlocks the flash for writing.
            const int status = transact(&pkt, McuId, McuStatusOp, 0, 0, 0, XferTimeout);
            if (status <= 0 || pktReplyData(&pkt, status) < 1) {
                postMessage(mcuFailText(" MCU Flash Unlock"));
                sts.put(StsError);
                return false;
            }
            if (pkt.Data[0] != 0) {
                if (!waitBusy(busy.expired(), McuBusyMs, QStringLiteral(" MCU"), sts))
                    return false;
                continue;
            }
            busy.ready();

            if (!erased) {
                const int sector = mcuSector(address, nullptr, &sectorEnd);
                pkt.Data[0] = quint8(sector);
                if (transact(&pkt, McuId, McuEraseOp, 0, 1, 0, McuEraseTimeout) < 0) {
                    postMessage(mcuFailText(" MCU Flash Sector Erase"));
                    sts.put(StsError);
                    return false;
                }
                if (level == SectorLogLevel)
                    postMessage(QStringLiteral("MCU Flash Erase Sector[") + QString::number(sector)
                                + QStringLiteral("] OK"));
                if (!pause(McuEraseMs, sts))
                    return false;
                erased = true;
                continue;
            }

            const quint32 room = sectorEnd - address;
            quint32 count = qMin<quint32>(room, McuBlock);
            count = qMin(count, remaining);
            count = qMax<quint32>(count & ~3u, 4);
            putBe32(pkt.Data, address);
            std::memcpy(pkt.Data + 4, from, count);
            if (transact(&pkt, McuId, McuWriteOp, 0, quint16(4 + count), 0, XferTimeout) < 0) {
                postMessage(mcuFailText("MCU Flash Write data"));
                sts.put(StsError);
                return false;
            }
            const quint32 step = qMin(count, room);
            address += step;
            from += step;
            written += qMin(step, remaining);
            remaining -= qMin(step, remaining);
            if (address >= sectorEnd)
                erased = false;
            sts.put(StsProgress, qint32(written));
        }
        if (remaining) {
            postMessage(QStringLiteral("Ошибка, образ не помещается во флэш-память MCU"));
            sts.put(StsError);
            return false;
        }
    }

    beginVerify(quint32(written), sts);

    address = start;
    remaining = length;
    quint32 verified = 0;
    while (remaining) {
        if (stopRequested()) {
            sts.put(StsError);
            return false;
        }
        putBe32(pkt.Data, address);
        const int received = transact(&pkt, McuId, McuReadOp, 0, 4, 0, XferTimeout);
        // Only the bytes that really arrived are compared; a reply without
        // any would make no progress.
        const quint32 count
            = received < 0 ? 0 : qMin(quint32(pktReplyData(&pkt, received)), remaining);
        if (!count) {
            postMessage(mcuFailText(" Read data"));
            sts.put(StsError);
            return false;
        }
        if (std::memcmp(pkt.Data, src + verified, count) != 0) {
            postMessage(QStringLiteral("Ошибка сверки данных, проверка данных прекращена."));
            sts.put(StsError);
            return false;
        }
        address += count;
        verified += count;
        remaining -= count;
        sts.put(StsProgress, qint32(verified));
    }
    postMessage(QStringLiteral("Ошибок при проверке не обнаружено, проверка данных завершена."));
    sts.put(StsDone);
    return true;
}

bool TThreadDev::acceptMcuImage(const QByteArray *data, TFifoByteArray *fifo, quint32 address)
{
    return acceptImage(data, fifo, address == McuBootStart ? McuBootImage : McuSoftImage);
}

void TThreadDev::cmdMcuWrite(const QByteArray *data, TFifoByteArray *fifo, quint32 address)
{
    if (!acceptMcuImage(data, fifo, address))
        return;
    TTaskSts sts(fifo);
    mcuFlashWrite(address, reinterpret_cast<const quint8 *>(data->constData()),
                  quint32(data->size()), sts);
}
