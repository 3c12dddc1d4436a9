/*
 * Drives an emulated USB bus through the libusb 0.1 calls and checks results, error codes and the
 * log of calls. Tests plug a device through EmuUsb, find and open it as a program would, exchange
 * packets over bulk endpoints and then look at the model behind the bus. The bus, its log and the
 * model are shared by the whole process, so init() resets them before a test. The normal sequence
 * is open, set configuration, claim, transfer, release, close, and several tests break it on
 * purpose.
 */
#include "emupacket.h"
#include "emuusb.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QtTest>

#include <usb.h>

#include <thread>

using EmuPacket::parse;
using EmuPacket::request;

// Needed for the test table column of this type, and it must stand at global scope ahead of the
// first addColumn that uses it.
Q_DECLARE_METATYPE(EmuUsb::Call)

namespace {

// The device of the bus with these ids, the last one in the library's order.
struct usb_device *findDevice(quint16 vendor = EmuUsb::Vendor, quint16 product = EmuUsb::Product)
{
    // libusb 0.1 refreshes its lists only in these calls, so a device plugged or unplugged since
    // the last scan shows up only after they are repeated. They enter the call log too, which
    // matters to tests that compare it.
    usb_init();
    usb_find_busses();
    usb_find_devices();
    struct usb_device *found = nullptr;
    for (struct usb_bus *bus = usb_get_busses(); bus; bus = bus->next) {
        for (struct usb_device *d = bus->devices; d; d = d->next) {
            if (d->descriptor.idVendor == vendor && d->descriptor.idProduct == product)
                found = d;
        }
    }
    // The loops do not stop at a match, so a later device replaces an earlier one. Null means that
    // no device has these ids.
    return found;
}

// An opened, configured and claimed controller.
usb_dev_handle *openController()
{
    // The configuration comes before the claim, since it cannot be changed while an interface is
    // claimed. A null result stands for a refusal at whichever of the three steps failed.
    usb_dev_handle *h = usb_open(findDevice());
    if (!h || usb_set_configuration(h, 2) != 0 || usb_claim_interface(h, 0) != 0)
        return nullptr;
    return h;
}

// Releases before it closes, the reverse of the order in openController(). Results are dropped, so
// tests that care about them call the library directly.
void closeController(usb_dev_handle *h)
{
    usb_release_interface(h, 0);
    usb_close(h);
}

// Returns the count of bytes written or a negative errno value.
int write(usb_dev_handle *h, const QByteArray &bytes, int endpoint = 0x01)
{
    return usb_bulk_write(h, endpoint, bytes.constData(), bytes.size(), 1000);
}

// The result pointer must not be null: an empty array alone does not tell a timeout from a lost
// device, so the code goes back through it. The buffer's 1536 bytes appear in the call log as the
// size asked for.
QByteArray read(usb_dev_handle *h, int timeout, int *result, int endpoint = 0x81)
{
    char buf[1536];
    *result = usb_bulk_read(h, endpoint, buf, sizeof(buf), timeout);
    return *result > 0 ? QByteArray(buf, *result) : QByteArray();
}

} // namespace

class TstEmuUsb : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void openSequence();
    void productString_data();
    void productString();
    void openFailures_data();
    void openFailures();
    void timeoutsAndUnplug();
    void lateReplyStaysQueued();
    void monitorEndpoint();
    void bootMode();
};

// Qt Test runs this before each test function and each data row. After it device numbers start at
// 1 again, which the expected logs rely on.
void TstEmuUsb::init()
{
    EmuUsb::reset();
}

// The whole normal session with two other devices on the bus, held against the exact log of
// library calls. An added or reordered call makes it fail.
void TstEmuUsb::openSequence()
{
    EmuUsb::plugOther(0x046d, 0xc077, "USB Optical Mouse");
    EmuUsb::plugOther(0x413c, 0x2107, "Dell USB Keyboard");
    const int dev = EmuUsb::plugController();
    // The mouse and the keyboard took 1 and 2, so the controller is device 3.
    QCOMPARE(dev, 3);

    usb_dev_handle *h = usb_open(findDevice());
    QVERIFY(h);
    char name[20];
    // A second scan, with nothing changed on the bus. It is the reason why the log below holds the
    // scan twice.
    struct usb_device *d = findDevice();
    // The result is the length without the closing zero byte.
    QCOMPARE(usb_get_string_simple(h, d->descriptor.iProduct, name, sizeof(name)), 5);
    QCOMPARE(QByteArray(name), QByteArray("R-740"));
    QCOMPARE(usb_set_configuration(h, 2), 0);
    QCOMPARE(usb_claim_interface(h, 0), 0);
    QVERIFY(EmuUsb::isClaimed(dev));

    // A header of 8 bytes and 2 bytes of data make the 10 written; the reply has the same size.
    QCOMPARE(write(h, request(0, 2, 0, QByteArray::fromHex("0600"), 2)), 10);
    int result = 0;
    const EmuPacket::Reply offer = parse(read(h, 1000, &result));
    QCOMPARE(result, 10);
    QCOMPARE(int(offer.id), 0);
    QCOMPARE(int(offer.op), 2);
    QCOMPARE(offer.data.toHex(), QByteArray("0600"));

    QCOMPARE(usb_release_interface(h, 0), 0);
    QCOMPARE(usb_close(h), 0);
    QCOMPARE(EmuUsb::openHandles(), 0);
    QVERIFY(!EmuUsb::isClaimed(dev));

    // The two find calls log changes since the last scan and not totals: 1 bus and 3 devices at
    // first, then 0 and 0.
    const QStringList expected = {"usb_init",
                                  "usb_find_busses -> 1",
                                  "usb_find_devices -> 3",
                                  "usb_get_busses",
                                  "usb_open 3 -> ok",
                                  "usb_init",
                                  "usb_find_busses -> 0",
                                  "usb_find_devices -> 0",
                                  "usb_get_busses",
                                  "usb_get_string_simple 3 2 -> 5",
                                  "usb_set_configuration 3 2 -> 0",
                                  "usb_claim_interface 3 0 -> 0",
                                  "usb_bulk_write 3 0x01 10 -> 10",
                                  "usb_bulk_read 3 0x81 1536 -> 10",
                                  "usb_release_interface 3 0 -> 0",
                                  "usb_close 3 -> 0"};
    QCOMPARE(EmuUsb::calls(), expected);
    QCOMPARE(EmuUsb::model().count(0, 2), 1);
    QVERIFY(EmuUsb::model().violations().isEmpty());
}

void TstEmuUsb::productString_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("DSP name") << QByteArray("TMS320VC5506") << 12 << QByteArray("TMS320VC5506");
    // The text has 23 characters and the buffer 20 bytes, one of them for the closing zero, so 19
    // remain.
    QTest::newRow("cut to the buffer")
        << QByteArray("Orvane R-740 controller") << 19 << QByteArray("Orvane R-740 contro");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
}

void TstEmuUsb::productString()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, read);
    const int dev = EmuUsb::plugController();
    EmuUsb::setProductString(dev, text);
    usb_dev_handle *h = usb_open(findDevice());
    char name[20];
    QCOMPARE(usb_get_string_simple(h, 2, name, sizeof(name)), result);
    // Building the array from the bare pointer needs a terminated string, so this also checks the
    // zero byte after a cut text.
    QCOMPARE(QByteArray(name), read);
    // The device has no string with index 7, and the request fails with -EPIPE.
    QCOMPARE(usb_get_string_simple(h, 7, name, sizeof(name)), -EPIPE);
    usb_close(h);
}

void TstEmuUsb::openFailures_data()
{
    QTest::addColumn<EmuUsb::Call>("call");
    // How often the call fails; 0 means that it keeps failing.
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("log"); // of two open tries
    QTest::newRow("open refused once")
        << EmuUsb::Call::Open << 1
        << QStringList {"usb_open 1 -> null", "usb_open 1 -> ok", "usb_set_configuration 1 2 -> 0",
                        "usb_claim_interface 1 0 -> 0"};
    // A handle whose configuration was refused must still be closed, and no claim is tried on it.
    // Both tries therefore log the same three calls.
    QTest::newRow("configuration refused always")
        << EmuUsb::Call::SetConfiguration << 0
        << QStringList {"usb_open 1 -> ok", "usb_set_configuration 1 2 -> -16", "usb_close 1 -> 0",
                        "usb_open 1 -> ok", "usb_set_configuration 1 2 -> -16", "usb_close 1 -> 0"};
    QTest::newRow("claim refused once") << EmuUsb::Call::ClaimInterface << 1
                                        << QStringList {"usb_open 1 -> ok",
                                                        "usb_set_configuration 1 2 -> 0",
                                                        "usb_claim_interface 1 0 -> -16",
                                                        "usb_close 1 -> 0",
                                                        "usb_open 1 -> ok",
                                                        "usb_set_configuration 1 2 -> 0",
                                                        "usb_claim_interface 1 0 -> 0"};
}

void TstEmuUsb::openFailures()
{
    QFETCH(EmuUsb::Call, call);
    QFETCH(int, times);
    QFETCH(QStringList, log);
    EmuUsb::plugController();
    struct usb_device *d = findDevice();
    // Clears the scan out of the log, so that it starts at the first open try.
    EmuUsb::clearCalls();
    EmuUsb::failCall(call, -EBUSY, times);
    usb_dev_handle *kept = nullptr;
    for (int i = 0; i < 2; ++i) {
        usb_dev_handle *h = usb_open(d);
        if (!h)
            continue;
        // The || skips the claim once the configuration is refused, as the logs expect.
        if (usb_set_configuration(h, 2) != 0 || usb_claim_interface(h, 0) != 0)
            usb_close(h);
        else
            kept = h;
    }
    QCOMPARE(EmuUsb::calls(), log);
    // One handle is left if a try succeeded. With a lasting refusal both were closed and none may
    // remain.
    QCOMPARE(EmuUsb::openHandles(), kept ? 1 : 0);
    if (!kept)
        return;

    // What a real bus refuses besides: a second claim, another configuration
    // or one changed under a claim.
    usb_dev_handle *other = usb_open(d);
    QCOMPARE(usb_claim_interface(other, 0), -EBUSY);
    QCOMPARE(usb_set_configuration(kept, 2), -EBUSY);
    closeController(kept);
    // The claim is gone by now, so -EINVAL is about the configuration itself: a normal controller
    // does not offer number 1.
    QCOMPARE(usb_set_configuration(other, 1), -EINVAL);
    QCOMPARE(usb_close(other), 0);
    QCOMPARE(EmuUsb::openHandles(), 0);
}

void TstEmuUsb::timeoutsAndUnplug()
{
    const int dev = EmuUsb::plugController();
    usb_dev_handle *h = openController();
    QVERIFY(h);

    int result = 0;
    QElapsedTimer clock;
    clock.start();
    read(h, 60, &result);
    QCOMPARE(result, -ETIMEDOUT);
    // A little under the 60 ms asked for, to allow for timer granularity.
    QVERIFY(clock.elapsed() >= 55);

    // A reader waiting for a reply learns at once that the device has gone.
    EmuUsb::model().setFault(TEmuFault::NoReply);
    QCOMPARE(write(h, request(0, 0)), 8);
    // The read blocks in a thread of its own while this one pulls the device. The thread writes
    // result, so it may be looked at only after the join.
    std::thread reader([&] { read(h, 5000, &result); });
    // Gives the reader time to get into its read; otherwise the unplugging might come first and
    // nothing would be woken.
    QTest::qWait(50);
    clock.restart();
    EmuUsb::unplug(dev);
    reader.join();
    QCOMPARE(result, -ENODEV);
    // Far below the reader's 5000 ms timeout, so it was the unplugging that ended the read.
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(write(h, request(0, 0)), -ENODEV);
    QCOMPARE(usb_release_interface(h, 0), -ENODEV);
    // The handle outlives its device and still has to be closed, which succeeds where the release
    // fails.
    QCOMPARE(usb_close(h), 0);
    QVERIFY(!findDevice());

    // A controller that leaves the bus on a request fails that very write.
    const int again = EmuUsb::plugController();
    h = openController();
    QVERIFY(h);
    // The fault waits for id 0 with op 1, so the write of op 0 before it still goes through.
    EmuUsb::model().setFault(TEmuFault::Unplug, 1, 0, 1);
    QCOMPARE(write(h, request(0, 0)), 8);
    QCOMPARE(write(h, request(0, 1, 0, "\x05", 1)), -ENODEV);
    QVERIFY(!EmuUsb::isPlugged(again));
    usb_close(h);
    QVERIFY(!findDevice());
}

void TstEmuUsb::lateReplyStaysQueued()
{
    EmuUsb::plugController();
    usb_dev_handle *h = openController();
    // The reply comes after 300 ms, past the 100 ms read below but within the 1000 ms of the next
    // one.
    EmuUsb::model().setFault(TEmuFault::Late, 1, -1, -1, 300);
    write(h, request(0, 0));
    int result = 0;
    read(h, 100, &result);
    QCOMPARE(result, -ETIMEDOUT);
    // The late reply comes before the answer to the next request.
    write(h, request(0, 3));
    QCOMPARE(int(parse(read(h, 1000, &result)).op), 0);
    QCOMPARE(int(parse(read(h, 1000, &result)).op), 3);

    // A reply that does not fit the read is an overflow.
    write(h, request(0, 3));
    char small[10];
    // Even a reply without data has an 8-byte header, and this one is larger than the 10 bytes
    // offered.
    QCOMPARE(usb_bulk_read(h, 0x81, small, sizeof(small), 100), -EOVERFLOW);
    closeController(h);
}

void TstEmuUsb::monitorEndpoint()
{
    EmuUsb::plugController();
    usb_dev_handle *h = openController();
    int result = 0;
    read(h, 30, &result, 0x82);
    QCOMPARE(result, -ETIMEDOUT);

    write(h, request(10, 0, 1, "\x01"));
    // Takes the reply off endpoint 0x81. The sample blocks arrive on 0x82, a queue of its own.
    read(h, 100, &result);
    const QByteArray block = read(h, 100, &result, 0x82);
    // A 4-byte head and two bytes for each sample.
    QCOMPARE(result, 4 + 2 * int(TEmuModel::MonitorBlockSamples));
    QCOMPARE(block.left(4).toHex(), QByteArray("00010000"));

    // Written as a counted array, because the literal "\0" would turn into an empty one.
    write(h, request(10, 0, 1, QByteArray(1, '\0')));
    read(h, 100, &result);
    read(h, 30, &result, 0x82);
    QCOMPARE(result, -ETIMEDOUT);
    closeController(h);
    QVERIFY(EmuUsb::model().violations().isEmpty());
}

// A DSP waiting for its firmware has the same ids, so findDevice() finds it too; configuration and
// endpoints tell it apart.
void TstEmuUsb::bootMode()
{
    const int dev = EmuUsb::plugBootDsp();
    usb_dev_handle *h = usb_open(findDevice());
    QVERIFY(h);
    // No normal open: it has configuration 1 only.
    QCOMPARE(usb_set_configuration(h, 2), -EINVAL);
    QCOMPARE(usb_set_configuration(h, 1), 0);
    QCOMPARE(usb_claim_interface(h, 0), 0);
    // Endpoint 0x01 does not exist in configuration 1. The try is also noted as a violation, the
    // one expected at the end.
    QCOMPARE(write(h, request(0, 2, 0, QByteArray::fromHex("0600"), 2)), -ENOENT);

    QByteArray firmware(130, '\0');
    // Bytes that count up make a lost or swapped chunk visible in the comparison.
    for (int i = 0; i < firmware.size(); ++i)
        firmware[i] = char(i);
    // 130 bytes go out as 64, 64 and 2; mid() shortens the last piece by itself.
    for (int at = 0; at < firmware.size(); at += 64)
        QCOMPARE(write(h, firmware.mid(at, 64), 0x06), qMin(64, firmware.size() - at));
    QCOMPARE(EmuUsb::bootData(dev), firmware);
    QCOMPARE(EmuUsb::bootChunks(dev), (QList<int> {64, 64, 2}));
    // Firmware written to 0x06 must not reach the model as requests.
    QCOMPARE(EmuUsb::model().requests().size(), 0);
    closeController(h);
    QCOMPARE(EmuUsb::configuration(dev), 1);
    QCOMPARE(EmuUsb::model().violations(),
             QStringList {"usb.endpoint: endpoint 0x01 of device 1 in configuration 1"});
}

QTEST_GUILESS_MAIN(TstEmuUsb)
#include "tst_emuusb.moc"
