#include "guarded.h"
#include "linkrig.h"
#include "tests/shell/formrow.h"

#include "kit/tpagekind.h"
#include "pages/audio/wdevcodecout.h"
#include "pages/audio/wdevrecoder.h"

#include <QDial>
#include <QGroupBox>
#include <QSpinBox>

#include <memory>

// Live control of the transmit audio windows and the recorder against the
// emulated controller through the real link: which words go out, in which
// packet, and that a silent controller stops nothing but the button.
namespace {

const QByteArray RecorderDefaults = QByteArray::fromHex("803C803D803F80400941");

struct SelectorRig : LinkRig
{
    SelectorRig()
        : record(WDevSelector::RecordSize)
        , second(WDevSelector::RecordSize)
    {
    }
    ~SelectorRig() { win.reset(); }

    // At level 1 on the stored record, "Контроль" pressed.
    void open(int kind, int port, const QByteArray &stored)
    {
        record.setSection(stored);
        const int id = makePageId(kind, port);
        if (kind == PageCodecOutL)
            win.reset(new WDevCodecOutL(nullptr, id, &link, record.view(), 1));
        else if (kind == PageCodecOutH)
            win.reset(new WDevCodecOutH(nullptr, id, &link, record.view(), 1));
        else
            win.reset(new WDevRecoder(nullptr, id, &link, record.view(), second.view(), 1));
        QVERIFY(control(win.get())->isEnabled());
        control(win.get())->click();
    }
    template<typename T>
    T *find(const QString &name) const
    {
        return win->findChild<T *>(name);
    }
    QDial *dial(int i) const { return find<QDial>(QStringLiteral("dial%1").arg(i)); }
    QGroupBox *amp() const { return find<QGroupBox>(QStringLiteral("amplifier")); }

    Guarded record;
    Guarded second;
    std::unique_ptr<WDevSelector> win;
};

} // namespace

class TstSelectorLive : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void changedWordsInWordOrder_data();
    void changedWordsInWordOrder();
    void resetSendsWhatItChanged();
    void recorderSendsTheWholeRecord_data();
    void recorderSendsTheWholeRecord();
    void silentControllerHangsNothing();
};

void TstSelectorLive::cleanup()
{
    QCOMPARE(EmuUsb::model().violations(), QStringList());
}

void TstSelectorLive::changedWordsInWordOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("packet");
    // Dial 2 to 40, the amplifier switched: words 2 and 4, in word order.
    QTest::newRow("Tx port 0") << int(PageCodecOutL) << 0
                               << QByteArray::fromHex("80520051005500540956")
                               << "11 0 0 4 0: 28 55 00 56";
    QTest::newRow("Tx port 1") << int(PageCodecOutL) << 1
                               << QByteArray::fromHex("805C005B00590058095D")
                               << "11 0 0 4 0: 28 59 00 5d";
    QTest::newRow("TxH port 1") << int(PageCodecOutH) << 1
                                << QByteArray::fromHex("7639763876367635003A")
                                << "11 0 0 4 0: 28 36 09 3a";
}

void TstSelectorLive::changedWordsInWordOrder()
{
    QFETCH(int, kind);
    QFETCH(int, port);
    QFETCH(QByteArray, stored);
    QFETCH(QString, packet);
    SelectorRig rig;
    QVERIFY(rig.connect());
    rig.open(kind, port, stored);
    QTest::qWait(400);
    QCOMPARE(rig.live(), QStringList()); // pressing sends nothing

    // Within 250 ms: the amplifier first, the dial in steps; one packet.
    rig.amp()->setChecked(!rig.amp()->isChecked());
    for (int v = 36; v < 40; ++v) {
        rig.dial(2)->setValue(v);
        QTest::qWait(30);
    }
    rig.dial(2)->setValue(40);
    QElapsedTimer sinceLast;
    sinceLast.start();
    const qint64 after = rig.waitLive(sinceLast);
    QVERIFY2(after >= TLiveControl::SendDelayMs, qPrintable(QString::number(after)));
    QTest::qWait(400);
    QCOMPARE(rig.live(), QStringList(packet));
    // The codec follows; the image does not.
    const QStringList bytes = packet.section(": ", 1).split(' ');
    for (int k = 0; k < bytes.size(); k += 2)
        QCOMPARE(rig.codecRegister(bytes[k + 1].toInt(nullptr, 16)),
                 quint8(bytes[k].toInt(nullptr, 16)));
    QCOMPARE(rig.record.section(), stored);
}

// Only the words whose controls "Сброс" changes; none when all are at their
// defaults.
void TstSelectorLive::resetSendsWhatItChanged()
{
    SelectorRig rig;
    QVERIFY(rig.connect());
    rig.open(PageCodecOutL, 0, QByteArray::fromHex("80520051A55500540956"));
    clickButton(rig.win.get(), "Сброс");
    QTRY_COMPARE_WITH_TIMEOUT(rig.live(), QStringList("11 0 0 2 0: 00 55"), 3000);

    rig.model().clearLog();
    clickButton(rig.win.get(), "Сброс");
    QTest::qWait(3 * TLiveControl::SendDelayMs);
    QCOMPARE(rig.live(), QStringList());
}

void TstSelectorLive::recorderSendsTheWholeRecord_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("gain changed and back") << "gain";
    QTest::newRow("Сброс of another record") << "reset";
    QTest::newRow("Сброс at the defaults") << "nothing";
}

void TstSelectorLive::recorderSendsTheWholeRecord()
{
    QFETCH(QString, how);
    SelectorRig rig;
    QVERIFY(rig.connect());
    rig.open(PageRecorder, 0,
             how == "reset" ? QByteArray(WDevSelector::RecordSize, 0x00)
                            : RecorderDefaults);
    if (how == "gain") {
        auto *gain = rig.find<QSpinBox>(QStringLiteral("ampGain"));
        gain->setValue(5);
        gain->setValue(0);
    } else {
        clickButton(rig.win.get(), "Сброс");
    }
    const QString packet = "12 0 0 10 0: 80 3c 80 3d 80 3f 80 40 09 41";
    if (how == "nothing") {
        QTest::qWait(3 * TLiveControl::SendDelayMs);
        QCOMPARE(rig.live(12), QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(rig.live(12), QStringList(packet), 3000);
    }
    QCOMPARE(rig.live(11), QStringList());
    if (how != "nothing") {
        for (int k = 0; k < 10; k += 2)
            QCOMPARE(rig.codecRegister(RecorderDefaults.at(k + 1)), quint8(RecorderDefaults.at(k)));
    }
}

void TstSelectorLive::silentControllerHangsNothing()
{
    SelectorRig rig;
    QVERIFY(rig.connect());
    rig.open(PageRecorder, 0, RecorderDefaults);
    QPushButton *control = LinkRig::control(rig.win.get());
    rig.model().setFault(TEmuFault::NoReply, 0, 12, 0);
    rig.dial(0)->setValue(3);

    // The window goes on while the worker waits, then the link gives up and
    // the button is released and disabled with nothing pending.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longestGap = 0;
    while (control->isEnabled() && clock.elapsed() < 10000) {
        QTest::qWait(10);
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        if (last > 1000 && last < 1100)
            rig.dial(1)->setValue(4);
    }
    QVERIFY(!rig.link.isConnected());
    // A window that waited on the worker would stand still for the whole
    // 5 s time-out; a loaded machine may pause it for far less.
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
    QCOMPARE(rig.model().count(12, 0), 1);
    QVERIFY(!control->isChecked());
    QVERIFY(!control->isEnabled());
    QCOMPARE(rig.win->liveControl()->pending(), 0u);
    QCOMPARE(rig.record.section(), RecorderDefaults);
}

QTEST_MAIN(TstSelectorLive)
#include "tst_selectorlive.moc"
