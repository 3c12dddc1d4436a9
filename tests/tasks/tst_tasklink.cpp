#include "link/tdevident.h"
#include "link/tpkt.h"
#include "kit/tconfigimage.h"
#include "taskrig.h"
#include "tasks/wdevtaskbrd.h"
#include "tasks/wdevtaskdsp.h"
#include "tasks/wdevtaskdspboot.h"
#include "tasks/wdevtaskload.h"
#include "tasks/wdevtaskmcuboot.h"
#include "tasks/wdevtaskmcusoft.h"
#include "tasks/wdevtaskread.h"

#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

// The task windows against the emulated controller, through the real link and
// the fake libusb.
class TstTaskLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readChecksTheDeviceType_data();
    void readChecksTheDeviceType();
    void readFailsOnACorruptConfiguration();
    void cancelledReadGivesNothing();
    void readWithoutTheWorkersBlockGivesNothing();
    void blockIsFreeAtTheDoneRecord();
    void transfers_data();
    void transfers();
    void differingReadBackFails_data();
    void differingReadBackFails();
    void cancelledUploadLetsTheNextCommandRun();
    void newWindowTakesNoRecordOfAnEarlierRun();

private:
    std::unique_ptr<TaskRig> rig;
};

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// An image the controller accepts: its identity names an R-740 with 3.4.
std::unique_ptr<TConfigImage> acceptedImage(int seed)
{
    auto image = std::make_unique<TConfigImage>();
    const QByteArray bytes = pattern(TConfigImage::Size, seed);
    std::memcpy(image->data(), bytes.constData(), size_t(bytes.size()));
    TDevIdent ident;
    ident.attach(reinterpret_cast<TIdentRec *>(image->section(ImageLayout::Ident).data()));
    ident.setDefault();
    return image;
}

QByteArray configOf(const TConfigImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()) + 40, 7688);
}

void press(WDevTask *task)
{
    QTest::mouseClick(task->findChild<QPushButton *>(), Qt::LeftButton);
}

// The records of a whole configuration read: total, start, 3 progress, 32
// chunks, the last progress, done.
const int ReadRecords = 39;
const int RecSize = int(sizeof(TStsRec));

} // namespace

void TstTaskLink::init()
{
    rig.reset(new TaskRig);
}

void TstTaskLink::cleanup()
{
    rig.reset();
    QCOMPARE(EmuUsb::model().violations(), QStringList());
}

void TstTaskLink::readChecksTheDeviceType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0x0501") << 0x0501 << true;
    QTest::newRow("0x0505") << 0x0505 << true;
    QTest::newRow("0x05FD") << 0x05FD << true;
    QTest::newRow("0x0502") << 0x0502 << false;
    QTest::newRow("0x0500") << 0x0500 << false;
    QTest::newRow("0x0601") << 0x0601 << false;
    QTest::newRow("0") << 0 << false;
}

void TstTaskLink::readChecksTheDeviceType()
{
    QFETCH(int, type);
    QFETCH(bool, accepted);
    EmuUsb::model().setDeviceType(quint16(type));
    QVERIFY(rig->connect());

    WDevTaskRead task(nullptr, 1, &rig->link);
    QVERIFY(waitEnded(&task));
    QByteArray image(TConfigImage::Size, '\xAA');
    if (accepted) {
        QCOMPARE(task.statusText(), u("Контроллер R-740, конфигурация прочитана."));
        QCOMPARE(task.closeDelay(), 500);
        QVERIFY(task.takeImage(image.data()));
        QCOMPARE(image.mid(40, 7688), EmuUsb::model().configuration());
        QCOMPARE(quint8(image.at(4)) | quint8(image.at(5)) << 8, type);
        return;
    }
    const QString refusal = u("Ошибка <") + QString::number(type) + u(">,чтение остановлено");
    QCOMPARE(task.statusText(), refusal);
    QCOMPARE(task.closeDelay(), 5000);
    // The worker reads on to its done record, which changes nothing.
    QVERIFY(QTest::qWaitFor([&] { return rig->link.getImage(image.data()); }, 8000));
    image.fill('\xAA');
    QTest::qWait(50);
    QCOMPARE(task.statusText(), refusal);
    QVERIFY(!task.isSuccess());
    QVERIFY(!task.takeImage(image.data()));
    QCOMPARE(image, QByteArray(TConfigImage::Size, '\xAA'));
}

void TstTaskLink::readFailsOnACorruptConfiguration()
{
    QVERIFY(rig->connect());
    EmuUsb::model().setFault(TEmuFault::CorruptRead, 0);
    WDevTaskRead task(nullptr, 1, &rig->link);
    QVERIFY(waitEnded(&task));
    QCOMPARE(task.statusText(), u("Ошибка. Чтение конфигурации прервано."));
    QCOMPARE(task.closeDelay(), 5000);
    QByteArray image(TConfigImage::Size, '\xAA');
    QVERIFY(!task.takeImage(image.data()));
    QCOMPARE(image, QByteArray(TConfigImage::Size, '\xAA'));
}

void TstTaskLink::cancelledReadGivesNothing()
{
    QVERIFY(rig->connect());
    WDevTaskRead task(nullptr, 1, &rig->link);
    QTest::qWait(50);
    press(&task);
    QByteArray image(TConfigImage::Size, '\xAA');
    QVERIFY(!task.isSuccess());
    QVERIFY(!task.takeImage(image.data()));
    QCOMPARE(image, QByteArray(TConfigImage::Size, '\xAA'));
}

void TstTaskLink::readWithoutTheWorkersBlockGivesNothing()
{
    QVERIFY(rig->connect());
    TFifoByteArray *fifo = rig->link.fifo(CmdReadConfig);
    WDevTaskRead task(nullptr, 1, &rig->link);
    // The link stops right after the worker's done record, before the window
    // has seen it: the worker's block is gone with it.
    QElapsedTimer clock;
    clock.start();
    while (fifo->usedBytes() < ReadRecords * RecSize && clock.elapsed() < 8000)
        QThread::msleep(5);
    QCOMPARE(fifo->usedBytes(), ReadRecords * RecSize);
    rig->link.disconnectDevice();
    QCoreApplication::processEvents();
    QCOMPARE(task.statusText(), u("Контроллер R-740, конфигурация не прочитана."));
    QCOMPARE(task.buttonText(), u("Закрыть"));
    QCOMPARE(task.closeDelay(), -1); // it stays until the user closes it
    QVERIFY(!task.isSuccess());
}

// The read's window copies the worker's block on the done record, trying its
// lock for 100 ms: the block must be free by then, however long the worker
// takes after the record. Here the worker is held in the done record itself,
// as a reader that is behind holds it: the reply FIFO has room for every
// record but that one.
void TstTaskLink::blockIsFreeAtTheDoneRecord()
{
    QVERIFY(rig->connect());
    TFifoByteArray *fifo = rig->link.fifo(CmdReadConfig);
    const quint32 run = fifo->follow();
    QVERIFY(rig->link.postCmd(CmdReadConfig, nullptr, 0, run));
    // The first record comes after the command has emptied the FIFO.
    QVERIFY(QTest::qWaitFor([fifo] { return fifo->usedBytes() > 0; }, 8000));
    QVERIFY(fifo->put(QByteArray(FifoReplySize - (ReadRecords - 1) * RecSize, 'x')));
    QVERIFY(QTest::qWaitFor([fifo] { return fifo->freeBytes() == 0; }, 8000));

    QByteArray image(TConfigImage::Size, '\0');
    QVERIFY(rig->link.getImage(image.data()));
    QCOMPARE(image.mid(40, 7688), EmuUsb::model().configuration());

    QByteArray chunk;
    TStsRec last {-1, 0};
    const auto drain = [&] {
        while (fifo->get(chunk)) {
            if (chunk.size() == RecSize)
                std::memcpy(&last, chunk.constData(), sizeof last);
        }
        return last.code == StsDone;
    };
    QVERIFY(QTest::qWaitFor(drain, 8000));
    fifo->unfollow(run);
}

namespace {
enum Kind { Load, Brd, Dsp, DspBoot, McuSoft, McuBoot };
}

void TstTaskLink::transfers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("done");
    QTest::newRow("configuration")
        << int(Load) << 7740 << u("Контроллер R-740, конфигурация загружена.");
    QTest::newRow("identifiers") << int(Brd) << 12
                                 << u("Контроллер R-740, идентификаторы загружены.");
    QTest::newRow("DSP firmware") << int(Dsp) << 1000 << u("Контроллер R-740, DSP ПО загружено.");
    QTest::newRow("DSP in boot mode") << int(DspBoot) << 130 << u("Boot загрузка DSP завершена");
    QTest::newRow("MCU firmware") << int(McuSoft) << 1200
                                  << u("Контроллер R-740, MCU ПО загружено.");
    QTest::newRow("MCU boot loader")
        << int(McuBoot) << 600 << u("Контроллер R-740, Boot Loader загружен.");
}

// Each task's main path: the command runs, the window ends well and the
// controller holds what was sent.
void TstTaskLink::transfers()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(QString, done);
    TEmuModel &model = EmuUsb::model();
    int bootDsp = 0;
    if (kind == DspBoot) {
        bootDsp = EmuUsb::plugBootDsp();
        TLinkConfig c;
        c.setDefaults();
        c.kind = LinkUsb;
        rig->link.setConfig(&c);
    } else {
        QVERIFY(rig->connect());
    }
    const std::unique_ptr<TConfigImage> image = acceptedImage(kind);
    const QByteArray file = pattern(size, kind);
    std::unique_ptr<WDevTask> task;
    switch (kind) {
    case Load:
        task.reset(new WDevTaskLoad(nullptr, 2, &rig->link, image->data()));
        break;
    case Brd:
        task.reset(new WDevTaskBrd(nullptr, 8, &rig->link, file.constData(), file.size()));
        break;
    case Dsp:
        task.reset(new WDevTaskDsp(nullptr, 3, &rig->link, file));
        break;
    case DspBoot:
        task.reset(new WDevTaskDspBoot(nullptr, 4, &rig->link, file));
        break;
    case McuSoft:
        task.reset(new WDevTaskMcuSoft(nullptr, 5, &rig->link, file));
        break;
    default:
        task.reset(new WDevTaskMcuBoot(nullptr, 6, &rig->link, file));
        break;
    }
    QVERIFY(waitEnded(task.get()));
    QCOMPARE(task->statusText(), done);
    QVERIFY(task->isSuccess());
    QCOMPARE(task->closeDelay(), 1000);
    QCOMPARE(task->progressValue(), 100);
    switch (kind) {
    case Load:
        QCOMPARE(model.configuration(), configOf(*image));
        QVERIFY(model.configurationValid());
        break;
    case Brd:
        QCOMPARE(model.spiPeek(0x60000, size), file);
        break;
    case Dsp:
        QCOMPARE(model.spiPeek(0, size), file);
        break;
    case DspBoot:
        QCOMPARE(EmuUsb::bootData(bootDsp), file);
        break;
    case McuSoft:
        QCOMPARE(model.mcuPeek(0x080A0000, size), file);
        break;
    default:
        QCOMPARE(model.mcuPeek(0x08000000, size), file);
        break;
    }
}

void TstTaskLink::differingReadBackFails_data()
{
    QTest::addColumn<bool>("mcu");
    QTest::newRow("configuration in the SPI flash") << false;
    QTest::newRow("MCU firmware") << true;
}

// A byte that reads back other than it was sent is a failed write.
void TstTaskLink::differingReadBackFails()
{
    QFETCH(bool, mcu);
    QVERIFY(rig->connect());
    // Lasting: a read after a sync shows the same.
    EmuUsb::model().setFault(TEmuFault::CorruptRead, 0, mcu ? 5 : 0, mcu ? 6 : 1, 3);
    const std::unique_ptr<TConfigImage> image = acceptedImage(1);
    std::unique_ptr<WDevTask> task;
    if (mcu)
        task.reset(new WDevTaskMcuSoft(nullptr, 5, &rig->link, pattern(512, 1)));
    else
        task.reset(new WDevTaskLoad(nullptr, 2, &rig->link, image->data()));
    QVERIFY(waitEnded(task.get()));
    QCOMPARE(task->statusText(),
             mcu ? u("Ошибка. Загрузка MCU ПО прервана.")
                 : u("Ошибка. Загрузка конфигурации прервана."));
    QVERIFY(!task->isSuccess());
    QCOMPARE(task->closeDelay(), 5000);
}

// A cancelled upload runs to its end in the worker, and the command after it
// runs too: the worker never waits for the window that has gone. The upload
// reports far more records than its reply FIFO holds.
void TstTaskLink::cancelledUploadLetsTheNextCommandRun()
{
    QVERIFY(rig->connect());
    const QByteArray file = pattern(0x20000, 3); // 512 writes and 512 reads
    auto *upload = new WDevTaskMcuSoft(nullptr, 5, &rig->link, file);
    QVERIFY(QTest::qWaitFor([upload] { return upload->progressValue() > 0; }, 8000));
    press(upload);
    delete upload; // as the main window does once it has closed it

    WDevTaskRead read(nullptr, 1, &rig->link);
    QVERIFY(waitEnded(&read, 60000));
    QVERIFY(read.isSuccess());
    QCOMPARE(EmuUsb::model().mcuPeek(0x080A0000, file.size()), file);
}

// A second window of the same command, opened while the first one's command
// still runs, ends only with its own command: the earlier run's done record
// does not end it.
void TstTaskLink::newWindowTakesNoRecordOfAnEarlierRun()
{
    QVERIFY(rig->connect());
    const std::unique_ptr<TConfigImage> first = acceptedImage(1);
    const std::unique_ptr<TConfigImage> second = acceptedImage(2);
    auto *cancelled = new WDevTaskLoad(nullptr, 2, &rig->link, first->data());
    press(cancelled);
    delete cancelled;
    // Something runs between the two writes, so the earlier run's last
    // records wait in the FIFO for the newer window to see them.
    EmuUsb::model().setFault(TEmuFault::Late, 1, 13, 0, 300);
    TPkt pkt {};
    pktSetHeader(&pkt, 13, 0, 0, 0, 0);
    QVERIFY(rig->link.postPacket(&pkt));
    WDevTaskLoad task(nullptr, 2, &rig->link, second->data());
    QVERIFY(QTest::qWaitFor([&] { return task.buttonText() == u("Закрыть"); }, 30000));
    // Ended by its own command: the flash holds the second image now.
    QCOMPARE(EmuUsb::model().configuration(), configOf(*second));
    QVERIFY(task.isSuccess());
}

QTEST_MAIN(TstTaskLink)
#include "tst_tasklink.moc"
