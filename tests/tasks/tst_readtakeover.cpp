#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "scriptprompter.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "kit/tpagekind.h"
#include "taskrig.h"
#include "tasks/wdevtask.h"
#include "temumodel.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

// What the main window does with a read task that closes: the question, the
// replacement of the held configuration and its pages, the status message.
class TstReadTakeover : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void takeover_data();
    void takeover();
    void replugWhileAskedReadsAgain();
    void takeoverWhileAsked_data();
    void takeoverWhileAsked();
    void readFromTheToolBarShowsItsOutcome();

private:
    // Plugs the controller in and connects over USB; returns the device.
    int connectUsb();
    // While a question is open: the controller is unplugged and plugged in
    // again holding config, and the read the new connection opens by itself
    // is returned once it is open.
    WDevTask *replug(int dev, const QByteArray &config);

    QPointer<PX920> w;
    ScriptPrompter *ask = nullptr;
};

namespace {
QString u(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

void TstReadTakeover::init()
{
    EmuUsb::reset();
    w = new PX920;
    ask = ScriptPrompter::install(w);
}

void TstReadTakeover::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstReadTakeover::takeover_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("status");

    const QString read = u("Прочитана конфигурация");
    QTest::newRow("nothing held") << false << 1 << false << true << false << true << read;
    QTest::newRow("nothing held, read failed")
        << false << 1 << false << false << false << false << QString();
    QTest::newRow("held, yes") << true << 1 << true << true << true << true << read;
    QTest::newRow("held, no") << true << 1 << false << true << true << false << read;
    QTest::newRow("held, level 12") << true << 12 << false << true << false << true << read;
    QTest::newRow("held, read failed") << true << 1 << true << false << false << false << QString();
    QTest::newRow("held, level 12, read failed")
        << true << 12 << true << false << false << false << QString();
}

void TstReadTakeover::takeover()
{
    QFETCH(bool, held);
    QFETCH(int, level);
    QFETCH(bool, answer);
    QFETCH(bool, success);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    QFETCH(QString, status);

    TEmuModel &model = EmuUsb::model();
    if (!success)
        model.setFault(TEmuFault::CorruptRead, 0); // the configuration's CRC fails
    w->setServiceLevel(level);
    const int board = makePageId(PageBoard);
    if (held) {
        w->createConfig();
        w->slWinOpen(board);
        QVERIFY(w->openPage(board));
    }
    const uchar *before = w->configData();
    ask->answers << answer;

    // At level 1 the new connection reads by itself; at 12 the user asks.
    EmuUsb::plugController();
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
    const int id = makePageId(PageTaskRead);
    if (level != 1) {
        QVERIFY(QTest::qWaitFor([this] { return w->devLink()->isConnected(); }, 8000));
        w->slWinOpen(id);
    }
    QVERIFY(QTest::qWaitFor([&] { return w->openPage(id) != nullptr; }, 8000));
    auto *task = qobject_cast<WDevTask *>(w->openPage(id));
    QVERIFY(task);
    const QPointer<WDevTask> alive(task);
    QVERIFY(QTest::qWaitFor([&] { return task->buttonText() == u("Закрыть"); }, 10000));
    QCOMPARE(task->isSuccess(), success);
    if (success) {
        // It closes by itself half a second after the done record.
        QVERIFY(QTest::qWaitFor([&] { return !w->openPage(id); }, 2000));
    } else {
        QTest::mouseClick(task->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(!w->openPage(id));
    }
    QCOMPARE(w->statusBar()->currentMessage(), status);
    QVERIFY(QTest::qWaitFor([&] { return !alive; }, 2000));

    const QStringList question {u("question Заменить текущую конфигурацию контроллера [&Да|&Нет]")};
    QCOMPARE(ask->take(), asked ? question : QStringList());
    if (replaced) {
        QVERIFY(w->hasConfig());
        QVERIFY(w->configData() != before);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(w->configData()) + 40, 7688),
                 model.configuration());
    } else {
        QCOMPARE(w->configData(), before);
    }
    // The old configuration's pages close with it, and only with it.
    if (held)
        QCOMPARE(w->openPage(board) == nullptr, replaced);
}

int TstReadTakeover::connectUsb()
{
    const int dev = EmuUsb::plugController();
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
    return dev;
}

WDevTask *TstReadTakeover::replug(int dev, const QByteArray &config)
{
    const int id = makePageId(PageTaskRead);
    EmuUsb::unplug(dev);
    w->devLink()->deviceChange();
    if (!QTest::qWaitFor([this] { return !w->devLink()->isConnected(); }, 8000))
        return nullptr;
    EmuUsb::model().setConfiguration(config);
    EmuUsb::plugController();
    w->devLink()->deviceChange();
    if (!QTest::qWaitFor([&] { return w->openPage(id) != nullptr; }, 8000))
        return nullptr;
    return qobject_cast<WDevTask *>(w->openPage(id));
}

// The read window that asks about its configuration is closed but not yet
// deleted; the read of a new connection meanwhile gets its own records.
void TstReadTakeover::replugWhileAskedReadsAgain()
{
    w->createConfig();
    QString newerStatus;
    int dev = 0;
    ask->whileOpen << [&] {
        WDevTask *newer = replug(dev, pattern(7688, 1));
        if (!newer)
            return;
        waitEnded(newer, 8000);
        newerStatus = newer->statusText();
    };
    dev = connectUsb();
    QVERIFY(QTest::qWaitFor([this] { return ask->whileOpen.isEmpty() && !ask->open; }, 20000));
    QCOMPARE(newerStatus, u("Контроллер R-740, конфигурация прочитана."));
    // Then the newer read's own question, once it has closed.
    QVERIFY(QTest::qWaitFor([this] { return ask->asked.size() == 2; }, 8000));
}

void TstReadTakeover::takeoverWhileAsked_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a newer read closes meanwhile") << false;
    QTest::newRow("the window is deleted meanwhile") << true;
}

// While the question about a read is open, a newer read closes (its takeover
// waits: no question inside the question, and the older read is dropped), or
// the asking window goes (nothing is taken).
void TstReadTakeover::takeoverWhileAsked()
{
    QFETCH(bool, deleted);
    w->createConfig();
    const uchar *held = w->configData();
    const QByteArray newer = pattern(7688, 2);
    const int id = makePageId(PageTaskRead);
    QPointer<WWinSub> first;
    int dev = 0;
    ask->answers << true << true;
    ask->whileOpen << [&] {
        if (deleted) {
            delete first.data();
            return;
        }
        if (!replug(dev, newer))
            return;
        // Until it has closed and its takeover has had its turn.
        if (QTest::qWaitFor([&] { return !w->openPage(id); }, 8000))
            QTest::qWait(50);
    };
    dev = connectUsb();
    QVERIFY(QTest::qWaitFor([&] { return (first = w->openPage(id)) != nullptr; }, 8000));
    const int questions = deleted ? 1 : 2;
    QVERIFY(QTest::qWaitFor([&] { return ask->asked.size() == questions && !ask->open; }, 20000));
    QCOMPARE(ask->mostOpen, 1);
    if (deleted) {
        QCOMPARE(w->configData(), held);
        return;
    }
    QVERIFY(w->configData() != held);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(w->configData()) + 40, 7688), newer);
}

// Started from the tool bar, the pointer is still on the button when the read
// closes; the question then takes the pointer away from it, and the button's
// status tip goes. The outcome stays in the status bar all the same.
void TstReadTakeover::readFromTheToolBarShowsItsOutcome()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->setServiceLevel(2); // connecting reads nothing by itself
    w->createConfig();
    connectUsb();
    QToolBar *tasks = w->findChild<QToolBar *>(QStringLiteral("taskToolBar"));
    QVERIFY(tasks);
    QWidget *button = nullptr;
    for (QAction *action : tasks->actions()) {
        if (action->text() == u("&Прочитать"))
            button = tasks->widgetForAction(action);
    }
    QVERIFY(button);
    QVERIFY(QTest::qWaitFor([&] { return button->isEnabled(); }, 8000));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(w->statusBar()->currentMessage(), u("Прочитать конфигурацию контроллера"));
    QString whileAsked;
    ask->answers << true;
    ask->whileOpen << [&] {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        whileAsked = w->statusBar()->currentMessage();
    };
    const uchar *before = w->configData();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(w->openPage(makePageId(PageTaskRead)));
    QVERIFY(QTest::qWaitFor([&] { return w->configData() != before; }, 10000));
    QCOMPARE(ask->take().size(), 1);
    QCOMPARE(whileAsked, u("Прочитана конфигурация"));
}

QTEST_MAIN(TstReadTakeover)
#include "tst_readtakeover.moc"
