#include "testpage.h"

#include "emuusb.h"
#include "link/tdevlink.h"
#include "link/tlinkconfig.h"
#include "shell/cdevtree.h"
#include "shell/tusbmonitor.h"
#include "kit/wwinsub.h"

#include <QAction>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QtTest>

// The main window following the link's connection, against the emulated
// controller on the fake USB bus.
class TstDevConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newConnectionReadsOnceAtUserLevel();
    void otherLevelsOnlyRebuildTheTasks();
    void lostControllerClosesTaskWindows();

private:
    void connectUsb();
    QTreeWidgetItem *taskGroup() const { return w->devTree()->topLevelItem(0); }
    QStringList taskTexts() const;
    void announceDeviceChange();

    QPointer<PX920> w;
    int built = 0;
};

namespace {

QAction *findAction(PX920 *w, const char *text)
{
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == QString::fromUtf8(text))
            return a;
    }
    return nullptr;
}

const int Read = 1; // page id of the read task

} // namespace

void TstDevConnect::init()
{
    EmuUsb::reset();
    w = new PX920;
    built = 0;
    addTestPages(w, {1, 3, 4, 27}, &built);
}

void TstDevConnect::cleanup()
{
    delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstDevConnect::connectUsb()
{
    TLinkConfig config;
    config.setDefaults();
    config.kind = LinkUsb;
    w->devLink()->setConfig(&config);
}

QStringList TstDevConnect::taskTexts() const
{
    QStringList texts;
    for (int i = 0; i < taskGroup()->childCount(); ++i)
        texts << taskGroup()->child(i)->text(0);
    return texts;
}

void TstDevConnect::announceDeviceChange()
{
    // What the udev monitor sends on a plug or unplug.
    TUsbMonitor *monitor = w->findChild<TUsbMonitor *>();
    QVERIFY(monitor);
    emit monitor->sgChange();
}

void TstDevConnect::newConnectionReadsOnceAtUserLevel()
{
    const int dev = EmuUsb::plugController();
    connectUsb();
    QTRY_VERIFY_WITH_TIMEOUT(w->openPage(Read), 8000);
    QCOMPARE(built, 1);
    QPointer<WWinSub> read = w->openPage(Read);

    // The worker reports again without a change: the running read and the
    // task items stay, and no second read starts.
    taskGroup()->child(0)->setData(0, Qt::UserRole, QStringLiteral("mark"));
    w->devLink()->slConnect();
    w->devLink()->slConnect();
    QCoreApplication::processEvents();
    QCOMPARE(built, 1);
    QCOMPARE(w->openPage(Read), read.data());
    QCOMPARE(taskGroup()->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("mark"));

    // Finished and closed: still no new read without a new connection.
    read->slQuit();
    w->devLink()->slConnect();
    QCoreApplication::processEvents();
    QVERIFY(!w->openPage(Read));
    // The menu opens it, and once only.
    findAction(w, "&Прочитать")->trigger();
    findAction(w, "&Прочитать")->trigger();
    QCOMPARE(built, 2);

    // Losing the controller closes the task; the next connection reads again.
    EmuUsb::unplug(dev);
    announceDeviceChange();
    QTRY_VERIFY_WITH_TIMEOUT(!w->openPage(Read), 8000);
    QVERIFY(taskTexts().isEmpty());
    EmuUsb::plugController();
    announceDeviceChange();
    QTRY_VERIFY_WITH_TIMEOUT(w->openPage(Read), 8000);
    QCOMPARE(built, 3);
}

void TstDevConnect::otherLevelsOnlyRebuildTheTasks()
{
    EmuUsb::plugController();
    w->setServiceLevel(5);
    connectUsb();
    QTRY_VERIFY_WITH_TIMEOUT(taskGroup()->childCount() > 0, 8000);
    QCOMPARE(taskTexts(), QStringList({QString::fromUtf8("Прочитать"), QString::fromUtf8("Сброс")}));
    QVERIFY(findAction(w, "&Прочитать")->isEnabled());
    QVERIFY(!findAction(w, "&Записать")->isEnabled());
    QVERIFY(findAction(w, "&Сброс")->isEnabled());
    QTest::qWait(50);
    QCOMPARE(built, 0);
}

void TstDevConnect::lostControllerClosesTaskWindows()
{
    const int dev = EmuUsb::plugController();
    w->setServiceLevel(12);
    connectUsb();
    QTRY_VERIFY_WITH_TIMEOUT(taskGroup()->childCount() == 5, 8000);
    QTreeWidgetItem *dsp = taskGroup()->child(1);
    QCOMPARE(dsp->text(0), QString::fromUtf8("Записать DSP ПО"));
    emit w->devTree()->itemActivated(dsp, 0);
    const int dspId = makePageId(3);
    QPointer<WWinSub> upload = w->openPage(dspId);
    QVERIFY(upload);
    w->slWinOpen(makePageId(27)); // not from the task group: stays

    EmuUsb::unplug(dev);
    announceDeviceChange();
    QTRY_VERIFY_WITH_TIMEOUT(!w->openPage(dspId), 8000);
    QVERIFY(w->openPage(makePageId(27)));
    // Without a connection only the boot-mode upload is left.
    QCOMPARE(taskTexts(), QStringList{QString::fromUtf8("Записать DSP ПО")});
    QCOMPARE(w->itemPageId(taskGroup()->child(0)), makePageId(4));
    for (const char *text : {"&Прочитать", "&Записать", "&Сброс"})
        QVERIFY2(!findAction(w, text)->isEnabled(), text);
}

QTEST_MAIN(TstDevConnect)
#include "tst_devconnect.moc"
