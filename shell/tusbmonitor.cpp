#include "tusbmonitor.h"

#include <QSocketNotifier>

#include <cstring>
#include <libudev.h>

TUsbMonitor::TUsbMonitor(QObject *parent)
    : QObject(parent)
{
    context = udev_new();
    if (!context)
        return;
    // The "udev" source sends an event after the rules ran, so a device that
    // arrived already has its access rights when the worker opens it.
    monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        return;
    }
    const int fd = udev_monitor_get_fd(monitor);
    if (fd < 0)
        return;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, SIGNAL(activated(int)), this, SLOT(slReceive()));
}

TUsbMonitor::~TUsbMonitor()
{
    delete notifier;
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

void TUsbMonitor::slReceive()
{
    // Drain what is waiting; only arrivals and departures count as a change.
    bool changed = false;
    while (struct udev_device *device = udev_monitor_receive_device(monitor)) {
        const char *action = udev_device_get_action(device);
        if (action && (!std::strcmp(action, "add") || !std::strcmp(action, "remove")))
            changed = true;
        udev_device_unref(device);
    }
    if (changed)
        emit sgChange();
}
