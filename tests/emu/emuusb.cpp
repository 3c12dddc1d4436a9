/*
 * Lets a test set up and inspect the emulated USB bus from outside the library calls. Its
 * functions work on the one TEmuUsbBus instance that the fake libusb functions share, and take its
 * mutex to touch devices, failures or the call log. Devices are named by number and looked up anew
 * on each call, so a test holds no pointers. A plugged device reaches the library's list only at
 * the next usb_find_devices, while unplugging and queued replies wake a waiting transfer at once.
 */
#include "emuusb.h"

#include "temuusbbus.h"

#include "link/tpkt.h"

#include <QMutexLocker>

namespace EmuUsb {

namespace {

// The caller must hold the bus mutex. Plugged devices come first because reset counts from 1
// again: number 1 then means the new device, not a gone one the library still lists. An unknown
// number gives null.
std::shared_ptr<TEmuUsbDevice> find(TEmuUsbBus &bus, int number)
{
    for (const auto &d : bus.devices) {
        if (d->number == number)
            return d;
    }
    // Gone devices are still known to the library's list or to a handle.
    for (const auto &d : bus.visible) {
        if (d->number == number)
            return d;
    }
    for (const usb_dev_handle *h : bus.handles) {
        if (h->device->number == number)
            return h->device;
    }
    return nullptr;
}

// The shared pointer lets a device outlive its place on the bus, as the library's list and open
// handles may still refer to it.
int plug(Kind kind, quint16 vendor, quint16 product, const QByteArray &productString)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    auto d = std::make_shared<TEmuUsbDevice>();
    d->number = bus.nextNumber++;
    d->kind = kind;
    d->vendor = vendor;
    d->product = product;
    d->productString = productString;
    bus.devices.append(d);
    return d->number;
}

} // namespace

void reset()
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    {
        QMutexLocker lock(&bus.mutex);
        // Marked before the list is cleared, because open handles keep these devices and a waiting
        // read gives -ENODEV on this flag alone.
        for (const auto &d : bus.devices)
            d->plugged = false;
        bus.devices.clear();
        bus.nextNumber = 1;
        bus.calls.clear();
        for (auto &f : bus.failures)
            f = TEmuUsbBus::Failure();
        bus.monitorPace.reset();
        bus.changed.wakeAll();
    }
    bus.model.reset();
}

TEmuModel &model()
{
    return TEmuUsbBus::instance().model;
}

int plugController(const QByteArray &productString)
{
    return plug(Kind::Controller, Vendor, Product, productString);
}

int plugBootDsp(const QByteArray &productString)
{
    return plug(Kind::BootDsp, Vendor, Product, productString);
}

int plugOther(quint16 vendor, quint16 product, const QByteArray &productString)
{
    return plug(Kind::Other, vendor, product, productString);
}

void unplug(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    for (int i = 0; i < bus.devices.size(); ++i) {
        if (bus.devices.at(i)->number == device) {
            bus.devices.at(i)->plugged = false;
            bus.devices.removeAt(i);
            break;
        }
    }
    bus.changed.wakeAll();
}

bool isPlugged(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = find(bus, device);
    // find also returns devices that have left the bus, so the flag decides, not the match.
    return d && d->plugged;
}

void setProductString(int device, const QByteArray &productString)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    if (const auto d = find(bus, device))
        d->productString = productString;
}

// The header goes into wire order like that of a real answer, with WdS 0: 10 data bytes give RdS
// 10 and a reply of PktHeaderSize + 10 bytes.
void queueReply(int device, quint16 id, quint8 op, const QByteArray &data, int inMs)
{
    TPkt head;
    pktSetHeader(&head, id, op, 0, 0, quint16(data.size()));
    pktSwapHeader(&head);
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    if (const auto d = find(bus, device)) {
        d->replies.append(
            {QByteArray(reinterpret_cast<const char *>(&head), PktHeaderSize) + data,
             bus.now() + qMax(inMs, 0)});
        bus.changed.wakeAll();
    }
}

void failCall(Call call, int result, int times)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    bus.failures[int(call)].result = result;
    // A negative count becomes 0 and so means every call until the switches are cleared.
    bus.failures[int(call)].times = qMax(times, 0);
}

void clearFailures()
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    for (auto &f : bus.failures)
        f = TEmuUsbBus::Failure();
}

QStringList calls()
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    return bus.calls;
}

void clearCalls()
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    bus.calls.clear();
}

int openHandles()
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    return bus.handles.size();
}

bool isClaimed(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = find(bus, device);
    return d && d->claimedBy;
}

int configuration(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = find(bus, device);
    return d ? d->configuration : 0;
}

// Still answers after unplugging, until usb_find_devices has dropped the device and its handles
// are closed; from then on the result is empty, as for an unknown number.
QByteArray bootData(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = find(bus, device);
    return d ? d->bootData : QByteArray();
}

QList<int> bootChunks(int device)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = find(bus, device);
    return d ? d->bootChunks : QList<int>();
}

} // namespace EmuUsb
