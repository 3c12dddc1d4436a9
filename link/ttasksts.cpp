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
        switch (fifo->putRun(&rec, sizeof rec)) {
        case TFifoByteArray::RunTaken:
            return true;
        case TFifoByteArray::RunUnfollowed:
            // Its window has gone: the command runs on without a reader.
            return false;
        case TFifoByteArray::RunFull:
            break;
        }
        if (QThread::currentThread()->isInterruptionRequested())
            return false;
        fifo->waitForRoom(sizeof rec, RoomWaitMs);
    }
}
