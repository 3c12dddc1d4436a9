#include "emuusb.h"
#include "link/ttasksts.h"
#include "link/tthreaddevlocal.h"
#include "linkfixture.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QtTest>

// The MCU written through its UART boot loader, relayed by the DSP (USB at
// service levels 11 and 12), against the emulator's boot-loader model.
class TstBootRelay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void write300();
    void smallImages_data();
    void smallImages();
    void serviceLog_data();
    void serviceLog();
    void retries_data();
    void retries();
    void refusedBlock();
    void readBackKeepsDiffering();
    void stall_data();
    void stall();
    void unplugNamesTheLoss();
};

namespace {
// Reaches bootWrite at an address inside sector 9, which is then not erased.
class MidSectorWorker : public TThreadDevLocal
{
public:
    using TThreadDevLocal::TThreadDevLocal;

protected:
    void cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo) override
    {
        TTaskSts sts(fifo);
        bootWrite(0x080A0100, reinterpret_cast<const quint8 *>(data->constData()),
                  quint32(data->size()), sts);
    }
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A block as the boot loader wants it: the bytes and their XOR (from FF for a
// single byte).
QByteArray block(const QByteArray &bytes)
{
    quint8 x = bytes.size() == 1 ? 0xFF : 0x00;
    for (char c : bytes)
        x ^= quint8(c);
    return bytes + char(x);
}

QByteArray address(quint32 a)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(a >> (24 - 8 * i));
    return block(b);
}

// What the writes and reads of a relay asked for: the words of each Write
// Memory, and the address and count byte of each Read Memory.
struct RelayPlan
{
    QList<QByteArray> writes;
    QStringList reads; // "80a0000:7f"
};

RelayPlan relayPlan()
{
    const QList<QByteArray> msgs = Sts::sent(0, 7);
    RelayPlan plan;
    for (int i = 0; i + 2 < msgs.size(); ++i) {
        if (msgs[i] == hex("31ce") && msgs[i + 2].size() >= 2)
            plan.writes << msgs[i + 2].mid(1, msgs[i + 2].size() - 2);
        if (msgs[i] == hex("11ee") && msgs[i + 1].size() == 5)
            plan.reads << msgs[i + 1].left(4).toHex().mid(1) + ':' + msgs[i + 2].left(1).toHex();
    }
    return plan;
}

const QList<QByteArray> Opening = {hex("7f"), hex("00ff"), hex("01fe"), hex("02fd")};
const QList<QByteArray> Lines = {hex("30002000"), hex("30003000"), hex("0000ffff")};
} // namespace

void TstBootRelay::init()
{
    EmuUsb::reset();
}

void TstBootRelay::cleanup()
{
    TThreadDevLocal::setTiming(TUsbTiming());
}

void TstBootRelay::write300()
{
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    const QByteArray payload = Sts::pattern(300);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)),
             QStringLiteral("T300 P0 P128 P256 P300 V P0 P128 P256 P300 D"));

    QList<QByteArray> expected = Opening;
    expected << hex("44bb") << hex("0000000909"); // one sector, number 9
    for (int at = 0; at < 300; at += 128) {
        const QByteArray words = payload.mid(at, 128);
        expected << hex("31ce") << address(0x080A0000 + at)
                 << block(char(words.size() - 1) + words);
    }
    for (int at = 0; at < 300; at += 128)
        expected << hex("11ee") << address(0x080A0000 + at)
                 << block(QByteArray(1, char(qMin(128, 300 - at) - 1)));
    QCOMPARE(Sts::sent(0, 7), expected);
    for (const TEmuRequest &r : EmuUsb::model().requests())
        if (r.id == 0 && r.op == 7)
            QCOMPARE(int(r.rds), 128);
    QCOMPARE(Sts::sent(0, 6), Lines);
    QCOMPARE(EmuUsb::model().mcuPeek(0x080A0000, 300), payload);
    QVERIFY(!EmuUsb::model().bootLoaderActive());
    QVERIFY(fx.hasLog(QStringLiteral("Boot mode, Процесс записи MCU запущен")));
    QVERIFY(fx.hasLog(QStringLiteral("Количество повторных запросов =0")));
    QVERIFY(fx.hasLog(QStringLiteral("Проверка данных завершена.")));
}

void TstBootRelay::smallImages_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("writes"); // Write Memory blocks, each of 4 bytes
    QTest::addColumn<QStringList>("reads");
    // The last block is a whole word: its count covers bytes past the image,
    // which go out as FF; the count written stays with the image.
    QTest::newRow("6 bytes") << 6 << "T6 P0 P4 P6 V P0 P6 D" << 2 << QStringList {"80a0000:05"};
    // A read-back of 3 asks for 2, compares 2, then asks for 2 and compares 1.
    QTest::newRow("3 bytes") << 3 << "T3 P0 P3 V P0 P2 P3 D" << 1
                             << QStringList {"80a0000:01", "80a0002:01"};
}

void TstBootRelay::smallImages()
{
    QFETCH(int, size);
    QFETCH(QString, records);
    QFETCH(int, writes);
    QFETCH(QStringList, reads);
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());

    const QByteArray payload = Sts::pattern(size);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)), records);
    const QByteArray words = payload + QByteArray((4 - size % 4) % 4, char(0xFF));
    const RelayPlan plan = relayPlan();
    QCOMPARE(plan.writes.size(), writes);
    QCOMPARE(plan.writes.join(), words);
    QCOMPARE(plan.reads, reads);
    QCOMPARE(EmuUsb::model().mcuPeek(0x080A0000, words.size()), words);
}

void TstBootRelay::serviceLog_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("lines"); // every line here is logged exactly when expected
    QTest::addColumn<QString>("records");
    const QStringList gets {"Boot command enabled=0x31; 0x0; 0x1; 0x2; 0x11; 0x31; 0x44; ",
                            "Get Version=0x31; 0x0; 0x0; ", "Get MCU ID=0x1; 0x4; 0x13; "};
    QTest::newRow("level 11") << 11 << 8 << QStringList() << "T8 P0 P8 V P0 P8 D";
    QTest::newRow("level 12") << 12 << 8 << gets + QStringList {"Erase Page[0] OK"}
                              << "T8 P0 P8 V P0 P8 D";
    // Nothing to write: the whole protocol runs, no sector is erased.
    QTest::newRow("level 12, empty") << 12 << 0 << gets << "T0 P0 V P0 D";
}

void TstBootRelay::serviceLog()
{
    QFETCH(int, level);
    QFETCH(int, size);
    QFETCH(QStringList, lines);
    QFETCH(QString, records);
    EmuUsb::plugController();
    LinkFixture fx(level);
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    const QByteArray payload = Sts::pattern(size);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuBoot, &payload)), records);
    for (const QString &line : lines)
        QVERIFY2(fx.hasLog(line), qPrintable(line));
    if (lines.isEmpty())
        QVERIFY(!fx.hasLog(QStringLiteral("Boot command enabled"))
                && !fx.hasLog(QStringLiteral("Erase Page")));
    if (size == 0) {
        QCOMPARE(Sts::sent(0, 7).mid(0, 4), Opening);
        QVERIFY(!Sts::sent(0, 7).contains(hex("44bb")));
        QVERIFY(fx.hasLog(QStringLiteral("Процесс записи завершен, передано 0 байт.")));
        QVERIFY(fx.hasLog(QStringLiteral("Ошибок при проверке не обнаружено.")));
    }
    QCOMPARE(Sts::sent(0, 6), Lines);
}

// Each step is tried five times; the lines stay as they were after the fifth.
void TstBootRelay::retries_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("failure"); // the message of one failed attempt
    QTest::addColumn<bool>("done");
    QTest::newRow("4 failures") << int(TEmuFault::HeaderOnly) << 4 << -1 << "Ошибка Boot Cmd RdN=0"
                                << true;
    QTest::newRow("5 failures") << int(TEmuFault::HeaderOnly) << 5 << -1 << "Ошибка Boot Cmd RdN=0"
                                << false;
    // Fewer bytes than a header with an answer, or an RdS beyond what came.
    QTest::newRow("8 bytes") << int(TEmuFault::Fragment) << 1 << 8 << "Ошибка Boot Cmd RdN=1"
                             << true;
    QTest::newRow("5 bytes") << int(TEmuFault::Fragment) << 1 << 5 << "Ошибка Boot Cmd Res=>0x5"
                             << true;
    QTest::newRow("answer missing")
        << int(TEmuFault::ShortData) << 1 << 1 << "Ошибка Boot Cmd RdN=1" << true;
}

void TstBootRelay::retries()
{
    QFETCH(int, fault);
    QFETCH(int, times);
    QFETCH(int, param);
    QFETCH(QString, failure);
    QFETCH(bool, done);
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();
    EmuUsb::model().setFault(TEmuFault(fault), times, 0, 7, param);

    const QByteArray payload = Sts::pattern(8);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)),
             done ? QStringLiteral("T8 P0 P8 V P0 P8 D") : QStringLiteral("T8 E"));
    QCOMPARE(fx.countLog(failure), qMin(times, 5));
    for (int i = 1; i <= qMin(times, 4); ++i)
        QVERIFY(fx.hasLog(QStringLiteral("Ошибка, повтор команды %1").arg(i)));
    QVERIFY(!fx.hasLog(QStringLiteral("Ошибка, повтор команды 5")));
    QCOMPARE(Sts::sent(0, 6).size(), done ? 3 : 2);
    QCOMPARE(EmuUsb::model().bootLoaderActive(), !done);
}

// A block the boot loader refuses (cells not erased) is sent again whole.
void TstBootRelay::refusedBlock()
{
    EmuUsb::plugController();
    WorkerRig<MidSectorWorker> rig(11, CmdMcuSoft);
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker->isConnected(), 10000);
    EmuUsb::model().clearLog();

    QCOMPARE(Sts::text(rig.run(CmdMcuSoft, Sts::pattern(4))), QStringLiteral("P0 E"));
    const QStringList log = rig.messages();
    QCOMPARE(log.count(QStringLiteral("Ошибка Boot Pkt[0x3]=>0x1F")), 5);
    QCOMPARE(log.filter(QStringLiteral("Ошибка, повтор команды")).size(), 4);
    QCOMPARE(relayPlan().writes, QVector<QByteArray>(5, Sts::pattern(4)).toList());
    QVERIFY(!Sts::sent(0, 7).contains(hex("44bb")));
    QCOMPARE(Sts::sent(0, 6).size(), 2);
}

void TstBootRelay::readBackKeepsDiffering()
{
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();
    EmuUsb::model().setFault(TEmuFault::CorruptRead, 0, 0, 7);

    const QByteArray payload = Sts::pattern(8);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)), QStringLiteral("T8 P0 P8 V P0 E"));
    QCOMPARE(fx.countLog(QStringLiteral("Ошибка сверки данных.")), 5);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(fx.hasLog(QStringLiteral(" Повтор команды, попытка номер %1").arg(i)));
    QVERIFY(fx.hasLog(QStringLiteral("Количество повторных запросов =4")));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка, проверка данных прекращена.")));
    QCOMPARE(Sts::sent(0, 6).size(), 2);
}

// The controller answers a message of the upload late, while the next ones
// queue behind it. Its late answers are passed over: a stall the five
// attempts outlast is ridden out, a longer one fails the task; either way the
// link stays and a configuration read afterwards gets its own replies. The
// waits are shortened (a sync request before a retry waits the ordinary
// wait); the stalls last 3, 8 and 20 of the relay's waits.
void TstBootRelay::stall_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("waits"); // the stall, in relay waits
    QTest::addColumn<QString>("records");
    const QString done = QStringLiteral("T300 P0 P128 P256 P300 V P0 P128 P256 P300 D");
    QTest::newRow("firmware, 3 waits") << int(CmdMcuSoft) << 3 << done;
    QTest::newRow("boot loader, 3 waits") << int(CmdMcuBoot) << 3 << done;
    QTest::newRow("firmware, 8 waits") << int(CmdMcuSoft) << 8 << done;
    QTest::newRow("boot loader, 8 waits") << int(CmdMcuBoot) << 8 << done;
    const QString failed = QStringLiteral("T300 P0 P128 E");
    QTest::newRow("firmware, 20 waits") << int(CmdMcuSoft) << 20 << failed;
    QTest::newRow("boot loader, 20 waits") << int(CmdMcuBoot) << 20 << failed;
}

void TstBootRelay::stall()
{
    QFETCH(int, code);
    QFETCH(int, waits);
    QFETCH(QString, records);
    TUsbTiming timing;
    timing.replyMs = 400;
    timing.relayMs = 150;
    TThreadDevLocal::setTiming(timing);
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());

    // The Write Memory command of the second block: the opening takes four
    // messages, the erase two, a block three.
    const int stall = waits * timing.relayMs;
    EmuUsb::model().setFaultLater(TEmuFault::Late, 9, 1, 0, 7, stall);
    QElapsedTimer clock;
    clock.start();
    const QByteArray payload = Sts::pattern(300, code);
    QCOMPARE(Sts::text(Sts::run(fx, quint16(code), &payload)), records);
    QCOMPARE(EmuUsb::model().faultHits(TEmuFault::Late), 1);
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка, повтор команды 1")));
    if (records.endsWith('D'))
        QCOMPARE(EmuUsb::model().mcuPeek(code == CmdMcuSoft ? 0x080A0000 : 0x08000000, 300),
                 payload);
    QVERIFY(fx.link.isConnected());

    QTest::qWait(int(qMax<qint64>(0, stall - clock.elapsed())) + 50);
    fx.log.clear();
    const QList<TStsRec> read = Sts::run(fx, CmdReadConfig, nullptr);
    QCOMPARE(Sts::name(read.value(read.size() - 1)), QStringLiteral("D"));
    QVERIFY2(!fx.hasLog(QStringLiteral("Ошибка")), qPrintable(fx.log.join('\n')));
    QVERIFY(fx.link.isConnected());
}

// The controller leaves the bus in the middle of an upload: the step that met
// it says so once, and the task ends naming the lost link, not retrying.
void TstBootRelay::unplugNamesTheLoss()
{
    EmuUsb::plugController();
    LinkFixture fx(11);
    QVERIFY(fx.startConnected());
    EmuUsb::model().setFaultLater(TEmuFault::Unplug, 9, 1, 0, 7);
    const QByteArray payload = Sts::pattern(300);
    QCOMPARE(Sts::text(Sts::run(fx, CmdMcuSoft, &payload)), QStringLiteral("T300 P0 P128 E"));
    const QString log = fx.log.join('\n');
    QCOMPARE(fx.countLog(QStringLiteral("Ошибка Boot Cmd Res=>0xFFFFFFFFFFFFFFED")), 1);
    QVERIFY2(!fx.hasLog(QStringLiteral("повтор команды")), qPrintable(log));
    QVERIFY(fx.hasLog(QStringLiteral("Отключено соединение с контроллером R-740")));
    QCOMPARE(fx.log.last(),
             QStringLiteral("Ошибка, потеряно соединение с контроллером, задача прервана"));
    QCOMPARE(fx.countLog(QStringLiteral("потеряно соединение")), 1);
    const int step = fx.log.indexOf(QStringLiteral("Ошибка Boot Cmd Res=>0xFFFFFFFFFFFFFFED"));
    const int lost = fx.log.indexOf(QStringLiteral("Отключено соединение с контроллером R-740"));
    QVERIFY(step >= 0 && step < lost);
    QVERIFY(!fx.link.isConnected());
}

QTEST_GUILESS_MAIN(TstBootRelay)
#include "tst_bootrelay.moc"
