#ifndef EMUCONNECT_H
#define EMUCONNECT_H

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"

#include <QtTest>

// Plugs the emulated controller in and connects the window to it over USB,
// at service level 2 so that connecting starts no read; false when it did
// not connect in time.
inline bool connectToEmulator(PX920 *w)
{
    EmuUsb::plugController();
    w->setServiceLevel(2);
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
    // Until the window has seen it too: its task group offers the read.
    return QTest::qWaitFor(
        [w] {
            return w->devLink()->isConnected()
                && !w->devTree()
                        ->findItems(QString::fromUtf8("Прочитать"),
                                    Qt::MatchExactly | Qt::MatchRecursive)
                        .isEmpty();
        },
        8000);
}

#endif // EMUCONNECT_H
