#ifndef TUSBPORT_H
#define TUSBPORT_H

#include <usb.h>

// What the USB worker needs beyond the classic libusb 0.1 interface, in one
// place: the endpoint set-up of the Windows port of the library, and how a
// transfer result tells that the controller has left the bus or was late.
class TUsbPort
{
public:
    // Sets up an endpoint for asynchronous transfers. On Linux there is nothing
    // to set up: it succeeds and leaves the context empty.
    static int bulkSetupAsync(usb_dev_handle *dev, void **context, unsigned char ep);

    // Whether a transfer result means the device is gone (Linux: -ENODEV,
    // -ENOENT or -EPIPE; the Windows port answers -5).
    static bool deviceGone(int result);
    // The result of a transfer that ran out of time (Linux: -ETIMEDOUT; the
    // Windows port answers -116).
    static int timeoutResult();
};

#endif // TUSBPORT_H
