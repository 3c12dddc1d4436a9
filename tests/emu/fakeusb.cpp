// Our own libusb 0.1 for the tests: the functions the program calls, on the
// real <usb.h> types, backed by the emulated bus and its controller model.

#include "temuusbbus.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Null until the first usb_find_busses, which points it at the single emulated bus.
struct usb_bus *usb_busses = nullptr;

namespace {

enum : int {
    EpRequest = 0x01,
    EpReply = 0x81,
    EpMonitor = 0x82,
    EpBoot = 0x06,
    BootChunk = 64,
    MonitorSlice = 10, // ms between looks at the monitor inputs while waiting
};

const char *const Maker = "Orvane";

// An empty pointer, left when no device belongs to the handle, is logged as "?".
QString dev(const std::shared_ptr<TEmuUsbDevice> &d)
{
    return d ? QString::number(d->number) : QStringLiteral("?");
}

// Two hex digits with a leading zero, so that 1 is logged as 0x01 and 129 as 0x81.
QString ep(int endpoint)
{
    return QStringLiteral("0x%1").arg(endpoint, 2, 16, QLatin1Char('0'));
}

// The caller owns the result and links it into the bus list; usb_find_devices deletes it once the
// device is gone. Zeroing first leaves next, prev and config null, which the list code relies on.
struct usb_device *makeDevice(TEmuUsbBus &bus, const TEmuUsbDevice &d)
{
    struct usb_device *u = new struct usb_device;
    std::memset(u, 0, sizeof(*u));
    std::snprintf(u->filename, sizeof(u->filename), "%03d", d.number);
    u->bus = &bus.bus;
    u->descriptor.bLength = USB_DT_DEVICE_SIZE;
    u->descriptor.bDescriptorType = USB_DT_DEVICE;
    u->descriptor.bcdUSB = 0x0200;
    u->descriptor.bMaxPacketSize0 = 64;
    u->descriptor.idVendor = d.vendor;
    u->descriptor.idProduct = d.product;
    u->descriptor.bcdDevice = 0x0100;
    // These indexes must match usb_get_string_simple, which answers 1 with the maker and 2 with
    // the product string.
    u->descriptor.iManufacturer = 1;
    u->descriptor.iProduct = 2;
    u->descriptor.bNumConfigurations = quint8(d.kind == EmuUsb::Kind::Controller ? 2 : 1);
    u->devnum = quint8(d.number);
    return u;
}

// Endpoints exist only in the configuration that has them.
bool hasEndpoint(const TEmuUsbDevice &d, int endpoint)
{
    // With configuration 0 neither kind has an endpoint, so a transfer before
    // usb_set_configuration fails with -ENOENT.
    if (d.kind == EmuUsb::Kind::Controller)
        return d.configuration == 2
            && (endpoint == EpRequest || endpoint == EpReply || endpoint == EpMonitor);
    if (d.kind == EmuUsb::Kind::BootDsp)
        return d.configuration == 1 && endpoint == EpBoot;
    return false;
}

// The common checks of a transfer; 0 when it may go on.
int transferCheck(TEmuUsbBus &bus, usb_dev_handle *h, std::shared_ptr<TEmuUsbDevice> *device,
                  int endpoint, int size)
{
    // Must come first: it fills in the device that the checks below use, and its error goes back
    // unchanged.
    const int reached = bus.reach(h, device);
    if (reached != 0)
        return reached;
    const std::shared_ptr<TEmuUsbDevice> &d = *device;
    if (size < 0)
        return -EINVAL;
    if (!hasEndpoint(*d, endpoint)) {
        bus.model.noteViolation("usb.endpoint",
                                QStringLiteral("endpoint %1 of device %2 in configuration %3")
                                    .arg(ep(endpoint))
                                    .arg(d->number)
                                    .arg(d->configuration));
        return -ENOENT;
    }
    if (d->claimedBy != h) {
        // The kernel claims the interface by itself, with a warning.
        bus.model.noteViolation(
            "usb.unclaimed",
            QStringLiteral("a transfer on device %1 without claiming interface 0").arg(d->number));
    }
    return 0;
}

// Runs with the bus mutex held; each wait releases it, so that other threads can write requests,
// queue replies or unplug the device meanwhile. Returns the reply's size or a negative error.
int readReply(TEmuUsbBus &bus, TEmuUsbDevice &d, char *bytes, int size, int timeout)
{
    // A time-out of 0 or less waits without limit, until a reply is due or the device goes.
    QDeadlineTimer deadline
        = timeout > 0 ? QDeadlineTimer(timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        // Looked at again on every turn, since the device may have been unplugged while the wait
        // had released the mutex.
        if (!d.plugged)
            return -ENODEV;
        qint64 wake = -1;
        // Replies leave strictly in queue order: if the first is due in 50 ms and the second in 10
        // ms, the second waits behind the first. That is how a late answer gets ahead of a newer
        // one.
        if (!d.replies.isEmpty()) {
            const TEmuUsbDevice::Pending &head = d.replies.first();
            if (head.readyAt <= bus.now()) {
                // Taken from the queue before its size is checked, so a reply too big for the
                // buffer is used up: a 20-byte reply read with size 10 gives -EOVERFLOW, copies
                // nothing and does not come again.
                const QByteArray reply = d.replies.takeFirst().bytes;
                if (reply.size() > size)
                    return -EOVERFLOW;
                std::memcpy(bytes, reply.constData(), size_t(reply.size()));
                return reply.size();
            }
            wake = head.readyAt - bus.now();
        }
        // Tested only after the queue, so a reply that falls due just as the time runs out is
        // still delivered.
        if (deadline.hasExpired())
            return -ETIMEDOUT;
        // Sleeps until the first reply is due or the deadline, whichever is earlier: with 100 ms
        // left, a reply due in 30 ms gives a wait of 30, one due in 200 ms a wait of 100. A wake
        // from outside ends it sooner.
        if (wake >= 0 && (deadline.isForever() || wake < deadline.remainingTime()))
            bus.changed.wait(&bus.mutex, QDeadlineTimer(wake));
        else
            bus.changed.wait(&bus.mutex, deadline);
    }
}

// A block of the input whose samples are due (8000 a second per input on),
// else a wait for the next, at most the time-out.
int readMonitor(TEmuUsbBus &bus, TEmuUsbDevice &d, char *bytes, int size, int timeout)
{
    QDeadlineTimer deadline
        = timeout > 0 ? QDeadlineTimer(timeout) : QDeadlineTimer(QDeadlineTimer::Forever);
    // A block is 4 bytes followed by 2 per sample, at most 1024 bytes in all. A size of 1536 is
    // cut to 1024 and leaves room for (1024 - 4) / 2 = 510 samples, fewer if MonitorBlockSamples
    // is smaller. Below 6 bytes no sample fits, no input is chosen and the read times out.
    const int limit = qMin(size, 1024);
    const int samples = qMin<int>(TEmuModel::MonitorBlockSamples, (limit - 4) / 2);
    for (;;) {
        if (!d.plugged)
            return -ENODEV;
        const qint64 now = bus.now();
        // The mask is read on every turn, so inputs switched on or off during the wait count at
        // once. The same time serves all the pace calls of a turn, which keeps their answers
        // consistent.
        bus.monitorPace.follow(bus.model.monitorMask(), now);
        const int input = samples > 0 ? bus.monitorPace.next(samples, now) : -1;
        const QByteArray block = input >= 0 ? bus.model.monitorBlock(limit, input) : QByteArray();
        if (!block.isEmpty()) {
            // Charges the input with the samples the block really holds, not with the number asked
            // for: a block of 204 bytes counts as 100 samples.
            bus.monitorPace.take(input, (block.size() - 4) / 2);
            std::memcpy(bytes, block.constData(), size_t(block.size()));
            return block.size();
        }
        if (deadline.hasExpired())
            return -ETIMEDOUT;
        qint64 wake = deadline.isForever() ? qint64(MonitorSlice) : deadline.remainingTime();
        const qint64 due = samples > 0 ? bus.monitorPace.msUntil(samples, now) : -1;
        // The wait is the least of the time left, the time until a block is due and MonitorSlice.
        // A block due in 25 ms is thus reached in steps of about 10, 10 and 5 ms. The floor of 1
        // ms keeps the loop from spinning when samples are due but the model gave no block.
        wake = qMin<qint64>(wake, due >= 0 ? qMax<qint64>(due, 1) : qint64(MonitorSlice));
        bus.changed.wait(&bus.mutex, QDeadlineTimer(qMin<qint64>(wake, MonitorSlice)));
    }
}

} // namespace

extern "C" {

void usb_init(void)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    bus.logCall(QStringLiteral("usb_init"));
}

int usb_find_busses(void)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    // Only the first call reports a change. EmuUsb::reset leaves the flag set, so a later test in
    // the same process gets 0.
    const int changes = bus.busFound ? 0 : 1;
    bus.busFound = true;
    usb_busses = &bus.bus;
    bus.logCall(QStringLiteral("usb_find_busses -> %1").arg(changes));
    return changes;
}

// Brings the library's list in line with the bus and returns removals plus additions. A device
// unplugged and plugged in again is a new object, so it counts 2. Before usb_find_busses nothing
// is listed and the result is 0.
int usb_find_devices(void)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    int changes = 0;
    if (bus.busFound) {
        // Devices that left the bus go from the list (and their structures
        // are freed, as libusb does); new ones are added at its end.
        struct usb_device *u = bus.bus.devices;
        while (u) {
            // Read now, because u may be deleted below.
            struct usb_device *next = u->next;
            const auto d = bus.visible.value(u);
            if (!d || !bus.devices.contains(d)) {
                if (u->prev)
                    u->prev->next = u->next;
                else
                    bus.bus.devices = u->next;
                if (u->next)
                    u->next->prev = u->prev;
                // Removed from the map together with the structure, so that usb_open recognises an
                // old pointer as unknown. Open handles are not affected: they refer to the
                // emulated device, not to this structure.
                bus.visible.remove(u);
                delete u;
                ++changes;
            }
            u = next;
        }
        for (const auto &d : bus.devices) {
            bool shown = false;
            for (const auto &v : bus.visible)
                shown = shown || v == d;
            if (shown)
                continue;
            struct usb_device *n = makeDevice(bus, *d);
            // Walks to the link that ends the list, either the bus's head pointer or the last
            // next, while prev follows one step behind. On an empty list prev stays null, which
            // marks the head for the removal above.
            struct usb_device **tail = &bus.bus.devices;
            while (*tail) {
                n->prev = *tail;
                tail = &(*tail)->next;
            }
            *tail = n;
            bus.visible.insert(n, d);
            ++changes;
        }
    }
    bus.logCall(QStringLiteral("usb_find_devices -> %1").arg(changes));
    return changes;
}

struct usb_bus *usb_get_busses(void)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    bus.logCall(QStringLiteral("usb_get_busses"));
    return usb_busses;
}

usb_dev_handle *usb_open(struct usb_device *udev)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    // Looks the pointer up without reading through it, so one that usb_find_devices has already
    // freed is reported as a violation instead of being used.
    const auto d = bus.visible.value(udev);
    int result = 0;
    if (!d) {
        bus.model.noteViolation("usb.device", "usb_open of a device not in the library's list");
        bus.logCall(QStringLiteral("usb_open ? -> null"));
        return nullptr;
    }
    // For a device that is gone the failure switch is not even asked. Its result is ignored, since
    // usb_open can only return null.
    if (!d->plugged || bus.failing(EmuUsb::Call::Open, &result)) {
        bus.logCall(QStringLiteral("usb_open %1 -> null").arg(d->number));
        return nullptr;
    }
    usb_dev_handle *h = new usb_dev_handle;
    h->device = d;
    bus.handles.insert(h);
    bus.logCall(QStringLiteral("usb_open %1 -> ok").arg(d->number));
    return h;
}

int usb_close(usb_dev_handle *h)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    const auto d = bus.deviceOf(h);
    if (!d) {
        bus.logCall(QStringLiteral("usb_close ? -> %1").arg(-EINVAL));
        return -EINVAL;
    }
    // Closing gives up the claim; otherwise claimedBy would point at a deleted handle and every
    // other claim would get -EBUSY.
    if (d->claimedBy == h)
        d->claimedBy = nullptr;
    bus.handles.remove(h);
    delete h;
    bus.logCall(QStringLiteral("usb_close %1 -> 0").arg(d->number));
    return 0;
}

int usb_get_string_simple(usb_dev_handle *h, int index, char *buf, size_t buflen)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    std::shared_ptr<TEmuUsbDevice> d;
    int result = bus.reach(h, &d);
    if (result != 0) {
        // gone or unknown
    } else if (index != 1 && index != 2) {
        result = -EPIPE;
    } else if (buflen == 0) {
        // Checked before the copy, because buflen - 1 would wrap round for 0.
        result = -EINVAL;
    } else {
        const QByteArray text = index == 2 ? d->productString : QByteArray(Maker);
        // One byte is kept for the terminator, which the result does not count: "R-740" with a
        // buflen of 4 gives "R-7" and 3.
        result = int(qMin<size_t>(size_t(text.size()), buflen - 1));
        std::memcpy(buf, text.constData(), size_t(result));
        buf[result] = '\0';
    }
    bus.logCall(
        QStringLiteral("usb_get_string_simple %1 %2 -> %3").arg(dev(d)).arg(index).arg(result));
    return result;
}

int usb_set_configuration(usb_dev_handle *h, int configuration)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    std::shared_ptr<TEmuUsbDevice> d;
    int result = bus.reach(h, &d);
    if (result != 0) {
        // gone or unknown
    } else if (bus.failing(EmuUsb::Call::SetConfiguration, &result)) {
        // as switched
    } else if (d->claimedBy) {
        // A claim by any handle blocks the change, the caller's own included, so the interface
        // must be released first.
        result = -EBUSY;
    } else if ((d->kind == EmuUsb::Kind::Controller && configuration != 2)
               || (d->kind == EmuUsb::Kind::BootDsp && configuration != 1)
               || d->kind == EmuUsb::Kind::Other) {
        result = -EINVAL;
    } else {
        // A configuration change resets the endpoints: what waits there is
        // gone, but a reply the controller has not made yet still comes.
        d->configuration = configuration;
        const qint64 now = bus.now();
        // Setting the same configuration again clears the pipe too. At time 120, a reply ready at
        // 100 is dropped and one due at 140 stays.
        d->replies.erase(std::remove_if(d->replies.begin(), d->replies.end(),
                                        [now](const TEmuUsbDevice::Pending &p) {
                                            return p.readyAt <= now;
                                        }),
                         d->replies.end());
    }
    bus.logCall(QStringLiteral("usb_set_configuration %1 %2 -> %3")
                    .arg(dev(d))
                    .arg(configuration)
                    .arg(result));
    return result;
}

int usb_claim_interface(usb_dev_handle *h, int interface)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    std::shared_ptr<TEmuUsbDevice> d;
    int result = bus.reach(h, &d);
    if (result != 0) {
        // gone or unknown
    } else if (bus.failing(EmuUsb::Call::ClaimInterface, &result)) {
        // as switched
    } else if (interface != 0 || d->configuration == 0) {
        result = -EINVAL;
    } else if (d->claimedBy && d->claimedBy != h) {
        result = -EBUSY;
    } else {
        // Reached also when this handle already holds the claim, so claiming twice succeeds.
        d->claimedBy = h;
    }
    bus.logCall(
        QStringLiteral("usb_claim_interface %1 %2 -> %3").arg(dev(d)).arg(interface).arg(result));
    return result;
}

int usb_release_interface(usb_dev_handle *h, int interface)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    std::shared_ptr<TEmuUsbDevice> d;
    int result = bus.reach(h, &d);
    if (result != 0) {
        // gone or unknown
    } else if (interface != 0 || d->claimedBy != h) {
        // Only the holder can release: a second release, or one by another handle, fails and
        // leaves the claim as it was.
        result = -EINVAL;
    } else {
        d->claimedBy = nullptr;
    }
    bus.logCall(
        QStringLiteral("usb_release_interface %1 %2 -> %3").arg(dev(d)).arg(interface).arg(result));
    return result;
}

int usb_bulk_write(usb_dev_handle *h, int endpoint, const char *bytes, int size, int timeout)
{
    Q_UNUSED(timeout); // the emulated device takes every request at once
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    std::shared_ptr<TEmuUsbDevice> d;
    int result = transferCheck(bus, h, &d, endpoint, size);
    if (result == 0 && endpoint == EpBoot) {
        // An oversized chunk is noted but still recorded and accepted whole, so a test finds it in
        // bootChunks as well as among the violations.
        if (size > BootChunk)
            bus.model.noteViolation("usb.bootChunk",
                                    QStringLiteral("%1 bytes in one boot-mode transfer").arg(size));
        d->bootData.append(bytes, size);
        d->bootChunks.append(size);
        result = size;
    } else if (result == 0 && endpoint == EpRequest) {
        // The model answers at once, but its reply is only queued for usb_bulk_read. If the action
        // is neither Unplug nor Send, the write still succeeds and the reader runs into its
        // time-out.
        const TEmuReply reply = bus.model.request(QByteArray(bytes, size), TEmuFront::Usb);
        result = size;
        if (reply.action == TEmuReply::Unplug) {
            // The same steps as EmuUsb::unplug, done here because the mutex is already held; the
            // wake below lets waiting reads see the flag.
            d->plugged = false;
            bus.devices.removeAll(d);
            result = -ENODEV;
        } else if (reply.action == TEmuReply::Send) {
            // The repeat and the further reply are both timed from here, not from the request:
            // with delayMs 20 and repeatMs 5 the copies are due after 20 and 25 ms. A repeatMs of
            // 0 still repeats; only a negative one means none.
            const qint64 at = bus.now() + reply.delayMs;
            d->replies.append({reply.bytes, at});
            if (reply.repeatMs >= 0)
                d->replies.append({reply.bytes, at + reply.repeatMs});
            if (!reply.again.isEmpty())
                d->replies.append({reply.again, at + reply.againMs});
        }
        bus.changed.wakeAll();
    } else if (result == 0) {
        // The endpoint exists but is one for reading, such as 0x81.
        result = -ENOENT;
    }
    bus.logCall(QStringLiteral("usb_bulk_write %1 %2 %3 -> %4")
                    .arg(dev(d), ep(endpoint))
                    .arg(size)
                    .arg(result));
    return result;
}

int usb_bulk_read(usb_dev_handle *h, int endpoint, char *bytes, int size, int timeout)
{
    TEmuUsbBus &bus = TEmuUsbBus::instance();
    QMutexLocker lock(&bus.mutex);
    // Holds the device for the whole read, so it stays valid even if it is unplugged and dropped
    // from the lists during a wait.
    std::shared_ptr<TEmuUsbDevice> d;
    int result = transferCheck(bus, h, &d, endpoint, size);
    if (result == 0 && endpoint == EpReply)
        result = readReply(bus, *d, bytes, size, timeout);
    else if (result == 0 && endpoint == EpMonitor)
        result = readMonitor(bus, *d, bytes, size, timeout);
    else if (result == 0)
        result = -ENOENT;
    // Logged when the read ends, so a write made by another thread while it waited stands before
    // it in the log.
    bus.logCall(QStringLiteral("usb_bulk_read %1 %2 %3 -> %4")
                    .arg(dev(d), ep(endpoint))
                    .arg(size)
                    .arg(result));
    return result;
}

} // extern "C"
