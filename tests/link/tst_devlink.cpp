/*
 * Exercises the link facade with no controller present: which codes own a FIFO and how large it
 * is, what is refused without a worker, and how setConfig() and disconnectDevice() start, replace
 * and stop the worker. Posts serve as the probe for a worker, since they are accepted while one
 * runs, even with no device connected. The FIFO map may be changed only while no worker exists.
 */
#include "link/tdevlink.h"
#include "link/tfifobytearray.h"
#include "link/tlinkconfig.h"
#include "link/tpkt.h"
#include "link/tstsrec.h"

#include <QSignalSpy>
#include <QtTest>
#include <cstring>

// The facade on its own: FIFOs, posts and the worker's life cycle without a
// controller on the bus.
class TstDevLink : public QObject
{
    Q_OBJECT

private slots:
    void fifosAndCapacities_data();
    void fifosAndCapacities();
    void addAndRemoveFifo();
    void withoutWorkerEverythingIsRefused();
    void defaultsOfTheRecord();
    void kindNoneStopsWorkerWithOneSignal();
    void sameKindReplacesWorker();
    void removeFifoWaitsForNoWorker();
};

// The low byte of a code selects the kind and the high byte the instance: 0x0B0F is instance 11 of
// kind 15, the last one that has a FIFO, and 0x0C0F is one too far.
void TstDevLink::fifosAndCapacities_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("capacity"); // 0: no FIFO
    for (int code : {4, 5, 6, 8, 9, 10, 11})
        QTest::addRow("command %d", code) << code << 2048;
    QTest::newRow("7 has none") << 7 << 0;
    QTest::newRow("general") << 12 << 8192;
    QTest::newRow("port 0") << 0x000D << 8192;
    QTest::newRow("port 1") << 0x010D << 8192;
    QTest::newRow("port 2") << 0x020D << 0;
    QTest::newRow("net") << 14 << 8192;
    QTest::newRow("channel 0") << 0x000F << 8192;
    QTest::newRow("channel 11") << 0x0B0F << 8192;
    QTest::newRow("channel 12") << 0x0C0F << 0;
    QTest::newRow("trace") << 16 << 8192;
    QTest::newRow("monitor 3") << 0x0311 << 8192;
    QTest::newRow("monitor 4") << 0x0411 << 0;
    QTest::newRow("0x0100") << 0x0100 << 0;
    // Command FIFOs exist for instance 0 only, so 0x0104 finds none although 4 does.
    QTest::newRow("command 4 of instance 1") << 0x0104 << 0;
}

void TstDevLink::fifosAndCapacities()
{
    QFETCH(int, code);
    QFETCH(int, capacity);
    TDevLink link(nullptr, 1);
    TFifoByteArray *f = link.fifo(quint16(code));
    QCOMPARE(f != nullptr, capacity != 0);
    // A new FIFO is empty, so its free space equals its capacity.
    if (f)
        QCOMPARE(f->freeBytes(), capacity);
}

void TstDevLink::addAndRemoveFifo()
{
    TDevLink link(nullptr, 1);
    // A capacity of 0 creates nothing.
    link.addFifo(0x0412, 0);
    QVERIFY(!link.fifo(0x0412));
    link.addFifo(0x0412, 100);
    TFifoByteArray *f = link.fifo(0x0412);
    QVERIFY(f);
    link.addFifo(0x0412, 200); // added once
    QCOMPARE(link.fifo(0x0412), f);
    // The second call neither replaces nor resizes the FIFO, so a pointer obtained earlier stays
    // valid.
    QCOMPARE(f->freeBytes(), 100);
    link.removeFifo(0x0412);
    QVERIFY(!link.fifo(0x0412));
    // Removing a code that is not there is allowed.
    link.removeFifo(0x0412);
}

void TstDevLink::withoutWorkerEverythingIsRefused()
{
    TDevLink link(nullptr, 1);
    QSignalSpy connects(&link, SIGNAL(sgConnect()));
    TPkt pkt{};
    pktSetHeader(&pkt, 12, 0, 0, 0, 0);
    QVERIFY(!link.isConnected());
    QVERIFY(!link.postCmd(CmdReadConfig, nullptr, 0));
    QVERIFY(!link.postPacket(&pkt));
    QVERIFY(!link.postRequest(ChanGeneral, &pkt));
    QByteArray image(7740, '\0'), ident(32, '\0');
    QVERIFY(!link.getImage(image.data()));
    QVERIFY(!link.getIdent(ident.data()));
    link.deviceChange();
    link.disconnectDevice(); // no worker: no signal
    QString text;
    QVERIFY(!link.readMessage(text));
    // Runs the event loop, so that a signal emitted late would still be counted.
    QTest::qWait(20);
    QCOMPARE(connects.count(), 0);
}

void TstDevLink::defaultsOfTheRecord()
{
    TDevLink link(nullptr, 1);
    TLinkConfig c;
    // The fill exposes a checked field that getConfig() leaves unwritten.
    std::memset(&c, 0xAA, sizeof c);
    link.getConfig(&c);
    QCOMPARE(c.kind, quint8(0));
    QCOMPARE(c.method, quint8(1));
    QCOMPARE(c.localAddr, 0u);
    // This value reads the same in either byte order, so the comparison says nothing about the
    // order in use.
    QCOMPARE(c.devAddr, 0x0AFEFE0Au);
    QCOMPARE(c.tcpPort, quint16(30100));
    // The explicit length makes the zero padding part of the comparison; without it the text would
    // end at the first zero.
    QCOMPARE(QByteArray(c.devName, 16), QByteArray("R740-0000\0\0\0\0\0\0\0", 16));
    QCOMPARE(QByteArray(c.user, 6), QByteArray("admin\0", 6));
}

namespace {
TLinkConfig configOfKind(quint8 kind)
{
    TLinkConfig c;
    c.setDefaults();
    c.kind = kind;
    return c;
}
} // namespace

void TstDevLink::kindNoneStopsWorkerWithOneSignal()
{
    TDevLink link(nullptr, 1);
    const TLinkConfig usb = configOfKind(LinkUsb), none = configOfKind(LinkNone);
    link.setConfig(&usb);
    QVERIFY(link.postCmd(CmdLevel, "\x05", 1)); // a worker takes posts
    // Attached after the worker has started, so only signals caused by stopping it are counted.
    QSignalSpy connects(&link, SIGNAL(sgConnect()));
    link.setConfig(&none);
    QTest::qWait(50); // nothing queued from the stopped worker may follow
    QCOMPARE(connects.count(), 1);
    QVERIFY(!link.isConnected());
    QVERIFY(!link.postCmd(CmdLevel, "\x05", 1));
    TLinkConfig back;
    link.getConfig(&back);
    // The stored configuration takes over the new kind even though it starts no worker.
    QCOMPARE(back.kind, quint8(LinkNone));
}

void TstDevLink::sameKindReplacesWorker()
{
    TDevLink link(nullptr, 1);
    const TLinkConfig usb = configOfKind(LinkUsb);
    link.setConfig(&usb);
    QSignalSpy connects(&link, SIGNAL(sgConnect()));
    link.setConfig(&usb); // the old worker is stopped first
    // Checked without a turn of the event loop here: the signal for the stopped worker must come
    // before setConfig() returns.
    QCOMPARE(connects.count(), 1);
    QVERIFY(link.postCmd(CmdLevel, "\x05", 1));
}

void TstDevLink::removeFifoWaitsForNoWorker()
{
    TDevLink link(nullptr, 1);
    const TLinkConfig usb = configOfKind(LinkUsb);
    link.setConfig(&usb);
    TFifoByteArray *f = link.fifo(CmdWriteIdent);
    link.removeFifo(CmdWriteIdent);
    // With a worker running the removal is ignored. Were the FIFO deleted, f would dangle; a
    // failed comparison leaves the test before f is used below.
    QCOMPARE(link.fifo(CmdWriteIdent), f);
    // The worker answers into its own copy of the map.
    QVERIFY(link.postCmd(CmdWriteIdent, nullptr, 0));
    // Polled because the answer comes from the worker's thread; exactly one status record is
    // expected for a post without payload.
    QTRY_COMPARE(f->usedBytes(), int(sizeof(TStsRec)));

    link.disconnectDevice();
    // The same call succeeds once the worker is gone.
    link.removeFifo(CmdWriteIdent);
    QVERIFY(!link.fifo(CmdWriteIdent));
}

QTEST_GUILESS_MAIN(TstDevLink)
#include "tst_devlink.moc"
