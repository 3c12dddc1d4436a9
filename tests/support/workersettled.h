#ifndef WORKERSETTLED_H
#define WORKERSETTLED_H

#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>

// Returns once a link's worker has handled everything posted before (the
// identity check that follows a connect among it): a board identifier write
// without payload is answered at once, connected or not, and asks the
// controller nothing.
inline bool workerSettled(TDevLink &link, int ms = 8000)
{
    TFifoByteArray *f = link.fifo(CmdWriteIdent);
    f->clear();
    if (!link.postCmd(CmdWriteIdent, nullptr, 0))
        return false;
    QElapsedTimer t;
    t.start();
    while (f->usedBytes() == 0 && t.elapsed() < ms)
        QTest::qWait(5);
    // What the worker posted before (messages, state changes) is queued
    // ahead: deliver it.
    QCoreApplication::processEvents();
    return f->usedBytes() > 0;
}

#endif // WORKERSETTLED_H
