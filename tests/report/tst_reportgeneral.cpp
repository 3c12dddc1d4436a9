// The general statistics window against the emulated controller: the poll,
// the resets, the connection state, and which replies it takes.

#include "reportprobe.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "link/tstsrec.h"
#include "monitor/report/general/wdevreportgeneral.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "kit/wwinsub.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;
using namespace ReportWinProbe;

namespace {

// Titles and captions as the pages show them. Uptime stands under both Dsp and Mcu, so a lookup of
// it has to name the section as well.
const QString Dsp = tr8("Процессор DSP");
const QString Mcu = tr8("Процессор MCU");
const QString Uptime = tr8("Время работы, сек.:");
const QString Load = tr8("Загрузка процессора, %:");
const QString Frames = tr8("Количество кадров:");

// The Id comes first, the Op second.
typedef QPair<int, int> IdOp;

// Keeps the reads and resets of the three records and leaves out whatever else the link sends, so
// the tests can compare whole lists. For Id 2 the test r.op <= 1 takes both its reset (0) and its
// read (1).
bool isStatistics(const TEmuRequest &r)
{
    return (r.id == 0 && (r.op == 4 || r.op == 5)) || (r.id == 5 && (r.op == 1 || r.op == 2))
        || (r.id == 2 && r.op <= 1);
}

// The statistics packets the controller got, in order.
QList<IdOp> statistics()
{
    // Built afresh from the whole request log at each call, so the list grows until the log is
    // cleared: after two polls it holds six entries.
    QList<IdOp> out;
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (isStatistics(r))
            out << IdOp(r.id, r.op);
    }
    return out;
}

// Compared as whole lists, so the order of the packets counts. Each reset has the Id of a read and
// the Op one below it: {0, 5} is reset by {0, 4}.
const QList<IdOp> Poll = {{0, 5}, {5, 2}, {2, 1}};
const QList<IdOp> Resets = {{0, 4}, {5, 1}, {2, 0}};

// Lays the words out as the DSP record has them, most significant byte first, four bytes each.
QByteArray beWords(const QList<quint32> &words)
{
    QByteArray out(4 * words.size(), '\0');
    for (int i = 0; i < words.size(); ++i)
        qToBigEndian<quint32>(words.at(i), out.data() + 4 * i);
    return out;
}

// A record of zeros with one little-endian word at byte offset `at`. The caller must keep at + 4
// within length, as nothing here checks it.
QByteArray leRecord(int length, int at, quint32 value)
{
    QByteArray out(length, '\0');
    qToLittleEndian<quint32>(value, out.data() + at);
    return out;
}

} // namespace

class TstReportGeneral : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startPollsAtOnceThenEverySecond();
    void resetSendsTheResetsAndTheCountersFall();
    void losingTheConnectionReleasesStart();
    void toggleAndTabs_data();
    void toggleAndTabs();
    void replyAcceptance();
    void repliesWhileStoppedAreDropped();
    void opensFromTheTree();

private:
    // A window on a link connected to the emulator.
    WDevReportGeneral *open(int level, bool connected = true);

    // The window works on the link inside the rig, so the rig has to outlive it. Members are
    // destroyed in reverse order, which keeps that rule with the window declared second.
    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WDevReportGeneral> window;
};

void TstReportGeneral::init()
{
    rig.reset();
    window.reset();
}

void TstReportGeneral::cleanup()
{
    // The window goes before the rig, since it was given a pointer to the rig's link.
    window.reset();
    rig.reset();
}

// Gives nullptr when the link does not connect or the window is not exposed in time, so callers
// check the result first. The window stays owned by the fixture; the pointer is good until
// cleanup().
WDevReportGeneral *TstReportGeneral::open(int level, bool connected)
{
    rig = std::make_unique<TaskRig>(level);
    if (connected && !rig->connect())
        return nullptr;
    window = std::make_unique<WDevReportGeneral>(nullptr, makePageId(PageReportGeneral),
                                                 &rig->link, level);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window.get();
}

void TstReportGeneral::startPollsAtOnceThenEverySecond()
{
    WDevReportGeneral *w = open(1);
    QVERIFY(w);
    QElapsedTimer clock;
    startButton(w)->click();
    clock.start();
    // The first letter is a Latin C and the rest is Cyrillic, so the text does not equal the same
    // word typed wholly in Cyrillic.
    QCOMPARE(startButton(w)->text(), QString("C") + tr8("топ"));
    // The limit is under a second, so a first poll that only came with the timer's first tick
    // would fail here.
    QVERIFY(QTest::qWaitFor([] { return statistics() == Poll; }, 950));
    QVERIFY(clock.elapsed() < 950);
    // The pages show what the controller sent.
    QVERIFY(QTest::qWaitFor([w] { return tab(w, "Ethernet"); }, 2000));
    // The tabs exist only once a reply has come, which is why the wait above precedes these
    // lookups.
    QWidget *sys = tab(w, tr8("Система"));
    QWidget *eth = tab(w, "Ethernet");
    QVERIFY(sys && eth);
    QVERIFY(QTest::qWaitFor([eth] { return reportText(eth, Frames) == "143"; }, 2000));
    QCOMPARE(reportText(eth, tr8("Состояние:")), tr8("Включен"));
    QCOMPARE(reportText(eth, tr8("Скорость передачи:")), QString("100BASE-TX"));
    // The DSP's big-endian words: its load moves between 25 and 50 %.
    QVERIFY(reportBar(sys, Load, Dsp) >= 25 && reportBar(sys, Load, Dsp) <= 50);
    QCOMPARE(reportText(sys, tr8("Температура процессора, гр. С:")).left(2), QString("41"));
    const int uptime = reportText(sys, Uptime, Mcu).toInt();

    // Sleeps until 700 ms after the click; qMax keeps the wait from going negative when the steps
    // above took longer.
    QTest::qWait(qMax<int>(0, 700 - int(clock.elapsed())));
    // Not yet the next poll, unless the machine has let the second go by.
    const auto polled = statistics();
    // The list was copied before the clock is read, so a reading under 900 proves the copy is from
    // before the second poll was due.
    if (clock.elapsed() < 900)
        QCOMPARE(polled, Poll);
    // Six packets are two polls of three. The 900 ms bound below leaves some slack for the clock
    // having been started after the click.
    QVERIFY(QTest::qWaitFor([] { return statistics().size() == 6; }, 2000));
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(statistics(), Poll + Poll);
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (!isStatistics(r))
            continue;
        QCOMPARE(r.ch, quint8(0));
        QCOMPARE(r.wds, quint16(0));
        QCOMPARE(r.rds, quint16(0));
    }
    // Counters grow from poll to poll and the uptime follows the clock.
    QVERIFY(QTest::qWaitFor([eth] { return reportText(eth, Frames) == "286"; }, 2000));
    // Uptime is read in whole seconds, so it may take more than one poll to show a higher number.
    QVERIFY(QTest::qWaitFor([sys, uptime] { return reportText(sys, Uptime, Mcu).toInt() > uptime; },
                            3000));
}

void TstReportGeneral::resetSendsTheResetsAndTheCountersFall()
{
    // Level 12, because the errors tab read below is not there at lower levels.
    WDevReportGeneral *w = open(12);
    QVERIFY(w);
    QPushButton *reset = button(w, tr8("Сброс"));
    QVERIFY(reset);
    reset->click();
    // Time for a packet to go out, so that the empty list means Reset sent nothing while stopped.
    QTest::qWait(200);
    QVERIFY(statistics().isEmpty());

    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([w] { return tab(w, "Ethernet"); }, 2000));
    QWidget *eth = tab(w, "Ethernet");
    QWidget *ext = tab(w, tr8("Ошибки"));
    QVERIFY(ext);
    // The emulator adds 143 frames and 3 errors per poll. Waiting for 286 frames means two polls
    // have been shown, hence at least 6 errors, and a fall to one poll's worth can be told from a
    // first reading.
    QVERIFY(QTest::qWaitFor([eth] { return reportText(eth, Frames).toInt() >= 286; }, 3000));
    const QString errors = tr8("Количество ошибок RX:");
    QVERIFY(reportText(ext, errors).toInt() >= 6);

    reset->click();
    // The three resets, then at once the three reads.
    const QList<IdOp> sent = statistics();
    QVERIFY(QTest::qWaitFor(
        [] {
            // The six packets from the first reset on must be the resets and reads with nothing
            // between. While they are still going out mid() gives a shorter list, the comparison
            // fails and the wait goes on.
            const QList<IdOp> s = statistics();
            const int at = s.indexOf(Resets.first());
            return at >= 0 && s.mid(at, 6) == Resets + Poll;
        },
        2000));
    QVERIFY(sent.size() >= 6);
    // One poll's worth after the reset. It has to be seen before the next poll brings the count to
    // 286 again.
    QVERIFY(QTest::qWaitFor([eth] { return reportText(eth, Frames) == "143"; }, 2000));
    QCOMPARE(reportText(ext, errors), QString("3"));
}

void TstReportGeneral::losingTheConnectionReleasesStart()
{
    WDevReportGeneral *w = open(1);
    QVERIFY(w);
    QPushButton *start = startButton(w);
    start->click();
    auto *timer = w->findChild<QTimer *>();
    QVERIFY(timer && timer->isActive());

    EmuUsb::unplug(1);
    // The link is told to look at the devices again after each change made to the emulated bus.
    rig->link.deviceChange();
    QVERIFY(QTest::qWaitFor([start] { return !start->isEnabled(); }, 8000));
    QVERIFY(!start->isChecked());
    QCOMPARE(start->text(), QString("C") + tr8("тарт"));
    QVERIFY(!timer->isActive());

    // Back again: Start can be pressed, and it polls.
    EmuUsb::plugController();
    rig->link.deviceChange();
    QVERIFY(QTest::qWaitFor([start] { return start->isEnabled(); }, 8000));
    // Without this the polls from before the unplugging would stay in the log, and the list could
    // not equal a single Poll.
    EmuUsb::model().clearLog();
    start->click();
    QVERIFY(QTest::qWaitFor([] { return statistics() == Poll; }, 2000));
}

void TstReportGeneral::toggleAndTabs_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("tabs");
    // Levels 11 and 12 lie on either side of the limit from which the errors tab is shown.
    const QStringList two = {tr8("Система"), "Ethernet"};
    QTest::newRow("level 1") << 1 << true << two;
    QTest::newRow("level 11") << 11 << true << two;
    QTest::newRow("level 12") << 12 << true << (two + QStringList(tr8("Ошибки")));
    QTest::newRow("not connected") << 1 << false << two;
}

void TstReportGeneral::toggleAndTabs()
{
    QFETCH(int, level);
    QFETCH(bool, connected);
    QFETCH(QStringList, tabs);
    WDevReportGeneral *w = open(level, connected);
    QVERIFY(w);
    QPushButton *start = startButton(w);
    QCOMPARE(start->isEnabled(), connected);
    // Opened while connected the toggle reads as the form made it.
    QCOMPARE(start->text(), connected ? tr8("Старт") : QString("C") + tr8("тарт"));
    QVERIFY(button(w, tr8("Закрыть")));
    QCOMPARE(w->windowIcon().isNull(), false);
    QCOMPARE(w->minimumSize(), QSize(410, 385));
    // No page before the first reply.
    QVERIFY(tabTexts(w).isEmpty());
    QVERIFY(!w->page(0));

    // A bare header with an Id that none of the records has, put in while Start is off: any chunk
    // makes the window build its tabs, even one it shows nothing of. The tabs are checked with no
    // wait, so put() must have reached the window before it returns.
    rig->link.fifo(ChanGeneral)->put(chunk(7, 0, 0, QByteArray()));
    QCOMPARE(tabTexts(w), tabs);
    QCOMPARE(w->page(2) != nullptr, level == 12);

    QSignalSpy closing(w, SIGNAL(sgClose(int)));
    button(w, tr8("Закрыть"))->click();
    QCOMPARE(closing.size(), 1);
    QCOMPARE(closing.first().first().toInt(), makePageId(PageReportGeneral));
}

void TstReportGeneral::replyAcceptance()
{
    WDevReportGeneral *w = open(12);
    QVERIFY(w);
    // The controller answers with headers only, which the window drops.
    EmuUsb::model().setFault(TEmuFault::HeaderOnly, 0);
    // Replies are shown only while Start is on. The bare headers are enough to build the tabs but
    // leave the values alone, so the running polls cannot overwrite the markers below.
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([w] { return tab(w, tr8("Ошибки")); }, 2000));
    QWidget *sys = tab(w, tr8("Система"));
    QWidget *eth = tab(w, "Ethernet");
    QWidget *ext = tab(w, tr8("Ошибки"));
    const QString dspErrors = tr8("Количество ошибок DSP RX:");
    // What the user reads of each record: a marker word of its own.
    const auto shown = [&](quint16 id) {
        // Any Id but 0 and 5 reads the Ethernet frames, so the case with Id 3 also checks that its
        // data does not land there.
        switch (id) {
        case 0:
            return reportText(sys, Uptime, Dsp);
        case 5:
            return reportText(sys, Uptime, Mcu);
        default:
            return reportText(eth, Frames);
        }
    };

    // A reply is taken when its Id is known and both RdS and the data present reach the record's
    // length: 20 bytes for the DSP, 60 for the MCU, 28 for Ethernet. RdS 24 with 20 bytes present
    // passes; RdS 20 with 16 does not.
    const struct
    {
        const char *name;
        quint16 id;
        quint8 op;
        quint16 rds;
        int bytes; // data bytes in the chunk; -1: the header cut short
        bool taken;
    } cases[] = {
        {"DSP, RdS 19", 0, 5, 19, 19, false},
        {"DSP, RdS 20", 0, 5, 20, 20, true},
        {"DSP, RdS 24: its first 20 bytes", 0, 5, 24, 24, true},
        {"DSP, Op not examined", 0, 9, 20, 20, true},
        {"DSP, short chunk", 0, 5, 20, 16, false},
        {"DSP, RdS 24 with the record whole", 0, 5, 24, 20, true},
        {"MCU, RdS 59", 5, 2, 59, 59, false},
        {"MCU, RdS 60", 5, 2, 60, 60, true},
        {"MCU, short chunk", 5, 2, 60, 59, false},
        {"Ethernet, RdS 27", 2, 1, 27, 27, false},
        {"Ethernet, RdS 28", 2, 1, 28, 28, true},
        {"Ethernet, RdS 28 and more", 2, 7, 300, 300, true},
        {"another Id", 3, 1, 28, 28, false},
        {"header cut short", 2, 1, 28, -1, false},
    };
    // Goes up for each case, taken or not, so every value names its case. The last MCU record
    // taken is the eighth case and the last Ethernet one the twelfth, which gives the 1008 and
    // 1012 checked at the end.
    quint32 marker = 1000;
    for (const auto &c : cases) {
        ++marker;
        QByteArray data;
        if (c.id == 0) // big-endian: uptime, idle 250 of 1000, the errors
            data = beWords({marker, 250, 1000, marker, 8, 99});
        else
            data = leRecord(qMax(c.bytes, 60), c.id == 5 ? 0 : 12, marker);
        const QString before = shown(c.id);
        // left() cuts the data to the case's size. With bytes at -1 no data is left, and the
        // 8-byte header is then cut to 6.
        QByteArray reply = chunk(c.id, c.op, c.rds, data.left(qMax(c.bytes, 0)));
        if (c.bytes < 0)
            reply.truncate(6);
        rig->link.fifo(ChanGeneral)->put(reply);
        const QString now = shown(c.id);
        // A taken reply must show its own marker, a refused one must leave the old text. For the
        // DSP, idle 250 of 1000 gives the load of 75 checked below.
        QVERIFY2(c.taken ? now == QString::number(marker) : now == before, c.name);
        if (c.id == 0 && c.taken) {
            // The words reached both pages turned around.
            QVERIFY2(reportBar(sys, Load, Dsp) == 75, c.name);
            QVERIFY2(reportText(ext, dspErrors) == QString::number(marker), c.name);
        }
    }
    // Nothing of another Id reached any page.
    QCOMPARE(reportText(sys, Uptime, Mcu), QString("1008"));
    QCOMPARE(reportText(eth, Frames), QString("1012"));
}

void TstReportGeneral::repliesWhileStoppedAreDropped()
{
    WDevReportGeneral *w = open(1);
    QVERIFY(w);
    EmuUsb::model().setFault(TEmuFault::HeaderOnly, 0);
    // A complete record that would show 5 frames if it were taken, so a "-" proves it was dropped.
    const QByteArray eth = chunk(2, 1, 28, leRecord(28, 12, 5));
    TFifoByteArray *fifo = rig->link.fifo(ChanGeneral);
    fifo->put(eth);
    QWidget *page = tab(w, "Ethernet");
    QVERIFY(page);
    QCOMPARE(reportText(page, Frames), QString("-"));

    startButton(w)->click();
    // The first poll must be out before Start is released, or the count of six below would not
    // stand for two full polls.
    QVERIFY(QTest::qWaitFor([] { return statistics() == Poll; }, 2000));
    startButton(w)->click();
    // Still in the FIFO when Start is pressed again, its signal on the way.
    {
        // With the FIFO's signals blocked the window is not told of the chunk, so it stays there
        // until Start is pressed.
        const QSignalBlocker quiet(fifo);
        fifo->put(eth);
    }
    startButton(w)->click();
    // Stands for the late signal: queued, the slot runs only when the event loop next turns, after
    // the click has been handled in full.
    QMetaObject::invokeMethod(w, "slData", Qt::QueuedConnection);
    QVERIFY(startButton(w)->isChecked());
    QVERIFY(QTest::qWaitFor([] { return statistics().size() == 6; }, 2000));
    // The old chunk has to leave the FIFO without its 5 frames reaching the page.
    QTRY_COMPARE(fifo->usedBytes(), 0);
    QCOMPARE(reportText(page, Frames), QString("-"));
}

void TstReportGeneral::opensFromTheTree()
{
    rig = std::make_unique<TaskRig>();
    auto main = std::make_unique<PX920>();
    main->installConfig(std::make_unique<TConfigImage>());
    const QList<QTreeWidgetItem *> items = main->devTree()->findItems(
        tr8("Общая"), Qt::MatchExactly | Qt::MatchRecursive);
    // Exactly one match, so first() below cannot pick a namesake elsewhere in the tree.
    QCOMPARE(items.size(), 1);
    // Emitted by hand in place of the user's activating the item.
    emit main->devTree()->itemActivated(items.first(), 0);
    auto *w = qobject_cast<WDevReportGeneral *>(main->openPage(makePageId(PageReportGeneral)));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), tr8("Статистика - Общая"));
    // The window takes its service level from the main window, and that level decides whether it
    // has the errors tab.
    QCOMPARE(w->serviceLevel(), main->serviceLevel());
    QCOMPARE(w->streamCode(), quint16(ChanGeneral));
}

QTEST_MAIN(TstReportGeneral)
#include "tst_reportgeneral.moc"
