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
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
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
    void exchangeCounts_data();
    void exchangeCounts();

private:
    enum Front { Usb, Net };
    enum Fault {
        RelaySyncLost, // the boot loader's synchronisation message gets no answer
        RelayWriteLost, // so does the Write Memory command of the second block
        RelayBlockLate, // the second block's data is answered after the relay's wait
        RelayBlockLater, // and after the wait for the sync request of its read-back too
        StrayThenLate, // a reply of no request, then the request's own, late
        EarlierClass, // a second answer to the size offer of the opening
        UsbStall, // a read chunk answered after the wait; the controller stays plugged
        SilentRead, // the controller silent for a while during a read
        SilentUpload, // and during an MCU upload
        PortLate, // a port's statistics answered late, two port windows polling
        RepeatPort, // one port record sent twice, two port windows polling
        RepeatRead, // one read chunk sent twice
        RepeatProgram, // one reply of the write's programming sent twice
        RepeatVerify, // one read-back chunk of a write sent twice
        SyncsLost, // a relayed message and both sync requests after it lost
        LookStray, // the look after a time-out meets a stray reply at its size offer
        LookOpenFails, // the look's usb_open fails once
        LookConfigFails, // its usb_set_configuration fails once
        LookClaimFails, // its usb_claim_interface fails once
        SizeOfferOnly, // the controller answers the size offer, not the identity
        LookIdentStray, // the look's device-type request answered by a reply of no request
        RepeatLostIdent, // the first identifier chunk answered twice, the next request lost
        RepeatLostRead, // a read chunk answered twice, the next one's request lost
        RepeatLostVerify, // a read-back chunk answered twice, the next one's request lost
        RepeatLostPort, // a port record sent twice, the next port request lost
        RepeatLostTrace, // a trace frame sent twice, the next poll lost
        StrayType, // the device type answered with another Op during a read
        StrayDsp, // the DSP identity the same
        StrayMcu, // the MCU identity the same
        FreshPort, // a port request carried out twice: a second, fresh record unasked
        OlderCopy, // a read chunk's copy comes after the next chunk's request went out
    };

    bool connectLink(Front road, int level);
    // Posts a general statistics request; the reply's data, empty for none.
    QByteArray request(const QByteArray &answer);
    // Runs the fault's case; returns how it ended as the user sees it.
    QString runCase(Fault fault);
    // Both ports' windows poll while fault() breaks one reply; no window shows
    // the other port's record more often than tolerated (each time until its
    // next poll), and the polls go on with their own.
    QString portWindows(const std::function<bool(TEmuModel &)> &fault, int watchMs,
                        int tolerated = 0);
    // A request answered after the wait: the time-out closes the device.
    bool stall();
    // The looks after a time-out until the controller is back (at most ms).
    QString back(int ms = 5000);
    // The image a read brings; empty after a failed read.
    QByteArray readImage();
    // A configuration read as the user sees it, against the controller's
    // memory: "D own", "D wrong data" or the last record.
    QString readCase();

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
    usb.settleMs = 50;
    net.replyMs = 500;
    net.reconnectMs = 1000;
}

void TstLinkFaults::cleanupTestCase()
{
    TThreadDevLocal::setTiming(TUsbTiming());
    TThreadDevRemote::setTiming(TNetTiming());
}

// Every case from a clean link and controller, whatever the one before left.
void TstLinkFaults::init()
{
    TThreadDevLocal::setTiming(usb);
    TThreadDevRemote::setTiming(net);
    EmuUsb::reset();
    device = EmuUsb::plugController();
    payload.clear();
}

void TstLinkFaults::cleanup()
{
    fx.reset();
    netFront.reset();
    QCoreApplication::sendPostedEvents();
    EmuUsb::reset();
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
    // The read-back that cannot start is tried again, not taken as a block to write again.
    QTest::newRow("USB relay: data block later than the read-back") << int(RelayBlockLater) << int(Usb) << 11 << Upload
                                                      << (retryOnce + QStringList {QStringLiteral("Ошибка, повтор команды 2")})
                                                      << QStringList {QStringLiteral("Ошибка, повтор команды 3"), QStringLiteral("Ошибка Boot Pkt[0x7F]=>0x1F"), Mismatch};
    // What waits before a request goes out is passed over without a word.
    QTest::newRow("USB: stray, then the late reply")  << int(StrayThenLate) << int(Usb) << 1 << "old|new" << QStringList() << QStringList {usbTimeout, Lost, Mismatch};
    QTest::newRow("USB: reply of an earlier class")   << int(EarlierClass) << int(Usb) << 1 << "old|new" << QStringList() << QStringList {usbTimeout, Lost, Mismatch};
    // Closed by the time-out, opened again as at start; the late reply comes
    // out of the pipe after the reopen's new configuration.
    QTest::newRow("USB: stall, late reply after the reopen")   << int(UsbStall) << int(Usb) << 1 << "E"
                                                      << QStringList {usbTimeout, Lost} << QStringList {Mismatch};
    QTest::newRow("network: silence during a read")   << int(SilentRead) << int(Net) << 1 << "E" << QStringList {netTimeout} << QStringList {Mismatch, Lost};
    QTest::newRow("network: silence during an upload") << int(SilentUpload) << int(Net) << 1 << "E D" << QStringList {netTimeout} << QStringList {Mismatch, Lost};
    QTest::newRow("network: port record late")        << int(PortLate) << int(Net) << 1 << "own records" << QStringList() << QStringList {Mismatch, Lost};
    // A reply sent twice costs no exchange, and nothing is taken for another's.
    const QStringList quiet {Mismatch, Lost, usbTimeout, netTimeout};
    for (int road : {int(Usb), int(Net)}) {
        const char *on = road == Usb ? "USB" : "network";
        QTest::newRow(qPrintable(QStringLiteral("%1: port record repeated").arg(on)))        << int(RepeatPort) << road << 1 << "own records" << QStringList() << quiet;
        QTest::newRow(qPrintable(QStringLiteral("%1: read chunk repeated").arg(on)))         << int(RepeatRead) << road << 1 << "D whole" << QStringList() << quiet;
        QTest::newRow(qPrintable(QStringLiteral("%1: programming reply repeated").arg(on)))  << int(RepeatProgram) << road << 1 << "D whole" << QStringList() << quiet;
        QTest::newRow(qPrintable(QStringLiteral("%1: read-back chunk repeated").arg(on)))    << int(RepeatVerify) << road << 1 << "D whole" << QStringList() << quiet;
    }
    QTest::newRow("USB relay: message and both syncs lost") << int(SyncsLost) << int(Usb) << 11 << Upload
                                                      << QStringList {QStringLiteral("Ошибка, повтор команды 3")} << QStringList {QStringLiteral("Ошибка, повтор команды 4"), Mismatch};
    // After a time-out: the link down once, back once, whatever failed between.
    const QStringList downOnce {usbTimeout, Lost, OnBus};
    QTest::newRow("USB look: stray at the size offer") << int(LookStray) << int(Usb) << 1 << "back" << downOnce << QStringList {Mismatch};
    QTest::newRow("USB look: open fails once")         << int(LookOpenFails) << int(Usb) << 1 << "back"
                                                      << (downOnce + QStringList {QStringLiteral("Доступ к USB устройству запрещен")}) << QStringList {Mismatch};
    QTest::newRow("USB look: configuration fails once") << int(LookConfigFails) << int(Usb) << 1 << "back"
                                                      << (downOnce + QStringList {QStringLiteral("Конфигурация контроллера не доступна, Error=-16")}) << QStringList {Mismatch};
    QTest::newRow("USB look: claim fails once")        << int(LookClaimFails) << int(Usb) << 1 << "back"
                                                      << (downOnce + QStringList {QStringLiteral("Интерфейс контроллера не доступен")}) << QStringList {Mismatch};
    QTest::newRow("USB look: size offer answered only") << int(SizeOfferOnly) << int(Usb) << 1 << "back"
                                                      << downOnce << QStringList {QStringLiteral("ошибка=-1"), Mismatch};
    // The look's first request after the leftovers of its size offer is a
    // sync: the stray meets it, and the next look connects.
    QTest::newRow("USB look: stray at the identity")   << int(LookIdentStray) << int(Usb) << 1 << "back"
                                                      << (downOnce + QStringList {Mismatch}) << QStringList();
    // A reply sent twice, then the next request lost: never a "done" with
    // bytes the controller does not hold. The copy is passed over; the lost
    // request fails honestly (over USB its time-out closes the device, which
    // is opened again), or a later reply of the chunk's read settles it.
    const QStringList noMismatch {Mismatch};
    for (int road : {int(Usb), int(Net)}) {
        const bool usbRoad = road == Usb;
        const char *on = usbRoad ? "USB" : "network";
        const QStringList lostOnce = usbRoad ? QStringList {usbTimeout, Lost} : QStringList {netTimeout};
        QTest::newRow(qPrintable(QStringLiteral("%1: identifier repeated, next lost").arg(on)))  << int(RepeatLostIdent) << road << 1 << "E" << lostOnce << noMismatch;
        QTest::newRow(qPrintable(QStringLiteral("%1: read chunk repeated, next lost").arg(on)))  << int(RepeatLostRead) << road << 1 << "E" << lostOnce << noMismatch;
        // The copy taken for the lost chunk's differs: read again, it is whole.
        QTest::newRow(qPrintable(QStringLiteral("%1: read-back repeated, next lost").arg(on)))   << int(RepeatLostVerify) << road << 1 << "D whole" << QStringList() << quiet;
        QTest::newRow(qPrintable(QStringLiteral("%1: port record repeated, next lost").arg(on))) << int(RepeatLostPort) << road << 1
                                                   << (usbRoad ? "records stopped" : "own records") << lostOnce << noMismatch;
        QTest::newRow(qPrintable(QStringLiteral("%1: trace frame repeated, next lost").arg(on))) << int(RepeatLostTrace) << road << 1 << "each once" << lostOnce << noMismatch;
        // A reply of another Op to an identity request: the read fails, once,
        // and the link stays in step for the next.
        const QStringList mismatchOnce {Mismatch};
        const QStringList noLoss {Lost, usbTimeout, netTimeout};
        QTest::newRow(qPrintable(QStringLiteral("%1: device type as another Op").arg(on)))       << int(StrayType) << road << 1 << "E" << mismatchOnce << noLoss;
        QTest::newRow(qPrintable(QStringLiteral("%1: DSP identity as another Op").arg(on)))      << int(StrayDsp) << road << 1 << "E" << mismatchOnce << noLoss;
        QTest::newRow(qPrintable(QStringLiteral("%1: MCU identity as another Op").arg(on)))      << int(StrayMcu) << road << 1 << "E" << mismatchOnce << noLoss;
        // An unasked fresh record waits before the next poll: passed over.
        QTest::newRow(qPrintable(QStringLiteral("%1: fresh port record unasked").arg(on)))       << int(FreshPort) << road << 1 << "own records" << QStringList() << quiet;
        // A copy held back past the next chunk's request: that chunk takes it
        // by order; the reply after it shows the read out of step, and the
        // block is read once more.
        QTest::newRow(qPrintable(QStringLiteral("%1: older copy after a newer request").arg(on))) << int(OlderCopy) << road << 1 << "D own" << QStringList() << quiet;
    }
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
    // A number in a text ends where its digits end: "=-1" is not "=-110".
    auto count = [&](const QString &text) {
        const QRegularExpression re(QRegularExpression::escape(text) + QStringLiteral("(?!\\d)"));
        return int(std::count_if(fx->log.begin(), fx->log.end(),
                                 [&](const QString &line) { return re.match(line).hasMatch(); }));
    };
    for (const QString &line : once)
        QVERIFY2(count(line) == 1, qPrintable(line + QStringLiteral(" in\n") + log));
    for (const QString &line : never)
        QVERIFY2(count(line) == 0, qPrintable(line + QStringLiteral(" in\n") + log));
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
    case RelayBlockLate:
    case RelayBlockLater: {
        const bool late = fault == RelayBlockLate || fault == RelayBlockLater;
        if (fault == RelaySyncLost)
            model.setFault(TEmuFault::NoReply, 1, 0, 7);
        else if (fault == RelayWriteLost)
            model.setFaultLater(TEmuFault::NoReply, BlockTwo, 1, 0, 7);
        else
            model.setFaultLater(TEmuFault::Late, BlockTwo + 2, 1, 0, 7,
                                fault == RelayBlockLate ? 2 * usb.relayMs
                                                        : usb.relayMs + usb.replyMs + 200);
        payload = Sts::pattern(300, fault);
        const QString records = Sts::text(Sts::run(*fx, CmdMcuSoft, &payload));
        if (model.faultHits(late ? TEmuFault::Late : TEmuFault::NoReply) != 1)
            return QStringLiteral("fault missed");
        // Three blocks, each written once.
        if (late && Sts::sent(0, 7).count(hex("31ce")) != 3)
            return QStringLiteral("block written again");
        return records;
    }
    case StrayThenLate:
    case EarlierClass: {
        // Waiting before the request: passed over; its own reply comes late.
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
        return portWindows(
            [](TEmuModel &m) {
                m.setFault(TEmuFault::Late, 1, TEmuPort::Id, 1, PortStallMs);
                return QTest::qWaitFor([&] { return m.faultHits(TEmuFault::Late) == 1; }, 5000);
            },
            PortStallMs);
    case RepeatPort:
    case RepeatRead:
    case RepeatProgram:
    case RepeatVerify:
    case RepeatLostVerify: {
        // Over the network the copy comes after the next request went out,
        // as it does on a busy controller; on USB it waits in the pipe.
        const int later = netFront ? 20 : 0;
        if (fault == RepeatPort) {
            // Held back behind the copy, the next poll's reply comes second:
            // by order the copy is its answer, shown once until that window
            // polls again; the reply after it puts the link back in step.
            return portWindows(
                [later](TEmuModel &m) {
                    m.setFault(TEmuFault::Repeat, 1, TEmuPort::Id, 1, later);
                    return QTest::qWaitFor([&] { return m.faultHits(TEmuFault::Repeat) == 1; },
                                           5000);
                },
                3000, later ? 1 : 0);
        }
        const QByteArray image = readImage();
        if (image.isEmpty())
            return QStringLiteral("no image");
        // SPI requests of a write: the status, the enable and the page of
        // each page; the read-back chunks follow the last page's.
        // The next read-back request lost: its copy comes at once.
        const bool lost = fault == RepeatLostVerify;
        model.setFaultLater(TEmuFault::Repeat,
                            fault == RepeatRead ? 12 : fault == RepeatProgram ? 6 : 110, 1, 0, 1,
                            lost ? 0 : later);
        if (lost)
            model.setFaultLater(TEmuFault::NoReply, 111, 1, 0, 1);
        QString ends;
        if (fault == RepeatRead) {
            const QList<TStsRec> recs = Sts::run(*fx, CmdReadConfig, nullptr);
            ends = Sts::name(recs.value(recs.size() - 1));
            QByteArray again(ImageLayout::Image.size, '\0');
            if (!fx->link.getImage(again.data()) || again.mid(4) != image.mid(4))
                return ends + QStringLiteral(" wrong data");
        } else {
            const QList<TStsRec> recs = Sts::run(*fx, CmdWriteConfig, &image);
            ends = Sts::name(recs.value(recs.size() - 1));
        }
        if (model.faultHits(TEmuFault::Repeat) != 1)
            return QStringLiteral("fault missed");
        if (!model.configurationValid()
            || model.configuration() != image.mid(40, TEmuModel::ConfigSize))
            return ends + QStringLiteral(" memory changed");
        return ends + QStringLiteral(" whole");
    }
    case SyncsLost:
        // The line packets, the opening, then the block's Write Memory and
        // the two sync requests after it: every request of Id 0 goes unheard.
        model.setFaultLater(TEmuFault::NoReply, 2 + BlockTwo, 3, 0);
        payload = Sts::pattern(300, fault);
        return Sts::text(Sts::run(*fx, CmdMcuSoft, &payload));
    case LookStray:
        // Still on its way as the pipe is reset: it comes out at the size offer.
        EmuUsb::queueReply(device, 0x77, 0, "who", usb.replyMs + usb.lookAgainMs + 200);
        return stall() ? back() : QStringLiteral("no stall");
    case LookOpenFails:
    case LookConfigFails:
    case LookClaimFails:
    case LookIdentStray:
        // Nothing opens the device, nor asks its device type, before the look.
        if (fault == LookIdentStray)
            model.setFault(TEmuFault::WrongId, 1, 0, 0);
        else
            EmuUsb::failCall(fault == LookOpenFails       ? EmuUsb::Call::Open
                                 : fault == LookConfigFails ? EmuUsb::Call::SetConfiguration
                                                            : EmuUsb::Call::ClaimInterface);
        return stall() ? back() : QStringLiteral("no stall");
    case RepeatLostIdent:
    case RepeatLostRead:
    case OlderCopy: {
        // SPI reads before the chunk: none before the first identifier chunk.
        const int at = fault == RepeatLostIdent ? 0 : 5;
        model.setFaultLater(TEmuFault::Repeat, at, 1, 0, 1, fault == OlderCopy ? 30 : 0);
        if (fault != OlderCopy)
            model.setFaultLater(TEmuFault::NoReply, at + 1, 1, 0, 1);
        return readCase();
    }
    case RepeatLostPort:
    case FreshPort: {
        const QString ends = portWindows(
            [fault](TEmuModel &m) {
                if (fault == FreshPort) {
                    m.setFault(TEmuFault::Twice, 1, TEmuPort::Id, 1);
                    return QTest::qWaitFor([&] { return m.faultHits(TEmuFault::Twice) == 1; },
                                           5000);
                }
                m.setFault(TEmuFault::Repeat, 1, TEmuPort::Id, 1);
                m.setFaultLater(TEmuFault::NoReply, 1, 1, TEmuPort::Id, 1);
                return QTest::qWaitFor([&] { return m.faultHits(TEmuFault::NoReply) == 1; },
                                       5000);
            },
            3000);
        // Over USB the time-out closes the device: the windows stop, the
        // link is opened again.
        return ends == QLatin1String("polls stopped") ? QStringLiteral("records stopped") : ends;
    }
    case RepeatLostTrace: {
        const int frames = 30;
        for (int i = 0; i < frames; ++i)
            model.pushTrace(0, QByteArray(20, char('a' + i)));
        model.setFaultLater(TEmuFault::Repeat, 5, 1, 9, 2);
        model.setFaultLater(TEmuFault::NoReply, 6, 1, 9, 2);
        TPkt on {};
        pktSetHeader(&on, 9, 0, 0, 1, 0);
        on.Data[0] = 1;
        if (!fx->link.postPacket(&on))
            return QStringLiteral("not posted");
        TFifoByteArray *trace = fx->link.fifo(ChanTrace);
        QList<QByteArray> got;
        QByteArray chunk;
        QTest::qWaitFor(
            [&] {
                while (trace->get(chunk))
                    got << chunk;
                return got.size() >= frames || model.faultHits(TEmuFault::NoReply) == 1;
            },
            5000);
        QTest::qWait(1000);
        while (trace->get(chunk))
            got << chunk;
        if (model.faultHits(TEmuFault::NoReply) != 1)
            return QStringLiteral("fault missed");
        for (const QByteArray &frame : got)
            if (got.count(frame) > 1)
                return QStringLiteral("a frame twice");
        return QStringLiteral("each once");
    }
    case StrayType:
    case StrayDsp:
    case StrayMcu:
        model.setFault(TEmuFault::WrongOp, 1, fault == StrayMcu ? 5 : 0,
                       fault == StrayType ? 0 : fault == StrayDsp ? 3 : 0);
        return readCase();
    case SizeOfferOnly: {
        model.setFault(TEmuFault::NoReply, 0, 0, 0);
        if (!stall())
            return QStringLiteral("no stall");
        // A dozen looks: the first may tell what is new, the others nothing.
        if (!QTest::qWaitFor([&] { return model.count(0, 2) >= 2; }, 5000))
            return QStringLiteral("no look");
        const int lines = fx->log.size();
        if (!QTest::qWaitFor([&] { return model.count(0, 2) >= 12; }, 20000))
            return QStringLiteral("looks stopped");
        if (fx->log.size() != lines)
            return QStringLiteral("%1 lines in 10 looks").arg(fx->log.size() - lines);
        model.clearFault(TEmuFault::NoReply);
        return back();
    }
    }
    return QString();
}

bool TstLinkFaults::stall()
{
    EmuUsb::model().setFault(TEmuFault::Late, 1, 12, 0, 2 * usb.replyMs);
    return request("late").isEmpty() && fx->waitConnected(false, 1000);
}

QString TstLinkFaults::back(int ms)
{
    if (!fx->waitConnected(true, ms) || !fx->sync())
        return QStringLiteral("not back");
    return request("back") == "back" ? QStringLiteral("back") : QStringLiteral("no reply");
}

QByteArray TstLinkFaults::readImage()
{
    const QList<TStsRec> recs = Sts::run(*fx, CmdReadConfig, nullptr);
    QByteArray image(ImageLayout::Image.size, '\0');
    if (Sts::name(recs.value(recs.size() - 1)) != QLatin1String("D")
        || !fx->link.getImage(image.data()))
        return QByteArray();
    return image;
}

QString TstLinkFaults::readCase()
{
    TEmuModel &model = EmuUsb::model();
    const QList<TStsRec> recs = Sts::run(*fx, CmdReadConfig, nullptr);
    const QString ends = Sts::name(recs.value(recs.size() - 1));
    QByteArray image(ImageLayout::Image.size, '\0');
    if (ends != QLatin1String("D"))
        return ends;
    if (!fx->link.getImage(image.data())
        || image.mid(ImageLayout::BoardId.offset, ImageLayout::BoardId.size)
            != model.spiPeek(0x60000, ImageLayout::BoardId.size)
        || image.mid(40, TEmuModel::ConfigSize) != model.configuration())
        return ends + QStringLiteral(" wrong data");
    return ends + QStringLiteral(" own");
}

// Both ports' statistics windows poll; one port record is answered 11.5 s late,
// holding back every reply after it. No window shows the other port's record,
// and the polls get their own records once the controller answers.
QString TstLinkFaults::portWindows(const std::function<bool(TEmuModel &)> &fault, int watchMs,
                                   int tolerated)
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

    if (!fault(model))
        return QStringLiteral("fault missed");
    QElapsedTimer stall;
    stall.start();

    // Every look between events: a record of the other port would show.
    int mixedTimes = 0;
    bool shown = false;
    int polled = -1;
    const bool polling = QTest::qWaitFor(
        [&] {
            const bool now = !ownWords();
            mixedTimes += now && !shown ? 1 : 0;
            shown = now;
            if (polled < 0 && stall.elapsed() > watchMs)
                polled = model.count(TEmuPort::Id, 1);
            return polled >= 0 && model.count(TEmuPort::Id, 1) >= polled + 6;
        },
        watchMs + 10000);
    const bool rebuilt = !pages[0] || !pages[1] || pages[0] != windows[0]->page(1)
        || pages[1] != windows[1]->page(1);
    // A record tolerated shows with the page it needs: rebuilt, then back.
    if (mixedTimes > tolerated || (rebuilt && !tolerated))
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

void TstLinkFaults::exchangeCounts_data()
{
    QTest::addColumn<int>("road");
    QTest::newRow("USB") << int(Usb);
    QTest::newRow("network") << int(Net);
}

// What a clean transfer costs does not depend on its data: identical replies
// (erased flash, zeros, an idle trace) go without a sync request.
void TstLinkFaults::exchangeCounts()
{
    QFETCH(int, road);
    QVERIFY(connectLink(Front(road), 1));
    TEmuModel &model = EmuUsb::model();
    // The requests the controller got for it, keep-alives aside; -1 for a
    // command that did not end done.
    auto tally = [&](quint16 code, const QByteArray *payload) {
        fx->sync();
        model.clearLog();
        const QList<TStsRec> recs = Sts::run(*fx, code, payload);
        if (Sts::name(recs.value(recs.size() - 1)) != QLatin1String("D"))
            return -1;
        int n = 0;
        for (const TEmuRequest &r : model.requests())
            n += r.id != 17 ? 1 : 0;
        return n;
    };
    // Identity requests since the log was cleared: the sync requests among them.
    auto syncs = [&] {
        int n = 0;
        for (const TEmuRequest &r : model.requests())
            n += (r.id == 0 && (r.op == 0 || r.op == 3)) || (r.id == 5 && r.op == 0) ? 1 : 0;
        return n;
    };

    const QByteArray image = readImage();
    QVERIFY(!image.isEmpty());
    const int read = tally(CmdReadConfig, nullptr);
    QCOMPARE(read, 37);
    QCOMPARE(syncs(), 3); // the identity's own
    const int write = tally(CmdWriteConfig, &image);
    QVERIFY(write > 0);
    for (char fill : {'\0', '\xFF'}) {
        QByteArray same = image;
        same.replace(40, TEmuModel::ConfigSize, QByteArray(TEmuModel::ConfigSize, fill));
        QCOMPARE(tally(CmdWriteConfig, &same), write);
        QCOMPARE(model.configuration(), same.mid(40, TEmuModel::ConfigSize));
        QCOMPARE(tally(CmdReadConfig, nullptr), read);
    }

    // A DSP image mostly erased costs what one of varied bytes does.
    QByteArray erased(70000, '\xFF');
    erased.replace(0, 1000, Sts::pattern(1000));
    const QByteArray varied = Sts::pattern(erased.size(), 7);
    const int dsp = tally(CmdDspSoft, &varied);
    QVERIFY(dsp > 0);
    QCOMPARE(tally(CmdDspSoft, &erased), dsp);

    // An idle trace: polls only.
    TPkt on {};
    pktSetHeader(&on, 9, 0, 0, 1, 0);
    on.Data[0] = 1;
    QVERIFY(fx->link.postPacket(&on) && fx->sync());
    model.clearLog();
    QTest::qWait(3000);
    int polls = 0;
    for (const TEmuRequest &r : model.requests())
        polls += r.id == 9 && r.op == 2 ? 1 : 0;
    QVERIFY2(polls > 50, qPrintable(QString::number(polls)));
    QCOMPARE(syncs(), 0);
}

QTEST_MAIN(TstLinkFaults)
#include "tst_linkfaults.moc"
