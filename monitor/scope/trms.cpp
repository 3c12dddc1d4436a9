/*
 * Running sums let each finished block update the mean without rescanning the ring.
 */
#include "trms.h"

#include <QtMath>

TRms::TRms(quint32 n, int m)
{
    setup(n, m);
}

void TRms::setup(quint32 n, int m)
{
    length = qMax<quint32>(n, 1);
    ring.resize(qMax(m, 1));
    reset();
}

void TRms::reset()
{
    count = 0;
    index = 0;
    blockSum = 0;
    ringSum = 0;
    ring.fill(0);
}

void TRms::add(double x)
{
    if (count < length) {
        blockSum += x * x;
        ++count;
        return;
    }
    ringSum -= ring[index];
    ring[index] = qSqrt(blockSum / count);
    count = 0;
    blockSum = 0;
    ringSum += ring[index];
    if (++index == ring.size())
        index = 0;
    // Unfilled entries count as zero: with M = 4 and a steady RMS of 2, the reports climb 0.5, 1,
    // 1.5, 2.
    emit sgCalc(ringSum / ring.size());
}
