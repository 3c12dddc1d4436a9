#ifndef TASKRIG_H
#define TASKRIG_H

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tstsrec.h"
#include "tasks/wdevtask.h"
#include "temumodel.h"

#include <QtTest>

// A link connected over the fake libusb to the emulated controller, as the
// main window holds it, for task windows built on it.
struct TaskRig
{
    explicit TaskRig(int level = 1)
        : link(nullptr, level)
    {
        EmuUsb::reset();
    }

    bool connect()
    {
        EmuUsb::plugController();
        TLinkConfig c;
        c.setDefaults();
        c.kind = LinkUsb;
        link.setConfig(&c);
        return QTest::qWaitFor([this] { return link.isConnected(); }, 8000);
    }

    // Starts the worker on a controller whose first answer comes late: the
    // worker stays in its opening (the late answer, then its settling pause)
    // for more than a second, and commands posted meanwhile wait for it. A
    // stop ends the wait after the late answer.
    void startHeld(int lateMs = 300)
    {
        EmuUsb::plugController();
        EmuUsb::model().setFault(TEmuFault::Late, 1, 0, 2, lateMs); // the size offer
        TLinkConfig c;
        c.setDefaults();
        c.kind = LinkUsb;
        link.setConfig(&c);
    }

    // Puts a record into the reply FIFO of a command as a worker would.
    void inject(quint16 code, qint32 sts, qint32 value = 0)
    {
        const TStsRec rec {sts, value};
        link.fifo(code)->putData(&rec, sizeof rec);
    }

    TDevLink link;
};

// n bytes unlike the emulator's factory contents, different for each seed.
inline QByteArray pattern(int n, int seed)
{
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char((i * 31 + seed * 11 + (i >> 8)) & 0xFF);
    return out;
}

// Waits until the task has ended (its button reads "Закрыть").
inline bool waitEnded(const WDevTask *task, int ms = 30000)
{
    return QTest::qWaitFor([task] { return task->buttonText() == QString::fromUtf8("Закрыть"); },
                           ms);
}

#endif // TASKRIG_H
