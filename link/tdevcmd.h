#ifndef TDEVCMD_H
#define TDEVCMD_H

#include <QByteArray>
#include <QtGlobal>
#include <memory>

class TFifoByteArray;

// The command record from the GUI thread to the worker. The payload (up to a
// whole firmware file) travels as a handle, never copied into the FIFO chunk:
// the chunk carries the code and the pointer, and whoever takes the record out
// of the FIFO becomes the payload's only owner.
struct TDevCmd
{
    quint16 code = 0;
    std::unique_ptr<QByteArray> data; // none when the command has no payload
    quint32 run = 0; // the run its status records belong to (TFifoByteArray::follow), 0: none

    // Puts {code, a heap copy of the bytes or none, run} into the FIFO. A
    // refused record releases its copy at once. data may be null (no payload).
    static bool post(TFifoByteArray *fifo, quint16 code, const void *data, int length,
                     quint32 run = 0);
    // Takes the oldest record; false when the FIFO holds none.
    static bool take(TFifoByteArray *fifo, TDevCmd &cmd);
    // Takes every record left and releases its payload without running it.
    static void drain(TFifoByteArray *fifo);

    // The command (low byte) and the instance (high byte).
    quint8 command() const { return quint8(code & 0xFF); }
};

#endif // TDEVCMD_H
