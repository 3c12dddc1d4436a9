#include "emuconnect.h"
#include "namedpipe.h"
#include "scriptprompter.h"

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/px920.h"
#include "kit/tpagekind.h"
#include "kit/wwinsub.h"
#include "temumodel.h"

#include <QAction>
#include <QFile>
#include <QPointer>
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
    QTest::newRow("empty file") << int(Dsp) << "empty.rom" << QByteArray() << "";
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
