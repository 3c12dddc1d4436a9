#ifndef LINKRIG_H
#define LINKRIG_H

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

// The real link to an emulated controller over the fake libusb, for the live
// control tests of the audio windows.
struct LinkRig
{
    LinkRig()
        : link(nullptr, 1)
    {
        EmuUsb::reset();
        device = EmuUsb::plugController();
    }
    ~LinkRig() { link.disconnectDevice(); }

    bool connect()
    {
        TLinkConfig c;
        c.setDefaults();
        c.kind = LinkUsb;
        // Until the link has told its windows, too.
        QSignalSpy told(&link, SIGNAL(sgConnect()));
        link.setConfig(&c);
        return QTest::qWaitFor([&] { return link.isConnected() && !told.isEmpty(); }, 8000);
    }
    TEmuModel &model() { return EmuUsb::model(); }

    static QPushButton *control(QWidget *win)
    {
        for (QPushButton *b : win->findChildren<QPushButton *>()) {
            if (b->text() == QString::fromUtf8("Контроль"))
                return b;
        }
        return nullptr;
    }

    // The live packets of the Id the controller got, as "Id Ch Op WdS RdS: data".
    QStringList live(quint16 id = 11)
    {
        QStringList out;
        for (const TEmuRequest &r : model().requests()) {
            if (r.id == id)
                out << QStringLiteral("%1 %2 %3 %4 %5: %6")
                           .arg(r.id)
                           .arg(r.ch)
                           .arg(r.op)
                           .arg(r.wds)
                           .arg(r.rds)
                           .arg(QString::fromLatin1(r.data.toHex(' ')));
        }
        return out;
    }
    // Waits for the first live packet; the time from start to it, or -1.
    qint64 waitLive(const QElapsedTimer &since, int ms = 3000, quint16 id = 11)
    {
        if (!QTest::qWaitFor([&] { return !live(id).isEmpty(); }, ms))
            return -1;
        return since.elapsed();
    }
    quint8 codecRegister(int reg) { return quint8(model().codecRegisters(0).at(reg)); }

    TDevLink link;
    int device = 0;
};

#endif // LINKRIG_H
