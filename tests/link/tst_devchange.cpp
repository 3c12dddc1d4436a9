/*
 * Checks that a device-change notice makes the link drop or regain a controller without any USB
 * library call in the application's own thread. Wrappers around the library functions count the
 * calls and pass them on to the real ones. Each test changes the emulated bus, calls
 * deviceChange() and waits on the fixture for the outcome in the connection state and the log. The
 * counters are shared by all tests, so init() zeroes them and cleanup() judges them after each
 * one.
 */
#include "emuusb.h"
#include "linkfixture.h"
#include "temumodel.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QThread>
#include <QtTest>
#include <usb.h>

// Every libusb call of the link passes through here (the test is linked with
// --wrap for each), so a call made in the GUI thread is seen.
namespace {
// Atomic because the worker's thread and the GUI thread may both count; relaxed order is enough,
// as no other data is published through the counters.
QAtomicInt g_guiCalls;
QAtomicInt g_calls;

void note()
{
    g_calls.fetchAndAddRelaxed(1);
    // The instance is tested first because its thread() is asked next; a call made while no
    // application object exists counts in g_calls only.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        g_guiCalls.fetchAndAddRelaxed(1);
}
} // namespace

extern "C" {
// With --wrap the linker binds __real_X to the library's X and sends outside references to X to
// __wrap_X. The names must match exactly, hence the C linkage.
void __real_usb_init(void);
int __real_usb_find_busses(void);
int __real_usb_find_devices(void);
struct usb_bus *__real_usb_get_busses(void);
usb_dev_handle *__real_usb_open(struct usb_device *dev);
int __real_usb_close(usb_dev_handle *dev);
int __real_usb_get_string_simple(usb_dev_handle *dev, int index, char *buf, size_t buflen);
int __real_usb_set_configuration(usb_dev_handle *dev, int configuration);
int __real_usb_claim_interface(usb_dev_handle *dev, int interface);
int __real_usb_release_interface(usb_dev_handle *dev, int interface);
int __real_usb_bulk_write(usb_dev_handle *dev, int ep, char *bytes, int size, int timeout);
int __real_usb_bulk_read(usb_dev_handle *dev, int ep, char *bytes, int size, int timeout);

void __wrap_usb_init(void) { note(); __real_usb_init(); }
int __wrap_usb_find_busses(void) { note(); return __real_usb_find_busses(); }
int __wrap_usb_find_devices(void) { note(); return __real_usb_find_devices(); }
struct usb_bus *__wrap_usb_get_busses(void) { note(); return __real_usb_get_busses(); }
usb_dev_handle *__wrap_usb_open(struct usb_device *dev) { note(); return __real_usb_open(dev); }
int __wrap_usb_close(usb_dev_handle *dev) { note(); return __real_usb_close(dev); }
int __wrap_usb_get_string_simple(usb_dev_handle *dev, int index, char *buf, size_t buflen)
{
    note();
    return __real_usb_get_string_simple(dev, index, buf, buflen);
}
int __wrap_usb_set_configuration(usb_dev_handle *dev, int configuration)
{
    note();
    return __real_usb_set_configuration(dev, configuration);
}
int __wrap_usb_claim_interface(usb_dev_handle *dev, int interface)
{
    note();
    return __real_usb_claim_interface(dev, interface);
}
int __wrap_usb_release_interface(usb_dev_handle *dev, int interface)
{
    note();
    return __real_usb_release_interface(dev, interface);
}
int __wrap_usb_bulk_write(usb_dev_handle *dev, int ep, char *bytes, int size, int timeout)
{
    note();
    return __real_usb_bulk_write(dev, ep, bytes, size, timeout);
}
int __wrap_usb_bulk_read(usb_dev_handle *dev, int ep, char *bytes, int size, int timeout)
{
    note();
    return __real_usb_bulk_read(dev, ep, bytes, size, timeout);
}
}

// The device-change notice: handed to the worker's thread, where the bus is
// rescanned; the GUI thread itself never calls the library.
class TstDevChange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unplugAndPlugAgain();
    void noticeWhileStillThere();
    void noticeWithoutWorkerOrDevice();
};

void TstDevChange::init()
{
    EmuUsb::reset();
    // Zeroed after reset(), so whatever the reset itself calls stays out of the test's counts.
    g_calls = 0;
    g_guiCalls = 0;
}

void TstDevChange::cleanup()
{
    // The fixture is local to the test function and is destroyed before this runs, so calls made
    // while the link shuts down are judged too.
    QCOMPARE(g_guiCalls.loadRelaxed(), 0);
}

void TstDevChange::unplugAndPlugAgain()
{
    const int dev = EmuUsb::plugController();
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.waitConnected());

    EmuUsb::unplug(dev);
    fx.link.deviceChange();
    QVERIFY(fx.waitConnected(false));
    QVERIFY(fx.waitLog(QStringLiteral("Отключено соединение с контроллером R-740")));
    // The handle of the vanished device must be closed before the next one is plugged in.
    QCOMPARE(EmuUsb::openHandles(), 0);

    EmuUsb::plugController();
    fx.link.deviceChange();
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.sync());
    // One line from the first connection and one from the second: the notice alone reconnects,
    // without a new start().
    QCOMPARE(fx.countLog(QStringLiteral("Установлено соединение с контроллером R-740")), 2);
    // Shows that the wrappers are really linked in; otherwise the zero checked in cleanup() would
    // prove nothing.
    QVERIFY(g_calls.loadRelaxed() > 0);
}

void TstDevChange::noticeWhileStillThere()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    const int lines = fx.log.size();
    const int sigs = fx.connectSignals;
    // Forgets the usb_open of the first connection, so one found below can only come from the
    // notice.
    EmuUsb::clearCalls();
    fx.link.deviceChange();
    QVERIFY(fx.sync());
    QVERIFY(fx.link.isConnected());
    QCOMPARE(fx.log.size(), lines);
    QCOMPARE(fx.connectSignals, sigs);
    QVERIFY(EmuUsb::calls().filter(QStringLiteral("usb_open")).isEmpty());
}

void TstDevChange::noticeWithoutWorkerOrDevice()
{
    LinkFixture fx;
    fx.link.deviceChange(); // no worker: ignored
    fx.start();
    QVERIFY(fx.sync());
    fx.link.deviceChange(); // nothing on the bus: looked for, not found
    QVERIFY(fx.sync());
    QVERIFY(!fx.link.isConnected());
    // An empty bus is a normal state and must not be logged as an error.
    QVERIFY(fx.log.filter(QStringLiteral("Ошибка")).isEmpty());
}

QTEST_GUILESS_MAIN(TstDevChange)
#include "tst_devchange.moc"
