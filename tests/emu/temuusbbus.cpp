/*
 * Keeps one bus object for the whole process, decides whether a switched-on failure strikes a
 * call, and resolves a handle to its device, telling an unknown handle from an unplugged device.
 */
#include "temuusbbus.h"

#include <cerrno>
#include <cstring>

TEmuUsbBus &TEmuUsbBus::instance()
{
    // Never destroyed: a worker thread that outlives a test must not find it gone.
    static TEmuUsbBus *bus = new TEmuUsbBus;
    return *bus;
}

TEmuUsbBus::TEmuUsbBus()
{
    std::memset(&bus, 0, sizeof(bus));
    std::strcpy(bus.dirname, "001");
    bus.location = 1;
    clock.start();
}

bool TEmuUsbBus::failing(EmuUsb::Call call, int *result)
{
    Failure &f = failures[int(call)];
    if (f.times < 0)
        return false;
    *result = f.result;
    // A count of 2 goes to 1, then to 0, which would mean lasting, so it is turned into -1, off.
    if (f.times > 0 && --f.times == 0)
        f.times = -1;
    return true;
}

std::shared_ptr<TEmuUsbDevice> TEmuUsbBus::deviceOf(usb_dev_handle *handle)
{
    if (!handles.contains(handle)) {
        model.noteViolation("usb.handle", "a call with a handle that is not open");
        return nullptr;
    }
    return handle->device;
}

int TEmuUsbBus::reach(usb_dev_handle *handle, std::shared_ptr<TEmuUsbDevice> *device)
{
    *device = deviceOf(handle);
    if (!*device)
        return -EINVAL;
    return (*device)->plugged ? 0 : -ENODEV;
}
