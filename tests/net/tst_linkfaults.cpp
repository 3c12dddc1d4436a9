#include "emuusb.h"
#include "link/tpkt.h"
#include "link/tthreaddevlocal.h"
#include "link/tthreaddevremote.h"
#include "linkfixture.h"
#include "loopback.h"
#include "stsfixture.h"
#include "temumodel.h"
#include "temunet.h"
#include "temuport.h"

#include "kit/tpagekind.h"
#include "monitor/report/port/wdevreportport.h"
#include "monitor/report/wdevreportpage.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Lost, late and stray replies over both roads, against the emulated
// controller at shortened waits. Each case checks what the user sees: how the
// task or request ends, the log, the controller's memory, and that the next
// configuration read is whole and says nothing of an error.
class TstLinkFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void faults_data();
    void faults();
    void controllerGoneIsNotLookedFor();

private:
    enum Front { Usb, Net };
    enum Fault {
        RelaySyncLost, // the boot loader's synchronisation message gets no answer
        RelayWriteLost, // so does the Write Memory command of the second block
        RelayBlockLate, // the second block's data is answered after the relay's wait
        StrayThenLate, // a reply of no request, then the request's own, late
        EarlierClass, // a second answer to the size offer of the opening
        UsbStall, // a read chunk answered after the wait; the controller stays plugged
        SilentRead, // the controller silent for a while during a read
        SilentUpload, // and during an MCU upload
        PortLate, // a port's statistics answered late, two port windows polling
    };

    bool connectLink(Front road, int level);
    // Posts a general statistics request; the reply's data, empty for none.
    QByteArray request(const QByteArray &answer);
    // Runs the fault's case; returns how it ended as the user sees it.
    QString runCase(Fault fault);
    QString portWindows();

    TUsbTiming usb;
    TNetTiming net;
    int device = 0;
    std::unique_ptr<TEmuNet> netFront;
    std::unique_ptr<LinkFixture> fx;
    QByteArray payload;
};

namespace {
const QString Mismatch = QString::fromUtf8(PktMismatchText);
const QString Lost = QStringLiteral("Отключено соединение с контроллером R-740");
const QString OnBus = QStringLiteral("Контроллер R-740 подключен к шине USB");
const QString Upload = QStringLiteral("T300 P0 P128 P256 P300 V P0 P128 P256 P300 D");

// Relay messages of an upload: the opening takes four, the erase two, a block
// three (command, address, data).
const int BlockTwo = 4 + 2 + 3;
// A stall measured in time, not in waits: whatever it lasts, a late reply
// answers no later request.
const int PortStallMs = 11500;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
} // namespace

void TstLinkFaults::initTestCase()
{
    usb.replyMs = 400;
    usb.relayMs = 150;
    usb.lookAgainMs = 100;
    TThreadDevLocal::setTiming(usb);
    net.replyMs = 500;
    net.reconnectMs = 1000;
    TThreadDevRemote::setTiming(net);
}

void TstLinkFaults::cleanupTestCase()
{
    TThreadDevLocal::setTiming(TUsbTiming());
    TThreadDevRemote::setTiming(TNetTiming());
}

void TstLinkFaults::init()
{
    EmuUsb::reset();
    device = EmuUsb::plugController();
}

void TstLinkFaults::cleanup()
{
    fx.reset();
    netFront.reset();
    QCoreApplication::sendPostedEvents();
}

bool TstLinkFaults::connectLink(Front road, int level)
{
    fx = std::make_unique<LinkFixture>(level);
    if (road == Usb)
        return fx->startConnected();
    // The network front on the same controller model; nothing on USB.
    EmuUsb::unplug(device);
    netFront = std::make_unique<TEmuNet>(EmuUsb::model());
    if (!netFront->start())
        return false;
    const TLinkConfig c = loopbackConfig(netFront->port());
    fx->link.setConfig(&c);
    return fx->waitConnected() && fx->sync();
}

QByteArray TstLinkFaults::request(const QByteArray &answer)
{
    EmuUsb::model().setReply(12, 0, answer);
    TFifoByteArray *fifo = fx->link.fifo(ChanGeneral);
    fifo->clear();
    TPkt pkt {};
    pktSetHeader(&pkt, 12, 0, 0, 0, 64);
    QByteArray chunk;
    if (fx->link.postRequest(ChanGeneral, &pkt) && fx->sync() && fifo->get(chunk))
        return chunk.mid(PktHeaderSize);
    return QByteArray();
}

void TstLinkFaults::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("end"); // the task's records, or the requests' replies
    QTest::addColumn<QStringList>("once"); // each in the log exactly once
    QTest::addColumn<QStringList>("never");

    const QStringList retryOnce {QStringLiteral("Ошибка, повтор команды 1")};
    const QStringList noSecondRetry {QStringLiteral("Ошибка, повтор команды 2"), Mismatch};
    const QString usbTimeout = QStringLiteral("Ошибка передачи команды, ошибка=-110");
    const QString netTimeout = QStringLiteral("Ошибка передачи команды, ошибка=-1");
    // clang-format off
    QTest::newRow("USB relay: synchronisation lost")  << int(RelaySyncLost) << int(Usb) << 11 << Upload << retryOnce << noSecondRetry;
    QTest::newRow("USB relay: Write Memory lost")     << int(RelayWriteLost) << int(Usb) << 11 << Upload << retryOnce << noSecondRetry;
    // Written, though its answer came late: read back, not written again.
    QTest::newRow("USB relay: data block late")       << int(RelayBlockLate) << int(Usb) << 11 << Upload << retryOnce
                                                      << (noSecondRetry + QStringList {QStringLiteral("Ошибка Boot Pkt[0x7F]=>0x1F")});
    QTest::newRow("USB: stray, then the late reply")  << int(StrayThenLate) << int(Usb) << 1 << "|new" << QStringList {Mismatch} << QStringList {usbTimeout, Lost};
    QTest::newRow("USB: reply of an earlier class")   << int(EarlierClass) << int(Usb) << 1 << "|new" << QStringList {Mismatch} << QStringList {usbTimeout, Lost};
    // Closed by the time-out, opened again as at start.
    QTest::newRow("USB: stall, controller plugged")   << int(UsbStall) << int(Usb) << 1 << "E"
                                                      << QStringList {usbTimeout, Lost} << QStringList {Mismatch};
    QTest::newRow("network: silence during a read")   << int(SilentRead) << int(Net) << 1 << "E" << QStringList {netTimeout} << QStringList {Mismatch, Lost};
    QTest::newRow("network: silence during an upload") << int(SilentUpload) << int(Net) << 1 << "E D" << QStringList {netTimeout} << QStringList {Mismatch, Lost};
    QTest::newRow("network: port record late")        << int(PortLate) << int(Net) << 1 << "own records" << QStringList() << QStringList {Mismatch, Lost};
    // clang-format on
}

void TstLinkFaults::faults()
{
    QFETCH(int, fault);
    QFETCH(int, road);
    QFETCH(int, level);
    QFETCH(QString, end);
    QFETCH(QStringList, once);
    QFETCH(QStringList, never);
    if (fault == PortLate) {
        // Polls follow each other without a gap, and the session outlasts the
        // stall, as five of the program's waits outlast a stall of 17 s.
        TNetTiming patient = net;
        patient.replyMs = 1000;
        patient.budget = 2 * PortStallMs / patient.replyMs;
        TThreadDevRemote::setTiming(patient);
    }
    QVERIFY(connectLink(Front(road), level));
    TThreadDevRemote::setTiming(net);
    EmuUsb::model().clearLog();
    fx->log.clear();

    QCOMPARE(runCase(Fault(fault)), end);
    const QString log = fx->log.join('\n');
    for (const QString &line : once)
        QVERIFY2(fx->countLog(line) == 1, qPrintable(line + QStringLiteral(" in\n") + log));
    for (const QString &line : never)
        QVERIFY2(!fx->hasLog(line), qPrintable(line + QStringLiteral(" in\n") + log));
    if (!payload.isEmpty())
        QCOMPARE(EmuUsb::model().mcuPeek(0x080A0000, payload.size()), payload);

    // The link is there, and the next read gets its own replies.
    QVERIFY(fx->waitConnected());
    fx->log.clear();
    const QList<TStsRec> read = Sts::run(*fx, CmdReadConfig, nullptr);
    QCOMPARE(Sts::name(read.value(read.size() - 1)), QStringLiteral("D"));
    QVERIFY2(!fx->hasLog(QStringLiteral("Ошибка")), qPrintable(fx->log.join('\n')));
    QVERIFY(fx->link.isConnected());
}

QString TstLinkFaults::runCase(Fault fault)
{
    TEmuModel &model = EmuUsb::model();
    payload.clear();
    switch (fault) {
    case RelaySyncLost:
    case RelayWriteLost:
    case RelayBlockLate: {
        if (fault == RelaySyncLost)
            model.setFault(TEmuFault::NoReply, 1, 0, 7);
        else if (fault == RelayWriteLost)
            model.setFaultLater(TEmuFault::NoReply, BlockTwo, 1, 0, 7);
        else
            model.setFaultLater(TEmuFault::Late, BlockTwo + 2, 1, 0, 7, 2 * usb.relayMs);
        payload = Sts::pattern(300, fault);
        const QString records = Sts::text(Sts::run(*fx, CmdMcuSoft, &payload));
        if (model.faultHits(fault == RelayBlockLate ? TEmuFault::Late : TEmuFault::NoReply) != 1)
            return QStringLiteral("fault missed");
        // Three blocks, each written once.
        if (fault == RelayBlockLate && Sts::sent(0, 7).count(hex("31ce")) != 3)
            return QStringLiteral("block written again");
        return records;
    }
    case StrayThenLate:
    case EarlierClass: {
        // The request ends at the stray reply; its own may still come.
        if (fault == StrayThenLate) {
            EmuUsb::queueReply(device, 0x77, 0, "who");
            model.setFault(TEmuFault::Late, 1, 12, 0, usb.replyMs / 2);
        } else {
            EmuUsb::queueReply(device, 0, 2, QByteArray("\x06\x00", 2));
        }
        const QByteArray first = request("old");
        const QByteArray next = request("new");
        if (!fx->link.isConnected() || EmuUsb::openHandles() != 1)
            return QStringLiteral("device closed");
        return QString::fromLatin1(first + '|' + next);
    }
    case UsbStall: {
        // The fifth read chunk.
        model.setFaultLater(TEmuFault::Late, 4, 1, 0, 1, 2 * usb.replyMs);
        const QList<TStsRec> recs = Sts::run(*fx, CmdReadConfig, nullptr);
        const QString records = Sts::name(recs.value(recs.size() - 1));
        // Back by itself within a few seconds, and told so once.
        if (!fx->waitConnected(true, 5000) || !fx->sync() || fx->countLog(OnBus) != 1
            || !EmuUsb::isPlugged(device))
            return QStringLiteral("not back: ") + records;
        return records;
    }
    case SilentRead:
    case SilentUpload: {
        // Silent from a moment into the command, for less than the wait.
        const bool upload = fault == SilentUpload;
        const QByteArray firmware = Sts::pattern(8192, 9);
        TFifoByteArray *fifo = fx->link.fifo(upload ? CmdMcuSoft : CmdReadConfig);
        fifo->clear();
        if (!fx->link.postCmd(upload ? CmdMcuSoft : CmdReadConfig,
                              upload ? firmware.constData() : nullptr,
                              upload ? firmware.size() : 0))
            return QStringLiteral("not posted");
        if (!QTest::qWaitFor(
                [&] { return upload ? model.count(5, 5) >= 2 : model.count(0, 1) >= 3; }, 5000))
            return QStringLiteral("not started");
        model.setFaultFor(TEmuFault::NoReply, net.replyMs / 2);
        const QList<TStsRec> recs = Sts::collect(fifo);
        fx->sync();
        QString ends = Sts::name(recs.value(recs.size() - 1));
        if (upload) {
            // The user's retry: the controller answers again.
            const QList<TStsRec> again = Sts::run(*fx, CmdMcuSoft, &firmware);
            ends += ' ' + Sts::name(again.value(again.size() - 1));
            if (model.mcuPeek(0x080A0000, firmware.size()) != firmware)
                ends += QStringLiteral(" (not written)");
        }
        return ends;
    }
    case PortLate:
        return portWindows();
    }
    return QString();
}

// Both ports' statistics windows poll; one port record is answered 11.5 s late,
// holding back every reply after it. No window shows the other port's record,
// and the polls get their own records once the controller answers.
QString TstLinkFaults::portWindows()
{
    TEmuModel &model = EmuUsb::model();
    const QByteArray config = model.configuration();
    std::unique_ptr<WDevReportPort> windows[2];
    QPointer<WDevReportPage> pages[2];
    for (int port = 0; port < 2; ++port) {
        windows[port] = std::make_unique<WDevReportPort>(nullptr, makePageId(PageReportPort, port),
                                                         &fx->link, 1);
        for (QPushButton *b : windows[port]->findChildren<QPushButton *>())
            if (b->isCheckable())
                b->click();
    }
    auto ownWords = [&] {
        return windows[0]->portWord() == TEmuPort::interfaceWord(config, 0)
            && windows[1]->portWord() == TEmuPort::interfaceWord(config, 1);
    };
    if (!QTest::qWaitFor(ownWords, 5000))
        return QStringLiteral("no records");
    for (int port = 0; port < 2; ++port)
        pages[port] = windows[port]->page(1);

    model.setFault(TEmuFault::Late, 1, TEmuPort::Id, 1, PortStallMs);
    if (!QTest::qWaitFor([&] { return model.faultHits(TEmuFault::Late) == 1; }, 5000))
        return QStringLiteral("fault missed");
    QElapsedTimer stall;
    stall.start();

    // Every look between events: a record of the other port would show.
    bool mixed = false;
    int polled = -1;
    const bool polling = QTest::qWaitFor(
        [&] {
            mixed = mixed || !ownWords();
            if (polled < 0 && stall.elapsed() > PortStallMs)
                polled = model.count(TEmuPort::Id, 1);
            return polled >= 0 && model.count(TEmuPort::Id, 1) >= polled + 6;
        },
        PortStallMs + 10000);
    const bool rebuilt = !pages[0] || !pages[1] || pages[0] != windows[0]->page(1)
        || pages[1] != windows[1]->page(1);
    if (mixed || rebuilt)
        return QStringLiteral("another port's record");
    if (!polling)
        return QStringLiteral("polls stopped");
    return QStringLiteral("own records");
}

// A controller that leaves the bus after a time-out closed the device is not
// looked for until the device-change notice says it is back.
void TstLinkFaults::controllerGoneIsNotLookedFor()
{
    // Long enough to leave the bus before the first look.
    TUsbTiming slow = usb;
    slow.lookAgainMs = 500;
    TThreadDevLocal::setTiming(slow);
    QVERIFY(connectLink(Usb, 1));
    TThreadDevLocal::setTiming(usb);
    EmuUsb::model().setFault(TEmuFault::Late, 1, 12, 0, 2 * usb.replyMs);
    QCOMPARE(request("late"), QByteArray());
    EmuUsb::unplug(device);
    QVERIFY(fx->waitConnected(false));
    EmuUsb::clearCalls();
    QTest::qWait(6 * slow.lookAgainMs);
    QVERIFY2(EmuUsb::calls().filter(QStringLiteral("usb_find_devices")).size() <= 1,
             qPrintable(EmuUsb::calls().join('\n')));
    QVERIFY(!fx->link.isConnected());

    device = EmuUsb::plugController();
    fx->link.deviceChange();
    QVERIFY(fx->waitConnected());
    QCOMPARE(request("back"), QByteArray("back"));
    QCOMPARE(fx->countLog(Lost), 1);
}

QTEST_MAIN(TstLinkFaults)
#include "tst_linkfaults.moc"
