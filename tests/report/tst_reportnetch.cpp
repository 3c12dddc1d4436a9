// The IP channel statistics window against the emulated controller: the
// eleven requests and resets with their index bytes, the pages of the
// connections the channel's configuration implies, which replies it takes,
// and where their tabs go.

#include "reportprobe.h"
#include "reportwinprobe.h"
#include "taskrig.h"

#include "kit/tconfigimage.h"
#include "kit/tpagekind.h"
#include "kit/ttexts.h"
#include "kit/wwinsub.h"
#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnetch.h"
#include "shell/cdevtree.h"
#include "shell/px920.h"
#include "temuchannels.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace ReportProbe;
using namespace ReportWinProbe;

namespace {

// A statistics packet as the controller got it: Id, Op, Ch and its data.
struct Sent
{
    quint16 id;
    quint8 op;
    quint8 ch;
    QByteArray data;
    // Lets whole lists of packets be compared, order and index bytes included.
    bool operator==(const Sent &o) const
    {
        return id == o.id && op == o.op && ch == o.ch && data == o.data;
    }
};

char *toString(const Sent &s)
{
    // QtTest finds this overload by the argument's type and prints a differing packet with it. The
    // returned string is allocated, and QtTest frees it.
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)")
                               .arg(s.id)
                               .arg(s.op)
                               .arg(s.ch)
                               .arg(QString(s.data.toHex())));
}

bool isChannelStatistics(const TEmuRequest &r)
{
    // Id 3 is shared with the network statistics, whose Ops lie below 16. Those and the rest of
    // the link's traffic stay out of the counts of eleven.
    return (r.id == 3 && r.op >= 16 && r.op <= 21) || (r.id == 8 && (r.op == 1 || r.op == 2));
}

QList<Sent> sent()
{
    QList<Sent> out;
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (isChannelStatistics(r))
            out << Sent {r.id, r.op, r.ch, r.data};
    }
    return out;
}

// The eleven packets of a poll (read Ops) or of the resets, in order.
QList<Sent> eleven(quint8 ch, bool reset)
{
    // A reset has the Op of its read less one: 17 becomes 16, 19 becomes 18, 21 becomes 20, and 2
    // of Id 8 becomes 1. Order, channel and index bytes are the same for both.
    const int less = reset ? 1 : 0;
    QList<Sent> out;
    out << Sent {3, quint8(17 - less), ch, QByteArray(1, 0)};
    // The data byte is the index of the connection within its Op. One packet for Op 17, three for
    // 19, six for 21 and the one of Id 8, which has no index, make eleven.
    for (char i = 0; i < 3; ++i)
        out << Sent {3, quint8(19 - less), ch, QByteArray(1, i)};
    for (char i = 0; i < 6; ++i)
        out << Sent {3, quint8(21 - less), ch, QByteArray(1, i)};
    out << Sent {8, quint8(2 - less), ch, QByteArray()};
    return out;
}

// A record of one page with a marker where the user reads it.
enum class Kind { Lcp, Tcp, Rtp, JBuf };

const QString Connections = QString::fromUtf8("Количество установленных соединений:");
// The tests look this caption up under "RTP RX" and under "RTP TX", so the group has to be named
// along with it.
const QString RxSequence = QString::fromUtf8("N пакета:");
const QString Decoded = QString::fromUtf8("Количество декодированных кадров:");

QByteArray record(Kind kind, quint32 marker)
{
    // The marker's offset differs by record, and the rest is zero. replyAcceptance() reads the
    // marker back from the same offsets, so a change here must be made there too.
    QByteArray out;
    switch (kind) {
    case Kind::Lcp:
        out = QByteArray(72, '\0');
        qToLittleEndian<quint32>(marker, out.data() + 20);
        break;
    case Kind::Tcp:
        out = QByteArray(64, '\0');
        qToLittleEndian<quint32>(marker, out.data() + 52);
        break;
    case Kind::Rtp:
        out = QByteArray(104, '\0');
        qToLittleEndian<quint32>(marker, out.data() + 44);
        break;
    case Kind::JBuf:
        out = QByteArray(16, '\0');
        // The jitter buffer record is big-endian, while the three connection records are
        // little-endian.
        qToBigEndian<quint32>(marker, out.data() + 8);
        break;
    }
    return out;
}

QString marker(QWidget *page, Kind kind)
{
    switch (kind) {
    case Kind::Lcp:
    case Kind::Tcp:
        return reportText(page, Connections);
    case Kind::Rtp:
        return reportText(page, RxSequence, "RTP RX");
    default:
        return reportText(page, Decoded);
    }
}

// The reply of a connection record: the index byte, then the record.
QByteArray connection(quint8 op, quint8 index, Kind kind, quint32 mark, quint8 ch = 0)
{
    // RdS counts the index byte as well, so the good lengths are 73 for LCP, 65 for TCP and 105
    // for RTP.
    const QByteArray data = char(index) + record(kind, mark);
    return chunk(3, op, quint16(data.size()), data, ch);
}

QByteArray jitterBuffer(quint32 mark)
{
    // There is no index byte here: the record starts right after the eight header bytes, and RdS
    // is the bare 16.
    return chunk(8, 2, 16, record(Kind::JBuf, mark));
}

// The first reply of each page, by its tab text.
QByteArray firstReply(const QString &tab)
{
    // The position in the list is the index byte: "TMS" is 2 under Op 21, and "TCP SERV" in the
    // next list is 2 under Op 19. A name found in neither list, other than "LCP RAD", gets the
    // jitter buffer reply.
    const QStringList rtp = {"AUD", "ARS", "TMS", "LOC", "TEL", "MON"};
    const QStringList tcp = {"TCP RAD", "TCP XNL", "TCP SERV"};
    if (tab == "LCP RAD")
        return connection(17, 0, Kind::Lcp, 1);
    if (tcp.contains(tab))
        return connection(19, quint8(tcp.indexOf(tab)), Kind::Tcp, 1);
    if (rtp.contains(tab))
        return connection(21, quint8(rtp.indexOf(tab)), Kind::Rtp, 1);
    return jitterBuffer(1);
}

// The same sequence as eleven() sends, by tab text. A change in one needs the same change in the
// other.
const QStringList RequestOrder = {"LCP RAD", "TCP RAD", "TCP XNL", "TCP SERV", "AUD",  "ARS",
                                  "TMS",     "LOC",     "TEL",     "MON",      "Аудио"};

} // namespace

// The tests come in two sorts. Those that start from open() let the emulated controller answer and
// check the requests it logged and the values it counts. Those that start from openQuiet() silence
// its data and put replies made by connection() and jitterBuffer() into the window's fifo, so that
// each tab and number on the screen can be traced to one chunk. Before looking at the window they
// wait for that fifo to run empty.
class TstReportNetCh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pollsAndResets_data();
    void pollsAndResets();
    void pagesOfTheChannelsConnections_data();
    void pagesOfTheChannelsConnections();
    void countersMoveAndFallOnReset();
    void replyAcceptance();
    void tabPositions_data();
    void tabPositions();
    void repliesWhileStoppedAreDropped();
    void widestValuesFit();
    void opensFromTheTree_data();
    void opensFromTheTree();

private:
    // A window of the channel on a link connected to the emulator.
    WDevReportNetCh *open(int channel, int level = 1);
    // Running, with the controller answering headers only: what the window
    // shows then comes from the test alone.
    WDevReportNetCh *openQuiet(int channel = 0);

    // Declared before the window, so that the link outlives it.
    std::unique_ptr<TaskRig> rig;
    std::unique_ptr<WDevReportNetCh> window;
};

void TstReportNetCh::init()
{
    window.reset();
    rig.reset();
}

void TstReportNetCh::cleanup()
{
    // The window goes first, because it was built on a pointer to the rig's link.
    window.reset();
    rig.reset();
}

WDevReportNetCh *TstReportNetCh::open(int channel, int level)
{
    rig = std::make_unique<TaskRig>(level);
    // Null stands for a failed connection or a window that never got exposed, so callers check it
    // before use.
    if (!rig->connect())
        return nullptr;
    window = std::make_unique<WDevReportNetCh>(nullptr, makePageId(PageReportNetCh, channel),
                                               &rig->link, level);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window.get();
}

WDevReportNetCh *TstReportNetCh::openQuiet(int channel)
{
    WDevReportNetCh *w = open(channel);
    if (!w)
        return nullptr;
    // Set before Start: a single reply with data would already add a tab that the test did not ask
    // for.
    EmuUsb::model().setFault(TEmuFault::HeaderOnly, 0);
    startButton(w)->click();
    // Waiting for one complete poll also proves that the window is running, which it must be to
    // take replies.
    if (!QTest::qWaitFor([] { return sent().size() == 11; }, 2000))
        return nullptr;
    return w;
}

void TstReportNetCh::pollsAndResets_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("radio channel 0") << 0;
    QTest::newRow("service channel 11") << 11;
}

void TstReportNetCh::pollsAndResets()
{
    QFETCH(int, channel);
    WDevReportNetCh *w = open(channel);
    QVERIFY(w);
    QCOMPARE(w->channel(), quint8(channel));
    // The channel goes into the high byte, since the shift binds tighter than the bitwise or:
    // channel 11 gives 0x0B00 combined with ChanNetCh.
    QCOMPARE(w->streamCode(), quint16(ChanNetCh | channel << 8));
    QCOMPARE(tabTexts(w), QStringList());
    QPushButton *reset = button(w, tr8("Сброс"));
    // Not started yet, so the click must send nothing; the short wait gives a wrong packet time to
    // show up.
    reset->click();
    QTest::qWait(100);
    QCOMPARE(sent(), QList<Sent>());

    const QList<Sent> poll = eleven(quint8(channel), false);
    startButton(w)->click();
    // Under a second, so that the log still ends with the first poll when it is compared as a
    // whole.
    QVERIFY(QTest::qWaitFor([] { return sent().size() >= 11; }, 950));
    QCOMPARE(sent(), poll);
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (isChannelStatistics(r))
            QCOMPARE(r.rds, quint16(0));
    }
    QVERIFY(QTest::qWaitFor([] { return sent().size() >= 22; }, 2500));
    QCOMPARE(sent(), poll + poll);

    // With the log empty, the resets must be its very first entries.
    EmuUsb::model().clearLog();
    reset->click();
    // Eleven resets and a full poll within this limit mean that the poll follows the resets
    // directly. mid() leaves out anything a later poll may have added by then.
    QVERIFY(QTest::qWaitFor([] { return sent().size() >= 22; }, 950));
    QCOMPARE(sent().mid(0, 22), eleven(quint8(channel), true) + poll);
}

void TstReportNetCh::pagesOfTheChannelsConnections_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("config"); // empty: the factory's
    QTest::addColumn<QStringList>("tabs");
    // The replies come in the order of the requests, the jitter buffer last.
    QTest::newRow("TCP/RTP radio channel")
        << 0 << QByteArray()
        << QStringList {tr8("Аудио"), "TCP RAD", "AUD", "ARS", "TMS", "LOC", "TEL"};
    QTest::newRow("LCP radio channel")
        << 1 << QByteArray() << QStringList {tr8("Аудио"), "LCP RAD"};
    QTest::newRow("service channel")
        << 8 << QByteArray() << QStringList {tr8("Аудио"), "TCP SERV", "MON"};

    TEmuModel factory;
    // A changed copy of the factory's configuration, with the other channels left as they are.
    QByteArray off = factory.configuration();
    // The sum comes to 4710. The factor 4 is the channel, so it must agree with the channel in the
    // row below.
    off[3496 + 82 + 293 * 4 - 40] = 0; // the enable byte of channel 4
    QTest::newRow("channel switched off") << 4 << off << QStringList();
}

void TstReportNetCh::pagesOfTheChannelsConnections()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, config);
    QFETCH(QStringList, tabs);
    WDevReportNetCh *w = open(channel);
    QVERIFY(w);
    // Put in place before Start, because the tabs depend on the replies the controller gives from
    // the first poll on.
    if (!config.isEmpty())
        EmuUsb::model().setConfiguration(config);
    startButton(w)->click();
    QVERIFY(QTest::qWaitFor([] { return sent().size() == 11; }, 2000));
    // Every reply is in when the next poll's first request goes out.
    QVERIFY(QTest::qWaitFor([] { return sent().size() > 11; }, 2500));
    // The list is compared in order. Аудио leads although its reply is the last, and the channel
    // switched off has no tabs although its eleven requests went out.
    QCOMPARE(tabTexts(w), tabs);
}

void TstReportNetCh::countersMoveAndFallOnReset()
{
    WDevReportNetCh *w = open(0);
    QVERIFY(w);
    startButton(w)->click();
    // The jitter buffer is asked for last, so once its tab exists the connections' tabs do too and
    // can be looked up without a wait.
    QVERIFY(QTest::qWaitFor([w] { return tab(w, tr8("Аудио")); }, 2000));
    QWidget *tcp = tab(w, "TCP RAD");
    QWidget *aud = tab(w, "AUD");
    QWidget *audio = tab(w, tr8("Аудио"));
    QVERIFY(tcp && aud);
    const QString packets = tr8("Отправлено пакетов данных/байт:");
    QCOMPARE(reportText(tcp, tr8("Состояние соединения:")), QString("Connected"));
    QCOMPARE(reportText(tcp, tr8("IP адрес[порт] контроллера:")), QString("10.254.254.10 [30010]"));
    // The values of the first read, checked before the next poll adds to them: 10 packets of 64
    // bytes make the 640 beside them.
    QCOMPARE(reportText(tcp, packets), QString("10"));
    QCOMPARE(reportSecond(tcp, packets), QString("640"));
    QCOMPARE(reportText(aud, tr8("SSRC[PT] передатчика:")), QString("0x1a2b3c4d [96]"));
    QCOMPARE(reportText(audio, tr8("Количество потерянных кадров:")), QString("1"));
    QCOMPARE(reportText(audio, tr8("Среднее значение потерь кадров, %:")), QString("2.0000"));
    // Ten packets are added with each read, so 30 is the third one. The RTP reply comes later in
    // the same poll and gets a short wait of its own.
    QVERIFY(QTest::qWaitFor([&] { return reportText(tcp, packets) == "30"; }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return reportText(aud, tr8("Tx пакетов:"), "RTP TX") == "150"; },
                            1000));

    button(w, tr8("Сброс"))->click();
    // The reset clears the count and the poll behind it adds one read, so the page goes back to 10
    // and not to 0. The next two waits follow the order in which the replies arrive.
    QVERIFY(QTest::qWaitFor([&] { return reportText(tcp, packets) == "10"; }, 1000));
    QVERIFY(QTest::qWaitFor([&] { return reportText(aud, RxSequence, "RTP TX") == "1050"; }, 1000));
    QVERIFY(QTest::qWaitFor([&] { return reportText(audio, Decoded) == "50"; }, 1000));
}

void TstReportNetCh::replyAcceptance()
{
    WDevReportNetCh *w = openQuiet();
    QVERIFY(w);
    TFifoByteArray *fifo = rig->link.fifo(w->streamCode());
    const struct
    {
        const char *name;
        // Bad lengths are made from good replies: mid(8) drops the header so that the data can go
        // under another RdS, and left() cuts the chunk while its header still announces the full
        // length.
        QByteArray reply;
        // Also the key by which the tab is looked up and added to the expected ones.
        const char *tab; // the page that shows it; null: dropped
        Kind kind;
    } cases[] = {
        {"LCP, RdS 72", chunk(3, 17, 72, connection(17, 0, Kind::Lcp, 0).mid(8, 73)), nullptr,
         Kind::Lcp},
        {"LCP, RdS 74", chunk(3, 17, 74, connection(17, 0, Kind::Lcp, 0).mid(8) + '\0'), nullptr,
         Kind::Lcp},
        {"LCP, index 1", connection(17, 1, Kind::Lcp, 0), nullptr, Kind::Lcp},
        {"LCP, short chunk", connection(17, 0, Kind::Lcp, 0).left(8 + 60), nullptr, Kind::Lcp},
        {"LCP", connection(17, 0, Kind::Lcp, 11), "LCP RAD", Kind::Lcp},
        {"LCP, Ch not examined", connection(17, 0, Kind::Lcp, 12, 5), "LCP RAD", Kind::Lcp},
        {"TCP, index 3", connection(19, 3, Kind::Tcp, 0), nullptr, Kind::Tcp},
        {"TCP, RdS 64", chunk(3, 19, 64, connection(19, 0, Kind::Tcp, 0).mid(8, 64)), nullptr,
         Kind::Tcp},
        {"TCP with an LCP record", connection(19, 0, Kind::Lcp, 0), nullptr, Kind::Tcp},
        {"TCP XNL", connection(19, 1, Kind::Tcp, 21), "TCP XNL", Kind::Tcp},
        {"RTP, index 6", connection(21, 6, Kind::Rtp, 0), nullptr, Kind::Rtp},
        {"RTP, RdS 106", chunk(3, 21, 106, connection(21, 5, Kind::Rtp, 0).mid(8) + '\0'), nullptr,
         Kind::Rtp},
        {"RTP, index 5", connection(21, 5, Kind::Rtp, 31), "MON", Kind::Rtp},
        {"RTP, index 5 again", connection(21, 5, Kind::Rtp, 32), "MON", Kind::Rtp},
        {"a reset Op", connection(20, 0, Kind::Rtp, 0), nullptr, Kind::Rtp},
        {"a network record", chunk(3, 1, 73, QByteArray(73, '\0')), nullptr, Kind::Lcp},
        {"network record 15", chunk(3, 15, 73, QByteArray(73, '\0')), nullptr, Kind::Lcp},
        {"RdS 0", chunk(3, 17, 0, QByteArray()), nullptr, Kind::Lcp},
        {"jitter buffer, RdS 15", chunk(8, 2, 15, record(Kind::JBuf, 0).left(15)), nullptr,
         Kind::JBuf},
        {"jitter buffer, RdS 17", chunk(8, 2, 17, record(Kind::JBuf, 0) + '\0'), nullptr,
         Kind::JBuf},
        {"jitter buffer, Op 1", chunk(8, 1, 16, record(Kind::JBuf, 0)), nullptr, Kind::JBuf},
        {"jitter buffer, short chunk", jitterBuffer(0).left(8 + 12), nullptr, Kind::JBuf},
        {"jitter buffer", jitterBuffer(41), "Аудио", Kind::JBuf},
        {"another Id", chunk(5, 2, 16, record(Kind::JBuf, 0)), nullptr, Kind::JBuf},
        {"header cut short", jitterBuffer(0).left(6), nullptr, Kind::JBuf},
    };
    // The tabs expected so far. A taken reply adds its name once, and a dropped one must leave the
    // list as it is.
    QStringList tabs;
    for (const auto &c : cases) {
        const QString name = c.tab ? QString::fromUtf8(c.tab) : QString();
        // Null until the page's first reply has come; the text before is then taken as empty, and
        // any number counts as a change.
        QWidget *page = c.tab ? tab(w, name) : nullptr;
        const QString before = page ? marker(page, c.kind) : QString();
        fifo->put(c.reply);
        // A wake-up of the worker's own replies may still be queued: the
        // window reads this chunk with them.
        QTRY_COMPARE(fifo->usedBytes(), 0);
        if (c.tab && !tabs.contains(name))
            tabs << name;
        QStringList now = tabTexts(w);
        // Both lists are sorted, because the position of a tab is the subject of tabPositions()
        // and not of this test.
        now.sort();
        QStringList expected = tabs;
        expected.sort();
        QVERIFY2(now == expected, c.name);
        if (!c.tab)
            continue;
        // Looked up again, since this very reply may have created the page.
        page = tab(w, name);
        QVERIFY2(page && marker(page, c.kind) != before, c.name);
        // The expected number is read from the reply itself. A connection record starts at byte 9,
        // after the header and the index, so the marker is at 29 for LCP, 61 for TCP and 53 for
        // RTP. The jitter buffer record starts at 8, with its marker at 16.
        const quint32 mark = c.kind == Kind::JBuf
            ? qFromBigEndian<quint32>(c.reply.constData() + 8 + 8)
            : qFromLittleEndian<quint32>(c.reply.constData() + 9
                                         + (c.kind == Kind::Lcp       ? 20
                                                : c.kind == Kind::Tcp ? 52
                                                                      : 44));
        QCOMPARE(marker(page, c.kind), QString::number(mark));
    }
}

void TstReportNetCh::tabPositions_data()
{
    QTest::addColumn<QStringList>("arrivals");
    QTest::addColumn<QStringList>("tabs");
    // The expected lists fit a fixed place for each page, or the end while there are fewer tabs:
    // Аудио 0, AUD 1, ARS 2, TMS 3, LOC 4, TEL 5, MON 6, the TCP pages from 7 on, and LCP RAD last
    // at the time it arrives.
    QTest::newRow("in the order of the requests")
        << RequestOrder
        << QStringList {tr8("Аудио"), "LCP RAD", "AUD",     "ARS",     "TMS",     "LOC",
                        "TEL",        "MON",     "TCP RAD", "TCP XNL", "TCP SERV"};
    QTest::newRow("LCP RAD, then TCP RAD")
        << QStringList {"LCP RAD", "TCP RAD"} << QStringList {"LCP RAD", "TCP RAD"};
    QTest::newRow("TCP RAD, then LCP RAD")
        << QStringList {"TCP RAD", "LCP RAD"} << QStringList {"TCP RAD", "LCP RAD"};
    QStringList reversed = RequestOrder;
    std::reverse(reversed.begin(), reversed.end());
    // Places are taken from the tabs present at that moment. After Аудио, MON, TEL and LOC have
    // come, TMS goes to place 3 and pushes LOC on, ARS then goes to 2 and AUD to 1, which leaves
    // MON between AUD and ARS.
    QTest::newRow("in the reverse order")
        << reversed << QStringList {tr8("Аудио"), "AUD",     "MON",      "ARS",     "TEL",    "TMS",
                                    "LOC",        "TCP RAD", "TCP SERV", "TCP XNL", "LCP RAD"};
    // The second MON and ARS must find their pages and add no tab.
    QTest::newRow("a page once") << QStringList {"MON", "ARS", "MON", "ARS"}
                                 << QStringList {"MON", "ARS"};
}

void TstReportNetCh::tabPositions()
{
    QFETCH(QStringList, arrivals);
    QFETCH(QStringList, tabs);
    WDevReportNetCh *w = openQuiet();
    QVERIFY(w);
    for (const QString &a : arrivals)
        rig->link.fifo(w->streamCode())->put(firstReply(a));
    // The tabs are complete only when the window has read the last of the replies.
    QTRY_COMPARE(rig->link.fifo(w->streamCode())->usedBytes(), 0);
    QCOMPARE(tabTexts(w), tabs);
    // Each page is the one its key names, under its own tab text.
    for (const QString &t : tabs)
        QCOMPARE(tab(w, t)->objectName(), t);
}

void TstReportNetCh::repliesWhileStoppedAreDropped()
{
    WDevReportNetCh *w = openQuiet();
    QVERIFY(w);
    TFifoByteArray *fifo = rig->link.fifo(w->streamCode());
    // Taken while running, this gives the page a known value to keep.
    fifo->put(connection(19, 0, Kind::Tcp, 7));
    QTRY_COMPARE(fifo->usedBytes(), 0);
    QWidget *page = tab(w, "TCP RAD");
    QVERIFY(page);
    QCOMPARE(marker(page, Kind::Tcp), QString("7"));

    startButton(w)->click();
    QVERIFY(!startButton(w)->isChecked());
    // One reply for a page that exists and one for a page that does not, so that neither a changed
    // value nor a new tab can slip by.
    fifo->put(connection(19, 0, Kind::Tcp, 8));
    fifo->put(connection(17, 0, Kind::Lcp, 8));
    // The fifo must still run empty: a stopped window reads the chunks and throws them away, so
    // they cannot turn up after the next Start.
    QTRY_COMPARE(fifo->usedBytes(), 0);
    QCOMPARE(marker(page, Kind::Tcp), QString("7"));
    QCOMPARE(tabTexts(w), QStringList {"TCP RAD"});
}

void TstReportNetCh::widestValuesFit()
{
    // Every page with every value at its widest: the window grows until no
    // text is cut and every row shows (the test platform's font is wide).
    WDevReportNetCh *w = openQuiet();
    QVERIFY(w);
    const QSize before = w->size();
    for (const QString &t : RequestOrder) {
        QByteArray reply = firstReply(t);
        // The fill starts after the header, and for a connection after the index byte too. An
        // index of 0xFF would name no page and the reply would be dropped.
        for (int i = t == tr8("Аудио") ? 8 : 9; i < reply.size(); ++i)
            reply[i] = char(0xFF);
        rig->link.fifo(w->streamCode())->put(reply);
    }
    QTRY_COMPARE(rig->link.fifo(w->streamCode())->usedBytes(), 0);
    QCOMPARE(tabTexts(w).size(), 11);
    auto *tabs = w->findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i) {
        // A page that is not the current one is hidden and may not have its final layout yet.
        // Showing it and letting events run for a moment makes the sizes below valid.
        tabs->setCurrentIndex(i);
        QWidget *page = tabs->widget(i);
        QTest::qWait(20);
        // Tabs, labels and bars are all brought into the window's coordinates, so that their
        // rectangles can be compared directly.
        const QRect shown(tabs->mapTo(w, QPoint()), tabs->size());
        for (QLabel *label : page->findChildren<QLabel *>()) {
            const QRect at(label->mapTo(w, QPoint()), label->size());
            // Narrower than its size hint, a label would cut its text; outside the tab widget, its
            // row would be out of sight.
            QVERIFY2(label->width() >= label->sizeHint().width() && shown.contains(at),
                     qPrintable(tabs->tabText(i) + ": " + label->text()));
        }
        for (QProgressBar *bar : page->findChildren<QProgressBar *>())
            QVERIFY(shown.contains(QRect(bar->mapTo(w, QPoint()), bar->size())));
    }
    // Making room for the wide values may enlarge the window but must not shrink it in either
    // direction.
    QVERIFY(w->width() >= before.width() && w->height() >= before.height());
}

void TstReportNetCh::opensFromTheTree_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("channel");
    // The tree counts from 1 within each group, the channel from 0 across both. The service
    // channels follow the eight radio ones, so IP канал 4 of IP Сервис is 8 + 3 = 11.
    QTest::newRow("IP Радио - IP канал 1") << tr8("IP Радио") << tr8("IP канал 1") << 0;
    QTest::newRow("IP Радио - IP канал 8") << tr8("IP Радио") << tr8("IP канал 8") << 7;
    QTest::newRow("IP Сервис - IP канал 4") << tr8("IP Сервис") << tr8("IP канал 4") << 11;
}

void TstReportNetCh::opensFromTheTree()
{
    QFETCH(QString, group);
    QFETCH(QString, item);
    QFETCH(int, channel);
    rig = std::make_unique<TaskRig>();
    auto main = std::make_unique<PX920>();
    main->installConfig(std::make_unique<TConfigImage>());
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItem *i :
         main->devTree()->findItems(item, Qt::MatchExactly | Qt::MatchRecursive)) {
        // An item text such as IP канал 4 does not name a channel by itself, so the group above it
        // has to match as well.
        if (i->parent() && i->parent()->text(0) == group)
            found = i;
    }
    QVERIFY(found);
    emit main->devTree()->itemActivated(found, 0);
    // The channel is part of the page id, so each channel has a window of its own.
    const int id = makePageId(PageReportNetCh, channel);
    auto *w = qobject_cast<WDevReportNetCh *>(main->openPage(id));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), tr8("Статистика - ") + group + " - " + item);
    QCOMPARE(w->channel(), quint8(channel));
    QCOMPARE(w->streamCode(), quint16(ChanNetCh | channel << 8));
    QCOMPARE(w->serviceLevel(), main->serviceLevel());
    // Not connected: Start is disabled and no page exists.
    QVERIFY(!startButton(w)->isEnabled());
    QCOMPARE(tabTexts(w), QStringList());
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code, which a Q_OBJECT class declared in a source file requires.
QTEST_MAIN(TstReportNetCh)
#include "tst_reportnetch.moc"
