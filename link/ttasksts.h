#ifndef TTASKSTS_H
#define TTASKSTS_H

#include <QObject>

class TFifoByteArray;

// Writes the status records of one long command into its reply FIFO. A refused
// record is tried again until the FIFO takes it; between tries the reporter
// waits for room, and it gives up (dropping the record) once the thread it runs
// in has been asked to stop. A record of a run that nobody follows any more
// (its task window has gone, or a newer window of the command follows its own
// run) is dropped at once, so such a command never waits for a reader.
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
