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

// The boot-loader relay runs at these levels.
const int RelayLevelLow = 11;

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

int TThreadDevLocal::receiveWaiting(TPkt *pkt)
{
    // A bulk read cannot ask without waiting: the shortest wait there is.
    if (!handle)
        return -1;
    return usb_bulk_read(handle, EpIn, reinterpret_cast<char *>(pkt), PktMaxSize, 1);
}

bool TThreadDevLocal::linkGone(int code) const
{
    return !handle || TUsbPort::deviceGone(code);
}

int TThreadDevLocal::replyWaitMs(int timeout) const
{
    return timeout == XferTimeout ? timing.replyMs : timeout;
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
    if (level != RelayLevelLow && level != TraceLevel) {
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
