#ifndef SCOPERIG_H
#define SCOPERIG_H

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "loopback.h"
#include "temumodel.h"
#include "temunet.h"

#include <QtTest>

#include <memory>

// A link as the main window holds it, connected to the emulated controller
// over the fake libusb or over the loopback network front.
struct ScopeRig
{
    enum Front { Usb, Net };

    explicit ScopeRig(Front f = Usb)
        : front(f)
        , link(nullptr, 1)
    {
        EmuUsb::reset();
    }
    ~ScopeRig()
    {
        link.disconnectDevice();
        net.reset();
    }

    TEmuModel &model() { return front == Net ? netModel : EmuUsb::model(); }

    bool connect()
    {
        TLinkConfig c;
        c.setDefaults();
        if (front == Usb) {
            EmuUsb::plugController();
            c.kind = LinkUsb;
        } else {
            net.reset(new TEmuNet(netModel));
            if (!net->start())
                return false;
            c = loopbackConfig(net->port());
        }
        link.setConfig(&c);
        return QTest::qWaitFor([this] { return link.isConnected(); }, 8000);
    }

    // The monitor packets (Id 10) the controller got, as "op ch data".
    QStringList monitorPackets()
    {
        QStringList out;
        for (const TEmuRequest &r : model().requests()) {
            if (r.id == 10)
                out << QStringLiteral("%1 %2 %3").arg(r.op).arg(r.ch).arg(
                    QString::fromLatin1(r.data.toHex(' ')));
        }
        return out;
    }

    Front front;
    TEmuModel netModel;
    std::unique_ptr<TEmuNet> net;
    TDevLink link;
};

#endif // SCOPERIG_H
