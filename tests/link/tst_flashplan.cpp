/*
 * Checks how a flash write is cut into steps, without any device. TSectorMap turns an address into
 * a sector number and its bounds, and TFlashPlan walks such a map, handing out erase, program and
 * overflow steps one at a time through next(). Both tests are table driven: a row picks the MCU or
 * the SPI map, and the outcome is printed in the row's own notation, so that a mismatch shows the
 * whole walk at once.
 */
#include "link/tflashplan.h"
#include "link/tthreaddev.h"

#include <QtTest>

// The walks of the flash writes without a flash: where sectors begin, which
// are erased, and the chunks programmed.
class TstFlashPlan : public QObject
{
    Q_OBJECT

private slots:
    void sectors_data();
    void sectors();
    void walks_data();
    void walks();
};

void TstFlashPlan::sectors_data()
{
    QTest::addColumn<bool>("mcu");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("found"); // "number start end", or "-1"
    QTest::newRow("MCU first") << true << quint32(McuFlashStart) << "0 8000000 8004000";
    // The end is exclusive: 0x0801FFFF is the last byte of sector 4, whose end is given as
    // 0x08020000.
    QTest::newRow("MCU 64 KB sector") << true << quint32(0x0801FFFF) << "4 8010000 8020000";
    QTest::newRow("MCU firmware") << true << quint32(McuSoftStart) << "9 80a0000 80c0000";
    QTest::newRow("MCU last byte") << true << quint32(McuFlashEnd - 1) << "11 80e0000 8100000";
    QTest::newRow("MCU past its end") << true << quint32(McuFlashEnd) << "-1";
    QTest::newRow("MCU below") << true << quint32(0x07FFFFFF) << "-1";
    QTest::newRow("SPI identifiers") << false << quint32(SpiBoardIdStart) << "6 60000 70000";
    QTest::newRow("SPI past its end") << false << quint32(SpiFlashSize) << "-1";
}

void TstFlashPlan::sectors()
{
    QFETCH(bool, mcu);
    QFETCH(quint32, address);
    QFETCH(QString, found);
    quint32 start = 0;
    quint32 end = 0;
    const int n = (mcu ? TSectorMap::mcu() : TSectorMap::spi()).find(address, &start, &end);
    // A negative number means the address is outside the map; the bounds are left out of the text
    // then, and only the number counts.
    QCOMPARE(n < 0 ? QStringLiteral("-1")
                   : QStringLiteral("%1 %2 %3").arg(n).arg(start, 0, 16).arg(end, 0, 16),
             found);
}

void TstFlashPlan::walks_data()
{
    QTest::addColumn<bool>("mcu");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<QString>("steps"); // E<sector>, P<address>+<offset>:<count>[/<covered>], X
    // clang-format off
    // Odd chunks within a page: 12 bytes go as 11 and 1.
    QTest::newRow("SPI identifiers")   << false << quint32(SpiBoardIdStart) << 12u << "E6 P60000+0:11 P6000b+11:1";
    // A walk begun inside a sector leaves it unerased; 16 bytes to the page
    // end would be even.
    QTest::newRow("SPI inside a sector") << false << 0x700F0u << 100u << "P700f0+0:15 P700ff+15:1 P70100+16:83 P70153+99:1";
    QTest::newRow("SPI whole pages")   << false << 0u << 512u << "E0 P0+0:256 P100+256:256";
    // 16 bytes remain to the page end at 0xFFF0, so they go as 15 and 1. The walk then stands at
    // the sector start 0x10000, which brings E1 before the other 16 bytes.
    QTest::newRow("SPI into the next sector") << false << 0xFFF0u << 32u << "Pfff0+0:15 Pffff+15:1 E1 P10000+16:15 P1000f+31:1";
    // The plan does not refuse the length in advance: the 16 bytes below 0x80000 are still
    // programmed, and the overflow comes after them.
    QTest::newRow("SPI past its end")  << false << 0x7FFF0u << 32u << "P7fff0+0:15 P7ffff+15:1 X";
    // Whole words of at most a block; the last word filled past the source.
    QTest::newRow("MCU firmware")      << true << quint32(McuSoftStart) << 600u << "E9 P80a0000+0:256 P80a0100+256:256 P80a0200+512:88";
    QTest::newRow("MCU half a word")   << true << quint32(McuSoftStart) << 6u << "E9 P80a0000+0:4 P80a0004+4:4/2";
    QTest::newRow("MCU into the next sector") << true << 0x0800FF00u << 0x200u << "P800ff00+0:256 E4 P8010000+256:256";
    QTest::newRow("MCU past its end")  << true << 0x080FFF00u << 0x200u << "P80fff00+0:256 X";
    QTest::newRow("nothing")           << true << quint32(McuSoftStart) << 0u << "";
    // clang-format on
}

void TstFlashPlan::walks()
{
    QFETCH(bool, mcu);
    QFETCH(quint32, address);
    QFETCH(quint32, length);
    QFETCH(QString, steps);
    TFlashPlan plan(mcu ? TSectorMap::mcu() : TSectorMap::spi(),
                    mcu ? TFlashPlan::TChunks::McuWords : TFlashPlan::TChunks::SpiPages, address,
                    length);
    QStringList walked;
    // The limit of 10 steps ends a walk that never reaches Done, so it fails the comparison
    // instead of hanging the test. The longest expected walk has 5 steps.
    for (TFlashStep step = plan.next(); step.kind != TFlashStep::Done && walked.size() < 10;
         step = plan.next()) {
        if (step.kind == TFlashStep::Overflow) {
            walked << QStringLiteral("X");
            break;
        }
        if (step.kind == TFlashStep::Erase) {
            walked << QStringLiteral("E%1").arg(step.sector);
            continue;
        }
        QString text
            = QStringLiteral("P%1+%2:%3").arg(step.address, 0, 16).arg(step.offset).arg(step.count);
        if (step.covered != step.count)
            text += QStringLiteral("/%1").arg(step.covered);
        walked << text;
    }
    QCOMPARE(walked.join(' '), steps);
    // An overflowing walk stops short of its length, so only complete walks are totalled. The
    // total follows covered, not count: 6 bytes to the MCU go as two words of 4, covering 4 + 2 =
    // 6.
    if (!steps.endsWith('X'))
        QCOMPARE(plan.written(), length);
}

QTEST_APPLESS_MAIN(TstFlashPlan)
#include "tst_flashplan.moc"
