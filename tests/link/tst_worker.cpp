#include "emuusb.h"
#include "linkfixture.h"
#include "link/tpkt.h"
#include "link/tthreaddevlocal.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QRegularExpression>
#include <QtTest>

// The worker's dispatch, packet trace, trace poll and monitor routing, driven
// through the link against the emulated controller.
class TstWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commandRecords_data();
    void commandRecords();
    void droppedWhileNotConnected();
    void levelAndPacketTrace();
    void traceShowsWhatArrived();
    void traceGivesWayToResults();
    void levelKeptForNextWorker();
    void traceMaskAndCadence();
    void failedTracePacketKeepsMask();
    void monitorRouting();
    void disconnectClearsMasks();
    void resetOnlyWhenConnected();
};

namespace {
QByteArray packet(quint16 id, quint8 op, quint8 ch, const QByteArray &data, quint16 rds = 0)
{
    TPkt pkt{};
    pktSetHeader(&pkt, id, op, ch, quint16(data.size()), rds);
    QByteArray bytes(reinterpret_cast<const char *>(&pkt), 8);
    return bytes + data;
}

bool postPacket(LinkFixture &fx, quint16 id, quint8 op, quint8 ch, const QByteArray &data)
{
    const QByteArray bytes = packet(id, op, ch, data);
    return fx.link.postPacket(reinterpret_cast<const TPkt *>(bytes.constData()));
}

// Polls the trace sends while nothing happens for ms.
int pollsDuring(int ms)
{
    const int before = EmuUsb::model().count(9, 2);
    QTest::qWait(ms);
    return EmuUsb::model().count(9, 2) - before;
}

// Whether the polls go on: one comes within a bound far above their 25 ms
// cadence, so that a loaded machine's scheduling does not count as none.
bool pollsGoOn()
{
    const int before = EmuUsb::model().count(9, 2);
    return QTest::qWaitFor([before] { return EmuUsb::model().count(9, 2) > before; }, 2000);
}
} // namespace

void TstWorker::init()
{
    EmuUsb::reset();
}

void TstWorker::commandRecords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("exchanged");
    QTest::addColumn<int>("replyFifo"); // 0: the reply lands nowhere
    QTest::newRow("16 dropped") << 0x0010 << false << 0;
    QTest::newRow("0x20 dropped") << 0x0020 << false << 0;
    QTest::newRow("0xFF dropped") << 0x00FF << false << 0;
    QTest::newRow("7 dropped") << 0x0007 << false << 0;
    QTest::newRow("channel 3") << 0x030F << true << 0x030F;
    QTest::newRow("port 1") << 0x010D << true << 0x010D;
    QTest::newRow("channel 12 has no FIFO") << 0x0C0F << true << 0;
    QTest::newRow("port 5 has no FIFO") << 0x050D << true << 0;
}

void TstWorker::commandRecords()
{
    QFETCH(int, code);
    QFETCH(bool, exchanged);
    QFETCH(int, replyFifo);
    EmuUsb::plugController();
    EmuUsb::model().setReply(0x30, 1, QByteArray("stats"));
    LinkFixture fx;
    QVERIFY(fx.startConnected());

    // The payload is released either way (the leak check at exit sees it).
    const QByteArray bytes = packet(0x30, 1, 0, QByteArray(), 5);
    QVERIFY(fx.link.postCmd(quint16(code), bytes.constData(), bytes.size()));
    QVERIFY(fx.sync());
    QCOMPARE(EmuUsb::model().count(0x30, 1), exchanged ? 1 : 0);
    int chunks = 0;
    QByteArray chunk;
    for (TFifoByteArray *f : {fx.link.fifo(0x030F), fx.link.fifo(0x010D), fx.link.fifo(ChanGeneral)})
        while (f->get(chunk))
            ++chunks;
    QCOMPARE(chunks, replyFifo ? 1 : 0);
    if (replyFifo) {
        fx.link.fifo(quint16(replyFifo))->clear();
        QVERIFY(fx.link.postCmd(quint16(code), bytes.constData(), bytes.size()));
        QVERIFY(fx.sync());
        QVERIFY(fx.link.fifo(quint16(replyFifo))->get(chunk));
        QCOMPARE(chunk.mid(8), QByteArray("stats"));
    }
    QVERIFY(fx.link.isConnected());
}

void TstWorker::droppedWhileNotConnected()
{
    EmuUsb::plugController("R-741"); // open, never connected
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.sync());
    const int before = EmuUsb::model().requests().size();
    QVERIFY(postPacket(fx, 9, 0, 0, QByteArray(1, '\x05')));
    const QByteArray req = packet(0x30, 1, 0, QByteArray());
    QVERIFY(fx.link.postRequest(ChanGeneral, reinterpret_cast<const TPkt *>(req.constData())));
    QVERIFY(fx.link.postCmd(CmdReset, nullptr, 0));
    QVERIFY(fx.sync());
    QCOMPARE(EmuUsb::model().requests().size(), before);
}

void TstWorker::levelAndPacketTrace()
{
    EmuUsb::plugController();
    EmuUsb::model().setReply(0x3A, 0x0B, QByteArray("\x07", 1));
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());
    const QString send = QStringLiteral("Send->Pkt.Id=0x3A   Pkt.Op=0xB   Pkt.Ch=0x2   Pkt.WdS=0x2   "
                                        "Pkt.RdS=0x0   Pkt.Data=0x1; 0xAB; ");
    const QString recv = QStringLiteral("Recv->Pkt.Id=0x3A   Pkt.Op=0xB   Pkt.Ch=0x2   Pkt.WdS=0x0   "
                                        "Pkt.RdS=0x1   Pkt.Data=0x7; ");
    const QByteArray data("\x01\xAB", 2);

    QVERIFY(postPacket(fx, 0x3A, 0x0B, 2, data));
    QVERIFY(fx.sync());
    QVERIFY(!fx.hasLog(QStringLiteral("Send->")));

    fx.link.setLevel(12);
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 2, data));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.count(send), 1);
    QCOMPARE(fx.log.count(recv), 1);

    // No data: the level stays. 0xFF: level -1, no trace.
    QVERIFY(fx.link.postCmd(CmdLevel, nullptr, 0));
    QVERIFY(fx.link.postCmd(CmdLevel, "", 0));
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 2, data));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.count(send), 2);

    // The login's data never reaches the log; its header may.
    QVERIFY(postPacket(fx, 16, 0, 0, QByteArray("secret-password!")));
    QVERIFY(fx.sync());
    const QStringList login = fx.log.filter(QStringLiteral("Pkt.Id=0x10 "));
    QVERIFY(!login.isEmpty());
    for (const QString &line : login)
        QVERIFY2(!line.contains(QLatin1String("Pkt.Data")), qPrintable(line));

    QVERIFY(fx.link.postCmd(CmdLevel, "\xFF", 1));
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 2, data));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.count(send), 2);
}

// A reply shorter than its RdS: the line holds the bytes that came and says
// how many, never what the buffer held beyond them.
void TstWorker::traceShowsWhatArrived()
{
    EmuUsb::plugController();
    EmuUsb::model().setReply(0x3A, 0x0B, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    LinkFixture fx(12);
    QVERIFY(fx.startConnected());
    const QString head = QStringLiteral("Recv->Pkt.Id=0x3A   Pkt.Op=0xB   Pkt.Ch=0x0   Pkt.WdS=0x0   ");

    EmuUsb::model().setFault(TEmuFault::ShortData, 1, 0x3A, 0x0B, 7);
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 0, QByteArray(20, '\xEE')));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.filter(head),
             QStringList(head + QStringLiteral("Pkt.RdS=0x9 (принято 0x2)   Pkt.Data=0x1; 0x2; ")));

    // Only the header: no data part at all.
    EmuUsb::model().setFault(TEmuFault::ShortData, 1, 0x3A, 0x0B, 9);
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 0, QByteArray(20, '\xEE')));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.filter(head).value(1), head + QStringLiteral("Pkt.RdS=0x9 (принято 0x0)   "));

    // Whole: as before, without the count.
    QVERIFY(postPacket(fx, 0x3A, 0x0B, 0, QByteArray(20, '\xEE')));
    QVERIFY(fx.sync());
    QCOMPARE(fx.log.filter(head).value(2),
             head + QStringLiteral("Pkt.RdS=0x9   Pkt.Data=0x1; 0x2; 0x3; 0x4; 0x5; 0x6; 0x7; 0x8; 0x9; "));
}

// At level 12 an upload traces far more than the log takes between two of its
// reads. Read only once the command has ended, the log has lost trace lines
// but none of the command's own.
void TstWorker::traceGivesWayToResults()
{
    EmuUsb::plugController();
    WorkerRig<TThreadDevLocal> rig(12, CmdDspSoft);
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker->isConnected(), 10000);
    rig.messages();
    rig.log.clear();
    const QByteArray firmware = Sts::pattern(70000);
    const QList<TStsRec> recs = rig.run(CmdDspSoft, firmware);
    QVERIFY(!recs.isEmpty());
    QCOMPARE(Sts::name(recs.last()), QStringLiteral("D"));
    const QStringList log = rig.messages();
    QVERIFY(!log.filter(QStringLiteral("Send->")).isEmpty());
    QVERIFY2(log.size() < 100, qPrintable(QString::number(log.size()))); // most of the trace went
    for (const char *line : {"Процесс записи запущен", "Процесс записи завершен, передано 70000 байт.",
                             "Процесс проверки запущен", "Проверка данных выполнена. Ошибочных 0 байтов"})
        QVERIFY2(log.contains(QString::fromUtf8(line)), line);
}

void TstWorker::levelKeptForNextWorker()
{
    EmuUsb::plugController();
    LinkFixture fx(1);
    fx.link.setLevel(12); // no worker yet: only kept
    QCOMPARE(fx.link.level(), 12);
    QVERIFY(fx.startConnected());
    // The next worker traces from its first exchange, the size offer, and
    // skips the identity check.
    QCOMPARE(fx.log.value(0), QStringLiteral("Send->Pkt.Id=0x0   Pkt.Op=0x2   Pkt.Ch=0x0   "
                                             "Pkt.WdS=0x2   Pkt.RdS=0x2   Pkt.Data=0x6; 0x0; "));
    QCOMPARE(EmuUsb::model().count(0, 3), 0);
}

void TstWorker::traceMaskAndCadence()
{
    EmuUsb::plugController();
    TEmuModel &model = EmuUsb::model();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    QCOMPARE(pollsDuring(60), 0); // idle while the mask is 0

    TFifoByteArray *trace = fx.link.fifo(ChanTrace);
    const int frames = 40;
    for (int i = 0; i < frames; ++i)
        model.pushTrace(i % 2 ? 2 : 0, QByteArray(20, char('a' + i % 26)));
    QVERIFY(postPacket(fx, 9, 0, 0, QByteArray(1, '\x05')));
    QTRY_COMPARE(model.traceMask(), quint8(5));
    // Polls that bring data follow each other 1 ms apart: 40 frames take far
    // less than the 40 x 25 ms of idle polls.
    QElapsedTimer t;
    t.start();
    int got = 0;
    QByteArray chunk;
    while (got < frames && t.elapsed() < 5000) {
        while (trace->get(chunk)) {
            QCOMPARE(chunk.size(), 1 + 20); // the source, then the frame
            ++got;
        }
        QTest::qWait(2);
    }
    QCOMPARE(got, frames);
    QVERIFY2(t.elapsed() < 700, qPrintable(QString::number(t.elapsed())));

    // Without data: one poll per 25 ms.
    const int idle = pollsDuring(500);
    QVERIFY2(idle >= 8 && idle <= 21, qPrintable(QString::number(idle)));

    // Op 1: one source bit. Clearing bit 3 (not set) changes nothing; clearing
    // bits 0 and 2 ends the poll.
    QVERIFY(postPacket(fx, 9, 1, 3, QByteArray(1, '\0')));
    QVERIFY(fx.sync());
    QVERIFY(pollsGoOn());
    QVERIFY(postPacket(fx, 9, 1, 0, QByteArray(1, '\0')));
    QVERIFY(postPacket(fx, 9, 1, 2, QByteArray(1, '\0')));
    QVERIFY(fx.sync());
    QTest::qWait(30);
    QCOMPARE(pollsDuring(100), 0);
    QCOMPARE(model.traceMask(), quint8(0));
}

void TstWorker::failedTracePacketKeepsMask()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    QVERIFY(postPacket(fx, 9, 0, 0, QByteArray(1, '\x05')));
    QVERIFY(fx.sync());
    QVERIFY(pollsGoOn());

    // A refused answer to "mask 0" must not take the value: the polls go on.
    EmuUsb::model().setFault(TEmuFault::WrongOp, 1, 9, 0);
    QVERIFY(postPacket(fx, 9, 0, 0, QByteArray(1, '\0')));
    QVERIFY(fx.sync());
    QCOMPARE(EmuUsb::model().faultHits(TEmuFault::WrongOp), 1);
    QVERIFY(pollsGoOn());
    QVERIFY(fx.link.isConnected());
}

void TstWorker::monitorRouting()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    auto monitorReads = [] {
        return EmuUsb::calls().filter(QRegularExpression(QStringLiteral("^usb_bulk_read \\d+ 0x82"))).size();
    };
    QTest::qWait(50);
    QCOMPARE(monitorReads(), 0); // no poll while the mask is 0

    QVERIFY(postPacket(fx, 10, 0, 2, QByteArray(1, '\x01')));
    TFifoByteArray *in2 = fx.link.fifo(0x0211);
    QTRY_VERIFY(in2->usedBytes() > 0);
    QByteArray chunk;
    QVERIFY(in2->get(chunk));
    QCOMPARE(chunk.size(), int(TEmuModel::MonitorBlockSamples) * 2); // samples only
    for (quint16 code : {0x0011, 0x0111, 0x0311})
        QCOMPARE(fx.link.fifo(code)->usedBytes(), 0);

    QVERIFY(postPacket(fx, 10, 0, 2, QByteArray(1, '\0')));
    QVERIFY(fx.sync());
    const int reads = monitorReads();
    QTest::qWait(60);
    QCOMPARE(monitorReads(), reads);
}

void TstWorker::disconnectClearsMasks()
{
    const int dev = EmuUsb::plugController();
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.waitConnected());
    QVERIFY(postPacket(fx, 9, 0, 0, QByteArray(1, '\x01')));
    QVERIFY(postPacket(fx, 10, 0, 1, QByteArray(1, '\x01')));
    QVERIFY(fx.sync());
    QVERIFY(pollsGoOn());

    EmuUsb::unplug(dev);
    fx.link.deviceChange();
    QVERIFY(fx.waitConnected(false));
    EmuUsb::plugController();
    fx.link.deviceChange();
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.sync());
    const int reads = EmuUsb::calls().filter(QStringLiteral(" 0x82 ")).size();
    QCOMPARE(pollsDuring(80), 0);
    QCOMPARE(EmuUsb::calls().filter(QStringLiteral(" 0x82 ")).size(), reads);
}

void TstWorker::resetOnlyWhenConnected()
{
    EmuUsb::plugController();
    LinkFixture fx;
    fx.start();
    QVERIFY(fx.waitConnected());
    QVERIFY(fx.link.postCmd(CmdReset, nullptr, 0));
    QVERIFY(fx.sync());
    QCOMPARE(EmuUsb::model().count(0, 8), 1);
    QVERIFY(fx.log.filter(QStringLiteral("Ошибка")).isEmpty());
}

QTEST_GUILESS_MAIN(TstWorker)
#include "tst_worker.moc"
