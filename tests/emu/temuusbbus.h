#ifndef TEMUUSBBUS_H
#define TEMUUSBBUS_H

#include "emuusb.h"
#include "temumodel.h"
#include "temumonitorpace.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

#include <usb.h>

#include <memory>

// One device on the emulated bus, from its plugging in until nothing refers to
// it any more (a handle or the library's device list may outlive the unplug).
struct TEmuUsbDevice
{
    struct Pending
    {
        QByteArray bytes;
        qint64 readyAt;
    };

    int number = 0;
    EmuUsb::Kind kind = EmuUsb::Kind::Other;
    quint16 vendor = 0;
    quint16 product = 0;
    QByteArray productString;
    bool plugged = true;
    int configuration = 0;
    const usb_dev_handle *claimedBy = nullptr;
    QList<Pending> replies; // endpoint 0x81, oldest first
    QByteArray bootData; // what arrived on endpoint 0x06
    QList<int> bootChunks;
};

// The open device handle of the fake library (opaque in <usb.h>).
struct usb_dev_handle
{
    std::shared_ptr<TEmuUsbDevice> device;
};

// The state behind the fake libusb and its control API: the devices plugged
// in, the library's view of them (changed only by usb_find_devices, as in
// libusb), the open handles, the call log and the failure switches. All of
// it is guarded by mutex; blocking reads wait on changed.
class TEmuUsbBus
{
public:
    static TEmuUsbBus &instance();

    struct Failure
    {
        int result = 0;
        int times = -1; // -1 off, 0 lasting, else how many calls are left
    };

    void logCall(const QString &line) { calls.append(line); }
    // Takes one use of a failure switch; true when the call must fail.
    bool failing(EmuUsb::Call call, int *result);
    qint64 now() const { return clock.elapsed(); }
    // The device behind a handle the library gave out, or none.
    std::shared_ptr<TEmuUsbDevice> deviceOf(usb_dev_handle *handle);
    // The device of a handle, when it is still on the bus: 0, else -EINVAL
    // (no such handle) or -ENODEV (gone); device is set whenever it is known.
    int reach(usb_dev_handle *handle, std::shared_ptr<TEmuUsbDevice> *device);

    QMutex mutex;
    QWaitCondition changed;
    TEmuModel model;
    TEmuMonitorPace monitorPace; // endpoint 0x82 at 8000 samples a second per input
    QList<std::shared_ptr<TEmuUsbDevice>> devices; // plugged in, in the order of plugging
    int nextNumber = 1;
    QStringList calls;
    Failure failures[3];
    QElapsedTimer clock;

    usb_bus bus;
    bool busFound = false;
    QHash<const struct usb_device *, std::shared_ptr<TEmuUsbDevice>> visible;
    QSet<const usb_dev_handle *> handles;

private:
    TEmuUsbBus();
};

#endif // TEMUUSBBUS_H
