#include "emuusb.h"
#include "formrow.h"
#include "link/tsecurity.h"
#include "link/tcrc32.h"
#include "link/tdevlink.h"
#include "loopback.h"
#include "scriptprompter.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "shell/tsettingsfile.h"
#include "taskrig.h"
#include "tasks/wdevboard.h"
#include "tasks/wdevtask.h"
#include "temumodel.h"
#include "temunet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <memory>

// The program's own main window against the emulated controller: it connects
// at start from its settings file, reads the configuration by itself, saves
// it, writes a change back, reads it again and uploads firmware.
class TstEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void configurationAndFirmware_data();
    void configurationAndFirmware();
    void windowClosedByTheMainWindowLetsTheNextCommandRun();

private:
    // Runs a task page until the window has closed it; false when it did not.
    bool runTask(int kind);
    QByteArray held(int from, int size) const;

    QPointer<PX920> w;
    ScriptPrompter *ask = nullptr;
    TEmuModel netModel;
    std::unique_ptr<TEmuNet> net;
};

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(QDir::current().absoluteFilePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

} // namespace

void TstEndToEnd::init()
{
    EmuUsb::reset();
    netModel.reset();
    QFile::remove(QString::fromLatin1(TSettingsFile::FileName));
}

void TstEndToEnd::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    net.reset();
}

bool TstEndToEnd::runTask(int kind)
{
    const int id = makePageId(kind);
    w->slWinOpen(id);
    if (!w->openPage(id))
        return false;
    return QTest::qWaitFor([this, id] { return !w->openPage(id); }, 60000);
}

QByteArray TstEndToEnd::held(int from, int size) const
{
    return QByteArray(reinterpret_cast<const char *>(w->configData()) + from, size);
}

void TstEndToEnd::configurationAndFirmware_data()
{
    QTest::addColumn<bool>("network");
    QTest::newRow("USB") << false;
    QTest::newRow("network") << true;
}

void TstEndToEnd::configurationAndFirmware()
{
    QFETCH(bool, network);
    TEmuModel &model = network ? netModel : EmuUsb::model();
    TLinkConfig config;
    if (network) {
        net.reset(new TEmuNet(netModel));
        QVERIFY(net->start());
        config = loopbackConfig(net->port());
    } else {
        EmuUsb::plugController();
        config.setDefaults();
        config.kind = LinkUsb;
    }
    QVERIFY(TSettingsFile::save(TCrc32(), config, QRect(40, 40, 900, 600)));

    // Start-up: the settings file connects, and at level 1 the read follows.
    w = new PX920;
    ask = ScriptPrompter::install(w);
    QVERIFY(QTest::qWaitFor([this] { return w->hasConfig(); }, 15000));
    QCOMPARE(held(40, 7688), model.configuration());
    QVERIFY(!w->devTree()->findItems(u("Информация"), Qt::MatchExactly).isEmpty());
    QVERIFY(ask->take().isEmpty()); // nothing was held: no question

    // The controller's users section shows the default login.
    const int users = makePageId(PageUser);
    w->slWinOpen(users);
    QWidget *usersPage = w->openPage(users);
    QVERIFY(usersPage);
    QVERIFY(controlFor<QCheckBox>(usersPage, u("Добавить пользователя"))->isChecked());
    QCOMPARE(controlFor<QLineEdit>(usersPage, u("Имя"))->text(), TSecurity::defaultUser());
    QCOMPARE(controlFor<QLineEdit>(usersPage, u("Установить пароль"))->text(),
             TSecurity::defaultPassword());
    clickButton(usersPage, "Закрыть");
    QVERIFY(!w->openPage(users));

    // Saved as a configuration file.
    const QString saved = QDir::current().absoluteFilePath(QStringLiteral("board.kzq"));
    ask->names << saved;
    w->slSaveAs();
    QCOMPARE(ask->take().size(), 1); // the file dialog
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = file.readAll();
    QCOMPARE(fileBytes.size(), int(TConfigImage::Size));
    QCOMPARE(fileBytes.mid(4), held(4, TConfigImage::Size - 4));

    // Changed on the board page, written back.
    const int board = makePageId(PageBoard);
    w->slWinOpen(board);
    QVERIFY(w->openPage(board));
    w->openPage(board)->findChild<QPlainTextEdit *>()->setPlainText(u("Щит связи 7"));
    QTest::mouseClick(w->openPage(board)->findChild<QPushButton *>(), Qt::LeftButton);
    QVERIFY(!w->openPage(board));
    const QByteArray changed = held(4, TConfigImage::Size - 4);
    QVERIFY(changed != fileBytes.mid(4));
    QVERIFY(runTask(PageTaskWrite));
    QCOMPARE(w->statusBar()->currentMessage(), u("Записана конфигурация"));
    QCOMPARE(model.configuration(), held(40, 7688));

    // Read again: it replaces the held configuration after the question and
    // brings back what was written; only the description differs from the file.
    const uchar *before = w->configData();
    ask->answers << true;
    QVERIFY(runTask(PageTaskRead));
    QVERIFY(QTest::qWaitFor([&] { return w->configData() != before; }, 2000));
    QCOMPARE(ask->take(),
             QStringList(u("question Заменить текущую конфигурацию контроллера [&Да|&Нет]")));
    QCOMPARE(held(4, 32), changed.left(32));
    QCOMPARE(held(40, TConfigImage::Size - 40), changed.mid(36));
    const int text = ImageLayout::BoardText.offset;
    QCOMPARE(held(40, text - 40), fileBytes.mid(40, text - 40));
    QCOMPARE(held(text + WDevBoard::TextSize, TConfigImage::Size - text - WDevBoard::TextSize),
             fileBytes.mid(text + WDevBoard::TextSize));

    // Firmware at level 2.
    w->setServiceLevel(2);
    const QByteArray dsp = pattern(3000, 1);
    const QByteArray mcu = pattern(2000, 2);
    ask->names << writeFile(QStringLiteral("dsp.rom"), dsp);
    QVERIFY(runTask(PageTaskDsp));
    QCOMPARE(w->statusBar()->currentMessage(), u("Загружено ПО DSP процессора"));
    QCOMPARE(model.spiPeek(0, dsp.size()), dsp);
    ask->names << writeFile(QStringLiteral("mcu.bin"), mcu);
    QVERIFY(runTask(PageTaskMcuSoft));
    QCOMPARE(w->statusBar()->currentMessage(), u("Загружено ПО MCU процессора"));
    QCOMPARE(model.mcuPeek(0x080A0000, mcu.size()), mcu);
    QCOMPARE(model.violations(), QStringList());
}

// The main window closes the task windows of the "Задачи" group when it
// rebuilds it (a lost connection, a level change); an upload whose window
// went that way runs to its end, and the next command runs after it.
void TstEndToEnd::windowClosedByTheMainWindowLetsTheNextCommandRun()
{
    EmuUsb::plugController();
    w = new PX920;
    ask = ScriptPrompter::install(w);
    w->setServiceLevel(2);
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
    QVERIFY(QTest::qWaitFor(
        [this] {
            return !w->devTree()->findItems(u("Записать MCU ПО"), Qt::MatchRecursive).isEmpty();
        },
        8000));

    const QByteArray mcu = pattern(0x20000, 3); // far more records than the reply FIFO holds
    ask->names << writeFile(QStringLiteral("big.bin"), mcu);
    const int upload = makePageId(PageTaskMcuSoft);
    w->slWinOpen(upload);
    const QPointer<WDevTask> task(qobject_cast<WDevTask *>(w->openPage(upload)));
    QVERIFY(task);
    QVERIFY(QTest::qWaitFor([&] { return task->progressValue() > 0; }, 8000));
    w->setServiceLevel(10);
    QVERIFY(!w->openPage(upload));
    QVERIFY(QTest::qWaitFor([&] { return !task; }, 2000));

    QVERIFY(runTask(PageTaskRead));
    QVERIFY(QTest::qWaitFor([this] { return w->hasConfig(); }, 2000));
    QCOMPARE(EmuUsb::model().mcuPeek(0x080A0000, mcu.size()), mcu);
}

QTEST_MAIN(TstEndToEnd)
#include "tst_endtoend.moc"
