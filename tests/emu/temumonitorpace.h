#ifndef TEMUMONITORPACE_H
#define TEMUMONITORPACE_H

#include <QtGlobal>

// The pace of the controller's monitor stream: 8000 samples a second for each
// input, counted from the moment the input comes on. A front asks how many
// samples are due and takes them as it sends them. Samples that nobody takes
// for longer than the backlog are lost, as in the controller's own buffer.
// Not locked: each front keeps its own, under its own lock or thread.
class TEmuMonitorPace
{
public:
    enum : int {
        Inputs = 4,
        Rate = 8000, // samples a second per input
        BacklogMs = 200,
    };

    TEmuMonitorPace() { reset(); }

    // Everything off.
    void reset();
    // The inputs on now (bit n: input n); one coming on starts at nowMs.
    void follow(quint8 mask, qint64 nowMs);
    // Samples of the input due by nowMs and not taken yet (0 while it is off).
    int due(int input, qint64 nowMs);
    void take(int input, int samples);
    // The input that has at least samples due, taking turns; -1 when none.
    int next(int samples, qint64 nowMs);
    // Milliseconds until some input on has samples due; -1 while all are off.
    qint64 msUntil(int samples, qint64 nowMs);

private:
    quint8 mask;
    qint64 startMs[Inputs];
    qint64 taken[Inputs];
    int turn;
};

#endif // TEMUMONITORPACE_H
