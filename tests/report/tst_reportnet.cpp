// The network statistics window against the emulated controller: its tabs,
// the poll and the resets, which replies it takes, and a whole poll shown.

#include "reportprobe.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnet.h"
#include "monitor/report/wdevreportpage.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"

#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;
using namespace ReportWinProbe;

namespace {

// The tab texts from left to right. They belong to the Ops 1, 15, 13, 11, 9, 7, 5, 3, which is
// Poll read backwards.
const QStringList Tabs = {tr8("Приложения"), "DNS", "DHCP", "TCP", "UDP", "IP", "ARP", "MAC"};
const QList<int> Poll = {3, 5, 7, 9, 11, 13, 15, 1};
// The reset of a record is its read Op less one, listed in the order of Poll: 3 gives 2, 15 gives
// 14 and 1 gives 0.
const QList<int> Resets = {2, 4, 6, 8, 10, 12, 14, 0};

// The Ops of the network statistics packets the controller got, in order.
QList<int> netOps()
{
    QList<int> out;
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (r.id == 3)
            out << r.op;
    }
    return out;
}

const QString SentPackets = tr8("Отправлено пакетов:");

// A value the user reads on the page of each record, and the text the
// record of `marker` words puts there.
QString shown(WDevReportNet *w, int op)
{
    QWidget *page = w->page(op);
    switch (op) {
    case 5:
        // value() on a missing row or column gives an empty string, so a table without rows reads
        // as "nothing shown" instead of an index error.
        return reportTable(page, "IP").value(0).value(1);
    case 13:
        return reportText(page, tr8("Таймер продления аренды, сек.:"));
    case 15:
        return reportText(page, tr8("Сервер DNS:"));
    default:
        return reportText(page, SentPackets);
    }
}

QString markerText(int op, quint32 marker)
{
    if (op == 5 || op == 15)
        return QStringLiteral("%1.%2.%3.%4")
            .arg(marker >> 24)
            .arg((marker >> 16) & 0xFF)
            .arg((marker >> 8) & 0xFF)
            .arg(marker & 0xFF);
    return QString::number(marker);
}

QByteArray words(int length, quint32 marker)
{
    // A tail shorter than a word stays zero: 287 bytes hold 71 markers and three zero bytes.
    QByteArray out(length, '\0');
    for (int at = 0; at + 4 <= length; at += 4)
        qToLittleEndian<quint32>(marker, out.data() + at);
    return out;
}

QStringList snapshot(WDevReportNet *w)
{
    // Taken before and after a chunk that must be dropped, this shows that none of the eight pages
    // changed, not just the one its Op would name.
    QStringList out;
    for (int op : Poll)
        out << shown(w, op);
    return out;
}

} // namespace

// Each test builds its own rig and window through open(). Requests are judged by the log the
// emulated controller keeps, replies by the text on the pages, and some tests put chunks straight
// into the window's fifo so that the controller plays no part.
class TstReportNet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabsComeWithTheFirstChunk();
    void pollAndResets();
    void replyAcceptance();
    void aWholePollFillsEveryTab();
    void opensFromTheTree();

private:
    WDevReportNet *open(bool connected = true);

    // The window holds a pointer to the rig's link. Declared after the rig, it is also destroyed
    // before it.
    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WDevReportNet> window;
};

void TstReportNet::init()
{
    rig.reset();
    window.reset();
}

void TstReportNet::cleanup()
{
    window.reset();
    rig.reset();
}

WDevReportNet *TstReportNet::open(bool connected)
{
    rig = std::make_unique<TaskRig>(1);
    // Without a connection the window still opens, but its Start button is disabled. Callers must
    // check the result for null, which stands for a failed connection or a window that never got
    // exposed.
    if (connected && !rig->connect())
        return nullptr;
    window = std::make_unique<WDevReportNet>(nullptr, makePageId(PageReportNet), &rig->link, 1);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window.get();
}

void TstReportNet::tabsComeWithTheFirstChunk()
{
    WDevReportNet *w = open(false);
    QVERIFY(w);
    QVERIFY(!startButton(w)->isEnabled());
    QVERIFY(tabTexts(w).isEmpty());
    QVERIFY(!w->page(1));
    // A chunk that no page takes still builds them.
    rig->link.fifo(ChanNet)->put(chunk(7, 0, 0, QByteArray()));
    QCOMPARE(tabTexts(w), Tabs);
    // Keys by tab position. Comparing the object name with the tab text ties each Op to its own
    // page, which the order of the tabs alone would not prove.
    const QList<int> keys = {1, 15, 13, 11, 9, 7, 5, 3};
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(w->page(keys.at(i))->objectName(), Tabs.at(i));
    // Built once: a later chunk adds nothing.
    rig->link.fifo(ChanNet)->put(chunk(3, 1, 32, QByteArray(32, '\0')));
    QCOMPARE(tabTexts(w), Tabs);
}

void TstReportNet::pollAndResets()
{
    WDevReportNet *w = open();
    QVERIFY(w);
    QPushButton *reset = button(w, tr8("Сброс"));
    QVERIFY(reset);
    reset->click();
    // Time for a wrongly sent reset to reach the log: a stopped window must send nothing.
    QTest::qWait(200);
    QVERIFY(netOps().isEmpty());

    QElapsedTimer clock;
    startButton(w)->click();
    clock.start();
    // The list equals Poll just while the first eight requests are the whole log, so the limit
    // stays under a second, before the next poll adds to it.
    QVERIFY(QTest::qWaitFor([] { return netOps() == Poll; }, 950));
    QVERIFY(clock.elapsed() < 950);
    QVERIFY(QTest::qWaitFor([] { return netOps().size() == 16; }, 2000));
    // The lower bound shows that the second poll waited for its period and did not follow the
    // first at once.
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(netOps(), Poll + Poll);

    reset->click();
    QVERIFY(QTest::qWaitFor(
        [] {
            const QList<int> s = netOps();
            // Poll holds no even Op, so the first 2 after the two polls marks the start of the
            // resets, even if another poll went out before the click took effect. mid() gives a
            // shorter list until all sixteen packets are there, and the wait goes on.
            const int at = s.indexOf(Resets.first(), 16);
            return at >= 0 && s.mid(at, 16) == Resets + Poll;
        },
        3000));
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (r.id != 3)
            continue;
        QCOMPARE(r.ch, quint8(0));
        QCOMPARE(r.wds, quint16(0));
        QCOMPARE(r.rds, quint16(0));
    }
}

// Replies are taken by Id 3, an odd Op below 16 and the exact length of its
// record, Ch not examined, whether the window runs or not.
void TstReportNet::replyAcceptance()
{
    WDevReportNet *w = open();
    QVERIFY(w);
    // The controller answers headers only, which the window drops.
    EmuUsb::model().setFault(TEmuFault::HeaderOnly, 0);
    // Running once gets the pages built, since even a dropped reply is a chunk; snapshot() needs
    // them. The window is then stopped, so that the chunks below are the only ones to arrive and
    // are judged while it does not run.
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([] { return netOps().size() >= 8; }, 2000));
    QVERIFY(QTest::qWaitFor([w] { return w->page(1); }, 2000));
    startButton(w)->click();
    QVERIFY(!w->isRunning());

    const struct
    {
        const char *name;
        quint16 id;
        quint8 op;
        quint16 rds;
        // Kept apart from rds, so that a header can announce 288 bytes while 200 follow.
        int bytes; // data bytes in the chunk
        quint8 ch;
        bool taken;
    } cases[] = {
        {"application counters", 3, 1, 32, 32, 0, true},
        {"MAC", 3, 3, 28, 28, 0, true},
        {"ARP", 3, 5, 288, 288, 0, true},
        {"IP", 3, 7, 24, 24, 0, true},
        {"UDP", 3, 9, 24, 24, 0, true},
        {"TCP", 3, 11, 24, 24, 0, true},
        {"DHCP", 3, 13, 44, 44, 0, true},
        {"DNS", 3, 15, 348, 348, 0, true},
        {"ARP, RdS 287", 3, 5, 287, 287, 0, false},
        {"ARP, RdS 289", 3, 5, 289, 289, 0, false},
        {"ARP, Ch 5", 3, 5, 288, 288, 5, true},
        {"ARP, short chunk", 3, 5, 288, 200, 0, false},
        {"DNS, RdS 347", 3, 15, 347, 347, 0, false},
        {"DHCP, RdS 45", 3, 13, 45, 45, 0, false},
        {"MAC with the counters' length", 3, 3, 24, 24, 0, false},
        {"reset Op 0", 3, 0, 32, 32, 0, false},
        {"reset Op 4", 3, 4, 288, 288, 0, false},
        {"reset Op 14", 3, 14, 348, 348, 0, false},
        {"channel Op 17", 3, 17, 24, 24, 0, false},
        {"channel Op 19", 3, 19, 32, 32, 1, false},
        {"channel Op 21", 3, 21, 288, 288, 2, false},
        {"Op 33", 3, 33, 32, 32, 0, false},
        {"another Id", 2, 5, 288, 288, 0, false},
        {"port class", 6, 1, 32, 32, 0, false},
    };
    quint32 marker = 0x0A000000;
    for (const auto &c : cases) {
        ++marker;
        const QStringList before = snapshot(w);
        // Built at the announced length and then cut, as a reply broken off on its way would be.
        const QByteArray data = words(qMax<int>(c.rds, c.bytes), marker).left(c.bytes);
        rig->link.fifo(ChanNet)->put(chunk(c.id, c.op, c.rds, data, c.ch));
        if (c.taken)
            QVERIFY2(shown(w, c.op) == markerText(c.op, marker), c.name);
        else
            QVERIFY2(snapshot(w) == before, c.name);
    }
}

void TstReportNet::aWholePollFillsEveryTab()
{
    WDevReportNet *w = open();
    QVERIFY(w);
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor(
        [w] {
            if (!w->page(1))
                return false;
            const QStringList s = snapshot(w);
            // contains() compares whole strings, so a value with a dash inside it does not count
            // as missing. An empty ARP table gives the empty string.
            return !s.contains("-") && !s.contains(QString());
        },
        3000));
    // The counters of one read, two at the most.
    const struct
    {
        int op;
        int step;
    } counters[] = {{1, 7}, {3, 61}, {7, 58}, {9, 52}, {11, 6}};
    for (const auto &c : counters) {
        const int value = shown(w, c.op).toInt();
        // A second poll may land before the pages are read, so MAC may show 61 or 122. Text that
        // is not a number converts to 0 and fails.
        QVERIFY2(value == c.step || value == 2 * c.step, qPrintable(QString::number(c.op)));
    }
    QWidget *dhcp = tab(w, "DHCP");
    // The caption begins with a Latin C and goes on in Cyrillic; typed as one Cyrillic word it
    // would be a different string.
    QCOMPARE(reportText(dhcp, "C" + tr8("остояние:")), QString("Bound"));
    QCOMPARE(reportText(dhcp, tr8("Сетевой адрес:")), QString("192.168.1.10"));
    QCOMPARE(reportText(dhcp, tr8("Маска сети:")), QString("255.255.255.0"));
    // The number after the slash is a running timer, so its first digits are enough: 86400/3599
    // and 86400/3520 both pass.
    QVERIFY(reportText(dhcp, tr8("Время/таймер аренды адреса, сек.:")).startsWith("86400/35"));
    QCOMPARE(reportLeds(dhcp, tr8("DHCP IP Сервис:")),
             QList<bool>() << true << true << false << false);

    QWidget *dns = tab(w, "DNS");
    QCOMPARE(reportText(dns, tr8("Сервер DNS:")), QString("192.168.1.1"));
    const QList<QStringList> names = reportTable(dns, tr8("Сетевое имя"));
    QVERIFY(names.size() >= 2);
    QCOMPARE(names.at(0).mid(0, 3), QStringList({"1", "ns1", "192.168.1.1"}));

    // The ARP table starts with three entries and grows.
    QWidget *arp = tab(w, "ARP");
    const QList<QStringList> first = reportTable(arp, "IP");
    QCOMPARE(first.size(), 3);
    QCOMPARE(first.at(0).mid(0, 3), QStringList({"1", "192.168.1.1", "00:1A:2B:3C:4D:10"}));
    // The window is still polling, and later replies must refill the table with the added entries.
    QVERIFY(QTest::qWaitFor([arp] { return reportTable(arp, "IP").size() == 5; }, 4000));
}

void TstReportNet::opensFromTheTree()
{
    rig = std::make_unique<TaskRig>();
    auto main = std::make_unique<PX920>();
    main->installConfig(std::make_unique<TConfigImage>());
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItem *i : main->devTree()->findItems(tr8("Сеть"),
                                                         Qt::MatchExactly | Qt::MatchRecursive)) {
        // The item's text may occur in other groups too, so the parent's text decides.
        if (i->parent() && i->parent()->text(0) == tr8("Статистика"))
            item = i;
    }
    QVERIFY(item);
    emit main->devTree()->itemActivated(item, 0);
    // The cast gives null for a page of another class, so the next check covers the type as well.
    auto *w = qobject_cast<WDevReportNet *>(main->openPage(makePageId(PageReportNet)));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), tr8("Статистика - Сеть"));
    QCOMPARE(w->serviceLevel(), main->serviceLevel());
    QCOMPARE(w->streamCode(), quint16(ChanNet));
}

QTEST_MAIN(TstReportNet)
#include "tst_reportnet.moc"
