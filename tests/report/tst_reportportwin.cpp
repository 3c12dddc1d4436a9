// The radio port statistics window against the emulated controller: the page
// that follows the port word, the requests of a poll and of "Сброс" by port
// type and level, which replies reach which page, and whole polls shown.

#include "reportprobe.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "monitor/report/port/wdevreportport.h"
#include "monitor/report/port/wdevreportportusbxcmp.h"
#include "monitor/report/wdevreportpage.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "temuport.h"
#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"

#include <QPointer>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;
using namespace ReportWinProbe;

namespace {

enum : quint8 { Gm = 2, Rep = 3, Dm = 4, Apx = 5, Off = 7 };

const QStringList DmTabs = {tr8("Общая"), "XCMP", "XNL", "TCP",   "DHCP", "UDP",
                            "IP",         "ARP",  "MAC", "RNDIS", "CDC",  "OTG"};
// What one poll asks of a DM or APX port at level 12, and what "Сброс" sends
// before it: the StatPort Op, and for Op 9 its data bytes.
const QStringList Poll12 = {"1",      "6",      "8",      "4",      "3",      "2",
                            "9/0300", "9/0500", "9/0700", "9/0900", "9/0d00", "9/130001"};
const QStringList RadioResets = {"0",      "5",      "7",      "9/0200", "9/0400",
                                 "9/0600", "9/0800", "9/0c00", "9/120001"};

const QString IpChannels = tr8("Подключение к IP каналам:");

// The StatPort packets the controller got, in order, of one port.
QStringList portRequests(quint8 port)
{
    QStringList out;
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (r.id != TEmuPort::Id || r.ch != port)
            continue;
        out << (r.wds ? QString::number(r.op) + "/" + QString::fromLatin1(r.data.toHex())
                      : QString::number(r.op));
    }
    return out;
}

// A port record: the word, then zeros but for the IP channel bits (byte 20).
QByteArray portRecord(quint16 word, int length = 48, quint8 channels = 0)
{
    QByteArray out(length, '\0');
    qToLittleEndian<quint16>(word, out.data());
    if (length > 20)
        out[20] = char(channels);
    return out;
}

QByteArray portChunk(const QByteArray &record)
{
    return chunk(TEmuPort::Id, 1, quint16(record.size()), record);
}

// A tunnelled reply: network Op, channel (index), record.
QByteArray netChunk(quint8 netOp, const QByteArray &head, const QByteArray &record, int rds = -1)
{
    const QByteArray data = char(netOp) + head + record;
    return chunk(TEmuPort::Id, 9, quint16(rds < 0 ? data.size() : rds), data);
}

QByteArray words(int length, quint32 value)
{
    QByteArray out(length, '\0');
    for (int at = 0; at + 4 <= length; at += 4)
        qToLittleEndian<quint32>(value, out.data() + at);
    return out;
}

void setPortWord(int port, quint16 word)
{
    QByteArray config = EmuUsb::model().configuration();
    TEmuPort::setInterfaceWord(config, port, word);
    EmuUsb::model().setConfiguration(config);
}

} // namespace

class TstReportPortWin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesFollowThePortWord();
    void requestsByTypeAndLevel_data();
    void requestsByTypeAndLevel();
    void replyRouting();
    void aDmRadioFillsEveryTab();
    void opensFromTheTree();
    void theWindowHoldsItsPages();

private:
    WDevReportPort *open(int level, int port = 0, bool connected = true);
    void put(const QByteArray &chunk);

    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WDevReportPort> window;
};

void TstReportPortWin::init()
{
    rig.reset();
    window.reset();
}

void TstReportPortWin::cleanup()
{
    window.reset();
    rig.reset();
}

WDevReportPort *TstReportPortWin::open(int level, int port, bool connected)
{
    rig = std::make_unique<TaskRig>(level);
    if (connected && !rig->connect())
        return nullptr;
    window = std::make_unique<WDevReportPort>(nullptr, makePageId(PageReportPort, port),
                                              &rig->link, level);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window.get();
}

void TstReportPortWin::put(const QByteArray &c)
{
    rig->link.fifo(window->streamCode())->put(c);
}

// Replies are decoded while the window is stopped (here: never connected).
void TstReportPortWin::pagesFollowThePortWord()
{
    WDevReportPort *w = open(12, 0, false);
    QVERIFY(w);
    QCOMPARE(w->streamCode(), quint16(ChanPort));
    QVERIFY(!startButton(w)->isEnabled());
    QVERIFY(tabTexts(w).isEmpty());
    QCOMPARE(w->portWord(), quint16(0x0707));

    // The initial word builds nothing.
    put(portChunk(portRecord(0x0707, 2)));
    QVERIFY(tabTexts(w).isEmpty());

    // A GM port: one page, showing the record that built it.
    put(portChunk(portRecord(Gm, 58, 0x01)));
    QCOMPARE(tabTexts(w), QStringList({tr8("Общая")}));
    QPointer<WDevReportPage> gm = w->page(1);
    QCOMPARE(gm->metaObject()->className(), "WDevReportPortGm");
    QCOMPARE(reportLeds(gm, IpChannels).mid(0, 2), QList<bool>({true, false}));
    // The same word: the same page.
    put(portChunk(portRecord(Gm, 58, 0x02)));
    QCOMPARE(w->page(1), gm.data());
    QCOMPARE(reportLeds(gm, IpChannels).mid(0, 2), QList<bool>({false, true}));

    // Another second byte: a new page.
    put(portChunk(portRecord(Gm | 0x0500, 58, 0x03)));
    QVERIFY(!gm);
    gm = w->page(1);
    QVERIFY(gm);
    QCOMPARE(w->portWord(), quint16(0x0502));
    QCOMPARE(reportLeds(gm, IpChannels).mid(0, 3), QList<bool>({true, true, false}));
    // A record of one byte reads byte 1 as 0, not as the last record's 05.
    put(portChunk(QByteArray(1, char(Gm))));
    QCOMPARE(w->portWord(), quint16(Gm));
    QVERIFY(!gm);
    QCOMPARE(reportLeds(w->page(1), IpChannels).mid(0, 3), QList<bool>({false, false, false}));

    // A type without a page empties the window; so do its later records.
    put(portChunk(portRecord(9)));
    QVERIFY(tabTexts(w).isEmpty());
    put(portChunk(portRecord(9, 48, 0xFF)));
    QVERIFY(tabTexts(w).isEmpty());
    QVERIFY(!w->page(1));

    // A port that is off.
    put(portChunk(portRecord(Off, 2)));
    QCOMPARE(tabTexts(w), QStringList({tr8("Общая")}));
    QCOMPARE(w->page(1)->metaObject()->className(), "WDevReportPortOff");

    // Dropped: a chunk shorter than its RdS, RdS 0 and 537; 536 is taken.
    put(chunk(TEmuPort::Id, 1, 48, portRecord(Gm, 20)));
    put(chunk(TEmuPort::Id, 1, 0, portRecord(Gm, 48)));
    put(portChunk(portRecord(Gm, 537)));
    QCOMPARE(w->portWord(), quint16(Off));
    put(portChunk(portRecord(Rep, 536)));
    QCOMPARE(w->page(1)->metaObject()->className(), "WDevReportPortRep");
    // Another class or Op: dropped.
    put(chunk(3, 1, 48, portRecord(Gm)));
    put(chunk(TEmuPort::Id, 0, 48, portRecord(Gm)));
    QCOMPARE(w->portWord(), quint16(Rep));
}

void TstReportPortWin::requestsByTypeAndLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("poll");
    QTest::addColumn<QStringList>("resets");
    QTest::newRow("DM, level 12") << 12 << int(Dm) << DmTabs << Poll12 << RadioResets;
    QTest::newRow("APX, level 12") << 12 << int(Apx) << QStringList(tr8("Общая")) << Poll12
                                   << RadioResets;
    // Below level 12 the poll is the port record alone; the resets stay.
    QTest::newRow("DM, level 11") << 11 << int(Dm) << QStringList(tr8("Общая"))
                                  << QStringList("1") << RadioResets;
    QTest::newRow("APX, level 1") << 1 << int(Apx) << QStringList(tr8("Общая"))
                                  << QStringList("1") << RadioResets;
    QTest::newRow("GM, level 12") << 12 << int(Gm) << QStringList(tr8("Общая"))
                                  << QStringList("1") << QStringList("0");
}

// Port 1: Ch 1 in every packet, stream 13 | 1 << 8.
void TstReportPortWin::requestsByTypeAndLevel()
{
    QFETCH(int, level);
    QFETCH(int, type);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, poll);
    QFETCH(QStringList, resets);
    WDevReportPort *w = open(level, 1);
    QVERIFY(w);
    QCOMPARE(w->streamCode(), quint16(ChanPort | 1 << 8));
    setPortWord(1, quint16(type));
    QPushButton *reset = button(w, tr8("Сброс"));
    reset->click();
    QTest::qWait(100);
    QVERIFY(portRequests(1).isEmpty());

    // Before the first record the type is that of 0x0707: the port record
    // alone.
    EmuUsb::model().clearLog();
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([w] { return w->tabWidget()->count() > 0; }, 2000));
    QCOMPARE(tabTexts(w), tabs);
    QCOMPARE(portRequests(1), QStringList("1"));
    // The next tick polls what the type asks for.
    QVERIFY(QTest::qWaitFor([&] { return portRequests(1).size() >= 1 + poll.size(); }, 2500));
    QTest::qWait(100);
    QCOMPARE(portRequests(1), QStringList("1") + poll);
    QVERIFY(portRequests(0).isEmpty());

    EmuUsb::model().clearLog();
    reset->click();
    const QStringList sent = resets + poll;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList s = portRequests(1);
            return s.mid(s.indexOf(resets.first()), sent.size()).size() == sent.size();
        },
        2000));
    const QStringList s = portRequests(1);
    QCOMPARE(s.mid(s.indexOf(resets.first()), sent.size()), sent);
    QCOMPARE(tabTexts(w), tabs);
}

// A DM port at level 12: every record goes to its page by key; what no page
// takes is dropped. The window is fed as the worker would feed it.
void TstReportPortWin::replyRouting()
{
    WDevReportPort *w = open(12, 0, false);
    QVERIFY(w);
    put(portChunk(portRecord(Dm)));
    QCOMPARE(tabTexts(w), DmTabs);

    const QString xnlErrors = tr8("Количество ошибок при приеме:");
    const QString sent = tr8("Отправлено пакетов:");
    const struct
    {
        const char *name;
        QByteArray chunk;
        const char *tab;
        QString caption;
        const char *shown; // null: dropped
    } cases[] = {
        {"XNL, RdS 40", chunk(6, 6, 40, words(40, 11)), "XNL", xnlErrors, "11"},
        {"XNL, RdS 31", chunk(6, 6, 31, words(31, 12)), "XNL", xnlErrors, nullptr},
        {"XNL, short chunk", chunk(6, 6, 40, words(31, 13)), "XNL", xnlErrors, nullptr},
        {"XCMP, RdS 47", chunk(6, 8, 47, words(47, 0x01010101)), "XCMP", tr8("Версия протокола:"),
         nullptr},
        {"XCMP, RdS 49", chunk(6, 8, 49, words(49, 0x01010101)), "XCMP", tr8("Версия протокола:"),
         nullptr},
        {"XCMP", chunk(6, 8, 48, words(48, 0x01010101)), "XCMP", tr8("Версия протокола:"),
         "1.1.1.1"},
        {"OTG, RdS 199", chunk(6, 2, 199, words(199, 14)), "OTG", "AHBERR", nullptr},
        {"OTG", chunk(6, 2, 200, words(200, 15)), "OTG", "AHBERR", "15"},
        {"CDC", chunk(6, 3, 48, words(48, 16)), "CDC",
         tr8("Канал управления, отправлено пакетов:"), "16"},
        {"RNDIS", chunk(6, 4, 28, words(28, 17)), "RNDIS", tr8("Максимальный размер пакета, байт:"),
         "17"},
        {"XNL reset Op", chunk(6, 5, 32, words(32, 18)), "XNL", xnlErrors, nullptr},
        {"Op 10", chunk(6, 10, 32, words(32, 19)), "XNL", xnlErrors, nullptr},
        {"MAC", netChunk(3, QByteArray(1, 0), words(28, 20)), "MAC", sent, "20"},
        {"MAC, RdS 31", netChunk(3, QByteArray(1, 0), words(29, 21)), "MAC", sent, nullptr},
        {"MAC of channel 1", netChunk(3, QByteArray(1, 1), words(28, 22)), "MAC", sent, nullptr},
        {"IP", netChunk(7, QByteArray(1, 0), words(24, 23)), "IP", sent, "23"},
        {"UDP", netChunk(9, QByteArray(1, 0), words(24, 24)), "UDP", sent, "24"},
        {"TCP sockets", netChunk(11, QByteArray(1, 0), words(24, 25)), "UDP", sent, nullptr},
        {"DNS", netChunk(15, QByteArray(1, 0), words(346, 26)), "UDP", sent, nullptr},
        {"TCP, index 2", netChunk(19, QByteArray::fromHex("0002"), words(64, 27)), "TCP",
         tr8("Количество повторных передач:"), nullptr},
        {"TCP, index 1", netChunk(19, QByteArray::fromHex("0001"), words(64, 28)), "TCP",
         tr8("Количество повторных передач:"), "28"},
        {"tunnel without its channel", netChunk(3, QByteArray(), QByteArray(), 1), "MAC", sent,
         nullptr},
    };
    for (const auto &c : cases) {
        QWidget *page = tab(w, c.tab);
        QVERIFY2(page, c.name);
        const QString before = reportText(page, c.caption);
        put(c.chunk);
        QCOMPARE(reportText(page, c.caption), c.shown ? QString(c.shown) : before);
    }
    // The port record still reaches the DM page.
    put(portChunk(portRecord(Dm, 48, 0x80)));
    QCOMPARE(reportLeds(tab(w, tr8("Общая")), IpChannels).value(7), true);
}

// The whole poll of a DM radio, then the port set to GM in the controller's
// configuration: the window follows.
void TstReportPortWin::aDmRadioFillsEveryTab()
{
    WDevReportPort *w = open(12);
    QVERIFY(w);
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor(
        [w] {
            QWidget *tcp = tab(w, "TCP");
            return tcp && reportText(tcp, tr8("Состояние соединения:")) != "-";
        },
        4000));
    QCOMPARE(tabTexts(w), DmTabs);
    QCOMPARE(w->portWord(), quint16(0x0104));
    QWidget *xcmp = tab(w, "XCMP");
    QCOMPARE(reportText(xcmp, tr8("Версия протокола:")), QString("1.0.0.12"));
    QCOMPARE(reportText(xcmp, tr8("Состояние:")), tr8("Работа"));
    QCOMPARE(qobject_cast<WDevReportPortUsbXcmp *>(xcmp)->deviceCount(), 3);
    QWidget *xnl = tab(w, "XNL");
    QCOMPARE(reportText(xnl, tr8("Назначенный адрес:")), QString("0x001A"));
    QCOMPARE(reportText(xnl, tr8("Версия протокола:")), QString("1.2"));
    QWidget *rndis = tab(w, "RNDIS");
    QCOMPARE(reportText(rndis, tr8("Cостояние соединения:")), QString("Ready"));
    QCOMPARE(reportText(rndis, tr8("МАС адрес:")), QString("00:1A:2B:3C:4D:5E"));
    QCOMPARE(reportText(rndis, tr8("Максимальная скорость передачи, бит/с:")),
             QString("10000000"));
    QCOMPARE(reportText(tab(w, "TCP"), tr8("Состояние соединения:")), QString("Connected"));
    QCOMPARE(reportText(tab(w, "TCP"), tr8("IP адрес[порт] контроллера:")),
             QString("192.168.10.2 [4002]"));
    QCOMPARE(reportText(tab(w, "DHCP"), tr8("Сетевой адрес:")), QString("192.168.10.2"));
    QCOMPARE(reportTable(tab(w, "ARP"), "IP").value(0).mid(1, 2),
             QStringList({"192.168.10.1", "00:50:C2:B6:02:CC"}));
    for (const char *t : {"MAC", "IP", "UDP"})
        QVERIFY2(reportText(tab(w, t), tr8("Отправлено пакетов:")).toInt() > 0, t);
    QVERIFY(reportText(tab(w, "CDC"), tr8("Канал управления, отправлено пакетов:")).toInt() > 0);
    QVERIFY(reportTable(tab(w, "OTG"), "REG/CH").value(1).value(4).toInt() > 0);
    QCOMPARE(reportLeds(tab(w, tr8("Общая")), IpChannels),
             QList<bool>({true, true, true, true, false, false, false, false}));

    // Stopped, the window still takes the replies on their way; then the
    // controller's port becomes a GM port.
    setPortWord(0, Gm);
    startButton(w)->click();
    QVERIFY(!w->isRunning());
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([w] { return w->portWord() == Gm; }, 3000));
    QCOMPARE(tabTexts(w), QStringList({tr8("Общая")}));
    QCOMPARE(w->page(1)->metaObject()->className(), "WDevReportPortGm");
}

void TstReportPortWin::opensFromTheTree()
{
    rig = std::make_unique<TaskRig>();
    auto main = std::make_unique<PX920>();
    main->installConfig(std::make_unique<TConfigImage>());
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItem *i : main->devTree()->findItems(tr8("Радио 2"),
                                                         Qt::MatchExactly | Qt::MatchRecursive)) {
        if (i->parent() && i->parent()->text(0) == tr8("Статистика"))
            item = i;
    }
    QVERIFY(item);
    emit main->devTree()->itemActivated(item, 0);
    auto *w = qobject_cast<WDevReportPort *>(main->openPage(makePageId(PageReportPort, 1)));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), tr8("Статистика - Радио 2"));
    QCOMPARE(w->port(), 1);
    QCOMPARE(w->streamCode(), quint16(ChanPort | 1 << 8));
    QCOMPARE(w->serviceLevel(), main->serviceLevel());
}

// In the main window's area, where the frame follows its content only once
// laid out: the window grows to its widest page, sixteen XCMP devices
// included, and every text shows whole inside it.
void TstReportPortWin::theWindowHoldsItsPages()
{
    rig = std::make_unique<TaskRig>(12);
    auto main = std::make_unique<PX920>();
    main->resize(1300, 950);
    main->show();
    main->installConfig(std::make_unique<TConfigImage>());
    main->setServiceLevel(12);
    main->slWinOpen(makePageId(PageReportPort, 0));
    auto *w = qobject_cast<WDevReportPort *>(main->openPage(makePageId(PageReportPort, 0)));
    QVERIFY(w);
    // Shown and laid out before the first reply, as a user opens it.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(100);
    const auto verifyWhole = [w] {
        for (int t = 0; t < w->tabWidget()->count(); ++t) {
            w->tabWidget()->setCurrentIndex(t);
            QCoreApplication::processEvents();
            for (QLabel *label : w->tabWidget()->widget(t)->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(w) || label->text().isEmpty())
                    continue;
                const QRect inWindow(label->mapTo(w, QPoint(0, 0)), label->size());
                const QString where = tabTexts(w).at(t) + ": " + label->text();
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(where));
                QVERIFY2(w->rect().contains(inWindow), qPrintable(where));
            }
        }
    };
    TFifoByteArray *fifo = main->devLink()->fifo(w->streamCode());
    fifo->put(portChunk(portRecord(Dm)));
    QCOMPARE(tabTexts(w), DmTabs);
    verifyWhole();
    QByteArray xcmp(48, '\xff');
    qToLittleEndian<quint32>(16, xcmp.data() + 8);
    fifo->put(chunk(TEmuPort::Id, 8, 48, xcmp));
    verifyWhole();
}

QTEST_MAIN(TstReportPortWin)
#include "tst_reportportwin.moc"
