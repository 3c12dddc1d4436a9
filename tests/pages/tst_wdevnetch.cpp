// The IP channel window and its protocol pages: LCP, RTP and the radio
// applications.

#include "tabarea.h"
#include "desktopfont.h"
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tinvalidinput.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "pages/network/networkpages.h"
#include "pages/network/wdevnetch.h"
#include "kit/tipaddredit.h"
#include "pages/network/wdevnetchaddr.h"
#include "pages/network/wdevnetchlcp.h"
#include "pages/network/wdevnetchmot.h"
#include "pages/network/wdevnetchrtp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace ImageLayout;

namespace {

// The channel records do not start the network section; this is the offset of the first one inside
// it, and the bytes before it must survive a channel's save.
const int Records = NetChannel.within(Net).offset;
const int RecordSize = Channel::Record.size;

// The literals are split by field and joined by the compiler. Words are written low byte first, so
// "8813" is 0x1388, port 5000.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Offset of a channel's record in the section. The channel is not checked here and must be below
// NetChannel.count.
int recordAt(int channel)
{
    return Records + RecordSize * channel;
}

// A network section of seeded bytes whose records load as the protocol:
// LCP with a port in UDP row 2 and none in the own TCP row, TCP the other way.
QByteArray section(quint32 seed, NetProtocol protocol)
{
    // A fixed seed gives the same bytes in each run, so a failure can be repeated, while the noise
    // still covers fields the tests do not set.
    QRandomGenerator random(seed);
    QByteArray bytes(Net.size, '\0');
    for (char &byte : bytes)
        byte = char(random.generate() & 0xFF);
    for (int ch = 0; ch < NetChannel.count; ++ch) {
        // The channels before FirstService use the first TCP port row as their own, the service
        // channels the third.
        const int socket = ch < WDevNetCh::FirstService ? 0 : 2;
        const int udpLcp = recordAt(ch) + Channel::UdpPorts.offset + 2 * UdpLcp;
        const int ownTcp = recordAt(ch) + Channel::TcpPorts.offset + 2 * socket;
        const QByteArray port = hex("8813");
        // Both ports are written each time, one of them as zero; a random port left in the other
        // row could make the record load as the wrong protocol.
        bytes.replace(udpLcp, 2, protocol == NetLcp ? port : hex("0000"));
        bytes.replace(ownTcp, 2, protocol == NetTcp ? port : hex("0000"));
        bytes[recordAt(ch)] = 1; // in the network, so that a save changes it
    }
    return bytes;
}

QStringList tabTexts(WDevNetCh *window)
{
    QStringList texts;
    for (int i = 0; i < window->tabs()->count(); ++i)
        texts << window->tabs()->tabText(i);
    return texts;
}

// A page of a protocol alone, on a parent as large as a window's tab area.
template<class Page>
std::unique_ptr<Page> servingPage(QWidget *parent, NetProtocol protocol, NetMode mode)
{
    // The mode and protocol that the window would normally pass on are given by hand. The page is
    // owned by the returned pointer and leaves its parent when that is destroyed.
    auto page = std::make_unique<Page>(parent, 1);
    page->slMode(mode);
    page->slProtocol(protocol);
    return page;
}

} // namespace

class TstWDevNetCh : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tabs_data();
    void tabs();
    void protocolChangeReplacesTheTabs();
    void levelZeroRecords();
    void serviceChannelPlacement_data();
    void serviceChannelPlacement();
    void editsOnSettingsLandInHiddenPages();
    void refusedSaveChangesNoByte_data();
    void refusedSaveChangesNoByte();
    void channelIndexIsChecked();
    void noTextCut_data();
    void noTextCut();
    void settingsKeepOneColumn_data();
    void settingsKeepOneColumn();

    void lcpRecord_data();
    void lcpRecord();
    void lcpStoredValuesClamped();
    void lcpTimersFollowEachOther();
    void lcpInactiveUnderTcp();

    void rtpStreams_data();
    void rtpStreams();
    void rtpStoredValuesClamped();

    void motPorts();

private:
    WDevNetCh *open(Guarded &net, int channel, int level);

    // Parent of the pages tested alone, and the counter of refused saves. It is shared by all the
    // tests, so its counter is set to zero before use.
    TabArea tabArea;
};

void TstWDevNetCh::initTestCase()
{
    // Runs once before the first test, as the later tests take their parent from it.
    tabArea.open();
}

void TstWDevNetCh::cleanupTestCase()
{
    tabArea.close();
}

// The window has no parent, so the caller owns it. It works on a view of net, which must already
// be filled and must outlive it.
WDevNetCh *TstWDevNetCh::open(Guarded &net, int channel, int level)
{
    return new WDevNetCh(nullptr, makePageId(PageNetCh, channel), net.view(), level);
}

void TstWDevNetCh::tabs_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QStringList>("texts");
    // The two protocols share the first tab and the last three; LCP puts one page between them and
    // TCP two. Levels without the details get the settings tab alone.
    const QStringList lcp = {tr8("Сеть"), "LCP", "UDP Socket", "TCP Socket", "IP"};
    const QStringList tcp = {tr8("Сеть"), "TCP", "RTP", "UDP Socket", "TCP Socket", "IP"};
    const QStringList alone = {tr8("Сеть")};
    for (int level : {1, 3, 4, 5, 11, 12}) {
        // Levels 3, 5 and 11 lie next to the two that show the details, so a test by range instead
        // of by exact level would fail.
        const bool details = level == 4 || level == 12;
        QTest::addRow("level %d LCP", level) << level << int(NetLcp) << (details ? lcp : alone);
        QTest::addRow("level %d TCP", level) << level << int(NetTcp) << (details ? tcp : alone);
    }
}

void TstWDevNetCh::tabs()
{
    QFETCH(int, level);
    QFETCH(int, protocol);
    QFETCH(QStringList, texts);
    Guarded net(Net.size);
    net.setSection(section(7, NetProtocol(protocol)));
    std::unique_ptr<WDevNetCh> window(open(net, 3, level));
    QCOMPARE(tabTexts(window.get()), texts);
}

// At level 4 LCP -> TCP puts "TCP" and "RTP" in the place of "LCP"; a report
// of the protocol already held leaves the tabs alone.
void TstWDevNetCh::protocolChangeReplacesTheTabs()
{
    Guarded net(Net.size);
    net.setSection(section(9, NetLcp));
    std::unique_ptr<WDevNetCh> window(open(net, 0, 4));
    // Leaves the first tab, so that a needless rebuild of the tabs could be noticed by the current
    // index moving.
    window->tabs()->setCurrentIndex(2);
    window->slProtocol(NetLcp);
    QCOMPARE(window->tabs()->currentIndex(), 2);
    auto *protocol = window->findChild<QComboBox *>(QStringLiteral("comboProtocol"));
    // The row is found by its text, so the test does not depend on the order of the protocols.
    protocol->setCurrentIndex(protocol->findText(QStringLiteral("TCP/RTP")));
    QCOMPARE(tabTexts(window.get()),
             QStringList({tr8("Сеть"), "TCP", "RTP", "UDP Socket", "TCP Socket", "IP"}));
}

// A new configuration: the record of a radio channel and, in channels 8 to
// 11, that of the service channels, as the pages' defaults give them.
void TstWDevNetCh::levelZeroRecords()
{
    const QByteArray ip = hex("000000000000000000000000" "4002" "7f00");
    // These sixteen bytes follow the destination and the source port in the connection record, and
    // the expected record of both channel kinds contains them unchanged.
    const QByteArray timers = hex("05000100190060000a0005000200a000");
    const QByteArray server = QByteArray(22, '\0') + hex("0000") + timers + hex("0500" "0000");
    QByteArray rtpServer;
    // A default stream takes eight bytes: 1 for the server side, a payload type counting up from
    // 0x60 (96, 97 and so on), a timer of 1 and a zero word.
    for (int i = 0; i < WDevNetChRtp::StreamCount; ++i)
        rtpServer += hex("0100") + QByteArray(1, char(0x60 + i)) + hex("00" "0100" "0000");

    // In the network, DHCP, the socket's ports, its RTP streams and its TCP
    // connection record; the other parts zero.
    const auto record = [&](const char *udp, const char *tcpPorts, int socket) {
        // Starting from zeros means that a byte not listed below is required to be zero. The
        // replacements have the length of what they replace, so the record keeps its size.
        QByteArray bytes(RecordSize, '\0');
        bytes[0] = 1;
        bytes.replace(Channel::Ip.offset, ip.size(), ip);
        bytes.replace(Channel::UdpPorts.offset, Channel::UdpPorts.size, hex(udp));
        bytes.replace(Channel::TcpPorts.offset, Channel::TcpPorts.size, hex(tcpPorts));
        bytes.replace(Channel::Rtp.offset, rtpServer.size(), rtpServer);
        bytes.replace(Channel::TcpSocket.at(socket).offset, server.size(), server);
        return bytes;
    };
    // A radio channel has 30010 ("3a75") in UDP rows 3 to 7 and in its first TCP row. A service
    // channel has 30100 ("9475") in UDP row 8 and in the third TCP row. Row 0 holds 68 for DHCP in
    // both.
    const QByteArray radio = record("4400" "0000" "0000" "3a75" "3a75" "3a75" "3a75" "3a75"
                                    "0000" "0000" "0000" "0000" "0000",
                                    "3a75" "0000" "0000", SocketRadioChannel);
    const QByteArray service = record("4400" "0000" "0000" "0000" "0000" "0000" "0000" "0000"
                                      "9475" "0000" "0000" "0000" "0000",
                                      "0000" "0000" "9475", SocketServiceChannel);

    Guarded net(Net.size);
    for (int ch = 0; ch < NetChannel.count; ++ch) {
        // The constructor has written the record by the time it returns, so the window can be
        // deleted straight away.
        delete open(net, ch, 0);
    }
    QVERIFY(net.guardsIntact());
    const QByteArray bytes = net.section();
    // No default may land in front of the first record.
    QCOMPARE(bytes.left(Records), QByteArray(Records, '\0'));
    for (int ch = 0; ch < NetChannel.count; ++ch)
        QCOMPARE(bytes.mid(recordAt(ch), RecordSize).toHex(),
                 (ch < WDevNetCh::FirstService ? radio : service).toHex());
}

// At levels 1 and 7 the four service channels are handled as one: channel 8 writes all their
// records and channel 10 writes none. At levels 4 and 12 each stands for itself, as a radio
// channel does at level 1.
void TstWDevNetCh::serviceChannelPlacement_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("written"); // the records that become the channel's
    QTest::newRow("channel 8 at level 1: 8 to 11") << 8 << 1 << QList<int>({8, 9, 10, 11});
    QTest::newRow("channel 8 at level 7: 8 to 11") << 8 << 7 << QList<int>({8, 9, 10, 11});
    QTest::newRow("channel 8 at level 4: its own") << 8 << 4 << QList<int>({8});
    QTest::newRow("channel 10 at level 12: its own") << 10 << 12 << QList<int>({10});
    QTest::newRow("channel 10 at level 1: none") << 10 << 1 << QList<int>();
    QTest::newRow("channel 7 at level 1: its own") << 7 << 1 << QList<int>({7});
}

// Edited and saved, the record goes where the channel's level puts it; the
// window closes in every case.
void TstWDevNetCh::serviceChannelPlacement()
{
    QFETCH(int, channel);
    QFETCH(int, level);
    QFETCH(QList<int>, written);
    Guarded net(Net.size);
    const QByteArray before = section(3, NetTcp);
    net.setSection(before);
    std::unique_ptr<WDevNetCh> window(open(net, channel, level));
    // section() sets the first byte of each record to 1; this choice turns it to 0, so a record
    // that was written is sure to differ from its old bytes.
    window->findChild<QComboBox *>(QStringLiteral("comboConn"))->setCurrentIndex(0);
    QSignalSpy closed(window.get(), SIGNAL(sgClose(int)));
    window->slSave();
    QCOMPARE(closed.count(), 1);
    const QByteArray after = net.section();
    const QByteArray saved = after.mid(recordAt(channel), RecordSize);
    // With no record to write, the channel's own one keeps its old 1, so the check would not hold.
    if (!written.isEmpty())
        QCOMPARE(int(saved.at(0)), 0);
    QCOMPARE(after.left(Records), before.left(Records));
    for (int ch = 0; ch < NetChannel.count; ++ch) {
        const QByteArray record = after.mid(recordAt(ch), RecordSize);
        // Works both ways: listed records must have changed and all the others must be as before.
        // The written ones must also be equal to each other, which shows that channel 8 is copied
        // whole.
        QCOMPARE(record == before.mid(recordAt(ch), RecordSize), !written.contains(ch));
        if (written.contains(ch))
            QCOMPARE(record.toHex(), saved.toHex());
    }
}

// At level 1 only "Сеть" is a tab: the LCP client set up there is written by
// the hidden LCP page and the port table.
void TstWDevNetCh::editsOnSettingsLandInHiddenPages()
{
    Guarded net(Net.size);
    net.setSection(section(5, NetTcp));
    std::unique_ptr<WDevNetCh> window(open(net, 2, 1));
    // Texts are looked up in translated form; an unknown text would give row -1 and clear the
    // choice.
    const auto choose = [&](const char *key, const char *text) {
        auto *combo = window->findChild<QComboBox *>(QLatin1String(key));
        combo->setCurrentIndex(combo->findText(tr8(text)));
    };
    // The section was loaded as TCP, so this switch has to wake the hidden LCP page before the
    // mode and address below are passed to it.
    choose("comboProtocol", "LCP(Q455)");
    choose("comboMode", "Клиент");
    choose("comboDns", "Вручную (статический)");
    auto *addr = window->findChild<WDevNetChAddr *>();
    addr->findChild<QLineEdit *>(QStringLiteral("editAddrDst"))->setText(QStringLiteral("10.1.2.3"));
    addr->findChild<QSpinBox *>(QStringLiteral("spinPortDst"))->setValue(31000);
    addr->findChild<QSpinBox *>(QStringLiteral("spinPortSrc"))->setValue(5000);
    window->slSave();
    const QByteArray record = net.section().mid(recordAt(2), RecordSize);
    const QByteArray lcp = record.mid(Channel::Lcp.offset, Channel::Lcp.size);
    QCOMPARE(lcp.left(4).toHex(), hex("0302010a").toHex());
    // 31000 is 0x7918, stored as 18 79.
    QCOMPARE(lcp.mid(WDevNetChPeer::OffPortDst, 2).toHex(), hex("1879").toHex());
    // A clear server flag is what marks the record as a client.
    QCOMPARE(quint8(lcp.at(WDevNetChLcp::OffFlags)) & WDevNetChLcp::FlagServer, 0);
    // The source port belongs to the port table, not to the LCP record: 5000 appears in the UDP
    // row of LCP, and the TCP row that held 5000 before is emptied.
    QCOMPARE(record.mid(Channel::UdpPorts.offset + 2 * UdpLcp, 2).toHex(), hex("8813").toHex());
    QCOMPARE(record.mid(Channel::TcpPorts.offset, 2).toHex(), hex("0000").toHex());
}

// Both protocols are tried because a different hidden page checks the destination in each.
void TstWDevNetCh::refusedSaveChangesNoByte_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("the hidden LCP page refuses") << int(NetLcp);
    QTest::newRow("the hidden TCP page refuses") << int(NetTcp);
}

// A destination part above 255 typed on "Сеть" at level 1: the hidden page
// refuses, after the pages before it stored; not one byte changes and the
// window stays open.
void TstWDevNetCh::refusedSaveChangesNoByte()
{
    QFETCH(int, protocol);
    Guarded net(Net.size);
    const QByteArray before = section(11, NetProtocol(protocol));
    net.setSection(before);
    std::unique_ptr<WDevNetCh> window(open(net, 1, 1));
    auto *mode = window->findChild<QComboBox *>(QStringLiteral("comboMode"));
    mode->setCurrentIndex(mode->findText(tr8("Клиент")));
    // Both pages' destinations become addresses, whatever was stored.
    auto *dns = window->findChild<QComboBox *>(QStringLiteral("comboDns"));
    // setCurrentIndex signals nothing for the row already shown; the detour over row 1 guarantees
    // that the return to row 0 is announced to the pages.
    dns->setCurrentIndex(1);
    dns->setCurrentIndex(0);
    // A valid edit that would change the record's first byte. If the save wrote in part before the
    // refusal, the comparison below would reveal it.
    window->findChild<QComboBox *>(QStringLiteral("comboConn"))->setCurrentIndex(0);
    window->findChild<WDevNetChAddr *>()
        ->findChild<QLineEdit *>(QStringLiteral("editAddrDst"))
        ->setText(QStringLiteral("10.0.0.256"));
    // The counter is shared with the other tests, so earlier refusals are dropped.
    tabArea.refusals = 0;
    QSignalSpy closed(window.get(), SIGNAL(sgClose(int)));
    window->slSave();
    QCOMPARE(tabArea.refusals, 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(net.section(), before);
    QVERIFY(net.guardsIntact());
}

// No window for a channel beyond the section.
void TstWDevNetCh::channelIndexIsChecked()
{
    // The section has room for twelve records, so index 11 is the last valid one, and 12 and 255
    // are turned down before a window could look past the end.
    TPageRegistry pages;
    registerNetworkPages(pages);
    QVERIFY(pages.idValid(makePageId(PageNetCh, 11), true));
    QVERIFY(!pages.idValid(makePageId(PageNetCh, 12), true));
    QVERIFY(!pages.idValid(makePageId(PageNetCh, 255), true));
}

// The radio channel is tried with both protocols, as they bring different pages.
void TstWDevNetCh::noTextCut_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("protocol");
    QTest::newRow("radio channel, LCP") << 0 << int(NetLcp);
    QTest::newRow("radio channel, TCP/RTP") << 0 << int(NetTcp);
    QTest::newRow("service channel") << 8 << int(NetTcp);
}

// Every tab at level 12, each shown in turn.
void TstWDevNetCh::noTextCut()
{
    QFETCH(int, channel);
    QFETCH(int, protocol);
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    Guarded net(Net.size);
    net.setSection(section(13, NetProtocol(protocol)));
    WDevNetCh *window = open(net, channel, 12);
    // The window is placed in an MDI area, which takes it over as the content of a subwindow.
    area.addSubWindow(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList cut;
    for (int i = 0; i < window->tabs()->count(); ++i) {
        // Widgets on a tab that is not current are not visible and would be skipped, so the tabs
        // are brought up one by one, with the pending events handled before measuring.
        window->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (QWidget *widget : window->tabs()->widget(i)->findChildren<QWidget *>()) {
            if (widget->isVisible() && TTextFit::lack(widget) > 0) {
                auto *label = qobject_cast<QLabel *>(widget);
                // The names and texts are collected and reported together, so a single run shows
                // every control that lacks room.
                cut << widget->objectName() + QLatin1Char(' ') + (label ? label->text() : QString());
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TstWDevNetCh::settingsKeepOneColumn_data()
{
    addDesktopFontRows();
}

// The choices and address editors of "Сеть" share one width: those the
// choices bring (own addresses, the server) take the width the choices
// grew to, in the same column.
void TstWDevNetCh::settingsKeepOneColumn()
{
    QFETCH(int, points);
    const DesktopFont font(points);
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    Guarded net(Net.size);
    QByteArray bytes(Net.size, '\0');
    // The rest of the record is zero rather than random, so which choices and editors appear
    // depends on these few values alone.
    bytes[recordAt(0)] = 1;
    bytes.replace(recordAt(0) + Channel::UdpPorts.offset, 2, hex("4400")); // DHCP
    bytes.replace(recordAt(0) + Channel::TcpPorts.offset, 2, hex("8813")); // TCP
    net.setSection(bytes);
    WDevNetCh *window = open(net, 0, 1);
    area.addSubWindow(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const char *key : {"comboDhcp", "comboMode"}) {
        auto *box = window->findChild<QComboBox *>(QLatin1String(key));
        QVERIFY(box);
        // Both rows carry the data 0. Choosing them brings in the editors for the own addresses
        // and the server, which did not exist on screen when the choices got their width.
        box->setCurrentIndex(box->findData(0)); // static addresses, client
    }
    // The new rows change the layout, so positions and widths are read after it has come to rest.
    settleLayouts();
    QWidget *page = window->tabs()->widget(0);
    QList<QWidget *> column;
    for (QWidget *control : page->findChildren<QWidget *>()) {
        if (control->isVisible()
            && (qobject_cast<QComboBox *>(control) || qobject_cast<TIpAddrEdit *>(control)))
            column << control;
    }
    // A fixed count guards the loop below, which would pass for a column with controls missing.
    QCOMPARE(column.size(), 9); // five choices, four editors
    for (QWidget *control : qAsConst(column)) {
        QCOMPARE(TTextFit::lack(control), 0);
        QCOMPARE(control->width(), column.first()->width());
        // Controls may sit in different parents, so their own x values cannot be compared; both
        // are mapped to the page first.
        QCOMPARE(control->mapTo(page, QPoint()).x(), column.first()->mapTo(page, QPoint()).x());
    }
    // Deleted while net still exists. The area was declared before net and would delete the window
    // only after net had gone.
    delete window;
}

void TstWDevNetCh::lcpRecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("saved");
    // Ten words of default parameters. The last, 0xC0 = 192, is the loss time: 32 ticks times 6.
    const QByteArray params = hex("0a00" "1f00" "0a00" "0500" "0800" "2000" "1000" "0200" "2000"
                                  "c000");
    // The record starts with four address bytes and sixteen for a name, then the destination port,
    // the kept word "cdab", the parameters and the flags. A server clears the first 22 bytes; a
    // named host leaves the address zero. The flags are 03 for an address, 13 for a server and 23
    // for a name.
    QTest::newRow("client of an address")
        << int(NetClient) << int(IpAddrAddress) << "10.254.254.100"
        << hex("64fefe0a") + QByteArray(16, '\0') + hex("3a75" "cdab") + params + hex("03" "00" "0000");
    QTest::newRow("server") << int(NetServer) << int(IpAddrAddress) << "10.254.254.100"
                            << QByteArray(22, '\0') + hex("cdab") + params + hex("13" "00" "0000");
    QTest::newRow("client of a host name")
        << int(NetClient) << int(IpAddrName) << "gw"
        << QByteArray(4, '\0') + QByteArray("gw") + QByteArray(14, '\0') + hex("3a75" "cdab")
            + params + hex("23" "00" "0000");
}

// The record of each destination with the default parameters; the kept
// word goes back as loaded, and the record loads again as it was stored.
void TstWDevNetCh::lcpRecord()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QString, destination);
    QFETCH(QByteArray, saved);
    auto page = servingPage<WDevNetChLcp>(tabArea.get(), NetLcp, NetClient);
    QSignalSpy modes(page.get(), SIGNAL(sgMode(NetMode)));
    // A stored client of 10.254.254.100 with the default parameters.
    Guarded part(WDevNetChLcp::PartSize);
    part.setSection(hex("64fefe0a") + QByteArray(16, '\0') + hex("3a75" "cdab" "0a00" "1f00" "0a00"
                        "0500" "0800" "2000" "1000" "0200" "2000" "c000" "03" "00" "0000"));
    page->load(part.data());
    // The mode and the kind of destination go first, as they decide how the text that follows is
    // taken: as an address, as a name or not at all.
    page->slMode(NetMode(mode));
    page->slDns(IpAddrType(kind));
    page->slAddrDst(destination);
    page->slPortDst(UdpLcp, 30010);
    QVERIFY(page->store(part.data()));
    QCOMPARE(part.section().toHex(), saved.toHex());
    // A page writes straight to the pointer it is given, so the guards are what catches a store
    // past the end of its part.
    QVERIFY(part.guardsIntact());

    // Forgets the announcements of the first load and of the calls above, so the count covers the
    // second load alone.
    modes.clear();
    page->load(part.data());
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.at(0).at(0).value<NetMode>(), NetMode(mode));
    QVERIFY(page->store(part.data()));
    QCOMPARE(part.section().toHex(), saved.toHex());
    if (mode == NetServer) {
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("editAddrDst"))->displayText(),
                 QStringLiteral("   .   .   .   "));
        // A stored server has no destination, so its port word is 0; the control shows 30010 all
        // the same, along with an empty address.
        QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("spinPortDst"))->value(), 30010);
    }
}

// Stored values beyond the controls load as their bounds and are saved so.
void TstWDevNetCh::lcpStoredValuesClamped()
{
    auto page = servingPage<WDevNetChLcp>(tabArea.get(), NetLcp, NetServer);
    QByteArray part(WDevNetChLcp::PartSize, '\0');
    // With the server flag the record loads without a destination, so the zero address bytes play
    // no part in the test.
    part[WDevNetChLcp::OffFlags] = char(WDevNetChLcp::FlagServer);
    part[WDevNetChLcp::OffN1] = 40;
    part[WDevNetChLcp::OffK] = 0;
    // 0x012C spans both bytes of the word, which checks that the high byte is read: 0x2C alone
    // would be a valid 44.
    part[WDevNetChLcp::OffN0] = char(0x2C); // 300
    part[WDevNetChLcp::OffN0 + 1] = 1;
    part[WDevNetChLcp::OffT1] = char(200);
    part[WDevNetChLcp::OffT3] = 32;
    part[WDevNetChLcp::OffN3] = 5;
    page->load(reinterpret_cast<const uchar *>(part.constData()));
    // The record holds a code that the control shows as a size: 40 is held at 31, shown as 512 and
    // saved as 31.
    QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("spinN1"))->value(), 512);
    QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("spinK"))->value(), 1);
    // The longest time the record keeps as shown: 164 ticks.
    QCOMPARE(page->findChild<QDoubleSpinBox *>(QStringLiteral("timerT1"))->value(), 5125.0);
    QVERIFY(page->store(reinterpret_cast<uchar *>(part.data())));
    // The second half checks that the clamped values are written back: 300 became 255 ("ff00"),
    // 200 ticks became 164 ("a400"), and the loss time was worked out as 32 x (5 + 1) = 192,
    // replacing the stored 0.
    QCOMPARE(int(part.at(WDevNetChLcp::OffN1)), 31);
    QCOMPARE(int(part.at(WDevNetChLcp::OffK)), 1);
    QCOMPARE(part.mid(WDevNetChLcp::OffN0, 2).toHex(), hex("ff00").toHex());
    QCOMPARE(part.mid(WDevNetChLcp::OffT1, 2).toHex(), hex("a400").toHex()); // 164
    QCOMPARE(part.mid(WDevNetChLcp::OffLoss, 2).toHex(), hex("c000").toHex()); // 32 x 6
}

// T2 never exceeds T1; the loss time follows N3 and T3 once one changes; the
// T1 label follows the adaptive timers.
void TstWDevNetCh::lcpTimersFollowEachOther()
{
    auto page = servingPage<WDevNetChLcp>(tabArea.get(), NetLcp, NetServer);
    auto *t1 = page->findChild<QDoubleSpinBox *>(QStringLiteral("timerT1"));
    auto *t2 = page->findChild<QDoubleSpinBox *>(QStringLiteral("timerT2"));
    auto *t3 = page->findChild<QDoubleSpinBox *>(QStringLiteral("timerT3"));
    auto *loss = page->findChild<QLineEdit *>(QStringLiteral("editLoss"));
    QVERIFY(loss->isReadOnly());
    // No loss time is shown until one of the two values it depends on is changed.
    QCOMPARE(loss->text(), QString());
    t2->setValue(500);
    // 93.75 ms are three ticks of 31.25 ms; T2 stood at 500 and is pulled down with it.
    t1->setValue(93.75);
    QCOMPARE(t2->value(), 93.75);
    t3->setValue(1031.25);
    // The loss time in seconds is T3 x (N3 + 1): 1.03125 x 6 = 6.1875, shown as 6.19. With N3 at 4
    // it is 1.03125 x 5 = 5.15625, shown as 5.16.
    QCOMPARE(loss->text(), QStringLiteral("6.19"));
    page->findChild<QSpinBox *>(QStringLiteral("spinN3"))->setValue(4);
    QCOMPARE(loss->text(), QStringLiteral("5.16"));
    // 1000 ms are 32 ticks; with N3 back at 5 the result is exactly 6.00, which also shows that
    // the two decimals are kept.
    t3->setValue(1000);
    page->findChild<QSpinBox *>(QStringLiteral("spinN3"))->setValue(5);
    QCOMPARE(loss->text(), QStringLiteral("6.00"));

    const QString t1Text = tr8("Максимальное время повторной передачи");
    auto *adaptive = page->findChild<QCheckBox *>(QStringLiteral("checkAdaptive"));
    // controlFor finds a control by its label, so the check proves both the new label text and
    // that it still belongs to the T1 control.
    QCOMPARE(controlFor<QDoubleSpinBox>(page.get(), t1Text + tr8(", Т1 мсек.")), t1);
    adaptive->setChecked(false);
    QCOMPARE(controlFor<QDoubleSpinBox>(page.get(), t1Text), t1);
    adaptive->setChecked(true);
    QCOMPARE(controlFor<QDoubleSpinBox>(page.get(), t1Text + tr8(", Т1 мсек.")), t1);
}

// Under TCP/RTP the LCP record stays byte for byte, and a load shows only
// the defaults; nothing is announced.
void TstWDevNetCh::lcpInactiveUnderTcp()
{
    auto page = servingPage<WDevNetChLcp>(tabArea.get(), NetTcp, NetClient);
    QSignalSpy sent(page.get(), SIGNAL(sgAddrDst(QString)));
    QByteArray part(WDevNetChLcp::PartSize, '\x33');
    const QByteArray before = part;
    page->load(reinterpret_cast<const uchar *>(part.constData()));
    // 10 is the default; the filler bytes would have given a different value had they been read.
    QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("spinN0"))->value(), 10);
    // isEnabledTo leaves out the page itself and what lies above it, so the result shows that the
    // control is disabled inside the page.
    QVERIFY(!page->findChild<QSpinBox *>(QStringLiteral("spinN0"))->isEnabledTo(page.get()));
    QVERIFY(page->store(reinterpret_cast<uchar *>(part.data())));
    QCOMPARE(part, before);
    // Even a destination passed to the inactive page must not be sent on, or it would overwrite
    // what the active page holds.
    page->slAddrDst(QStringLiteral("10.0.0.1"));
    QCOMPARE(sent.count(), 0);
}

void TstWDevNetCh::rtpStreams_data()
{
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ports"); // what UDP rows 3-8 receive last
    QTest::addColumn<QByteArray>("saved"); // empty: the part is left as it was
    QByteArray client;
    QByteArray server;
    // Client and server streams differ in the first word alone, 0 or 1; the payload types count up
    // from 0x60 in both.
    for (int i = 0; i < WDevNetChRtp::StreamCount; ++i) {
        const QByteArray type = QByteArray(1, char(0x60 + i)) + hex("00" "0100" "0000");
        client += hex("0000") + type;
        server += hex("0100") + type;
    }
    // A radio channel announces 30010 for rows 3 to 7 and 0 for row 8, a service channel 30100 for
    // row 8 alone. With LCP, or on a radio port, the page is inactive: six zeros and an untouched
    // part.
    QTest::newRow("radio channel, TCP/RTP, client")
        << 0 << int(NetTcp) << int(NetClient) << "30010 30010 30010 30010 30010 0" << client;
    QTest::newRow("service channel, TCP/RTP, server")
        << 2 << int(NetTcp) << int(NetServer) << "0 0 0 0 0 30100" << server;
    QTest::newRow("radio channel, LCP") << 0 << int(NetLcp) << int(NetClient) << "0 0 0 0 0 0"
                                        << QByteArray();
    QTest::newRow("radio port") << 1 << int(NetTcp) << int(NetClient) << "0 0 0 0 0 0"
                                << QByteArray();
}

// The streams of each channel with their defaults, and the ports they
// announce to the UDP rows 3-8.
void TstWDevNetCh::rtpStreams()
{
    QFETCH(int, socket);
    QFETCH(int, protocol);
    QFETCH(int, mode);
    QFETCH(QString, ports);
    QFETCH(QByteArray, saved);
    WDevNetChRtp page(tabArea.get(), socket, 1);
    QCOMPARE(page.objectName(), QStringLiteral("RTP"));
    QMap<int, int> rows;
    // Connected before the mode and protocol are set, as those calls cause the announcements. The
    // map keeps the last value for each row, so repeated signals do no harm.
    connect(&page, &WDevNetChRtp::sgPortSrc, [&](quint8 id, quint16 v) { rows[id] = v; });
    page.slMode(NetMode(mode));
    page.slProtocol(NetProtocol(protocol));
    QStringList announced;
    // The default of -1 makes a row that was never announced stand out from one announced as 0.
    for (int row = UdpRtp; row <= UdpRtpService; ++row)
        announced << QString::number(rows.value(row, -1));
    QCOMPARE(announced.join(QLatin1Char(' ')), ports);
    Guarded part(WDevNetChRtp::PartSize, '\x77');
    // The inactive page is loaded and stored to show that the filler survives both; the active one
    // stores its defaults without a load.
    if (saved.isEmpty())
        page.load(part.data()); // shows the defaults, reads nothing
    QVERIFY(page.store(part.data()));
    QCOMPARE(part.section().toHex(),
             (saved.isEmpty() ? QByteArray(WDevNetChRtp::PartSize, '\x77') : saved).toHex());
    QVERIFY(part.guardsIntact());
}

// A stored payload type below 96 loads as 96, an RTCP timer of 0 as 1; the
// kept word goes back as loaded; stream 5 of a radio channel keeps its
// defaults.
void TstWDevNetCh::rtpStoredValuesClamped()
{
    WDevNetChRtp page(tabArea.get(), 0, 1);
    page.slMode(NetServer);
    page.slProtocol(NetTcp);
    QByteArray part(WDevNetChRtp::PartSize, '\0');
    for (int i = 0; i < WDevNetChRtp::StreamCount; ++i)
        part.replace(i * 8, 8, hex("0000" "3200" "0000" "3412"));
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    QVERIFY(page.store(reinterpret_cast<uchar *>(part.data())));
    const QByteArray stream = hex("0100" "6000" "0100" "3412");
    // The mode of the page wins over the stored one, so the first word is saved as 1. The streams
    // at offsets 0 and 32, the first and the last a radio channel uses, show the same result.
    QCOMPARE(part.left(8).toHex(), stream.toHex());
    QCOMPARE(part.mid(32, 8).toHex(), stream.toHex());
    // Stream 5 is saved with type 0x65 = 101 and a zero last word, so neither of its loaded values
    // was taken.
    QCOMPARE(part.mid(40, 8).toHex(), hex("0100" "6500" "0100" "0000").toHex());
}

// On a radio port with TCP the four ports are read, written and mirrored;
// elsewhere the page is disabled, keeps the part and announces 0.
void TstWDevNetCh::motPorts()
{
    WDevNetChMot port(tabArea.get(), SocketRadioPort, 1);
    QCOMPARE(port.objectName(), tr8("Приложения"));
    Guarded part(WDevNetChMot::PartSize, '\x77');
    // No protocol has been set, and the page stores its defaults at once: ports 4005, 4007, 4001
    // and 4008, each followed by a zero word in place of the filler.
    QVERIFY(port.store(part.data()));
    QCOMPARE(part.section().toHex(), hex("a50f0000" "a70f0000" "a10f0000" "a80f0000").toHex());

    QSignalSpy sent(&port, SIGNAL(sgPortSrc(quint8, quint16)));
    // Row 11 is one of the four, so the new port is taken and announced once.
    port.slPortSrc(11, 5000);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.takeFirst(), QList<QVariant>({quint8(11), quint16(5000)}));
    // Row 8 belongs to another page and is ignored, and repeating the port row 11 already has is
    // not a change. Without this silence two pages mirroring one row could signal each other
    // without end.
    port.slPortSrc(8, 5000);
    port.slPortSrc(11, 5000);
    QCOMPARE(sent.count(), 0);

    // Port 80 is below the range of the control, so it is raised to 1025 (0x0401, stored as 01
    // 04), while the word behind it returns as loaded.
    QByteArray stored = hex("5000" "3412" "a70f0000" "a10f0000" "a80f0000"); // port 80
    port.load(reinterpret_cast<const uchar *>(stored.constData()));
    QVERIFY(port.store(reinterpret_cast<uchar *>(stored.data())));
    QCOMPARE(stored.left(4).toHex(), hex("0104" "3412").toHex()); // 1025

    sent.clear();
    port.slProtocol(NetLcp);
    // One zero for each of the four rows, so that the port table drops ports the page no longer
    // uses.
    QCOMPARE(sent.count(), 4);
    for (const QList<QVariant> &signal : sent)
        QCOMPARE(signal.at(1).value<quint16>(), quint16(0));
    const QByteArray before = part.section();
    port.load(part.data());
    QVERIFY(port.store(part.data()));
    QCOMPARE(part.section(), before);

    // On a radio channel TCP does not make the page active: it sends the same four zeros, the last
    // of them for row 12.
    WDevNetChMot channel(tabArea.get(), SocketRadioChannel, 1);
    QSignalSpy zeros(&channel, SIGNAL(sgPortSrc(quint8, quint16)));
    channel.slProtocol(NetTcp);
    QCOMPARE(zeros.count(), 4);
    QCOMPARE(zeros.last(), QList<QVariant>({quint8(12), quint16(0)}));
}

QTEST_MAIN(TstWDevNetCh)
#include "tst_wdevnetch.moc"
