/*
 * Runs the MCU boot loader and firmware writes and compares their status records, the requests the
 * emulated controller received and the flash it ends up with. The helpers read the requests of Id
 * 5 back from the model's log: Op 4 erases a sector and Op 5 writes words, while the fault rows
 * also aim at the status (Op 3) and the read-back (Op 6). As the model is shared, a test plugs it
 * in, connects, and only then clears the log or sets its fault. The two tests with a busy flash
 * also measure time, so they are slow by design.
 */
#include "emuusb.h"
#include "link/tthreaddevlocal.h"
#include "linkfixture.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QtTest>

// The MCU flash written through the DSP (Id 5), through the link against the
// emulated controller.
class TstMcuFlash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writes_data();
    void writes();
    void sectorLog_data();
    void sectorLog();
    void faults_data();
    void faults();
    void busyFlashEndsWithinItsBound();
};

namespace {
// The MCU write as the network form runs it at every level (over USB the
// levels 11 and 12 take the boot-loader relay instead).
class BaseWriteWorker : public TThreadDevLocal
{
public:
    using TThreadDevLocal::TThreadDevLocal;

protected:
    void cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo) override
    {
        // Calls the direct write at the firmware's address whatever the level, which lets
        // sectorLog() reach it at levels 11 and 12.
        cmdMcuWrite(data, fifo, McuSoftStart);
    }
};

QList<int> erasedSectors()
{
    QList<int> sectors;
    // An erase request without its sector byte is listed as -1, so it fails the comparison instead
    // of being read out of range.
    for (const QByteArray &d : Sts::sent(5, 4))
        sectors << (d.isEmpty() ? -1 : quint8(d.at(0)));
    return sectors;
}

// The data sizes of the write requests (4 address bytes and the words).
QList<int> writeSizes()
{
    QList<int> sizes;
    for (const QByteArray &d : Sts::sent(5, 5))
        sizes << d.size() - 4;
    return sizes;
}

// Builds the long runs of equal chunks: repeated(256, 64, {8}) is 64 times 256 and then 8.
QList<int> repeated(int value, int times, QList<int> tail = {})
{
    QList<int> out;
    for (int i = 0; i < times; ++i)
        out << value;
    return out + tail;
}
} // namespace

void TstMcuFlash::init()
{
    EmuUsb::reset();
}

void TstMcuFlash::writes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QList<int>>("erased");
    QTest::addColumn<QList<int>>("writes");
    // 0x4008 is 16392 bytes: 64 chunks of 256 fill the 16 KB of sector 0, and the last 8 bytes
    // fall into sector 1, which is erased for them.
    QTest::newRow("boot loader into sector 1")
        << int(CmdMcuBoot) << 0x4008
        << "T16392 S501 " + Sts::steps(0, 0x4008, 256) + " V " + Sts::steps(0, 0x4008, 256) + " D"
        << QList<int> {0, 1} << repeated(256, 64, {8});
    QTest::newRow("firmware from sector 9")
        << int(CmdMcuSoft) << 600 << "T600 S501 P0 P256 P512 P600 V P0 P256 P512 P600 D"
        << QList<int> {9} << QList<int> {256, 256, 88};
    // The last word is filled with FF; the count stays with the image.
    QTest::newRow("6 bytes") << int(CmdMcuSoft) << 6 << "T6 S501 P0 P4 P6 V P0 P6 D"
                             << QList<int> {9} << QList<int> {4, 4};
    // An empty image succeeds without touching the flash: no sector is erased and no write is
    // sent, yet both phases report P0.
    QTest::newRow("empty") << int(CmdMcuSoft) << 0 << "T0 S501 P0 V P0 D" << QList<int>()
                           << QList<int>();
}

void TstMcuFlash::writes()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(QString, records);
    QFETCH(QList<int>, erased);
    QFETCH(QList<int>, writes);
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    const quint32 address = code == CmdMcuBoot ? 0x08000000 : 0x080A0000;
    const QByteArray payload = Sts::pattern(size);
    QCOMPARE(Sts::text(Sts::run(fx, quint16(code), &payload)), records);
    QCOMPARE(erasedSectors(), erased);
    QCOMPARE(writeSizes(), writes);
    // Rounds up to whole words: 6 bytes become (6 + 3) / 4 * 4 = 8, of which the last 2 must read
    // FF; 600 and 0 stay as they are.
    const int words = (size + 3) / 4 * 4;
    QCOMPARE(EmuUsb::model().mcuPeek(address, words),
             payload + QByteArray(words - size, char(0xFF)));
    QCOMPARE(EmuUsb::model().violations(), QStringList());
    QVERIFY(fx.hasLog(QStringLiteral("Процесс записи MCU запущен")));
    QVERIFY(fx.hasLog(QStringLiteral("Процесс записи завершен, передано %1 байт.").arg(size)));
    QVERIFY(
        fx.hasLog(QStringLiteral("Ошибок при проверке не обнаружено, проверка данных завершена.")));
}

void TstMcuFlash::sectorLog_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("logged");
    QTest::newRow("level 11") << 11 << false;
    QTest::newRow("level 12") << 12 << true;
}

void TstMcuFlash::sectorLog()
{
    QFETCH(int, level);
    QFETCH(bool, logged);
    EmuUsb::plugController();
    WorkerRig<BaseWriteWorker> rig(level, CmdMcuSoft);
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker->isConnected(), 10000);
    // 40 bytes stay within sector 9, so a single erase line can be expected.
    const QByteArray payload = Sts::pattern(40);
    QCOMPARE(Sts::name(rig.run(CmdMcuSoft, payload).last()), QStringLiteral("D"));
    QCOMPARE(rig.messages().contains(QStringLiteral("MCU Flash Erase Sector[9] OK")), logged);
}

void TstMcuFlash::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("times"); // 0: lasting
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("tail"); // the records after "T600 S501 P0"
    QTest::addColumn<QString>("message");
    // The tails are appended straight to "T600 S501 P0", so each has to begin with its own space.
    const QString written = QStringLiteral(" P256 P512 P600 V P0");
    const QString unlock = QStringLiteral("Ошибка выполнения команды MCU Flash Unlock");
    QTest::newRow("busy once") << int(TEmuFault::FlashBusy) << 3 << 1 << -1
                               << written + " P256 P512 P600 D" << QString();
    // Failing at the unlock leaves only E after the first P0: no chunk has been written yet.
    QTest::newRow("status refused") << int(TEmuFault::WrongOp) << 3 << 1 << -1 << " E" << unlock;
    QTest::newRow("status without its byte")
        << int(TEmuFault::HeaderOnly) << 3 << 1 << -1 << " E" << unlock;
    // Read again after a sync, it still differs.
    QTest::newRow("first byte differs")
        << int(TEmuFault::CorruptRead) << 6 << 0 << 0 << written + " E"
        << QStringLiteral("Ошибка сверки данных, проверка данных прекращена.");
    // Only the bytes that arrived are compared: 56 of the 256 RdS announces.
    QTest::newRow("read-back short") << int(TEmuFault::ShortData) << 6 << 0 << 200
                                     << written + " " + Sts::steps(56, 600, 56) + " D" << QString();
    QTest::newRow("read-back empty") << int(TEmuFault::HeaderOnly) << 6 << 0 << -1 << written + " E"
                                     << QStringLiteral("Ошибка выполнения команды Read data");
    // The controller leaves the bus at the first write: the log ends with the reason.
    QTest::newRow("unplugged") << int(TEmuFault::Unplug) << 5 << 1 << -1 << " E"
                               << QStringLiteral("Ошибка, потеряно соединение с контроллером, задача прервана");
}

void TstMcuFlash::faults()
{
    QFETCH(int, fault);
    QFETCH(int, op);
    QFETCH(int, times);
    QFETCH(int, param);
    QFETCH(QString, tail);
    QFETCH(QString, message);
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    // The fault is set after connecting, so that the command under test is the one to meet it.
    EmuUsb::model().setFault(TEmuFault(fault), times, 5, op, param);

    const QByteArray payload = Sts::pattern(600);
    QElapsedTimer t;
    t.start();
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)), "T600 S501 P0" + tail);
    // A single busy answer does not fail the write, but it costs a wait of at least 500 ms before
    // the flash is asked again.
    if (fault == int(TEmuFault::FlashBusy))
        QVERIFY(t.elapsed() >= 500);
    if (!message.isEmpty())
        QVERIFY(fx.hasLog(message));
    // Being in the log is not enough here: the reason must be its last line, after any errors of
    // the failed request itself.
    if (fault == int(TEmuFault::Unplug))
        QCOMPARE(fx.log.value(fx.log.size() - 1), message);
}

void TstMcuFlash::busyFlashEndsWithinItsBound()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    // The fault lasts and hits the status request, so the write stays in its first wait until the
    // limit of about 10 s.
    EmuUsb::model().setFault(TEmuFault::FlashBusy, 0, 5, 3);
    const QByteArray payload = Sts::pattern(600);
    QElapsedTimer t;
    t.start();
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)), QStringLiteral("T600 S501 P0 E"));
    QVERIFY(t.elapsed() >= 10000);
    QVERIFY2(t.elapsed() < 12500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка, истекло время ожидания готовности флэш-памяти MCU")));
    // The wait comes before the first erase, so the old firmware is untouched when the flash never
    // gets ready.
    QCOMPARE(erasedSectors(), QList<int>());
}

QTEST_GUILESS_MAIN(TstMcuFlash)
#include "tst_mcuflash.moc"
