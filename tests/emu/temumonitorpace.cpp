/*
 * Turns elapsed milliseconds into sample counts per input. follow() notes when an input's bit
 * rises, due() computes what was produced since then less what take() has booked, and next() and
 * msUntil() build on due(). The caller supplies the time, so the calls must share one clock.
 */
#include "temumonitorpace.h"

void TEmuMonitorPace::reset()
{
    mask = 0;
    turn = 0;
    for (int i = 0; i < Inputs; ++i) {
        startMs[i] = 0;
        taken[i] = 0;
    }
}

void TEmuMonitorPace::follow(quint8 inputs, qint64 nowMs)
{
    for (int i = 0; i < Inputs; ++i) {
        const quint8 bit = quint8(1u << i);
        if ((inputs & bit) && !(mask & bit)) {
            startMs[i] = nowMs;
            taken[i] = 0;
        }
    }
    mask = inputs;
}

int TEmuMonitorPace::due(int input, qint64 nowMs)
{
    if (input < 0 || input >= Inputs || !(mask & (1u << input)))
        return 0;
    // Counted from the start instead of added up per call, so rounding does not pile up: 20 ms
    // give 20 * 8000 / 1000 = 160.
    const qint64 produced = (nowMs - startMs[input]) * Rate / 1000;
    const qint64 backlog = qint64(BacklogMs) * Rate / 1000;
    // After 300 ms untaken, 2400 are produced against a backlog of 1600, so taken jumps to 800 and
    // 1600 stay due.
    if (produced - taken[input] > backlog)
        taken[input] = produced - backlog;
    return int(qMax<qint64>(produced - taken[input], 0));
}

void TEmuMonitorPace::take(int input, int samples)
{
    if (input >= 0 && input < Inputs && samples > 0)
        taken[input] += samples;
}

int TEmuMonitorPace::next(int samples, qint64 nowMs)
{
    for (int i = 0; i < Inputs; ++i) {
        const int input = (turn + i) % Inputs;
        if (due(input, nowMs) >= samples) {
            turn = (input + 1) % Inputs;
            return input;
        }
    }
    return -1;
}

qint64 TEmuMonitorPace::msUntil(int samples, qint64 nowMs)
{
    qint64 best = -1;
    for (int i = 0; i < Inputs; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const int missing = samples - due(i, nowMs);
        // The ms in which the missing samples come, rounded up.
        const qint64 ms = missing <= 0 ? 0 : (qint64(missing) * 1000 + Rate - 1) / Rate;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}
