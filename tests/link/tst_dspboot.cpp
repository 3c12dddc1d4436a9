#include "emuusb.h"
#include "linkfixture.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QAtomicInt>
#include <QtTest>
#include <usb.h>

// The DSP firmware streamed to a controller whose DSP waits in its boot mode.
// usb_bulk_write passes through here (the test is linked with --wrap for it),
// so a transfer can take fewer bytes than it was given.
namespace {
QAtomicInt g_shortWrite; // the boot-mode transfer number that comes up short, 0 none
QAtomicInt g_bootWrites;
} // namespace

extern "C" {
int __real_usb_bulk_write(usb_dev_handle *dev, int ep, const char *bytes, int size, int timeout);

int __wrap_usb_bulk_write(usb_dev_handle *dev, int ep, const char *bytes, int size, int timeout)
{
    const int result = __real_usb_bulk_write(dev, ep, bytes, size, timeout);
    if (ep == 0x06 && g_bootWrites.fetchAndAddRelaxed(1) + 1 == g_shortWrite.loadRelaxed())
        return result > 0 ? result - 1 : result;
    return result;
}
}

class TstDspBoot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void upload_data();
    void upload();
    void refused_data();
    void refused();
    void shortTransferFails();
};

void TstDspBoot::init()
{
    EmuUsb::reset();
    g_shortWrite.storeRelaxed(0);
    g_bootWrites.storeRelaxed(0);
}

void TstDspBoot::upload_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("130 bytes") << 130 << "S0 T130 P0 P64 P128 P130 D" << QList<int> {64, 64, 2};
    QTest::newRow("64 bytes") << 64 << "S0 T64 P0 P64 D" << QList<int> {64};
    QTest::newRow("empty") << 0 << "S0 T0 P0 D" << QList<int>();
}

void TstDspBoot::upload()
{
    QFETCH(int, size);
    QFETCH(QString, records);
    QFETCH(QList<int>, chunks);
    const int dsp = EmuUsb::plugBootDsp();
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.sync()); // the normal open has failed: configuration 2 is not there

    const QByteArray payload = Sts::pattern(size);
    QCOMPARE(Sts::text(Sts::run(fx, CmdDspBoot, &payload)), records);
    QCOMPARE(EmuUsb::bootChunks(dsp), chunks);
    QCOMPARE(EmuUsb::bootData(dsp), payload);
    QCOMPARE(EmuUsb::configuration(dsp), 1);
    QVERIFY(fx.hasLog(QStringLiteral("Процесс записи ПО (boot_mode) запущен")));
    QVERIFY(fx.hasLog(
        QStringLiteral("Процесс записи ПО (boot_mode) завершен. Передано %1 байт").arg(size)));
    QCOMPARE(EmuUsb::openHandles(), 0); // released and closed afterwards
}

void TstDspBoot::refused_data()
{
    QTest::addColumn<QString>("bus"); // "controller", "boot", "none"
    QTest::addColumn<bool>("payload");
    QTest::newRow("while connected") << "controller" << true;
    QTest::newRow("nothing on the bus") << "none" << true;
    QTest::newRow("no payload") << "boot" << false;
}

void TstDspBoot::refused()
{
    QFETCH(QString, bus);
    QFETCH(bool, payload);
    int dev = 0;
    if (bus == QLatin1String("controller"))
        dev = EmuUsb::plugController();
    else if (bus == QLatin1String("boot"))
        dev = EmuUsb::plugBootDsp();
    LinkFixture fx;
    if (bus == QLatin1String("controller"))
        QVERIFY(fx.startConnected());
    else
        fx.start();
    QVERIFY(fx.sync());

    const QByteArray data = Sts::pattern(130);
    QCOMPARE(Sts::text(Sts::run(fx, CmdDspBoot, payload ? &data : nullptr)), QStringLiteral("E"));
    if (dev)
        QVERIFY(EmuUsb::bootData(dev).isEmpty());
    QCOMPARE(fx.link.isConnected(), bus == QLatin1String("controller"));
}

// A chunk the device took only in part is not counted as sent.
void TstDspBoot::shortTransferFails()
{
    EmuUsb::plugBootDsp();
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.sync());
    g_shortWrite.storeRelaxed(2);

    const QByteArray payload = Sts::pattern(130);
    QCOMPARE(Sts::text(Sts::run(fx, CmdDspBoot, &payload)), QStringLiteral("S0 T130 P0 P64 E"));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка записи в устройство=>63")));
    QCOMPARE(EmuUsb::openHandles(), 0);
}

QTEST_GUILESS_MAIN(TstDspBoot)
#include "tst_dspboot.moc"
