/*
 * Runs the link against an emulated USB bus and checks what an open leaves behind: the connected
 * state, the log, the open handles and the requests the controller counted. A test plugs devices
 * and arranges faults or versions first, because the walk over the bus begins once the fixture
 * starts. The link works on its own, so a test waits with waitConnected() or sync() before it
 * reads any result. The bus and its controller model are reached through static calls and shared
 * by all tests.
 */
#include "emuusb.h"
#include "linkfixture.h"
#include "temumodel.h"

#include <QtTest>

// Finding, opening and completing a USB connection against the emulated bus.
class TstUsbOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void openSequence_data();
    void openSequence();
    void otherDevicesAreSkipped();
    void heldHandleIsLetGoBeforeNextWalk();
    void laterControllerReplacesKeptOne();
    void disconnectAtLevel12();
    void stopDuringOpenIsQuick();
};

// Qt Test calls this before every data row too, not only once per test function. Exact counts such
// as one size offer per open rely on that, since the model's counters outlive a row.
void TstUsbOpen::init()
{
    EmuUsb::reset();
}

namespace {
// The call of the open that is made to fail. The values travel through an int column, hence the
// casts in the rows.
enum Fail { None = -1, Open, SetConfig, Claim };
// Negative, because 0 is itself one of the size answers tested.
const int Keep = -2; // the model's own size answer (the offer)
} // namespace

// The first row is the plain case that connects. The others mostly change one thing in it and
// state what the link must then do.
void TstUsbOpen::openSequence_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<int>("size");      // the controller's answer to the size offer
    QTest::addColumn<bool>("sizeSilent"); // no answer at all
    QTest::addColumn<int>("fail");
    QTest::addColumn<int>("dspMinor");
    QTest::addColumn<int>("mcuMinor");
    QTest::addColumn<int>("devType");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("message"); // expected in the log; empty: no error text
    // A controller refused for its product string or version keeps its handle, so 1. A failed call
    // or size exchange closes it, so 0.
    QTest::addColumn<int>("handles");     // left open afterwards
    // 2 where the versions are checked, 0 where the open ends earlier or the level skips the
    // check.
    QTest::addColumn<int>("identReqs");   // DSP identity requests sent

    const QString sizeError = QStringLiteral("Ошибка инициализации соединения");
    // clang-format off
    QTest::newRow("R-740")             << QByteArray("R-740") << Keep << false << int(None) << 4 << 4 << 0x0501 << 1 << true  << QStringLiteral("Контроллер R-740 подключен к шине USB") << 1 << 2;
    QTest::newRow("DSP product")       << QByteArray("TMS320VC5506") << Keep << false << int(None) << 4 << 4 << 0x0501 << 1 << true << QStringLiteral("Установлено соединение с контроллером R-740") << 1 << 2;
    QTest::newRow("maker's name")      << QByteArray("Orvane R-740") << Keep << false << int(None) << 4 << 4 << 0x0501 << 1 << true << QString() << 1 << 2;
    // The string is judged before any identity request: none is sent, and no error is logged
    // either.
    QTest::newRow("another product")   << QByteArray("R-741") << Keep << false << int(None) << 4 << 4 << 0x0501 << 1 << false << QString() << 1 << 0;
    QTest::newRow("no product string") << QByteArray() << Keep << false << int(None) << 4 << 4 << 0x0501 << 1 << false << QString() << 1 << 0;
    // The row names give the answer's two bytes, high one first: 06 00 is 6 * 256 = 1536 and 06 01
    // is 1537. The size rows hold both ends of the accepted range: 14 and 1536 connect, 13 and
    // 1537 do not.
    QTest::newRow("size 06 00")        << QByteArray("R-740") << 1536 << false << int(None) << 4 << 4 << 0x0501 << 1 << true << QString() << 1 << 2;
    QTest::newRow("size 02 00")        << QByteArray("R-740") << 512 << false << int(None) << 4 << 4 << 0x0501 << 1 << true << QString() << 1 << 2;
    QTest::newRow("size 14")           << QByteArray("R-740") << 14 << false << int(None) << 4 << 4 << 0x0501 << 1 << true << QString() << 1 << 2;
    QTest::newRow("size 13")           << QByteArray("R-740") << 13 << false << int(None) << 4 << 4 << 0x0501 << 1 << false << sizeError << 0 << 0;
    QTest::newRow("size 00 00")        << QByteArray("R-740") << 0 << false << int(None) << 4 << 4 << 0x0501 << 1 << false << sizeError << 0 << 0;
    QTest::newRow("size 06 01")        << QByteArray("R-740") << 1537 << false << int(None) << 4 << 4 << 0x0501 << 1 << false << sizeError << 0 << 0;
    // Silence is told as a failed transfer, not as the size error of the rows above.
    QTest::newRow("size unanswered")   << QByteArray("R-740") << Keep << true << int(None) << 4 << 4 << 0x0501 << 1 << false << QStringLiteral("Ошибка передачи команды, ошибка=-110") << 0 << 0;
    QTest::newRow("open fails")        << QByteArray("R-740") << Keep << false << int(Open) << 4 << 4 << 0x0501 << 1 << false << QStringLiteral("Доступ к USB устройству запрещен") << 0 << 0;
    QTest::newRow("configuration fails") << QByteArray("R-740") << Keep << false << int(SetConfig) << 4 << 4 << 0x0501 << 1 << false << QStringLiteral("Конфигурация контроллера не доступна, Error=-16") << 0 << 0;
    QTest::newRow("claim fails")       << QByteArray("R-740") << Keep << false << int(Claim) << 4 << 4 << 0x0501 << 1 << false << QStringLiteral("Интерфейс контроллера не доступен") << 0 << 0;
    // Both versions are wrong here, DSP 3.5 and MCU 3.3, so the row can also show that the MCU
    // message stays out of the log.
    QTest::newRow("DSP 3.5")           << QByteArray("R-740") << Keep << false << int(None) << 5 << 3 << 0x0501 << 1 << false << QStringLiteral("Ошибка, версия ПО DSP не поддерживается") << 1 << 2;
    QTest::newRow("MCU 3.3")           << QByteArray("R-740") << Keep << false << int(None) << 4 << 3 << 0x0501 << 1 << false << QStringLiteral("Ошибка, версия ПО MCU не поддерживается") << 1 << 2;
    // The device type does not decide the connection; it only has to show up in the identity
    // record.
    QTest::newRow("another type")      << QByteArray("R-740") << Keep << false << int(None) << 4 << 4 << 0x0601 << 1 << true << QString() << 1 << 2;
    QTest::newRow("level 9 checks")    << QByteArray("R-740") << Keep << false << int(None) << 4 << 4 << 0x0501 << 9 << true << QString() << 1 << 2;
    // DSP minor 5 is refused at level 1 but connects here, since from level 10 on the identity is
    // not asked. Level 9 above is the last that asks.
    QTest::newRow("level 10 skips")    << QByteArray("R-740") << Keep << false << int(None) << 5 << 4 << 0x0501 << 10 << true << QString() << 1 << 0;
    QTest::newRow("level 12 skips")    << QByteArray("R-740") << Keep << false << int(None) << 5 << 4 << 0x0501 << 12 << true << QString() << 1 << 0;
    // clang-format on
}

void TstUsbOpen::openSequence()
{
    QFETCH(QByteArray, product);
    QFETCH(int, size);
    QFETCH(bool, sizeSilent);
    QFETCH(int, fail);
    QFETCH(int, dspMinor);
    QFETCH(int, mcuMinor);
    QFETCH(int, devType);
    QFETCH(int, level);
    QFETCH(bool, connected);
    QFETCH(QString, message);
    QFETCH(int, handles);
    QFETCH(int, identReqs);

    EmuUsb::plugController(product);
    TEmuModel &model = EmuUsb::model();
    if (size != Keep)
        model.setSizeAnswer(size);
    // Id 0, op 2 is the size offer, the request counted at the end of this test.
    if (sizeSilent)
        model.setFault(TEmuFault::NoReply, 1, 0, 2);
    // The -EBUSY given below is the -16 that the configuration row expects in its message.
    if (fail == Open)
        EmuUsb::failCall(EmuUsb::Call::Open);
    else if (fail == SetConfig)
        EmuUsb::failCall(EmuUsb::Call::SetConfiguration, -EBUSY);
    else if (fail == Claim)
        EmuUsb::failCall(EmuUsb::Call::ClaimInterface, -EBUSY);
    // Only the minor numbers vary. The 7 comes back in the identity record checked below.
    model.setDspVersion(3, dspMinor, 7);
    model.setMcuVersion(3, mcuMinor, 0);
    model.setDeviceType(quint16(devType));

    LinkFixture fx(level);
    fx.start();
    // A refused row has no connection to wait for; sync() alone makes sure there that the open is
    // over.
    if (connected)
        QVERIFY(fx.waitConnected());
    QVERIFY(fx.sync());
    const QString log = fx.log.join('\n');
    QCOMPARE(fx.link.isConnected(), connected);
    if (message.isEmpty())
        QVERIFY2(!fx.hasLog(QStringLiteral("Ошибка")), qPrintable(log));
    else
        QVERIFY2(fx.hasLog(message), qPrintable(log));
    if (message.contains(QLatin1String("DSP"))) // only the first mismatch is told
        QVERIFY2(!fx.hasLog(QStringLiteral("версия ПО MCU")), qPrintable(log));
    QCOMPARE(EmuUsb::openHandles(), handles);
    QCOMPARE(model.count(0, 3), identReqs);
    // The offer goes out even to a controller whose product string is then refused. A failed open,
    // configuration or claim comes before it.
    QCOMPARE(model.count(0, 2), fail == None ? 1 : 0); // one size offer per open
    if (connected) {
        QCOMPARE(fx.connectSignals, 1);
        QByteArray ident(32, '\0');
        // For type 0x0501 and DSP 3.4.7 the record begins 01 05 47 03: the type's low byte first,
        // then minor and last number in one byte, then the major.
        QVERIFY(fx.link.getIdent(ident.data()));
        // The record holds what the controller said, little-endian.
        const char head[4] = {char(devType & 0xFF), char(devType >> 8), char(dspMinor << 4 | 7), 3};
        // With the check skipped nothing was read from the controller, so only getIdent()'s
        // success is tested.
        if (identReqs)
            QCOMPARE(ident.left(4).toHex(), QByteArray(head, 4).toHex());
    }
}

void TstUsbOpen::otherDevicesAreSkipped()
{
    EmuUsb::plugOther(0x046D, 0xC077, "Mouse");
    EmuUsb::plugOther(0x0451, 0x9002, "Keyboard"); // the vendor alone is not enough
    const int dev = EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    QCOMPARE(fx.log.filter(QStringLiteral("Ошибка")), QStringList());
    // Looks at each recorded open, so a foreign device that was opened and closed again would also
    // fail the test.
    for (const QString &call : EmuUsb::calls())
        if (call.startsWith(QLatin1String("usb_open")))
            QCOMPARE(call, QStringLiteral("usb_open %1 -> ok").arg(dev));
}

void TstUsbOpen::heldHandleIsLetGoBeforeNextWalk()
{
    // Open but not connected (another product string): the handle is kept
    // and the interface stays claimed. The next walk must still claim it.
    const int dev = EmuUsb::plugController("R-741");
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.sync());
    QVERIFY(!fx.link.isConnected());
    QVERIFY(EmuUsb::isClaimed(dev));
    // The same device becomes acceptable without being replugged; deviceChange() starts the new
    // walk.
    EmuUsb::setProductString(dev, "R-740");
    fx.link.deviceChange();
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.sync());
    // One handle means the old one was closed, not left beside the new. A claim still held would
    // have brought the message excluded below.
    QCOMPARE(EmuUsb::openHandles(), 1);
    QVERIFY(!fx.hasLog(QStringLiteral("Интерфейс контроллера не доступен")));
}

// Both controllers match, and the walk does not stop at the first: the second takes over, and the
// first loses its claim and its handle.
void TstUsbOpen::laterControllerReplacesKeptOne()
{
    const int first = EmuUsb::plugController();
    const int second = EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    QCOMPARE(EmuUsb::openHandles(), 1);
    QVERIFY(!EmuUsb::isClaimed(first));
    QVERIFY(EmuUsb::isClaimed(second));
}

void TstUsbOpen::disconnectAtLevel12()
{
    EmuUsb::plugController();
    LinkFixture fx(12);
    fx.start();
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.link.postCmd(CmdDisconnect, nullptr, 0));
    QVERIFY(fx.waitConnected(false));
    QVERIFY(fx.sync());
    QCOMPARE(fx.countLog(QStringLiteral("Контроллер R-740 отключен от шины USB")), 1);
    QCOMPARE(EmuUsb::openHandles(), 0);
    // Nothing open: the disconnect is still reported, and signalled.
    const int before = fx.connectSignals;
    QVERIFY(fx.link.postCmd(CmdDisconnect, nullptr, 0));
    QVERIFY(fx.sync());
    // The signal may arrive after sync() has returned, so this polls for it.
    QTRY_COMPARE(fx.connectSignals, before + 1);
    // Two commands give two reports, but the bus message stays at one because only the first had a
    // device to let go.
    QCOMPARE(fx.countLog(QStringLiteral("Отключено соединение с контроллером R-740")), 2);
    QCOMPARE(fx.countLog(QStringLiteral("отключен от шины USB")), 1);
}

void TstUsbOpen::stopDuringOpenIsQuick()
{
    // The open waits a second for the controller to settle; a stop request
    // ends that wait.
    EmuUsb::plugController();
    LinkFixture fx;
    fx.start();
    // Once the size offer is counted, the worker is inside the open and the stop lands in its
    // wait.
    QTRY_COMPARE(EmuUsb::model().count(0, 2), 1);
    QElapsedTimer t;
    t.start();
    fx.link.disconnectDevice();
    // Half the settling second: a stop that sat the wait out would take longer.
    QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!fx.link.isConnected());
    QCOMPARE(EmuUsb::openHandles(), 0);
    // The device type request (0/0) was never sent, so the open did not carry on after the stop.
    QCOMPARE(EmuUsb::model().count(0, 0), 0);
}

QTEST_GUILESS_MAIN(TstUsbOpen)
#include "tst_usbopen.moc"
