#include "emuconnect.h"
#include "namedpipe.h"
#include "scriptprompter.h"

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "link/tthreaddev.h"
#include "shell/clogedit.h"
#include "tasks/wdevtask.h"
#include "shell/px920.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"
#include "temumodel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

enum Reader { Dsp, Mcu, Boot };

// The row name that the test makes a named pipe.
const char *const PipeName = "pipe.rom";

} // namespace

class TstFirmware : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readFiles_data();
    void readFiles();
    void uploadSizes_data();
    void uploadSizes();
    void hugeFileUnread();
    void reset();

private:
    QPointer<PX920> w;
    ScriptPrompter *ask = nullptr;
};

void TstFirmware::init()
{
    EmuUsb::reset();
    w = new PX920;
    ask = ScriptPrompter::install(w);
}

void TstFirmware::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstFirmware::readFiles_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("name"); // "" cancels the dialog
    QTest::addColumn<QByteArray>("content"); // written to the name unless it is absolute
    QTest::addColumn<QString>("warning"); // empty when the file is read

    QByteArray firmware(70000, '\0');
    for (int i = 0; i < firmware.size(); ++i)
        firmware[i] = char(i * 31 + (i >> 8));
    QTest::newRow("DSP") << int(Dsp) << "dsp.rom" << firmware << "";
    QTest::newRow("MCU") << int(Mcu) << "mcu.bin" << firmware.left(1000) << "";
    QTest::newRow("boot loader") << int(Boot) << "a.boot" << QByteArray("\x01\x02\x00\x03", 4)
                                 << "";
    // Nothing to load: an upload would end as if it had loaded.
    QTest::newRow("empty file") << int(Dsp) << "empty.rom" << QByteArray() << u("пуст");
    QTest::newRow("cancelled") << int(Mcu) << "" << QByteArray() << "";
    QTest::newRow("missing") << int(Boot) << "/none/x.boot" << QByteArray()
                             << u("не удалось открыть");
    // Chosen under "Все файлы": no pipe or device is read, it may never end
    // (/dev/null, not /dev/zero, so that a regression fails at once).
    QTest::newRow("named pipe") << int(Dsp) << PipeName << QByteArray() << u("не удалось открыть");
    QTest::newRow("device") << int(Mcu) << "/dev/null" << QByteArray() << u("не удалось открыть");
    // Reads more than the size the file system gives, like a file that changed meanwhile.
    QTest::newRow("size differs") << int(Dsp) << "/proc/self/stat" << QByteArray()
                                  << u("не удалось прочитать");
}

void TstFirmware::readFiles()
{
    QFETCH(int, reader);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    std::unique_ptr<NamedPipe> pipe;
    if (name == PipeName) {
        pipe = std::make_unique<NamedPipe>(name);
        QVERIFY(pipe->isMade());
    } else if (!name.isEmpty() && !name.startsWith('/')) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (!name.isEmpty())
        ask->names << name;

    QByteArray bytes("left from before");
    bool ok = false;
    const char *filter = nullptr;
    switch (reader) {
    case Dsp:
        ok = w->readDspFile(bytes);
        filter = "ПО DSP контроллера (*.rom);;Все файлы (*.*)";
        break;
    case Mcu:
        ok = w->readMcuFile(bytes);
        filter = "ПО MCU контроллера (*.bin);;Все файлы (*.*)";
        break;
    default:
        ok = w->readBootFile(bytes);
        filter = "Boot loader контроллера (*.boot);;Все файлы (*.*)";
        break;
    }

    if (pipe)
        QVERIFY(!pipe->hung());
    QStringList expected {u("open Открыть файл ") + u(filter)};
    if (!warning.isEmpty())
        expected << u("warning Файл ") + name + ' ' + warning + '.';
    QCOMPARE(ask->take(), expected);
    QCOMPARE(ok, !name.isEmpty() && warning.isEmpty());
    QCOMPARE(bytes, ok ? content : QByteArray());
}

// Every upload against the emulated controller, by the size of its file: an
// empty file, or an image larger than its area, opens no task and nothing
// reaches the controller; one that fits exactly still loads.
void TstFirmware::uploadSizes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level"); // 11: the MCU through its UART boot loader
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("refusal"); // what the warning says; empty: it loads

    const QString empty = u("пуст");
    QTest::newRow("empty DSP") << int(PageTaskDsp) << 2 << 0 << empty;
    QTest::newRow("empty MCU") << int(PageTaskMcuSoft) << 2 << 0 << empty;
    QTest::newRow("empty boot loader") << int(PageTaskMcuBoot) << 11 << 0 << empty;

    const auto over = [](const char *what, int limit) {
        return u("Ошибка, размер %1 (%2 байт) превышает %3 байт")
            .arg(u(what))
            .arg(limit + 1)
            .arg(limit);
    };
    QTest::newRow("boot loader over 640 KB") << int(PageTaskMcuBoot) << 11
                                             << int(McuBootMaxSize) + 1
                                             << over("Boot Loader", McuBootMaxSize);
    QTest::newRow("MCU over 384 KB") << int(PageTaskMcuSoft) << 2 << int(McuSoftMaxSize) + 1
                                     << over("ПО MCU", McuSoftMaxSize);
    QTest::newRow("MCU over 384 KB, boot loader road")
        << int(PageTaskMcuSoft) << 11 << int(McuSoftMaxSize) + 1 << over("ПО MCU", McuSoftMaxSize);
    QTest::newRow("DSP over 384 KB") << int(PageTaskDsp) << 2 << int(DspSoftMaxSize) + 1
                                     << over("ПО DSP", DspSoftMaxSize);

    QTest::newRow("boot loader of 640 KB") << int(PageTaskMcuBoot) << 11 << int(McuBootMaxSize)
                                           << QString();
    QTest::newRow("MCU of 384 KB") << int(PageTaskMcuSoft) << 2 << int(McuSoftMaxSize)
                                   << QString();
    QTest::newRow("DSP of 384 KB") << int(PageTaskDsp) << 2 << int(DspSoftMaxSize) << QString();
}

void TstFirmware::uploadSizes()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    QFETCH(int, size);
    QFETCH(QString, refusal);
    QVERIFY(connectToEmulator(w));
    w->setServiceLevel(level);
    TEmuModel &model = EmuUsb::model();
    const QByteArray mcuBefore = model.mcuPeek(McuFlashStart, int(McuFlashEnd - McuFlashStart));
    const QByteArray spiBefore = model.spiPeek(0, int(SpiFlashSize));

    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 37 + (i >> 9)) & 0xFF);
    const QString name = QDir::current().absoluteFilePath(QStringLiteral("firmware.bin"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(image), qint64(size));
    file.close();
    ask->names << name;
    QVERIFY(ask->take().isEmpty());
    model.clearLog();

    const int id = makePageId(kind);
    w->slWinOpen(id);
    const QPointer<WDevTask> task(qobject_cast<WDevTask *>(w->openPage(id)));
    const QStringList asked = ask->take();
    if (!refusal.isEmpty()) {
        // The file dialog, and the warning: an empty file's names it.
        const QString warning = size ? refusal : u("Файл ") + name + ' ' + refusal + '.';
        QCOMPARE(asked, QStringList({asked.value(0), u("warning ") + warning}));
        QVERIFY(!task);
        // Not a request reached the controller, and neither memory changed.
        QCOMPARE(model.requests().size(), 0);
        QVERIFY(model.mcuPeek(McuFlashStart, mcuBefore.size()) == mcuBefore);
        QVERIFY(model.spiPeek(0, spiBefore.size()) == spiBefore);
        return;
    }
    QCOMPARE(asked.size(), 1);
    QVERIFY(task);
    QVERIFY(QTest::qWaitFor([&] { return !task; }, 120000));
    QVERIFY(!w->statusBar()->currentMessage().isEmpty());
    QCOMPARE(model.violations(), QStringList());
    if (kind == PageTaskDsp) {
        QVERIFY(model.spiPeek(SpiDspStart, size) == image);
        QVERIFY(model.spiPeek(SpiBoardIdStart, int(SpiFlashSize - SpiBoardIdStart))
                == spiBefore.mid(int(SpiBoardIdStart)));
        return;
    }
    const quint32 start = kind == PageTaskMcuBoot ? McuBootStart : McuSoftStart;
    const int at = int(start - McuFlashStart);
    QVERIFY(model.mcuPeek(start, size) == image);
    // Each image keeps to its area.
    QVERIFY(model.mcuPeek(McuFlashStart, at) == mcuBefore.left(at));
    QVERIFY(model.mcuPeek(start + quint32(size), mcuBefore.size() - at - size)
            == mcuBefore.mid(at + size));
}

namespace {
// The most memory the process has held at once, in kB.
qint64 peakMemory()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
} // namespace

// A file of 1.5 GB chosen as MCU firmware is refused by its size, unread.
void TstFirmware::hugeFileUnread()
{
    const qint64 huge = qint64(1536) << 20;
    QFile file("huge.bin");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(huge)); // sparse: no room taken
    file.close();
    const qint64 before = peakMemory();
    QVERIFY(before > 0);

    ask->names << "huge.bin";
    QByteArray bytes("left from before");
    QVERIFY(!w->readMcuFile(bytes));
    QCOMPARE(ask->take().last(),
             u("warning Ошибка, размер ПО MCU (%1 байт) превышает %2 байт")
                 .arg(huge)
                 .arg(McuSoftMaxSize));
    QVERIFY(bytes.isEmpty());
    QVERIFY2(peakMemory() - before < 64 * 1024, "the file was read");
    QFile::remove("huge.bin");
}

void TstFirmware::reset()
{
    QVERIFY(connectToEmulator(w));

    // Cancel first: had it posted, its reset would come before the confirmed one.
    ask->answers << false << true;
    w->slWinOpen(makePageId(PageReset));
    QAction *resetAct = nullptr;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == u("&Сброс"))
            resetAct = a;
    }
    QVERIFY(resetAct && resetAct->isEnabled());
    resetAct->trigger();
    QCOMPARE(ask->take(),
             QStringList({u("confirm Выполнить сброс контроллера ?"),
                          u("confirm Выполнить сброс контроллера ?")}));
    QTRY_COMPARE_WITH_TIMEOUT(EmuUsb::model().counter("reset"), 1, 5000);
    QTest::qWait(100);
    QCOMPARE(EmuUsb::model().counter("reset"), 1);
    QVERIFY(w->openPageIds().isEmpty());
}

QTEST_MAIN(TstFirmware)
#include "tst_firmware.moc"
