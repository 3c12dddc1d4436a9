/*
 * Passes commands through a byte FIFO as fixed-size records that hold a raw pointer to a heap
 * payload. While a record is queued its chunk is the payload's only owner, so the FIFO must be
 * emptied through take or drain, or the payload leaks.
 */
#include "tdevcmd.h"

#include "tfifobytearray.h"

#include <cstring>

namespace {
struct WireRec
{
    quint16 code;
    quint32 run;
    QByteArray *data;
};
} // namespace

bool TDevCmd::post(TFifoByteArray *fifo, quint16 code, const void *data, int length, quint32 run)
{
    if (!fifo)
        return false;
    WireRec rec{code, run, nullptr};
    // Non-null data with length 0 still gives a payload, an empty one, unlike null data.
    if (data)
        rec.data = new QByteArray(static_cast<const char *>(data), qMax(0, length));
    if (fifo->putData(&rec, sizeof rec))
        return true;
    delete rec.data;
    return false;
}

bool TDevCmd::take(TFifoByteArray *fifo, TDevCmd &cmd)
{
    QByteArray chunk;
    while (fifo && fifo->get(chunk)) {
        // Only this module puts into the command FIFO; anything else is ignored.
        if (chunk.size() != int(sizeof(WireRec)))
            continue;
        WireRec rec;
        std::memcpy(&rec, chunk.constData(), sizeof rec);
        cmd.code = rec.code;
        cmd.run = rec.run;
        // This also frees a payload that cmd still held from an earlier take.
        cmd.data.reset(rec.data);
        return true;
    }
    return false;
}

void TDevCmd::drain(TFifoByteArray *fifo)
{
    TDevCmd cmd;
    while (take(fifo, cmd))
        cmd.data.reset();
}
