/*
 * Q_OS_WIN picks each body at compile time, so callers handle both platforms' differing result
 * codes through the same three calls.
 */
#include "tusbport.h"

#include <QtGlobal>
#include <cerrno>

int TUsbPort::bulkSetupAsync(usb_dev_handle *dev, void **context, unsigned char ep)
{
#ifdef Q_OS_WIN
    return usb_bulk_setup_async(dev, context, ep);
#else
    Q_UNUSED(dev);
    Q_UNUSED(ep);
    // A null context is accepted here.
    if (context)
        *context = nullptr;
    return 0;
#endif
}

bool TUsbPort::deviceGone(int result)
{
#ifdef Q_OS_WIN
    return result == -5;
#else
    return result == -ENODEV || result == -ENOENT || result == -EPIPE;
#endif
}

int TUsbPort::timeoutResult()
{
#ifdef Q_OS_WIN
    return -116;
#else
    return -ETIMEDOUT;
#endif
}
