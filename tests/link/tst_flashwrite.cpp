/*
 * Drives whole SPI flash writes through the link's worker thread and checks them from both ends.
 * On the host side, Sts::run posts a command and gathers the status records it answers with, which
 * Sts::text joins into a line such as "T12 S501 ... D"; on the other side, the emulated controller
 * keeps the SPI requests it saw and its flash contents. A test plugs the controller in first,
 * connects the fixture, and then clears the log or sets a fault, so that connecting leaves no
 * trace in what is compared. The model is shared through EmuUsb, hence the reset in init() before
 * each test.
 */
#include "emuusb.h"
#include "link/tcrc32.h"
#include "link/ttasksts.h"
#include "link/tthreaddevlocal.h"
#include "linkfixture.h"
#include "stsfixture.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QtTest>

// The SPI flash writes (board identifiers, DSP firmware, configuration)
// through the link against the emulated controller.
class TstFlashWrite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writes_data();
    void writes();
    void eraseAtEachSectorStart();
    void pagePlanInsideASector();
    void configWrite();
    void identityComparison_data();
    void identityComparison();
    void corruptedReadBackFails();
    void busyFlashEndsWithinItsBound();
    void stopWhileBusy();
    void statusReplyWithoutItsByte();
    void refusedPayloads_data();
    void refusedPayloads();
};

namespace {
// Reaches flashWrite at an address no command writes to.
class PlanWorker : public TThreadDevLocal
{
public:
    using TThreadDevLocal::TThreadDevLocal;

protected:
    // The MCU boot command is borrowed as a carrier for the payload, since the rig can post it
    // like any other. 0x700F0 lies inside a sector and 16 bytes before a page end, which gives
    // both an unerased start and a split page. The payload must be present, as data is used
    // without a check.
    void cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo) override
    {
        TTaskSts sts(fifo);
        flashWrite(0x700F0, reinterpret_cast<const quint8 *>(data->constData()), data->size(), sts);
    }
};

// A configuration image with the emulated controller's identity.
QByteArray image()
{
    // Byte 5 holds the model, bytes 6 and 7 the DSP version (minor, major), bytes 32 and 33 the
    // MCU version in the same order. identityComparison() changes one of them at a time; the rest
    // is pattern.
    QByteArray img = Sts::pattern(7740, 3);
    img.replace(4, 4, QByteArray::fromHex("01054203"));
    img.replace(32, 2, QByteArray::fromHex("4203"));
    return img;
}
} // namespace

void TstFlashWrite::init()
{
    // The emulated bus and controller outlive a test, so a fault or flash contents left by one
    // would otherwise reach the next.
    EmuUsb::reset();
}

void TstFlashWrite::writes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("spi");
    // Status read, write enable, erase, 500 ms, status reads until idle, then
    // pages in odd pieces (a whole page at once), each after a status read.
    QTest::newRow("identifiers") << int(CmdWriteIdent) << 12 << 0x60000
                                 << "T12 S501 P0 P0 P11 P12 V P0 P11 P12 D"
                                 << QStringList {
                                        "RDSR", "WREN",        "SE 60000",  "RDSR", "RDSR",
                                        "WREN", "PP 60000 11", "RDSR",      "WREN", "PP 6000b 1",
                                        "RDSR", "RD 60000 11", "RD 6000b 1"};
    // 300 bytes are one whole page and 44 more, which go as 43 at 0x100 and 1 at 0x12b. The
    // read-back is cut differently, into 255 and 45 bytes, so its progress records are not those
    // of the write.
    QTest::newRow("DSP firmware") << int(CmdDspSoft) << 300 << 0
                                  << "T300 S501 P0 P0 P256 P299 P300 V P0 P255 P300 D"
                                  << QStringList {"RDSR",     "WREN",      "SE 0",     "RDSR",
                                                  "RDSR",     "WREN",      "PP 0 256", "RDSR",
                                                  "WREN",     "PP 100 43", "RDSR",     "WREN",
                                                  "PP 12b 1", "RDSR",      "RD 0 255", "RD ff 45"};
}

void TstFlashWrite::writes()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(int, address);
    QFETCH(QString, records);
    QFETCH(QStringList, spi);
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    // Connecting sends requests of its own; without this they could stand in front of the expected
    // list.
    EmuUsb::model().clearLog();

    const QByteArray payload = Sts::pattern(size);
    QCOMPARE(Sts::text(Sts::run(fx, quint16(code), &payload)), records);
    QCOMPARE(Sts::spiRequests(), spi);
    // The flash is read directly from the model, so a fault shared by the link's write and its
    // read-back cannot hide here.
    QCOMPARE(EmuUsb::model().spiPeek(quint32(address), size), payload);
    QCOMPARE(EmuUsb::model().violations(), QStringList());
    const QString written = QStringLiteral("Процесс записи завершен, передано %1 байт.").arg(size);
    for (const QString &line : {QStringLiteral("Процесс записи запущен"), written,
                                QStringLiteral("Процесс проверки запущен"),
                                QStringLiteral("Проверка данных выполнена. Ошибочных 0 байтов")})
        QVERIFY2(fx.hasLog(line), qPrintable(line));
}

void TstFlashWrite::eraseAtEachSectorStart()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    // 0x10010 bytes fill the first 64 KB sector and put 16 into the second, just enough to need
    // another erase.
    const QByteArray payload = Sts::pattern(0x10010);
    QCOMPARE(Sts::name(Sts::run(fx, CmdDspSoft, &payload).last()), QStringLiteral("D"));
    const QStringList spi = Sts::spiRequests();
    QCOMPARE(spi.filter(QStringLiteral("SE ")), (QStringList {"SE 0", "SE 10000"}));
    // The second sector is erased once the first is full, before its first page.
    const int second = spi.indexOf(QStringLiteral("SE 10000"));
    // Four requests before the erase and one after it: the last full page, a status read, a fresh
    // write enable, the erase, and the status read that follows.
    QCOMPARE(spi.mid(second - 4, 6),
             (QStringList {"WREN", "PP ff00 256", "RDSR", "WREN", "SE 10000", "RDSR"}));
    // The erase does not leave the flash enabled for the next page: a program request needs its
    // own WREN directly before it.
    QCOMPARE(spi.at(spi.indexOf(QStringLiteral("PP 10000 15")) - 1), QStringLiteral("WREN"));
    QCOMPARE(EmuUsb::model().spiPeek(0, payload.size()), payload);
    QCOMPARE(EmuUsb::model().violations(), QStringList());
}

void TstFlashWrite::pagePlanInsideASector()
{
    EmuUsb::plugController();
    // No erase precedes this write, so the range has to be blank beforehand: programming flash
    // clears bits and cannot set them.
    EmuUsb::model().spiPoke(0x700F0, QByteArray(100, char(0xFF)));
    WorkerRig<PlanWorker> rig(1, CmdMcuBoot);
    // The worker connects on its own thread, so the test has to wait for it; clearing the log
    // earlier would leave requests of the connection in it.
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker->isConnected(), 10000);
    EmuUsb::model().clearLog();

    const QByteArray payload = Sts::pattern(100);
    QCOMPARE(Sts::text(rig.run(CmdMcuBoot, payload)).right(1), QStringLiteral("D"));
    QStringList pages = Sts::spiRequests().filter(QRegularExpression("^(PP|SE)"));
    // 16 bytes to the page end would be even: 15, then 1, then 83 of the
    // 84 left, then the last one. No erase: 0x700F0 is no sector start.
    QCOMPARE(pages, (QStringList {"PP 700f0 15", "PP 700ff 1", "PP 70100 83", "PP 70153 1"}));
    QCOMPARE(EmuUsb::model().spiPeek(0x700F0, 100), payload);
}

void TstFlashWrite::configWrite()
{
    EmuUsb::plugController();
    // Taken before the write, to show at the end that the neighbouring sector at 0x60000 was
    // neither erased nor programmed.
    const QByteArray boardIds = EmuUsb::model().spiPeek(0x60000, 12);
    LinkFixture fx;
    QVERIFY(fx.startConnected());

    const QByteArray img = image();
    const QList<TStsRec> recs = Sts::run(fx, CmdWriteConfig, &img);
    // 7692 of the image's 7740 bytes are sent: the first 36 and the last 12 stay behind.
    QCOMPARE(Sts::name(recs.value(0)), QStringLiteral("T7692"));
    QCOMPARE(Sts::name(recs.value(1)), QStringLiteral("S501"));
    QCOMPARE(Sts::name(recs.last()), QStringLiteral("D"));

    // Image bytes 36-7727 with a fresh CRC in front, and nothing else.
    const quint32 sum = TCrc32().calc(img.constData() + 40, 7688);
    QByteArray block = img.mid(36, 7692);
    for (int i = 0; i < 4; ++i)
        block[i] = char(sum >> (8 * i));
    QCOMPARE(EmuUsb::model().spiPeek(0x70000, 7692), block);
    QVERIFY(EmuUsb::model().configurationValid());
    // The bytes after the block are still erased, so neither the image's last 12 bytes nor any
    // padding was written.
    QCOMPARE(EmuUsb::model().spiPeek(0x70000 + 7692, 64), QByteArray(64, char(0xFF)));
    QCOMPARE(EmuUsb::model().spiPeek(0x60000, 12), boardIds);
}

void TstFlashWrite::identityComparison_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("offset"); // the image byte changed, -1 none
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message"); // empty: the image is written
    const QString dsp = QStringLiteral("Ошибка, версии ПО DSP контроллера");
    const QString mcu = QStringLiteral("Ошибка, версии ПО MCU контроллера");
    QTest::newRow("model") << 1 << 5 << 6 << QStringLiteral("Ошибка, неправильный тип контроллера");
    // The versions are compared without the low four bits of the minor byte: 0x52 against the
    // controller's 0x42 is refused, while 0x47 in the "build only" row passes.
    QTest::newRow("DSP minor") << 1 << 6 << 0x52 << dsp;
    QTest::newRow("DSP major") << 1 << 7 << 4 << dsp;
    QTest::newRow("MCU minor") << 1 << 32 << 0x32 << mcu;
    QTest::newRow("MCU major") << 1 << 33 << 2 << mcu;
    QTest::newRow("build only") << 1 << 6 << 0x47 << QString();
    QTest::newRow("level 9 compares")
        << 9 << 5 << 6 << QStringLiteral("Ошибка, неправильный тип контроллера");
    // The comparison ends at level 10: the same wrong model that level 9 refuses is written here.
    QTest::newRow("level 10 skips") << 10 << 5 << 6 << QString();
    QTest::newRow("level 12 skips") << 12 << 33 << 2 << QString();
}

void TstFlashWrite::identityComparison()
{
    QFETCH(int, level);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, message);
    EmuUsb::plugController();
    LinkFixture fx(level);
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();

    QByteArray img = image();
    img[offset] = char(value);
    const QString recs = Sts::text(Sts::run(fx, CmdWriteConfig, &img));
    if (message.isEmpty()) {
        QCOMPARE(recs.right(1), QStringLiteral("D"));
        // The command's own check, then the write's (which may skip).
        QCOMPARE(Sts::sent(0, 3).size(), level >= 10 ? 0 : 2);
    } else {
        QCOMPARE(recs, QStringLiteral("E"));
        QVERIFY(fx.hasLog(message));
        // A refusal has to come before the first SPI request; once the sector is erased, the old
        // configuration would be lost.
        QVERIFY(Sts::spiRequests().isEmpty());
    }
}

void TstFlashWrite::corruptedReadBackFails()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    // The chunk and its read after a sync.
    EmuUsb::model().setFault(TEmuFault::CorruptRead, 2, 0, 1);
    const QByteArray payload = Sts::pattern(12);
    // The check does not stop at the differing chunk: progress still runs to P12, the wrong bytes
    // are counted, and only the end of the records turns from D to E.
    QCOMPARE(Sts::text(Sts::run(fx, CmdWriteIdent, &payload)),
             QStringLiteral("T12 S501 P0 P0 P11 P12 V P0 P11 P12 E"));
    QVERIFY(fx.hasLog(QStringLiteral("Проверка данных выполнена. Ошибочных 1 байтов")));
}

void TstFlashWrite::busyFlashEndsWithinItsBound()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();
    // A count of 0 makes the fault last, so the flash never becomes ready and the wait has to end
    // by its own limit.
    EmuUsb::model().setFault(TEmuFault::FlashBusy, 0, 0, 1);
    const QByteArray payload = Sts::pattern(12);
    QElapsedTimer t;
    t.start();
    QCOMPARE(Sts::text(Sts::run(fx, CmdWriteIdent, &payload)), QStringLiteral("T12 S501 E"));
    QVERIFY(t.elapsed() >= 5000);
    // The lower bound shows that the wait was not given up early; the upper one leaves room for
    // the rest of the command and a slow machine.
    QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка, истекло время ожидания готовности флэш-памяти")));
    // Nothing but status reads went out: neither a write enable nor an erase may be sent to a
    // flash that is still busy.
    QCOMPARE(Sts::spiRequests().filter(QStringLiteral("RDSR")), Sts::spiRequests());
}

void TstFlashWrite::stopWhileBusy()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().setFault(TEmuFault::FlashBusy, 0, 0, 1);
    const QByteArray payload = Sts::pattern(12);
    QVERIFY(fx.link.postCmd(CmdWriteIdent, payload.constData(), payload.size()));
    // Records in the FIFO show that the worker has taken the command; disconnecting earlier could
    // stop it before it waits on the flash.
    QTRY_VERIFY_WITH_TIMEOUT(fx.link.fifo(CmdWriteIdent)->usedBytes() >= 16, 4000);
    QElapsedTimer t;
    t.start();
    fx.link.disconnectDevice();
    // The busy wait alone would last at least 5 s, so returning within 1.5 s means that the stop
    // interrupts it.
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
}

void TstFlashWrite::statusReplyWithoutItsByte()
{
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    // Asked again after a sync, the status comes without its byte once more.
    EmuUsb::model().setFault(TEmuFault::HeaderOnly, 2, 0, 1);
    const QByteArray payload = Sts::pattern(12);
    // A missing status byte must not be taken for an idle flash: it is logged as -1 and ends the
    // write before any progress record.
    QCOMPARE(Sts::text(Sts::run(fx, CmdWriteIdent, &payload)), QStringLiteral("T12 S501 E"));
    QVERIFY(fx.hasLog(QStringLiteral("Ошибка команды RDSR=>-1")));
}

void TstFlashWrite::refusedPayloads_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");
    // More would overwrite the board identifiers, then the configuration.
    QTest::newRow("DSP image over 0x60000")
        << int(CmdDspSoft) << 0x60001
        << QStringLiteral("Ошибка, размер ПО DSP (393217 байт) превышает 393216 байт");
    const QString ids = QStringLiteral("Ошибка, размер идентификаторов платы не равен 12 байтам");
    // The size must be exactly 12, so it is tried on both sides.
    QTest::newRow("identifiers of 11") << int(CmdWriteIdent) << 11 << ids;
    QTest::newRow("identifiers of 13") << int(CmdWriteIdent) << 13 << ids;
}

void TstFlashWrite::refusedPayloads()
{
    QFETCH(int, code);
    QFETCH(int, size);
    QFETCH(QString, message);
    EmuUsb::plugController();
    LinkFixture fx;
    QVERIFY(fx.startConnected());
    EmuUsb::model().clearLog();
    const QByteArray payload = Sts::pattern(size);
    // E alone, without the T record that opens a started write, shows the refusal came first.
    QCOMPARE(Sts::text(Sts::run(fx, quint16(code), &payload)), QStringLiteral("E"));
    QVERIFY(fx.hasLog(message));
    QVERIFY(Sts::spiRequests().isEmpty()); // the flash is untouched
}

QTEST_GUILESS_MAIN(TstFlashWrite)
#include "tst_flashwrite.moc"
