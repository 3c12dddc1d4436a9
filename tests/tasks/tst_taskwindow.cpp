/*
 * Drives task windows through their states with injected status records and checks what they show:
 * status text, button text, progress bar, close delay and success. The tests share one TaskRig,
 * which init() builds anew for each test row and cleanup() drops. A test calls startHeld() first,
 * then builds its window with makeTask(), because a window built on a link that was not started
 * fails at once; the last test relies on just that. Records go in under the command code of the
 * window's kind, so the kind given to makeTask() and the code given to inject() have to match.
 */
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
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The task windows' state machine, fed with status records in the link's own
// reply FIFO while the command they posted waits behind a held worker.
class TstTaskWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // QtTest pairs a slot with the slot of the same name plus _data and runs it once per row, so
    // the two names must change together.
    void phases_data();
    void phases();
    void progress_data();
    void progress();
    void errorThenDoneStaysFailed();
    void onlyWholeStatusRecordsCount();
    void cancelClosesAtOnce();
    void linkWithoutWorkerFailsAtOnce_data();
    void linkWithoutWorkerFailsAtOnce();

private:
    // Has to outlive the windows, which hold a pointer to its link. The tests keep their windows
    // in local variables, so these are gone before cleanup() runs, even when a failed check
    // returns early.
    std::unique_ptr<TaskRig> rig;
};

namespace {

// Decodes the Cyrillic literals as UTF-8, so this source has to stay saved in that encoding or the
// comparisons fail.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The values serve three ends: they choose the window in makeTask(), index Codes, and are the id a
// window gets and sends back with sgClose.
enum Kind { Read, Load, Brd, Dsp, DspBoot, McuSoft, McuBoot };

// Ordered as Kind: Codes[Dsp] is element 3, CmdDspSoft. A new kind needs its entry at the same
// position.
const quint16 Codes[] = {CmdReadConfig, CmdWriteConfig, CmdWriteIdent, CmdDspSoft,
                         CmdDspBoot,    CmdMcuSoft,     CmdMcuBoot};

// Static storage keeps the data handed to the windows valid for as long as any window of a test
// lives.
TConfigImage g_image;
const QByteArray g_file(64, '\x5A');

// The window has no parent, so the caller owns it and must delete it. A kind without a case of its
// own gets the boot loader window, as McuBoot does.
WDevTask *makeTask(int kind, TDevLink *link)
{
    switch (kind) {
    case Read:
        return new WDevTaskRead(nullptr, kind, link);
    case Load:
        return new WDevTaskLoad(nullptr, kind, link, g_image.data());
    case Brd:
        return new WDevTaskBrd(nullptr, kind, link, g_image.section(ImageLayout::BoardId).data(),
                               ImageLayout::BoardId.size);
    case Dsp:
        return new WDevTaskDsp(nullptr, kind, link, g_file);
    case DspBoot:
        return new WDevTaskDspBoot(nullptr, kind, link, g_file);
    case McuSoft:
        return new WDevTaskMcuSoft(nullptr, kind, link, g_file);
    default:
        return new WDevTaskMcuBoot(nullptr, kind, link, g_file);
    }
}

} // namespace

// Lets a test column hold a list; it has to stand at global scope and ahead of the addColumn and
// QFETCH that use the type.
Q_DECLARE_METATYPE(QList<qint32>)

void TstTaskWindow::init()
{
    // cleanup() has already emptied the pointer, so two rigs never exist side by side and no
    // record carries over from one row to the next.
    rig.reset(new TaskRig);
}

void TstTaskWindow::cleanup()
{
    rig.reset();
}

// "type" is the value of the start record, which picks the controller name in the later texts;
// "doneMs" is the close delay after success.
void TstTaskWindow::phases_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("starting");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("verify");
    QTest::addColumn<QString>("done");
    QTest::addColumn<int>("doneMs");
    QTest::addColumn<QString>("error");

    const QString ident = u("Запрос идентификатора устройства");
    // Reading has no verify text of its own: the verify record leaves the started text standing.
    // It also closes after 500 ms, where the other kinds take 1000.
    QTest::newRow("read") << int(Read) << 0x0501 << ident
                          << u("Контроллер R-740, чтение конфигурации.")
                          << u("Контроллер R-740, чтение конфигурации.")
                          << u("Контроллер R-740, конфигурация прочитана.") << 500
                          << u("Ошибка. Чтение конфигурации прервано.");
    // 0x0505 yields the same controller name as 0x0501 in the row above.
    QTest::newRow("write") << int(Load) << 0x0505 << ident
                           << u("Контроллер R-740, загрузка конфигурации.")
                           << u("Контроллер R-740, проверка конфигурации.")
                           << u("Контроллер R-740, конфигурация загружена.") << 1000
                           << u("Ошибка. Загрузка конфигурации прервана.");
    QTest::newRow("write, upgrade mode")
        << int(Load) << 0 << ident << u("Контроллер в режиме Upgrade, загрузка конфигурации.")
        << u("Контроллер в режиме Upgrade, проверка конфигурации.")
        << u("Контроллер в режиме Upgrade, конфигурация загружена.") << 1000
        << u("Ошибка. Загрузка конфигурации прервана.");
    QTest::newRow("write, another type")
        << int(Load) << 0x0601 << ident << u("Контроллер xxxxxx, загрузка конфигурации.")
        << u("Контроллер xxxxxx, проверка конфигурации.")
        << u("Контроллер xxxxxx, конфигурация загружена.") << 1000
        << u("Ошибка. Загрузка конфигурации прервана.");
    QTest::newRow("identifiers") << int(Brd) << 0x0501 << ident
                                 << u("Контроллер R-740, загрузка идентификаторов.")
                                 << u("Контроллер R-740, проверка идентификаторов.")
                                 << u("Контроллер R-740, идентификаторы загружены.") << 1000
                                 << u("Ошибка. Загрузка идентификаторов прервана.");
    // Type 0 is named as upgrade mode when a configuration is written, but gets the placeholder
    // name here.
    QTest::newRow("identifiers, type 0")
        << int(Brd) << 0 << ident << u("Контроллер xxxxxx, загрузка идентификаторов.")
        << u("Контроллер xxxxxx, проверка идентификаторов.")
        << u("Контроллер xxxxxx, идентификаторы загружены.") << 1000
        << u("Ошибка. Загрузка идентификаторов прервана.");
    QTest::newRow("DSP") << int(Dsp) << 0x0501 << u("Загрузка программы DSP")
                         << u("Контроллер R-740, загрузка DSP ПО.")
                         << u("Контроллер R-740, проверка DSP ПО.")
                         << u("Контроллер R-740, DSP ПО загружено.") << 1000
                         << u("Ошибка. Загрузка DSP ПО прервана.");
    // These texts name no controller, so the type in the start record does not show.
    QTest::newRow("DSP boot mode")
        << int(DspBoot) << 0x0501 << u("Режим Boot загрузки DSP") << u("Boot загрузка DSP")
        << u("Boot загрузка DSP") << u("Boot загрузка DSP завершена") << 1000
        << u("Ошибка. Boot загрузка прекращена.");
    QTest::newRow("MCU") << int(McuSoft) << 0 << u("Загрузка программы MCU")
                         << u("Контроллер в режиме Upgrade, загрузка MCU ПО.")
                         << u("Контроллер в режиме Upgrade, проверка MCU ПО.")
                         << u("Контроллер в режиме Upgrade, MCU ПО загружено.") << 1000
                         << u("Ошибка. Загрузка MCU ПО прервана.");
    QTest::newRow("boot loader, upgrade mode")
        << int(McuBoot) << 0 << u("Загрузка MCU Bootloader")
        << u("Контроллер в режиме Upgrade, загрузка Boot Loader.")
        << u("Контроллер в режиме Upgrade, проверка Boot Loader.")
        << u("Контроллер в режиме Upgrade, Boot Loader загружен.") << 1000
        << u("Ошибка. Загрузка Boot Loader прервана.");
}

void TstTaskWindow::phases()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, starting);
    QFETCH(QString, started);
    QFETCH(QString, verify);
    QFETCH(QString, done);
    QFETCH(int, doneMs);
    QFETCH(QString, error);
    const quint16 code = Codes[kind];
    rig->startHeld();

    // The starting text is expected straight after construction, before any record has come.
    std::unique_ptr<WDevTask> task(makeTask(kind, &rig->link));
    QCOMPARE(task->statusText(), starting);
    QCOMPARE(task->buttonText(), u("Отменить"));
    rig->inject(code, StsStart, type);
    QCOMPARE(task->statusText(), started);
    rig->inject(code, StsVerify);
    QCOMPARE(task->statusText(), verify);
    // -1 stands for no close pending: verifying does not end the task yet.
    QCOMPARE(task->closeDelay(), -1);
    QVERIFY(!task->isSuccess());
    rig->inject(code, StsDone);
    QCOMPARE(task->statusText(), done);
    QCOMPARE(task->buttonText(), u("Закрыть"));
    QCOMPARE(task->closeDelay(), doneMs);
    QVERIFY(task->isSuccess());

    // The next window of the command fails on an error record.
    task.reset(makeTask(kind, &rig->link));
    // reset() builds the new window before it deletes the old one, so both exist for a moment on
    // the same command; the record must still reach the new one. It comes with no start record
    // before it, so a task can fail straight from its request.
    rig->inject(code, StsError);
    QCOMPARE(task->statusText(), error);
    QCOMPARE(task->buttonText(), u("Закрыть"));
    QCOMPARE(task->closeDelay(), 5000);
    QVERIFY(!task->isSuccess());
}

// The bar is progress * 100 / total in whole numbers: 50 of 200 gives 25, and 2 of 3 gives 66. In
// the row of large counts the total -1 reads as 4294967295; 0x7FFFFFFF is just under half and
// gives 49, then 0x80000000 just over half and gives 50, so the expected 50 proves that the second
// count was taken too.
void TstTaskWindow::progress_data()
{
    QTest::addColumn<QList<qint32>>("records"); // code, value, code, value, ...
    QTest::addColumn<int>("bar");
    QTest::newRow("progress before the total") << QList<qint32> {StsProgress, 50} << 0;
    QTest::newRow("a quarter") << QList<qint32> {StsTotal, 200, StsProgress, 50} << 25;
    // 300 of 200 is dropped, not clamped to 100, so the bar keeps the 25 of the record before.
    QTest::newRow("beyond the total leaves the bar")
        << QList<qint32> {StsTotal, 200, StsProgress, 50, StsProgress, 300} << 25;
    QTest::newRow("truncated toward zero") << QList<qint32> {StsTotal, 3, StsProgress, 2} << 66;
    QTest::newRow("whole") << QList<qint32> {StsTotal, 7740, StsProgress, 7740} << 100;
    // A zero total must not be divided by; the bar stays at 0.
    QTest::newRow("total 0") << QList<qint32> {StsTotal, 0, StsProgress, 0} << 0;
    // Counts above 2^31 are unsigned: no overflow, no negative share.
    QTest::newRow("large counts") << QList<qint32> {StsTotal,   -1,          StsProgress,
                                                    0x7FFFFFFF, StsProgress, qint32(0x80000000)}
                                  << 50;
    // The bar keeps the 10 it had when the error came.
    QTest::newRow("ignored once failed")
        << QList<qint32> {StsTotal, 100, StsProgress, 10, StsError, 0, StsProgress, 90} << 10;
}

void TstTaskWindow::progress()
{
    QFETCH(QList<qint32>, records);
    QFETCH(int, bar);
    rig->startHeld();
    std::unique_ptr<WDevTask> task(makeTask(Load, &rig->link));
    // Takes the list in pairs of code and value; an odd last item would be left out.
    for (int i = 0; i + 1 < records.size(); i += 2)
        rig->inject(CmdWriteConfig, records.at(i), records.at(i + 1));
    QCOMPARE(task->progressValue(), bar);
}

void TstTaskWindow::errorThenDoneStaysFailed()
{
    rig->startHeld();
    std::unique_ptr<WDevTask> task(makeTask(Dsp, &rig->link));
    const QString error = u("Ошибка. Загрузка DSP ПО прервана.");
    rig->inject(CmdDspSoft, StsError);
    QCOMPARE(task->statusText(), error);
    // Lets the close timer run down, so that a restart can be told from a timer that just went on:
    // about 4850 ms should remain, and the check allows up to 4900.
    QTest::qWait(150);
    const int left = task->findChild<QTimer *>(QStringLiteral("closeTimer"))->remainingTime();
    QVERIFY2(left <= 4900, qPrintable(QString::number(left)));

    // None of the records of a normal run may bring a failed task back.
    for (qint32 code : {StsDone, StsStart, StsVerify})
        rig->inject(CmdDspSoft, code, 0x0501);
    QCOMPARE(task->statusText(), error);
    QVERIFY(!task->isSuccess());

    // A second error restarts the five seconds.
    rig->inject(CmdDspSoft, StsError);
    QCOMPARE(task->closeDelay(), 5000);
    // closeDelay() was 5000 after the first error as well, so the time remaining is what shows the
    // restart.
    QVERIFY(task->findChild<QTimer *>(QStringLiteral("closeTimer"))->remainingTime() > left);
}

void TstTaskWindow::onlyWholeStatusRecordsCount()
{
    rig->startHeld();
    std::unique_ptr<WDevTask> task(makeTask(Load, &rig->link));
    TFifoByteArray *fifo = rig->link.fifo(CmdWriteConfig);
    // Whole records with codes the window does not handle; they must leave its state alone.
    for (qint32 code : {6, -1, 0x102})
        rig->inject(CmdWriteConfig, code);
    // A done record cut short or followed by more bytes is no record: read
    // with the bytes a buffer held before, it would end the task.
    const TStsRec done {StsDone, 0};
    // Written straight to the FIFO to get a wrong length: the first 4 bytes of the 8-byte record,
    // which hold the code StsDone without its value.
    fifo->putData(&done, 4);
    // 12 bytes put as one chunk: a complete done record and four zero bytes behind it.
    QByteArray longer(reinterpret_cast<const char *>(&done), sizeof done);
    longer.append(4, '\0');
    fifo->put(longer);
    QCOMPARE(task->statusText(), u("Запрос идентификатора устройства"));
    QCOMPARE(task->buttonText(), u("Отменить"));
    QVERIFY(!task->isSuccess());
    QCOMPARE(fifo->usedBytes(), 0); // drained all the same
}

void TstTaskWindow::cancelClosesAtOnce()
{
    rig->startHeld();
    std::unique_ptr<WDevTask> task(makeTask(McuSoft, &rig->link));
    QSignalSpy closed(task.get(), SIGNAL(sgClose(int)));
    rig->inject(CmdMcuSoft, StsStart, 0x0501);
    // Finds the button by type alone, which relies on the first push button in the window being
    // the cancel button.
    QTest::mouseClick(task->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    // The signal carries the id the window was built with, here its Kind.
    QCOMPARE(closed.at(0).at(0).toInt(), int(McuSoft));
    QVERIFY(!task->isSuccess());
}

void TstTaskWindow::linkWithoutWorkerFailsAtOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("read") << int(Read) << u("Ошибка. Чтение конфигурации прервано.");
    QTest::newRow("boot mode") << int(DspBoot) << u("Ошибка. Boot загрузка прекращена.");
}

void TstTaskWindow::linkWithoutWorkerFailsAtOnce()
{
    QFETCH(int, kind);
    QFETCH(QString, error);
    // startHeld() is left out on purpose, so the window has to be in its failed state by the time
    // the constructor returns.
    std::unique_ptr<WDevTask> task(makeTask(kind, &rig->link));
    QCOMPARE(task->statusText(), error);
    QCOMPARE(task->buttonText(), u("Закрыть"));
    QCOMPARE(task->closeDelay(), 5000);
    QVERIFY(!task->isSuccess());
    // The failed request leaves no record behind in the command's reply FIFO.
    QCOMPARE(rig->link.fifo(Codes[kind])->usedBytes(), 0);
}

// The windows are widgets and need a QApplication, which this macro creates; the guiless variant
// would not do.
QTEST_MAIN(TstTaskWindow)
#include "tst_taskwindow.moc"
