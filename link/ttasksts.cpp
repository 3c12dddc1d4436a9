#include "ttasksts.h"

#include "tfifobytearray.h"
#include "tstsrec.h"

#include <QThread>

namespace {
// How long one wait for room lasts before the stop request is looked at again.
const int RoomWaitMs = 20;
} // namespace

TTaskSts::TTaskSts(TFifoByteArray *target)
    : fifo(target)
{
}

bool TTaskSts::put(qint32 code, qint32 value)
{
    if (!fifo)
        return false;
    const TStsRec rec{code, value};
    for (;;) {
        if (fifo->putData(&rec, sizeof rec))
            return true;
        if (QThread::currentThread()->isInterruptionRequested())
            return false;
        fifo->waitForRoom(sizeof rec, RoomWaitMs);
    }
}
