#ifndef TRMS_H
#define TRMS_H

#include <QObject>
#include <QVector>

// The RMS meter of the oscilloscope: the stream is cut into blocks of N
// samples, and after each block the mean of the last M block RMS values is
// reported. The sample that finds a block full closes it and is not measured
// itself, so of every N + 1 samples N count.
class TRms : public QObject
{
    Q_OBJECT

public:
    TRms(quint32 n, int m);

    // Both discard the current block and the ring; N and M are at least 1.
    void setup(quint32 n, int m);
    void reset();

    void add(double x);

signals:
    // Once per finished block, from inside add().
    void sgCalc(qreal value);

private:
    quint32 length = 1; // N
    quint32 count = 0;
    int index = 0;
    double blockSum = 0;
    double ringSum = 0;
    QVector<double> ring; // M entries
};

#endif // TRMS_H
