#include "scoperig.h"

#include "emuconnect.h"
#include "link/tfifobytearray.h"
#include "link/tpkt.h"
#include "monitor/scope/wdevoscilloscope.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/ttexts.h"
#include "kit/wwinsub.h"

#include <QDial>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

// The oscilloscope against the emulated controller through the real link:
// its packets, the sample stream and the RMS label, over USB and network,
// and the window at program exit.
class TstScopeWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void streamRunsAt8kHz_data();
    void streamRunsAt8kHz();
    void toneMeasured_data();
    void toneMeasured();
    void generatorBeforeStart();
    void dialsSendOnePacketLater();
    void closingWhileRunning();
    void disconnectStops();
    void treeItemsOpenTheirChannel_data();
    void treeItemsOpenTheirChannel();
    void exitWithTheWindowRunning();

private:
    void addFronts();
    WDevOscilloscope *open(int channel);
    template<typename T>
    T *child(const char *name) const
    {
        return scope->findChild<T *>(QLatin1String(name));
    }
    // Waits until the controller got exactly these monitor packets.
    bool packets(const QStringList &expected, int ms = 3000);

    std::unique_ptr<ScopeRig> rig;
    std::unique_ptr<WDevOscilloscope> scope;
};

void TstScopeWindow::init()
{
    EmuUsb::reset();
}

void TstScopeWindow::cleanup()
{
    scope.reset();
    rig.reset();
}

void TstScopeWindow::addFronts()
{
    QTest::addColumn<int>("front");
    QTest::newRow("USB") << int(ScopeRig::Usb);
    QTest::newRow("network") << int(ScopeRig::Net);
}

WDevOscilloscope *TstScopeWindow::open(int channel)
{
    scope.reset(new WDevOscilloscope(nullptr, makePageId(31, channel), &rig->link));
    scope->show();
    return scope.get();
}

bool TstScopeWindow::packets(const QStringList &expected, int ms)
{
    if (QTest::qWaitFor([&] { return rig->monitorPackets() == expected; }, ms))
        return true;
    qWarning("monitor packets: %s", qPrintable(rig->monitorPackets().join(QStringLiteral(", "))));
    return false;
}

void TstScopeWindow::streamRunsAt8kHz_data()
{
    addFronts();
}

void TstScopeWindow::streamRunsAt8kHz()
{
    QFETCH(int, front);
    rig.reset(new ScopeRig(ScopeRig::Front(front)));
    QVERIFY(rig->connect());
    // The emulated controller's pace, as the link hands it on: 8000 samples a
    // second on each channel that is on, none on the others.
    TPkt pkt;
    for (quint8 ch : {0, 3}) {
        pktSetHeader(&pkt, 10, 0, ch, 1, 0);
        pkt.Data[0] = 1;
        QVERIFY(rig->link.postPacket(&pkt));
    }
    TFifoByteArray *in0 = rig->link.fifo(0x0011);
    TFifoByteArray *in3 = rig->link.fifo(0x0311);
    QVERIFY(QTest::qWaitFor([&] { return in0->usedBytes() > 0 && in3->usedBytes() > 0; }, 3000));
    // The emulator drops what is not taken within 200 ms, so a stall of the
    // machine loses samples: a wrong rate is wrong in every window, a stall
    // spoils one.
    QString rates;
    bool inRange = false;
    for (int window = 0; window < 3 && !inRange; ++window) {
        in0->clear();
        in3->clear();
        qint64 samples[2] = {0, 0};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QByteArray chunk;
            while (in0->get(chunk))
                samples[0] += chunk.size() / 2;
            while (in3->get(chunk))
                samples[1] += chunk.size() / 2;
            QTest::qWait(5);
        }
        const double seconds = clock.elapsed() / 1000.0;
        inRange = true;
        for (qint64 n : samples) {
            const double rate = n / seconds;
            rates += QString::number(rate) + QLatin1Char(' ');
            inRange = inRange && rate > 7000 && rate < 8300;
        }
    }
    QVERIFY2(inRange, qPrintable(rates));
    QCOMPARE(rig->link.fifo(0x0111)->usedBytes(), 0);
    QCOMPARE(rig->link.fifo(0x0211)->usedBytes(), 0);
}

void TstScopeWindow::toneMeasured_data()
{
    addFronts();
}

void TstScopeWindow::toneMeasured()
{
    QFETCH(int, front);
    rig.reset(new ScopeRig(ScopeRig::Front(front)));
    QVERIFY(rig->connect());
    open(2);
    auto *start = child<QPushButton>("start");
    auto *generator = child<QGroupBox>("generator");
    QVERIFY(start->isEnabled());

    start->click();
    QCOMPARE(start->text(), tr8("Стоп"));
    QVERIFY(generator->isEnabled());
    QVERIFY(packets({"0 2 01"}));
    generator->setChecked(true); // 1000 Hz at 0.350
    QVERIFY(packets({"0 2 01", "2 2 20 00 3f 5f"}));
    QCOMPARE(rig->model().generatorFrequency(2), quint16(8192));

    // Ten blocks of the tone over the plot's 320 samples: the label reads
    // the level's text in mB.
    QTRY_COMPARE_WITH_TIMEOUT(scope->rmsText(), QStringLiteral("RMS=350.08 mB"), 10000);
    QCOMPARE(scope->segmentCount(), 320);

    // Stop: the generator off first, then the stream.
    start->click();
    QVERIFY(packets({"0 2 01", "2 2 20 00 3f 5f", "2 2 00 00 00 00", "0 2 00"}));
    QCOMPARE(start->text(), tr8("Старт"));
    QVERIFY(!generator->isChecked());
    QVERIFY(!generator->isEnabled());
    QCOMPARE(rig->model().monitorMask(), quint8(0));
    // What was plotted stays.
    QCOMPARE(scope->rmsText(), QStringLiteral("RMS=350.08 mB"));
    QCOMPARE(scope->segmentCount(), 320);
}

void TstScopeWindow::generatorBeforeStart()
{
    rig.reset(new ScopeRig);
    QVERIFY(rig->connect());
    open(1);
    auto *generator = child<QGroupBox>("generator");
    // Opened while connected: the tone may run before the stream does.
    QVERIFY(generator->isEnabled());
    generator->setChecked(true);
    QVERIFY(packets({"2 1 20 00 3f 5f"}));
    generator->setChecked(false);
    QVERIFY(packets({"2 1 20 00 3f 5f", "2 1 00 00 00 00"}));
    // The first start and stop leave it disabled.
    child<QPushButton>("start")->click();
    child<QPushButton>("start")->click();
    QVERIFY(!generator->isEnabled());
    QVERIFY(packets({"2 1 20 00 3f 5f", "2 1 00 00 00 00", "0 1 01", "0 1 00"}));
}

void TstScopeWindow::dialsSendOnePacketLater()
{
    rig.reset(new ScopeRig);
    QVERIFY(rig->connect());
    open(0);
    auto *frequency = child<QDial>("frequency");
    auto *level = child<QDial>("level");
    auto *generator = child<QGroupBox>("generator");

    // Off: turning the dials sends nothing.
    frequency->setValue(4096);
    level->setValue(8192);
    QTest::qWait(400);
    QCOMPARE(rig->monitorPackets(), QStringList());

    generator->setChecked(true);
    QVERIFY(packets({"2 0 10 00 20 00"}));
    QElapsedTimer last;
    for (int code : {5000, 6000, 7000}) {
        frequency->setValue(code);
        last.start();
        QTest::qWait(50);
    }
    level->setValue(1000);
    last.start();
    QVERIFY(packets({"2 0 10 00 20 00", "2 0 1b 58 03 e8"}));
    QVERIFY2(last.elapsed() >= 240, qPrintable(QString::number(last.elapsed())));
    QTest::qWait(350);
    QCOMPARE(rig->monitorPackets().size(), 2);

    // "Сброс" with the tone on: the default dials, sent 250 ms later.
    child<QPushButton>("reset")->click();
    QCOMPARE(frequency->value(), 8192);
    QCOMPARE(level->value(), 16223);
    QVERIFY(packets({"2 0 10 00 20 00", "2 0 1b 58 03 e8", "2 0 20 00 3f 5f"}));
}

void TstScopeWindow::closingWhileRunning()
{
    rig.reset(new ScopeRig);
    QVERIFY(rig->connect());
    open(3);
    child<QPushButton>("start")->click();
    child<QGroupBox>("generator")->setChecked(true);
    QVERIFY(packets({"0 3 01", "2 3 20 00 3f 5f"}));
    // Only the tone is switched off; the stream stays on in the controller.
    scope.reset();
    QVERIFY(packets({"0 3 01", "2 3 20 00 3f 5f", "2 3 00 00 00 00"}));
    QTest::qWait(200);
    QCOMPARE(rig->monitorPackets().size(), 3);
    QCOMPARE(rig->model().monitorMask(), quint8(0x08));
}

void TstScopeWindow::disconnectStops()
{
    rig.reset(new ScopeRig(ScopeRig::Net));
    QVERIFY(rig->connect());
    open(0);
    auto *start = child<QPushButton>("start");
    auto *generator = child<QGroupBox>("generator");
    start->click();
    generator->setChecked(true);
    QVERIFY(packets({"0 0 01", "2 0 20 00 3f 5f"}));
    QTRY_VERIFY(scope->segmentCount() > 0);

    rig->link.disconnectDevice();
    // Released, unticked and disabled; no packet went out for it.
    QVERIFY(!start->isEnabled());
    QVERIFY(!start->isChecked());
    QCOMPARE(start->text(), tr8("Старт"));
    QVERIFY(!generator->isChecked());
    QVERIFY(!generator->isEnabled());
    QTest::qWait(100);
    QCOMPARE(rig->monitorPackets().size(), 2);
    // Chunks still queued are dropped.
    const int plotted = scope->sampleCounter();
    rig->link.fifo(0x0011)->put(QByteArray(320, '\x10'));
    QCOMPARE(scope->sampleCounter(), plotted);
}

void TstScopeWindow::treeItemsOpenTheirChannel_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("channel");
    QTest::newRow("radio 1 in") << "Радио 1" << "Аудио вход" << 0;
    QTest::newRow("radio 2 in") << "Радио 2" << "Аудио вход" << 1;
    QTest::newRow("radio 1 out") << "Радио 1" << "Аудио выход" << 2;
    QTest::newRow("radio 2 out") << "Радио 2" << "Аудио выход" << 3;
}

void TstScopeWindow::treeItemsOpenTheirChannel()
{
    QFETCH(QString, radio);
    QFETCH(QString, item);
    QFETCH(int, channel);
    QPointer<PX920> w = new PX920;
    w->show();
    QVERIFY(connectToEmulator(w));
    w->installConfig(std::make_unique<TConfigImage>());
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItem *i : w->devTree()->findItems(item, Qt::MatchExactly | Qt::MatchRecursive)) {
        if (i->parent() && i->parent()->text(0) == radio && i->parent()->parent()
            && i->parent()->parent()->text(0) == tr8("Монитор"))
            found = i;
    }
    QVERIFY(found);
    emit w->devTree()->itemActivated(found, 0);
    const int id = makePageId(31, channel);
    auto *page = qobject_cast<WDevOscilloscope *>(w->openPage(id));
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), tr8("Монитор") + " - " + radio + " - " + item);
    page->findChild<QPushButton *>(QStringLiteral("start"))->click();
    QTRY_COMPARE(EmuUsb::model().monitorMask(), quint8(1u << channel));
    delete w.data();
}

void TstScopeWindow::exitWithTheWindowRunning()
{
    // At exit the main window deletes its pages before the link: the
    // window's generator-off packet goes through a link that still exists.
    QPointer<PX920> w = new PX920;
    w->show();
    QVERIFY(connectToEmulator(w));
    w->slWinOpen(makePageId(31, 1));
    auto *page = qobject_cast<WDevOscilloscope *>(w->openPage(makePageId(31, 1)));
    QVERIFY(page);
    page->findChild<QPushButton *>(QStringLiteral("start"))->click();
    page->findChild<QGroupBox *>(QStringLiteral("generator"))->setChecked(true);
    QTRY_COMPARE(EmuUsb::model().generatorLevel(1), quint16(16223));
    QTRY_VERIFY(page->segmentCount() > 0);

    QPointer<TDevLink> link = w->devLink();
    bool pageGone = false;
    bool linkWasThere = false;
    connect(page, &QObject::destroyed, this, [&] {
        pageGone = true;
        linkWasThere = !link.isNull() && link->fifo(0x0111);
    });
    QVERIFY(w->close());
    QVERIFY(pageGone);
    QVERIFY(linkWasThere);
    QVERIFY(link.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

QTEST_MAIN(TstScopeWindow)
#include "tst_scopewindow.moc"
