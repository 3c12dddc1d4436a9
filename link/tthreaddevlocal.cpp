#include "tthreaddevlocal.h"

#include "tbytes.h"
#include "tfifobytearray.h"
#include "tpkt.h"
#include "tstsrec.h"
#include "ttasksts.h"
#include "tusbport.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <cstring>
#include <usb.h>

namespace {
const quint16 VendorId = 0x0451;
const quint16 ProductId = 0x9001;
const quint8 ConfigNormal = 2;
const int Interface = 0;
const int EpOut = 0x01;
const int EpIn = 0x81;
const int EpMon = 0x82;

const int ProductBufSize = 20;
const int SizeOfferTimeout = 1000;
const int ResetTimeout = 1000;
// The smallest transfer size that leaves the boot-loader relay a block of 4.
const int MinXfer = 14;

const int MonBufSize = 1024;
const int MonTimeout = 100;
const int MonDataMs = 1;
const int MonIdleMs = 20;
const int MonHeader = 4;

// The DSP boot mode: configuration 1, firmware in chunks of 64 to endpoint 0x06.
const quint8 ConfigBoot = 1;
const int EpBoot = 0x06;
const int BootChunk = 64;
const int BootChunkTimeout = 1000;

// The boot-loader relay (Id 0 Op 7) and the MCU lines (Id 0 Op 6).
const int RelayLevelLow = 11;
const int RelayLevelHigh = 12;
const quint8 RelayOp = 7;
const quint8 LinesOp = 6;
const int LinesTimeout = 1000;
const int BootBlockMax = 128;
const int BootBlockReserve = 10;
const int BootAttempts = 5;
const int ResetHoldMs = 5;
const int BootStartMs = 200;
// Line words: which lines the DSP drives, then their levels.
const quint16 LinesDrive = 0x3000; // reset and boot driven; as levels: both high
const quint16 LinesReset = 0x2000; // reset low, boot high
const quint16 LinesNone = 0x0000;
const quint16 LinesReleased = 0xFFFF;

// The STM32 USART boot-loader protocol.
const quint8 BootAck = 0x79;
const quint8 BootSync = 0x7F;
const quint8 BootGet = 0x00;
const quint8 BootGetVersion = 0x01;
const quint8 BootGetId = 0x02;
const quint8 BootReadMemory = 0x11;
const quint8 BootWriteMemory = 0x31;
const quint8 BootErase = 0x44;

bool isController(const struct usb_device *dev)
{
    return dev->descriptor.idVendor == VendorId && dev->descriptor.idProduct == ProductId;
}

// Whether the current bus list holds the controller.
bool controllerOnBus()
{
    for (struct usb_bus *bus = usb_get_busses(); bus; bus = bus->next)
        for (struct usb_device *dev = bus->devices; dev; dev = dev->next)
            if (isController(dev))
                return true;
    return false;
}

QString deviceLine(const char *name, const char *state)
{
    return QStringLiteral("Контроллер") + ' ' + QString::fromLatin1(name) + ' '
        + QString::fromUtf8(state);
}

// A reply of no request on the link.
const int ReplyStray = -1000;

// Set in the GUI thread only, as the workers that copy it are made.
TUsbTiming &nextUsbTiming()
{
    static TUsbTiming timing;
    return timing;
}
} // namespace

TThreadDevLocal::TThreadDevLocal(int lvl, TFifoByteArray *cmd, TFifoByteArray *msg,
                                 const TFifoMap &map)
    : TThreadDev(lvl, cmd, msg, map)
    , timing(nextUsbTiming())
    , maxXfer(PktMaxSize)
{
}

void TThreadDevLocal::setTiming(const TUsbTiming &t)
{
    nextUsbTiming() = t;
}

void TThreadDevLocal::devOpen()
{
    monTimer = new QTimer(this);
    monTimer->setSingleShot(true);
    connect(monTimer, SIGNAL(timeout()), this, SLOT(slMon()));
    lookTimer = new QTimer(this);
    lookTimer->setSingleShot(true);
    connect(lookTimer, SIGNAL(timeout()), this, SLOT(slLookAgain()));
    scanUsb();
}

void TThreadDevLocal::devClose()
{
    for (QTimer *t : {monTimer, lookTimer}) {
        if (!t)
            continue;
        t->stop();
        disconnect(t, nullptr, this, nullptr);
        delete t;
    }
    monTimer = nullptr;
    lookTimer = nullptr;
}

void TThreadDevLocal::deviceChange()
{
    scanUsb();
}

void TThreadDevLocal::scanUsb()
{
    // A notice is news: what it finds is told.
    endOutage();
    if (isConnected()) {
        usb_find_busses();
        usb_find_devices();
        if (!controllerOnBus())
            cmdDisconnect();
        return;
    }
    findDevice(ConfigNormal);
    openLink();
}

bool TThreadDevLocal::releaseHandle()
{
    // A new handle starts with a pipe that owes nothing: setting the
    // configuration resets the endpoints.
    replies.clear();
    outOfStep = false;
    if (!handle)
        return false;
    usb_release_interface(handle, Interface);
    usb_close(handle);
    handle = nullptr;
    return true;
}

void TThreadDevLocal::findDevice(quint8 configuration)
{
    // A handle kept from an earlier walk (open, not connected) would keep the
    // controller claimed, and the walk could not claim it again.
    releaseHandle();

    usb_init();
    usb_find_busses();
    usb_find_devices();
    for (struct usb_bus *bus = usb_get_busses(); bus; bus = bus->next) {
        for (struct usb_device *dev = bus->devices; dev; dev = dev->next) {
            if (!isController(dev))
                continue;
            usb_dev_handle *h = usb_open(dev);
            if (!h) {
                postMessage(QStringLiteral("Доступ к USB устройству запрещен"));
                continue;
            }
            char name[ProductBufSize] = {};
            const int length
                = usb_get_string_simple(h, dev->descriptor.iProduct, name, sizeof name);
            if (length > 0) {
                devName = QString::fromLatin1(name, int(strnlen(name, sizeof name)));
                if (devName == QLatin1String("TMS320VC5506")
                    || devName == QLatin1String("Orvane R-740"))
                    devName = QString::fromLatin1(DevName);
            }
            int result = usb_set_configuration(h, configuration);
            if (result < 0) {
                postMessage(QStringLiteral("Конфигурация контроллера не доступна")
                            + QStringLiteral(", Error=") + QString::number(result));
                usb_close(h);
                releaseHandle();
                return;
            }
            result = usb_claim_interface(h, Interface);
            if (result < 0) {
                postMessage(QStringLiteral("Интерфейс контроллера не доступен"));
                usb_close(h);
                releaseHandle();
                return;
            }
            // A later controller replaces the one kept so far, which is let go.
            releaseHandle();
            handle = h;
        }
    }
}

void TThreadDevLocal::openLink()
{
    if (negotiate())
        completeLink();
}

bool TThreadDevLocal::negotiate()
{
    if (!handle)
        return false;

    static const struct
    {
        unsigned char ep;
        const char *name;
    } endpoints[] = {{EpOut, " Ep1out=>"}, {EpIn, " Ep1in=>"}, {EpMon, " Ep2in=>"}};
    for (int i = 0; i < 3; ++i) {
        const int result = TUsbPort::bulkSetupAsync(handle, &epContext[i], endpoints[i].ep);
        if (result < 0) {
            postMessage(QStringLiteral("Ошибка") + QString::fromLatin1(endpoints[i].name)
                        + QString::number(result));
            cmdDisconnect();
            return false;
        }
    }

    maxXfer = PktMaxSize;
    TPkt pkt;
    pkt.Data[0] = quint8(PktMaxSize >> 8);
    pkt.Data[1] = quint8(PktMaxSize & 0xFF);
    freshPipe = true;
    const int received = transact(&pkt, 0, 2, 0, 2, 2, SizeOfferTimeout);
    freshPipe = false;
    if (received < 0)
        return false; // a failed transfer has closed the device; a mismatch leaves it open
    // The answer becomes a read length into the packet buffer: only sizes that
    // hold a header and fit the buffer are taken.
    const int size = pktReplyData(&pkt, received) >= 2 ? (pkt.Data[0] << 8 | pkt.Data[1]) : 0;
    if (size < MinXfer || size > PktMaxSize) {
        postMessage(QStringLiteral("Ошибка инициализации соединения"));
        cmdDisconnect();
        return false;
    }
    maxXfer = size;
    return true;
}

bool TThreadDevLocal::completeLink()
{
    if (devName != QLatin1String(DevName))
        return true;
    if (!pause(timing.settleMs))
        return true;
    // During an outage the line waits for the connection it announces.
    const QString onBus = deviceLine(DevName, "подключен к шине USB");
    if (inOutage())
        connectLine = onBus;
    else
        postMessage(onBus);
    setConnected(true);
    connectLine.clear();
    const bool answered = isConnected() || identityRead || !handle;
    // Once more, as at every open; not on a device the first one has closed.
    if (handle)
        checkDevice(true);
    return answered;
}

int TThreadDevLocal::readPipe(TPkt *pkt, int size, const QDeadlineTimer &deadline)
{
    if (!handle)
        return -1;
    if (deadline.hasExpired())
        return TUsbPort::timeoutResult();
    // A time-out of 0 would wait for ever.
    const int left = int(qBound<qint64>(1, deadline.remainingTime(), 0xFFFF));
    return usb_bulk_read(handle, EpIn, reinterpret_cast<char *>(pkt), size, left);
}

int TThreadDevLocal::readReply(TPkt *pkt, quint16 id, quint8 op, quint16 rds, int size, int ms,
                               bool relay)
{
    const QDeadlineTimer deadline(ms);
    TPkt reply;
    for (;;) {
        // The request stays outstanding until its reply or a later one comes.
        int result = readPipe(&reply, size, deadline);
        if (result < PktHeaderSize)
            return result;
        pktSwapHeader(&reply);
        TReplyOrder::TWhose whose = replies.whose(&reply, result, id, op, rds);
        if (whose == TReplyOrder::TWhose::Unsure) {
            if (!relay) {
                result = settleRepeat(&reply, result, deadline);
                if (result >= PktHeaderSize)
                    std::memcpy(pkt, &reply, size_t(result));
                return result;
            }
            // The relay's answers are alike; a repeat taken for one shows
            // as a refused step, whose retry puts the pipe back in step.
            replies.take(&reply, result);
            whose = TReplyOrder::TWhose::Own;
        }
        if (!relay)
            traceRecv(&reply, result, whose);
        if (whose == TReplyOrder::TWhose::Own) {
            std::memcpy(pkt, &reply, size_t(result));
            return result;
        }
        // Right after a new configuration nothing can be answered but the
        // size offer: what else comes out of the pipe is left over.
        if (whose == TReplyOrder::TWhose::Stray && !freshPipe)
            return ReplyStray;
    }
}

int TThreadDevLocal::sendRaw(TPkt *pkt, int length, int ms)
{
    if (!handle)
        return -1;
    return usb_bulk_write(handle, EpOut, reinterpret_cast<char *>(pkt), quint16(length),
                          quint16(ms));
}

int TThreadDevLocal::receiveRaw(TPkt *pkt, const QDeadlineTimer &deadline)
{
    return readPipe(pkt, PktMaxSize, deadline);
}

int TThreadDevLocal::exchange(TPkt *pkt, int timeout)
{
    const quint16 id = pkt->Id;
    const quint8 op = pkt->Op;
    const quint16 rds = pkt->RdS;
    // The ordinary wait is a setting (tests shorten it); one a command asks
    // for besides it stays as it is.
    const int wait = timeout == XferTimeout ? timing.replyMs : timeout;
    int result = awaitStep(id, op, timing.replyMs);
    if (result < 0) {
        // Out of step and nothing came: the request is not sent, and fails
        // as one unanswered.
        reportError(id, result);
        return result;
    }
    const int length = wireRequest(pkt);
    result = sendRaw(pkt, length, wait);
    if (result > 0) {
        replies.sent(id, op);
        result = readReply(pkt, id, op, rds, PktMaxSize, wait, false);
        if (result >= PktHeaderSize)
            return result;
        if (result == ReplyStray) {
            // The device stays open; the request's own reply may still come.
            postMessage(QString::fromUtf8(PktMismatchText));
            return -1;
        }
        if (result >= 0)
            result = -1; // shorter than a header
    } else if (result == 0) {
        result = -1;
    }
    traceError(pkt, result);
    return result;
}

void TThreadDevLocal::onXferError()
{
    // Until the controller answers again, the looks for it tell nothing the
    // log has told of the outage.
    beginOutage();
    cmdDisconnect();
    if (lookTimer && !stopRequested())
        lookTimer->start(timing.lookAgainMs);
}

void TThreadDevLocal::slLookAgain()
{
    if (isConnected() || handle || stopRequested())
        return;
    // One that has left the bus comes back with a device-change notice: it is
    // not looked for meanwhile.
    usb_find_busses();
    usb_find_devices();
    if (!controllerOnBus()) {
        endOutage();
        return;
    }
    findDevice(ConfigNormal);
    if (negotiate() && !completeLink())
        releaseHandle();
    if (isConnected())
        return;
    // A step of the look failed: the next look follows at its pause (a
    // device left open without the identity's answers is let go for it). One
    // that got its answers (not an R-740, or not compatible) is not repeated.
    if (!handle && lookTimer && !stopRequested())
        lookTimer->start(timing.lookAgainMs);
    else
        endOutage();
}

void TThreadDevLocal::cmdReset()
{
    if (!isConnected())
        return;
    TPkt pkt;
    transact(&pkt, 0, 8, 0, 0, 0, ResetTimeout);
}

void TThreadDevLocal::cmdDisconnect()
{
    if (releaseHandle() && level == TraceLevel)
        postMessage(deviceLine(DevName, "отключен от шины USB"));
    setConnected(false);
}

void TThreadDevLocal::setMonMask(quint8 op, quint8 ch, quint8 value)
{
    if (!isConnected()) {
        monMask = 0;
        return;
    }
    if (op != 0)
        return;
    setMaskBit(monMask, ch, value != 0);
    if (monMask)
        slMon();
    else if (monTimer)
        monTimer->stop();
}

void TThreadDevLocal::slMon()
{
    monTimer->stop();
    if (!monMask || !isConnected())
        return;
    if (!handle) {
        monTimer->start(MonIdleMs);
        return;
    }
    char buf[MonBufSize];
    const int result = usb_bulk_read(handle, EpMon, buf, MonBufSize, MonTimeout);
    if (TUsbPort::deviceGone(result)) {
        if (level == TraceLevel)
            postMessage(QStringLiteral("Ошибка монитора") + QStringLiteral(" =")
                        + QString::number(result));
        onXferError();
        return;
    }
    if (result <= MonHeader) {
        monTimer->start(MonIdleMs);
        return;
    }
    routeMonitor(quint8(buf[1]), buf + MonHeader, quint16(result - MonHeader));
    monTimer->start(MonDataMs);
}

// --- the MCU writes ----------------------------------------------------------------

void TThreadDevLocal::cmdMcu(const QByteArray *data, TFifoByteArray *fifo, quint32 address)
{
    if (level != RelayLevelLow && level != RelayLevelHigh) {
        cmdMcuWrite(data, fifo, address);
        return;
    }
    if (!acceptMcuImage(data, fifo, address))
        return;
    TTaskSts sts(fifo);
    bootWrite(address, reinterpret_cast<const quint8 *>(data->constData()), quint32(data->size()),
              sts);
}

void TThreadDevLocal::cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo)
{
    cmdMcu(data, fifo, McuSoftStart);
}

void TThreadDevLocal::cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo)
{
    cmdMcu(data, fifo, McuBootStart);
}

// --- the boot-loader relay ------------------------------------------------------------

namespace {
// A negative result as the 64-bit two's complement, as the relay reports it.
QString hexResult(int result)
{
    return QString::number(quint64(qint64(result)), 16).toUpper();
}

QString hexByte(quint8 byte)
{
    return QString::number(byte, 16).toUpper();
}

// "0x.." + "; " for data bytes from to last, both included.
QString byteList(const quint8 *data, int from, int last)
{
    QString text;
    for (int i = from; i <= last; ++i)
        text += QStringLiteral("0x") + hexByte(data[i]) + QStringLiteral("; ");
    return text;
}

} // namespace

int TThreadDevLocal::bootBlock() const
{
    return qMin(BootBlockMax, maxXfer - BootBlockReserve);
}

int TThreadDevLocal::exchangeBoot(TPkt *pkt, bool swapData)
{
    const quint16 id = pkt->Id;
    const quint8 op = pkt->Op;
    const quint16 rds = pkt->RdS;
    // Every relayed message has the same Id and Op: after one whose answer
    // did not come, the DSP's own answer to a sync request tells the late
    // answers from the next message's.
    // After a refused step the pipe may hold an answer nobody waits for: a
    // sync request puts it behind.
    int result = awaitStep(id, op, timing.replyMs, nullptr, outOfStep);
    if (result < 0)
        return result;
    outOfStep = false;
    if (swapData)
        CopySwap16(pkt->Data, pkt->Data, qMin<int>(pkt->WdS, PktMaxData));
    const int length = PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData);
    pktSwapHeader(pkt);
    result = sendRaw(pkt, length, timing.relayMs);
    if (result < 0)
        return result;
    replies.sent(id, op);
    result = readReply(pkt, id, op, rds, qMin(maxXfer, int(PktMaxSize)), timing.relayMs, true);
    if (result == ReplyStray) {
        postMessage(QString::fromUtf8(PktMismatchText));
        return -1;
    }
    return result;
}

bool TThreadDevLocal::bootAnswer(TPkt *pkt, int received, const char *kind, quint8 sent)
{
    const QString head
        = QStringLiteral("Ошибка") + QStringLiteral(" Boot ") + QString::fromLatin1(kind);
    if (received < PktHeaderSize) {
        postMessage(head + QStringLiteral(" Res=>0x") + hexResult(received));
        // The controller has left the bus: the link is lost, as on the
        // ordinary road.
        if (TUsbPort::deviceGone(received))
            cmdDisconnect();
        return false;
    }
    // An answer needs a byte, and what RdS promises must have arrived.
    const int rds = pkt->RdS;
    if (rds == 0 || rds == 0xFFFF || rds > received - PktHeaderSize) {
        postMessage(head + QStringLiteral(" RdN=") + QString::number(rds));
        return false;
    }
    if (pkt->Data[0] == BootAck)
        return true;
    postMessage(head + QStringLiteral("[0x") + hexByte(sent) + QStringLiteral("]=>0x")
                + hexByte(pkt->Data[0]));
    return false;
}

bool TThreadDevLocal::bootCmd(TPkt *pkt, quint8 c)
{
    pktSetHeader(pkt, 0, RelayOp, 0, c == BootSync ? 1 : 2, quint16(bootBlock()));
    pkt->Data[0] = c;
    pkt->Data[1] = quint8(c ^ 0xFF);
    return bootAnswer(pkt, exchangeBoot(pkt, false), "Cmd", c);
}

bool TThreadDevLocal::bootPkt(TPkt *pkt, int n)
{
    // A single byte travels with its complement, a block with its XOR.
    quint8 sum = n == 1 ? 0xFF : 0x00;
    for (int i = 0; i < n; ++i)
        sum ^= pkt->Data[i];
    pkt->Data[n] = sum;
    const quint8 first = pkt->Data[0];
    pktSetHeader(pkt, 0, RelayOp, 0, quint16(n + 1), quint16(bootBlock()));
    return bootAnswer(pkt, exchangeBoot(pkt, false), "Pkt", first);
}

bool TThreadDevLocal::bootLines(quint16 driven, quint16 levels, const char *what, TTaskSts &sts)
{
    TPkt pkt;
    pkt.Data[0] = quint8(driven >> 8);
    pkt.Data[1] = quint8(driven);
    pkt.Data[2] = quint8(levels >> 8);
    pkt.Data[3] = quint8(levels);
    const int result = transact(&pkt, 0, LinesOp, 0, 4, 0, LinesTimeout);
    if (result >= 0)
        return true;
    postMessage(QStringLiteral("Ошибка") + QString::fromLatin1(what) + QString::number(result));
    sts.put(StsError);
    return false;
}

template<typename Step>
bool TThreadDevLocal::bootRetry(Step step, TTaskSts &sts)
{
    for (int attempt = 1; attempt <= BootAttempts && !stopRequested(); ++attempt) {
        if (step())
            return true;
        // A lost link is not tried again: the command ends and says why.
        if (!handle)
            break;
        outOfStep = true;
        if (attempt < BootAttempts)
            postMessage(QStringLiteral("Ошибка, повтор команды") + ' ' + QString::number(attempt));
    }
    sts.put(StsError);
    return false;
}

bool TThreadDevLocal::bootRead(TPkt *pkt, quint32 address, quint32 size)
{
    if (!bootCmd(pkt, BootReadMemory))
        return false;
    putBe32(pkt->Data, address);
    if (!bootPkt(pkt, 4))
        return false;
    pkt->Data[0] = quint8(size - 1);
    return bootPkt(pkt, 1);
}

bool TThreadDevLocal::bootWrite(quint32 address, const quint8 *src, quint32 length, TTaskSts &sts)
{
    postMessage(QStringLiteral("Boot mode, ") + QStringLiteral("Процесс записи MCU запущен"));
    if (!bootLines(LinesDrive, LinesReset, " MCU[RST=0]=>", sts))
        return false;
    if (!pause(ResetHoldMs, sts))
        return false;
    if (!bootLines(LinesDrive, LinesDrive, " MCU[RST=1]=>", sts))
        return false;
    if (!pause(BootStartMs, sts))
        return false;

    TPkt pkt;
    const bool verbose = level == TraceLevel;
    if (!bootRetry([&] { return bootCmd(&pkt, BootSync); }, sts))
        return false;
    // The Get answers: data byte 0 the ACK, then what the command returns;
    // nothing is listed beyond what the reply carries.
    if (!bootRetry([&] { return bootCmd(&pkt, BootGet); }, sts))
        return false;
    if (verbose) {
        const int last = pkt.RdS >= 2 ? qMin(pkt.Data[1] + 2, pkt.RdS - 1) : 0;
        postMessage(QStringLiteral("Boot command enabled=") + byteList(pkt.Data, 2, last));
    }
    if (!bootRetry([&] { return bootCmd(&pkt, BootGetVersion); }, sts))
        return false;
    if (verbose)
        postMessage(QStringLiteral("Get Version=") + byteList(pkt.Data, 1, pkt.RdS - 2));
    if (!bootRetry([&] { return bootCmd(&pkt, BootGetId); }, sts))
        return false;
    if (verbose)
        postMessage(QStringLiteral("Get MCU ID=") + byteList(pkt.Data, 1, pkt.RdS - 2));

    sts.put(StsProgress, 0);
    const quint32 block = quint32(bootBlock());
    quint32 written = 0;
    if (length) {
        if (mcuSector(address) < 0) {
            sts.put(StsError);
            return false;
        }
        // Whole words go out; the last one is filled with the erased value.
        const QByteArray padded = wordPadded(src, length);
        const quint8 *from = reinterpret_cast<const quint8 *>(padded.constData());
        quint32 a = address;
        quint32 remaining = length;
        quint32 end = 0;
        for (;;) {
            quint32 sectorStart = 0;
            quint32 sectorEnd = 0;
            const int sector = mcuSector(a, &sectorStart, &sectorEnd);
            if (sector >= 0 && sectorStart == a) {
                end = sectorEnd;
                const bool erased = bootRetry(
                    [&] {
                        if (!bootCmd(&pkt, BootErase))
                            return false;
                        // One sector: count less one 0, then its number.
                        pkt.Data[0] = 0;
                        pkt.Data[1] = 0;
                        pkt.Data[2] = 0;
                        pkt.Data[3] = quint8(sector);
                        return bootPkt(&pkt, 4);
                    },
                    sts);
                if (!erased)
                    return false;
                if (verbose)
                    postMessage(QStringLiteral("Erase Page[") + QString::number(sector)
                                + QStringLiteral("] OK"));
            }
            const quint32 c = qMin(qMin(remaining, block), end - a);
            const quint32 count = qMax<quint32>(c & ~3u, 4);
            // A block that went out may have been written though its answer
            // did not come: programmed cells refuse it a second time.
            bool blockSent = false;
            const bool sent = bootRetry(
                [&] {
                    // Written again only once the read-back has shown it is not.
                    if (blockSent) {
                        if (!bootRead(&pkt, a, count))
                            return false;
                        if (pkt.RdS >= count + 1 && std::memcmp(pkt.Data + 1, from, count) == 0)
                            return true;
                    }
                    if (!bootCmd(&pkt, BootWriteMemory))
                        return false;
                    putBe32(pkt.Data, a);
                    if (!bootPkt(&pkt, 4))
                        return false;
                    pkt.Data[0] = quint8(count - 1);
                    std::memcpy(pkt.Data + 1, from, count);
                    blockSent = true;
                    return bootPkt(&pkt, int(count) + 1);
                },
                sts);
            if (!sent)
                return false;
            const quint32 step = qMin(count, end - a);
            a += step;
            from += count;
            written += qMin(remaining, step);
            remaining -= qMin(remaining, step);
            sts.put(StsProgress, qint32(written));
            if (!remaining)
                break;
            if (mcuSector(a) < 0) {
                sts.put(StsError);
                return false;
            }
        }
    }

    beginVerify(written, sts);

    const QString repeatsText
        = QStringLiteral("Количество повторных запросов") + QStringLiteral(" =");
    quint32 a = address;
    quint32 remaining = length;
    quint32 verified = 0;
    int repeats = 0;
    quint32 size = block;
    const quint8 *from = src;
    while (remaining) {
        size = qMax<quint32>(qMin(size, remaining) & ~1u, 2);
        const quint32 compared = qMin(size, remaining);
        bool matched = false;
        for (int attempt = 1; attempt <= BootAttempts && !matched && !stopRequested() && handle;
             ++attempt) {
            if (attempt > 1)
                ++repeats;
            if (bootRead(&pkt, a, size)) {
                // The bytes read follow the ACK; only those that arrived count.
                matched = pkt.RdS >= compared + 1 && std::memcmp(pkt.Data + 1, from, compared) == 0;
                if (!matched)
                    postMessage(QStringLiteral("Ошибка сверки данных."));
            }
            if (!matched)
                outOfStep = true;
            if (!matched && attempt < BootAttempts && handle)
                postMessage(QStringLiteral(" Повтор команды, попытка номер") + ' '
                            + QString::number(attempt));
        }
        if (!matched) {
            postMessage(repeatsText + QString::number(repeats));
            postMessage(QStringLiteral("Ошибка, проверка данных прекращена."));
            sts.put(StsError);
            return false;
        }
        size = compared;
        verified += compared;
        sts.put(StsProgress, qint32(verified));
        a += compared;
        from += compared;
        remaining -= compared;
    }
    postMessage(repeatsText + QString::number(repeats));
    postMessage(QStringLiteral("Ошибок при проверке не обнаружено."));

    if (!bootLines(LinesNone, LinesReleased, " Stop Bootload", sts))
        return false;
    postMessage(QStringLiteral("Проверка данных завершена."));
    sts.put(StsDone);
    return true;
}

// --- the DSP in its boot mode -------------------------------------------------------

void TThreadDevLocal::cmdDspBoot(const QByteArray *data, TFifoByteArray *fifo)
{
    TTaskSts sts(fifo);
    if (fifo)
        fifo->clear();
    // The boot mode is for a controller the normal open does not connect.
    if (isConnected() || !data) {
        sts.put(StsError);
        return;
    }
    findDevice(ConfigBoot);
    if (!handle) {
        sts.put(StsError);
        return;
    }
    const int size = data->size();
    sts.put(StsStart, 0);
    postMessage(QStringLiteral("Процесс записи ПО (boot_mode) запущен"));
    sts.put(StsTotal, size);
    sts.put(StsProgress, 0);

    int sent = 0;
    int result = 0;
    int chunk = qMin(size, BootChunk);
    bool failed = false;
    while (sent < size) {
        if (!handle || stopRequested()) {
            result = -1;
            failed = true;
            break;
        }
        result = usb_bulk_write(handle, EpBoot, data->constData() + sent, chunk, BootChunkTimeout);
        // A chunk the device did not take whole is not sent.
        if (result < chunk) {
            failed = true;
            break;
        }
        sent += chunk;
        sts.put(StsProgress, sent);
        chunk = qMin(chunk, size - sent);
    }
    if (failed) {
        postMessage(QStringLiteral("Ошибка записи в устройство=>") + QString::number(result));
        sts.put(StsError);
    } else {
        postMessage(QStringLiteral("Процесс записи ПО (boot_mode) завершен. Передано") + ' '
                    + QString::number(sent) + ' ' + QStringLiteral("байт"));
        sts.put(StsDone);
    }
    cmdDisconnect();
}
