/*
 * Takes queued commands in a worker thread, turns them into exchanges with the controller and
 * hands the results back through FIFOs. The GUI side posts records into cmdFifo; its signal wakes
 * slCmd, which dispatches each record by code and passes on the reply FIFO found in streams, while
 * log lines go to msgFifo. Two mutexes guard what both sides touch: connLock the connected flag,
 * blockLock the device block. The masks and the outage state belong to the worker thread and have
 * no lock. run fixes the order: open, event loop, disconnect, close, and last the drain of
 * unserved commands.
 */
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
// The longest slice of a pause, and so roughly how late a pause notices a stop request.
const int PauseStepMs = 10;

// Trace poll: Id 9 Op 2, the cadence after a poll with and without data.
const quint16 TrcId = 9;
const quint8 TrcPollOp = 2;
const int TrcDataMs = 1;
const int TrcIdleMs = 25;
const quint16 MonId = 10;
} // namespace

TThreadDev::TThreadDev(int lvl, TFifoByteArray *cmd, TFifoByteArray *msg, const TFifoMap &map)
    : level(lvl)
    , crc(TCrc32::Polynomial)
    , cmdFifo(cmd)
    , msgFifo(msg)
    , streams(map)
{
    ident.attach(reinterpret_cast<TIdentRec *>(block + ImageLayout::Ident.offset));
    // The default connection type compares threads at each emission, so connecting before
    // moveToThread still queues slCmd to the worker.
    connect(cmdFifo, SIGNAL(sgData()), this, SLOT(slCmd()));
    moveToThread(this);
}

TThreadDev::~TThreadDev()
{
    // block is declared after ident, so its lifetime ends first; detaching keeps ident from
    // pointing at it.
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
    // A null target is refused before the lock is tried, so the early return leaves nothing to
    // unlock. On false the target is unchanged.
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
    // One byte travels and slCmd reads it back signed: -1 goes out as 0xFF and arrives as -1, but
    // 200 would arrive as -56.
    const quint8 byte = quint8(lvl & 0xFF);
    return postCmd(CmdLevel, &byte, 1);
}

bool TThreadDev::postPacket(const TPkt *pkt)
{
    return postRequest(CmdPacket, pkt);
}

bool TThreadDev::postRequest(quint16 code, const TPkt *pkt)
{
    // Only the used part of the packet is queued: WdS 4 gives 12 bytes. The cap keeps a WdS beyond
    // the data area from reading past the packet.
    return pkt && postCmd(code, pkt, PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData));
}

// --- the thread ---------------------------------------------------------------

void TThreadDev::run()
{
    // Made here because a QTimer must be started and stopped in the thread it lives in; the
    // constructor still runs in the GUI thread.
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
    // Cut off before the drain, so that no new signal calls slCmd for a worker whose loop has
    // ended.
    disconnect(cmdFifo, nullptr, this, nullptr);
    TDevCmd::drain(cmdFifo);
}

void TThreadDev::slCmd()
{
    TDevCmd cmd;
    // On a stop request the rest stays in the FIFO; run drains it.
    while (!stopRequested() && TDevCmd::take(cmdFifo, cmd)) {
        // The lookup uses the whole code, the switch below only its low byte: port 1 has code 13 |
        // 1 << 8 = 269, which finds that port's own FIFO and still runs as ChanPort.
        TFifoByteArray *fifo = streams.value(cmd.code, nullptr);
        const QByteArray *data = cmd.data.get();
        // The status records from here on belong to this command's run: they
        // reach its window only, and are dropped once that window has gone.
        if (fifo)
            fifo->beginRun(cmd.run);
        // A long command that ends because the link went away says so last,
        // so that the log names the loss, not the step that met it, as the reason.
        const bool longCmd = cmd.command() >= CmdReadConfig && cmd.command() <= CmdMcuBoot;
        // Sampled before the command runs, so a command refused for want of a connection is not
        // reported as one that lost it.
        const bool task = longCmd && isConnected();
        linkLost = false;
        inTask = longCmd;
        quietClock.invalidate(); // a command's first request follows an idle moment
        switch (cmd.command()) {
        case CmdReset:
            cmdReset();
            break;
        case CmdDisconnect:
            cmdDisconnect();
            break;
        case CmdLevel:
            // An empty payload leaves the level as it was.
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
        inTask = false;
        if (task && linkLost)
            postMessage(QStringLiteral("Ошибка, потеряно соединение с контроллером, задача прервана"));
        cmd.data.reset();
    }
}

namespace {
// A posted packet into a zeroed packet buffer; returns its first data byte.
quint8 loadPacket(const QByteArray *data, TPkt *pkt)
{
    // Zeroed first, so a payload shorter than a header leaves the remaining fields 0. A packet of
    // 8 bytes has no data and yields 0; with 9 bytes the last one is returned.
    std::memset(pkt, 0, sizeof *pkt);
    std::memcpy(pkt, data->constData(), qMin(data->size(), int(PktMaxSize)));
    return data->size() > PktHeaderSize ? quint8(data->at(PktHeaderSize)) : 0;
}
} // namespace

void TThreadDev::cmdPacket(const QByteArray *data)
{
    TPkt pkt;
    // Must be taken before the exchange, whose reply overwrites pkt. Below, Id, Op and Ch are
    // therefore the reply's, while value is still the request's.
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
    // The reader gets the header in host order and the data behind it; a failed exchange puts
    // nothing into the FIFO.
    if (received >= PktHeaderSize && fifo)
        fifo->putData(&pkt, received);
}

void TThreadDev::slTrc()
{
    // setTrcMask also calls this directly, perhaps with a tick pending; stopping the timer keeps a
    // single chain of polls.
    trcTimer->stop();
    if (!trcMask)
        return;
    TFifoByteArray *fifo = streams.value(ChanTrace, nullptr);
    if (!fifo)
        return;
    TPkt pkt;
    const int received
        = transact(&pkt, TrcId, TrcPollOp, 0, 0, PktMaxData, XferTimeout);
    if (received > PktHeaderSize) {
        fifo->putData(pkt.Data, pktReplyData(&pkt, received));
        trcTimer->start(TrcDataMs);
    } else {
        // Also reached after a failed poll. If that failure dropped the connection, trcMask is 0
        // by now and the next tick ends the polling.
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
    // Op 0 replaces the whole mask, op 1 changes the bit of one channel: 0x01 with ch 2 and value
    // 1 becomes 0x05. Other ops change nothing.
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
    // A changed mask that is not zero polls at once instead of waiting for the pending tick.
    if (trcMask)
        slTrc();
    else
        trcTimer->stop();
}

void TThreadDev::routeMonitor(quint8 input, const void *data, quint16 length)
{
    // The range test comes before the shift. An input whose bit is set but which has no FIFO in
    // streams is dropped silently below.
    if (!length || input >= 8 || !(monMask & (1u << input)))
        return;
    if (TFifoByteArray *fifo = streams.value(chanCode(ChanMonitor, input), nullptr))
        fifo->putData(data, length);
}

void TThreadDev::setConnected(bool on)
{
    const QString dev = QString::fromLatin1(DevName);
    if (on) {
        // On failure the connected flag stays as it was and sgConnect is not emitted; a caller
        // learns the outcome from isConnected.
        if (!checkDevice(true))
            return;
        {
            // Held for the assignment alone: the mutex is not recursive, and a slot called
            // directly by sgConnect may ask isConnected.
            QMutexLocker locker(&connLock);
            connected = true;
        }
        // Ended before the lines below are posted, or postMessage would swallow one that the
        // outage has already told.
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
        // Set for a requested disconnect too; slCmd turns it into a message only for a long
        // command that began connected.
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
    // A repeated begin keeps the set of told lines; starting over would let each look for the
    // controller repeat them.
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

// --- identity ---------------------------------------------------------------------

TThreadDev::TBlockLocker::TBlockLocker(TThreadDev *worker)
    : owner(worker)
    , taken(!worker->blockHeld)
{
    // A second lock by the same thread would deadlock, so a nested locker takes nothing and leaves
    // the release to the outer one.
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
    if (skipAllowed && checkMaySkip())
        return true;

    // The answers are gathered in a copy and stored in one step, and only
    // when all three came: the record never mixes two controllers. The
    // exchanges run without the lock, so the GUI's copies are not kept waiting.
    TIdentRec read;
    quint8 *raw = reinterpret_cast<quint8 *>(&read);
    std::memcpy(raw, block + ImageLayout::Ident.offset, sizeof read); // the unused bytes stay
    TPkt pkt;
    identityRead = false;

    // The three answers share pkt, so each must be copied out before the next ask. A failed
    // exchange counts as too few bytes and ends the check.
    auto ask = [&](quint16 id, quint8 op) {
        return pktReplyData(&pkt, transact(&pkt, id, op, 0, 0, 0, XferTimeout));
    };
    if (ask(0, 0) < 2)
        return false;
    // The two bytes are swapped: 12 34 in the reply is stored as 34 12.
    raw[0] = pkt.Data[1];
    raw[1] = pkt.Data[0];
    if (ask(0, 3) < 12)
        return false;
    // Fills bytes 2 to 13; the next answer fills 16 to 31, so bytes 14 and 15 keep their old
    // content.
    CopySwap16(pkt.Data, raw + 2, 12);
    if (ask(5, 0) < 16)
        return false;
    std::memcpy(raw + 16, pkt.Data, 16);
    identityRead = true;
    {
        // Stored before the versions are judged, so getIdent can also show the identity of a
        // controller that is then refused.
        TBlockLocker locker(this);
        std::memcpy(block + ImageLayout::Ident.offset, raw, sizeof read);
    }

    TDevIdent check;
    check.attach(&read);
    // Both versions must be exactly 3.4; a newer 3.5 is refused as well.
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
    // Time is measured, not counted in steps, because listen may return early. A pause of 25 ms
    // asks for steps of 10, 10 and 5 when each takes its full time.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (stopRequested())
            return false;
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return true;
        // A pause listens: a reply that comes meanwhile answers no request.
        const int step = int(qMin<qint64>(left, PauseStepMs));
        if (!listen(step))
            QThread::msleep(ulong(step));
    }
}

bool TThreadDev::pause(int ms, TTaskSts &sts)
{
    if (pause(ms))
        return true;
    // The stop request is already set, so put tries once and drops the record if the FIFO is full.
    sts.put(StsError);
    return false;
}

void TThreadDev::refuseCmd(TFifoByteArray *fifo)
{
    if (!fifo)
        return;
    // Cleared first, so that leftovers of an earlier run neither precede the error nor take its
    // room.
    fifo->clear();
    TTaskSts(fifo).put(StsError);
}

bool TThreadDev::acceptPayload(const QByteArray *data, TFifoByteArray *fifo)
{
    if (fifo)
        fifo->clear();
    if (isConnected() && data)
        return true;
    // A null fifo is allowed here: put then just returns false.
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
    // An image of exactly area.limit bytes gets this far. The total goes out before any progress,
    // which is measured against it.
    sts.put(StsTotal, data->size());
    return true;
}
