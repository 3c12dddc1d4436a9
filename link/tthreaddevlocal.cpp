#include "tthreaddevlocal.h"

#include "tpkt.h"
#include "tusbport.h"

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
const int SettleMs = 1000;
// The smallest transfer size that leaves the boot-loader relay a block of 4.
const int MinXfer = 14;

const int MonBufSize = 1024;
const int MonTimeout = 100;
const int MonDataMs = 1;
const int MonIdleMs = 20;
const int MonHeader = 4;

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
} // namespace

TThreadDevLocal::TThreadDevLocal(int lvl, TFifoByteArray *cmd, TFifoByteArray *msg,
                                 const TFifoMap &map)
    : TThreadDev(lvl, cmd, msg, map)
    , maxXfer(PktMaxSize)
{
}

void TThreadDevLocal::devOpen()
{
    monTimer = new QTimer(this);
    monTimer->setSingleShot(true);
    connect(monTimer, SIGNAL(timeout()), this, SLOT(slMon()));
    scanUsb();
}

void TThreadDevLocal::devClose()
{
    if (!monTimer)
        return;
    monTimer->stop();
    disconnect(monTimer, nullptr, this, nullptr);
    delete monTimer;
    monTimer = nullptr;
}

void TThreadDevLocal::deviceChange()
{
    scanUsb();
}

void TThreadDevLocal::scanUsb()
{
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
            const int length = usb_get_string_simple(h, dev->descriptor.iProduct, name,
                                                     sizeof name);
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
    if (!handle)
        return;

    static const struct {
        unsigned char ep;
        const char *name;
    } endpoints[] = {{EpOut, " Ep1out=>"}, {EpIn, " Ep1in=>"}, {EpMon, " Ep2in=>"}};
    for (int i = 0; i < 3; ++i) {
        const int result = TUsbPort::bulkSetupAsync(handle, &epContext[i], endpoints[i].ep);
        if (result < 0) {
            postMessage(QStringLiteral("Ошибка") + QString::fromLatin1(endpoints[i].name)
                        + QString::number(result));
            cmdDisconnect();
            return;
        }
    }

    maxXfer = PktMaxSize;
    TPkt pkt;
    pkt.Data[0] = quint8(PktMaxSize >> 8);
    pkt.Data[1] = quint8(PktMaxSize & 0xFF);
    const int received = transact(&pkt, 0, 2, 0, 2, 2, SizeOfferTimeout);
    if (received < 0)
        return; // a failed transfer has closed the device; a mismatch leaves it open
    // The answer becomes a read length into the packet buffer: only sizes that
    // hold a header and fit the buffer are taken.
    const int size = pktReplyData(&pkt, received) >= 2 ? (pkt.Data[0] << 8 | pkt.Data[1]) : 0;
    if (size < MinXfer || size > PktMaxSize) {
        postMessage(QStringLiteral("Ошибка инициализации соединения"));
        cmdDisconnect();
        return;
    }
    maxXfer = size;

    if (devName != QLatin1String(DevName))
        return;
    if (!pause(SettleMs))
        return;
    postMessage(deviceLine(DevName, "подключен к шине USB"));
    setConnected(true);
    checkDevice(true);
}

int TThreadDevLocal::exchange(TPkt *pkt, int timeout)
{
    const quint16 id = pkt->Id;
    const quint8 op = pkt->Op;
    const int length = wireRequest(pkt);
    char *bytes = reinterpret_cast<char *>(pkt);

    int result = -1;
    if (handle) {
        result = usb_bulk_write(handle, EpOut, bytes, quint16(length), quint16(timeout));
        if (result > 0) {
            result = -1;
            if (handle) {
                result = usb_bulk_read(handle, EpIn, bytes, PktMaxSize, quint16(timeout));
                if (result >= PktHeaderSize)
                    return acceptReply(pkt, id, op, result) ? result : -1;
                if (result >= 0)
                    result = -1; // shorter than a header
            }
        } else if (result == 0) {
            result = -1;
        }
    }
    traceError(pkt, result);
    return result;
}

void TThreadDevLocal::onXferError()
{
    cmdDisconnect();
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

// The boot-mode upload and the MCU writes join here.
void TThreadDevLocal::cmdDspBoot(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}

void TThreadDevLocal::cmdMcuSoft(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}

void TThreadDevLocal::cmdMcuBoot(const QByteArray *, TFifoByteArray *fifo)
{
    refuseCmd(fifo);
}
