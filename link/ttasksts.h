#ifndef TTASKSTS_H
#define TTASKSTS_H

#include <QObject>

class TFifoByteArray;

// Writes the status records of one long command into its reply FIFO. A refused
// record is tried again until the FIFO takes it; between tries the reporter
// waits for room, and it gives up (dropping the record) once the thread it runs
// in has been asked to stop.
class TTaskSts : public QObject
{
public:
    explicit TTaskSts(TFifoByteArray *fifo);

    // Returns whether the record was delivered.
    bool put(qint32 code, qint32 value = 0);

private:
    TFifoByteArray *fifo;
};

#endif // TTASKSTS_H
