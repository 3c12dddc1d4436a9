#include "temumonitorpace.h"

#include <QtTest>

// The pace of the emulated monitor stream, on a clock of the test's own.
class TstEmuMonitorPace : public QObject
{
    Q_OBJECT

private slots:
    void eightThousandPerSecondFromSwitchOn();
    void inputsTakeTurns();
    void backlogIsLost();
};

void TstEmuMonitorPace::eightThousandPerSecondFromSwitchOn()
{
    TEmuMonitorPace pace;
    pace.follow(0x00, 0);
    QCOMPARE(pace.due(0, 1000), 0);
    QCOMPARE(pace.msUntil(160, 1000), qint64(-1));

    pace.follow(0x04, 1000); // input 2 on at 1000 ms
    QCOMPARE(pace.due(2, 1019), 152);
    QCOMPARE(pace.next(160, 1019), -1);
    QCOMPARE(pace.msUntil(160, 1019), qint64(1));
    QCOMPARE(pace.due(2, 1020), 160);
    QCOMPARE(pace.next(160, 1020), 2);
    pace.take(2, 160);
    QCOMPARE(pace.due(2, 1020), 0);
    QCOMPARE(pace.msUntil(160, 1020), qint64(20));
    // Taken as it comes, a second gives 8000 exactly.
    int taken = 160;
    for (qint64 t = 1021; t <= 2000; ++t) {
        while (pace.next(160, t) == 2) {
            pace.take(2, 160);
            taken += 160;
        }
    }
    QCOMPARE(taken, 8000);

    // Off and on again: the count starts afresh.
    pace.follow(0x00, 2500);
    QCOMPARE(pace.due(2, 2600), 0);
    pace.follow(0x04, 3000);
    QCOMPARE(pace.due(2, 3010), 80);
}

void TstEmuMonitorPace::inputsTakeTurns()
{
    TEmuMonitorPace pace;
    pace.follow(0x09, 0); // inputs 0 and 3
    QList<int> order;
    for (int i = 0; i < 4; ++i) {
        const int input = pace.next(160, 40);
        order << input;
        pace.take(input, 160);
    }
    QCOMPARE(order, (QList<int>{0, 3, 0, 3}));
    QCOMPARE(pace.next(160, 40), -1);
    QCOMPARE(pace.due(1, 40), 0);
}

void TstEmuMonitorPace::backlogIsLost()
{
    TEmuMonitorPace pace;
    pace.follow(0x01, 0);
    // Nobody read for 10 s: only the last 200 ms are still there.
    QCOMPARE(pace.due(0, 10000), 1600);
    pace.take(0, 1600);
    QCOMPARE(pace.due(0, 10020), 160);
}

QTEST_GUILESS_MAIN(TstEmuMonitorPace)
#include "tst_emumonitorpace.moc"
