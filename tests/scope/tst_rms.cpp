#include "monitor/scope/trms.h"

#include <QSignalSpy>
#include <QtTest>

// The RMS meter alone: blocks of N samples, the mean of the last M block
// values, and the sample that closes a block left unmeasured.
class TstRms : public QObject
{
    Q_OBJECT

private slots:
    void blockClosedByTheNextSample();
    void constantClimbsOverTheRing_data();
    void constantClimbsOverTheRing();
    void resetAndSetupDiscard_data();
    void resetAndSetupDiscard();
};

namespace {

// Feeds the samples; the values reported meanwhile.
QList<double> feed(TRms &rms, const QList<double> &samples)
{
    QSignalSpy spy(&rms, SIGNAL(sgCalc(qreal)));
    for (double x : samples)
        rms.add(x);
    QList<double> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toDouble();
    return out;
}

QList<double> times(int n, double x)
{
    return QVector<double>(n, x).toList();
}

} // namespace

void TstRms::blockClosedByTheNextSample()
{
    TRms rms(4, 2);
    // Nothing is reported until a fifth sample finds the block full; that
    // sample and the tenth are not measured, whatever they are.
    QCOMPARE(feed(rms, times(4, 1)), QList<double>());
    QCOMPARE(feed(rms, {1000}), QList<double>{0.5}); // ring 1 and 0
    QCOMPARE(feed(rms, {2, 2, 2, 2, -1000}), QList<double>{1.5});
    // The ring now drops its oldest block: (2 + 3) / 2.
    QCOMPARE(feed(rms, {3, -3, 3, -3, 7}), QList<double>{2.5});
}

void TstRms::constantClimbsOverTheRing_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::newRow("0.5, N 4, M 5") << 0.5 << 4 << 5;
    QTest::newRow("-0.25, N 320, M 10") << -0.25 << 320 << 10;
    QTest::newRow("1, N 1, M 1") << 1.0 << 1 << 1;
}

void TstRms::constantClimbsOverTheRing()
{
    QFETCH(double, c);
    QFETCH(int, n);
    QFETCH(int, m);
    TRms rms(quint32(n), m);
    // |c| x blocks / M while the ring fills, then |c| for good.
    for (int block = 1; block <= m + 2; ++block) {
        const QList<double> got = feed(rms, times(n + 1, c));
        QCOMPARE(got.size(), 1);
        QVERIFY2(qAbs(got.at(0) - qAbs(c) * qMin(block, m) / m) < 1e-12,
                 qPrintable(QStringLiteral("block %1: %2").arg(block).arg(got.at(0))));
    }
}

void TstRms::resetAndSetupDiscard_data()
{
    QTest::addColumn<bool>("viaSetup");
    QTest::newRow("reset") << false;
    QTest::newRow("setup") << true;
}

void TstRms::resetAndSetupDiscard()
{
    QFETCH(bool, viaSetup);
    TRms rms(4, 2);
    feed(rms, times(10, 1)); // two blocks of 1 in the ring
    feed(rms, {9, 9}); // half a block
    if (viaSetup)
        rms.setup(4, 2);
    else
        rms.reset();
    // Only what comes after counts: one block of 2 over a ring of 2.
    QCOMPARE(feed(rms, {2, 2, 2, 2, 0}), QList<double>{1.0});

    // A new block length takes effect at once.
    rms.setup(2, 1);
    QCOMPARE(feed(rms, {3, 3, 0, 4, 4, 0}), (QList<double>{3.0, 4.0}));
}

QTEST_GUILESS_MAIN(TstRms)
#include "tst_rms.moc"
