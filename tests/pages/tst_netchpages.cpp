// The channel sub-pages: addressing ("Сеть"), IP, TCP and the two port
// tables, alone and as the mirrored set a window holds, on one channel record.

#include "tabarea.h"
#include "guarded.h"
#include "tests/shell/formrow.h"

#include "kit/tipaddredit.h"
#include "kit/tpagekind.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "kit/wwintabs.h"
#include "pages/network/tnetchset.h"
#include "pages/network/wdevnetchaddr.h"
#include "pages/network/wdevnetchip.h"
#include "pages/network/wdevnetchsocketudp.h"
#include "pages/network/wdevnetchsockettcp.h"
#include "pages/network/wdevnetchtcp.h"

#include <QAbstractButton>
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

#include <functional>
#include <memory>

using namespace ImageLayout;

namespace {

// The size of the channel record, taken from the layout table, so the expected records built here
// and the guarded buffers the sets work on have the same length.
const int RecordSize = Channel::Record.size;
const char Marker = '\xA5'; // what no page of the set writes keeps it

// Test bytes are written in memory order, so a 16-bit value stands low byte first: "3a75" is
// 0x753A, port 30010, and "421f" is 0x1F42, port 8002. Adjacent literals join before the call,
// which lets a table be split into its fields without changing the result.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The record a new configuration holds for each socket index, as the parts
// give it, on a record of markers: the enable byte, the IP part (DHCP: no
// addresses; MTU 576, TTL 127), the port tables and the own TCP connection
// record (server or client, the default timers, the adaptive flag).
QByteArray defaultRecord(int socket)
{
    // Eight little-endian words in the order of the connection record: keep-alive interval 5,
    // timer 1 and count 25, retransmission time-out 96 ticks, 10 retransmissions, request timer 5,
    // acknowledgement 2 ticks, close 160 ticks. At 31.25 ms a tick the three tick values are 3000,
    // 62.5 and 5000 ms.
    const QByteArray timers = hex("05000100190060000a0005000200a000");
    const QByteArray ip = hex("000000000000000000000000") + hex("40027f00");
    // The 44 bytes in order: address (4), name (16), destination port (2), reserved word (2),
    // timers (16), flags (2), spare (2). The flags 0x0005 join the server bit 1 and the adaptive
    // bit 4; bit 2, which marks a destination given by name, is clear.
    const QByteArray server = hex("00000000") + QByteArray(16, '\0') + hex("0000") + hex("0000")
        + timers + hex("0500") + hex("0000");
    QByteArray udp;
    QByteArray tcpPorts;
    QByteArray own;
    // UDP row 0 holds 68 in each case, which stands for DHCP. What differs is the socket's own
    // rows: 30010 in rows 3 to 7 for the radio channel, 4005, 4007, 4001 and 4008 in rows 9 to 12
    // for the radio port, 30100 in row 8 for the service channel. In the TCP table the own port
    // sits in the row numbered like the socket.
    switch (socket) {
    case SocketRadioChannel:
        udp = hex("4400" "0000" "0000" "3a75" "3a75" "3a75" "3a75" "3a75" "0000"
                  "0000" "0000" "0000" "0000");
        tcpPorts = hex("3a75" "0000" "0000");
        own = server;
        break;
    case SocketRadioPort:
        udp = hex("4400" "0000" "0000" "0000" "0000" "0000" "0000" "0000" "0000"
                  "a50f" "a70f" "a10f" "a80f");
        tcpPorts = hex("0000" "421f" "0000");
        // A client of 192.168.10.1, port 8002.
        own = hex("010aa8c0") + QByteArray(16, '\0') + hex("421f") + hex("0000") + timers
            + hex("0400") + hex("0000");
        break;
    default:
        udp = hex("4400" "0000" "0000" "0000" "0000" "0000" "0000" "0000" "9475"
                  "0000" "0000" "0000" "0000");
        tcpPorts = hex("0000" "0000" "9475");
        own = server;
        break;
    }
    // Each part replaces as many bytes as it has itself, so the record keeps its length and later
    // offsets stay right. Whatever is not replaced still holds the marker, and that is how a page
    // writing outside its part shows up in a comparison.
    QByteArray record(RecordSize, Marker);
    record[Channel::Enable.offset] = '\x01';
    record.replace(Channel::Ip.offset, ip.size(), ip);
    record.replace(Channel::UdpPorts.offset, udp.size(), udp);
    record.replace(Channel::TcpPorts.offset, tcpPorts.size(), tcpPorts);
    record.replace(Channel::TcpSocket.at(socket).offset, own.size(), own);
    return record;
}

// Bytes put at offsets of a record.
struct Patch
{
    // Counted from the start of the channel record, not of a part: row 2 of the UDP table is the
    // table's offset plus 4.
    int offset;
    QByteArray bytes;
};
typedef QList<Patch> Patches;

// Takes the record by value, so the caller's copy stays usable as the base for the next
// comparison. Patches go in list order and a later one wins where two overlap. Each replaces
// exactly its own length, so nothing behind it moves.
QByteArray patched(QByteArray record, const Patches &patches)
{
    for (const Patch &patch : patches)
        record.replace(patch.offset, patch.bytes.size(), patch.bytes);
    return record;
}

// The offsets of a TCP connection record's fields in the channel record.
int tcpAt(int socket, int field)
{
    // The field is an offset inside one connection record, such as WDevNetChTcp::OffFlags. A page
    // tested alone gets only the TCP part, so those tests count from the start of that part and do
    // not use this.
    return Channel::TcpSocket.at(socket).offset + field;
}

// Pads with zeros to the 16 bytes of the name field: "server-1" gets eight of them. The text must
// not be longer than 16 characters, or the field would outgrow its place and shift the bytes
// behind it when it is patched in.
QByteArray name16(const char *latin1)
{
    QByteArray field(latin1);
    field.append(QByteArray(16 - field.size(), '\0'));
    return field;
}

// The sub-pages of one channel record on a tab widget, created, handed their
// parts and connected as the IP channel window does (its LCP, RTP and radio
// application pages aside), and loaded or, at level 0, stored.
class ChannelSet : public WWinTabs
{
    Q_OBJECT

public:
    ChannelSet(const TSection &record, int socket, int level)
        : WWinTabs(nullptr, makePageId(PageNetCh), record)
        , addr(new WDevNetChAddr(tabs(), socket, level))
        , ip(new WDevNetChIp(tabs(), level))
        , udp(new WDevNetChSocketUdp(tabs(), socket, level))
        , tcpPorts(new WDevNetChSocketTcp(tabs(), socket, level))
        , tcp(new WDevNetChTcp(tabs(), socket, level))
    {
        // Each page is tied to the byte range of the record it loads and stores. The order here is
        // also the order pages() returns.
        addPage(addr, Channel::Enable.offset, Channel::Enable.size);
        addPage(udp, Channel::UdpPorts.offset, Channel::UdpPorts.size);
        addPage(tcpPorts, Channel::TcpPorts.offset, Channel::TcpPorts.size);
        addPage(ip, Channel::Ip.offset, Channel::Ip.size);
        addPage(tcp, Channel::Tcp.offset, Channel::Tcp.size);
        // The connections have to stand before start(), because the pages pass values on to each
        // other while they load or take their defaults. Wired later, the mirrored controls would
        // miss those first reports. The set itself is given as the window, so its slots hear the
        // protocol and the mode.
        TNetChSet set;
        set.window = this;
        set.addr = addr;
        set.udp = udp;
        set.tcpPorts = tcpPorts;
        set.ip = ip;
        set.tcp = tcp;
        wired = set.wire();
        for (QWidget *page : pages())
            showPage(page, true);
        // Comes last: it needs the pages added with their ranges and connected. At level 0 the
        // defaults are already in the record when the constructor returns, so defaultsPerSocket
        // compares without a save of its own.
        start(level);
    }

    QList<QWidget *> pages() const { return {addr, udp, tcpPorts, ip, tcp}; }
    // Finds a control by its object name below one page, so two pages may use the same name for
    // their mirrored controls, as "Сеть" and the TCP page do with editAddrDst. A name that is not
    // there stops a debug build at the assertion.
    template<class T>
    T *on(QWidget *page, const char *key) const
    {
        T *control = page->findChild<T *>(QLatin1String(key));
        Q_ASSERT(control);
        return control;
    }
    // Chooses by the text the user sees, which must match the item exactly. A missing item fails
    // the test, but QVERIFY2 returns only from this helper, so the calling test still runs on to
    // its next line. Choosing the item already current raises no change signal.
    void choose(const char *key, const char *text)
    {
        auto *combo = on<QComboBox>(addr, key);
        const int row = combo->findText(tr8(text));
        QVERIFY2(row >= 0, text);
        combo->setCurrentIndex(row);
    }
    // setText() raises textChanged but not textEdited, so the pages must follow the former for a
    // typed value to be mirrored. The text goes in as it is, which lets a test enter an address
    // part above 255.
    void type(const char *key, const QString &text) { on<QLineEdit>(addr, key)->setText(text); }
    // The spin box limits the value to its range, so a test port outside 1025..65535 would arrive
    // as a bound and not as written.
    void port(const char *key, int value) { on<QSpinBox>(addr, key)->setValue(value); }

    // Counts refused saves in place of the base's own handling, so a test can go on by itself and
    // check that one failed save warns once.
    void warnInvalid() override { ++refusals; }

    WDevNetChAddr *addr;
    WDevNetChIp *ip;
    WDevNetChSocketUdp *udp;
    WDevNetChSocketTcp *tcpPorts;
    WDevNetChTcp *tcp;
    // What wire() returned. defaultsPerSocket expects 27, so a connection added or dropped in
    // TNetChSet needs that number changed with it.
    int wired = 0;
    int refusals = 0;
    QList<int> protocols; // as the window is told them
    QList<int> modes;

public slots:
    // Connected through the window pointer given to TNetChSet. Each report is appended, repeats
    // included, so a test can look at the first or the last one.
    void slProtocol(NetProtocol protocol) { protocols << protocol; }
    void slMode(NetMode mode) { modes << mode; }
};

// Every signal the pages emit, counted.
class SignalCount
{
public:
    // Starts behind the methods of WDevPage, so signals inherited from it or from Qt are left out
    // and only those the page classes add are counted. The pages must therefore derive from
    // WDevPage. Spies see only what is emitted after they are made: built after the set has
    // opened, the count leaves out the loading.
    explicit SignalCount(const QList<QWidget *> &pages)
    {
        for (QWidget *page : pages) {
            const QMetaObject *meta = page->metaObject();
            for (int i = WDevPage::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                // The meta-object lists slots and invokable methods among the signals. The "2" put
                // before the signature is what the SIGNAL() macro adds, and QSignalSpy expects it.
                if (method.methodType() == QMetaMethod::Signal)
                    spies.emplace_back(
                        new QSignalSpy(page, ("2" + method.methodSignature()).constData()));
            }
        }
    }
    // Adds up emissions, not signals: one signal sent three times counts three. That is what
    // reveals two mirrored controls answering each other.
    int total() const
    {
        int n = 0;
        for (const auto &spy : spies)
            n += spy->count();
        return n;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved when
    // the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// What one edit on "Сеть" may take at most: every page answers each value
// once; an echo between mirrored controls would go on until the stack ends.
const int MirrorBound = 60;

// Names the optional parts that are showing, in the fixed order of the list, joined by a space.
// isVisibleTo() asks whether the part would show if the page did, so the answer does not depend on
// the page being on screen.
QString partsShown(WDevNetChAddr *page)
{
    QStringList shown;
    for (const char *key : {"editIpAddr", "spinPortRtp", "editAddrDst"}) {
        if (page->findChild<QWidget *>(QLatin1String(key))->isVisibleTo(page))
            shown << QLatin1String(key);
    }
    return shown.join(QLatin1Char(' '));
}

// One "text=value" entry per row, in the order of the list, for instance "Клиент=0". Comparing
// these checks the wording, the stored value and the order together.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    return list;
}

// An IP channel edit on "Сеть" of a set opened on a stored record.
struct MirrorCase
{
    const char *name;
    int socket;
    Patches stored; // on the default record before the set opens
    // Runs after the set has loaded. An empty function makes the case a plain load and save, which
    // shows what loading alone changes.
    std::function<void(ChannelSet &)> edit;
    Patches saved; // on the default record: what the save must hold
};

// Built anew for the data function and again for each row, which picks its case by index, so the
// list must come out the same on every call. Both patch lists apply to the default record: a
// stored byte that is not repeated in the saved list is expected to go back to its default.
QList<MirrorCase> mirrorCases()
{
    const int s0 = SocketRadioChannel;
    const int s1 = SocketRadioPort;
    const int s2 = SocketServiceChannel;
    const int udp = Channel::UdpPorts.offset;
    const int tcpPorts = Channel::TcpPorts.offset;
    const int ip = Channel::Ip.offset;
    const QByteArray staticIp = hex("0afefe0a" "01fefe0a" "00ffffff" "4002" "7f00");
    // A stored client of 10.1.2.3, port 31000.
    const Patches client = {{tcpAt(s0, WDevNetChTcp::OffAddr), hex("0302010a")},
                            {tcpAt(s0, WDevNetChTcp::OffPortDst), hex("1879")},
                            {tcpAt(s0, WDevNetChTcp::OffFlags), hex("0400")}};
    return {
        {"LCP: the port moves to UDP row 2, the TCP part is left", s0, {},
         [](ChannelSet &set) {
             // The protocol goes first, because it decides which table the port field feeds. Port
             // 5000 is 0x1388, saved as 88 13 in UDP row 2, while the own TCP row drops to 0. The
             // connection record is not in the saved list, so it must keep its default bytes.
             set.choose("comboProtocol", "LCP(Q455)");
             set.port("spinPortSrc", 5000);
         },
         {{udp + 2 * UdpLcp, hex("8813")}, {tcpPorts, hex("0000")}}},
        {"LCP and back to TCP", s0, {},
         [](ChannelSet &set) {
             // UDP row 2 is missing from the saved list, so the port LCP had put there must be
             // cleared again on the way back. Port 30020 is 0x7544, saved as 44 75 in TCP row 0.
             set.choose("comboProtocol", "LCP(Q455)");
             set.choose("comboProtocol", "TCP/RTP");
             set.port("spinPortSrc", 30020);
         },
         {{tcpPorts, hex("4475")}}},
        {"a stored LCP port loads as LCP and stays", s0,
         {{udp + 2 * UdpLcp, hex("8813")}, {tcpPorts, hex("0000")}}, [](ChannelSet &) {},
         {{udp + 2 * UdpLcp, hex("8813")}, {tcpPorts, hex("0000")}}},
        {"static addresses: the defaults come back from the IP page", s0, {},
         [](ChannelSet &set) { set.choose("comboDhcp", "Вручную (Статический)"); },
         {{udp, hex("0000")}, {ip, staticIp}}},
        {"a static address typed on Сеть", s0, {},
         [](ChannelSet &set) {
             set.choose("comboDhcp", "Вручную (Статический)");
             set.type("editIpAddr", QStringLiteral("192.168.5.7"));
         },
         {{udp, hex("0000")}, {ip, hex("0705a8c0")}, {ip + 4, hex("01fefe0a" "00ffffff")}}},
        {"static and back to DHCP", s0, {},
         [](ChannelSet &set) {
             // The saved list is empty: under DHCP the typed address is not stored, UDP row 0
             // holds 68 again, and the record equals the default byte for byte.
             set.choose("comboDhcp", "Вручную (Статический)");
             set.type("editIpAddr", QStringLiteral("192.168.5.7"));
             set.choose("comboDhcp", "Автоматический (DHCP)");
         },
         {}},
        {"a client of an address", s0, {},
         [](ChannelSet &set) {
             // Turning client clears the server bit, so the flags go from 5 to 4, with the
             // adaptive bit left. Port 31000 is 0x7918, saved as 18 79.
             set.choose("comboMode", "Клиент");
             set.type("editAddrDst", QStringLiteral("10.1.2.3"));
             set.port("spinPortDst", 31000);
         },
         client},
        {"a client of a host name", s0, {},
         [](ChannelSet &set) {
             // Choosing DNS puts port 53 (0x35) in UDP row 1 and sets the name bit, so the flags
             // are 2 + 4 = 6. The destination port is not touched here and is saved as the default
             // 30010. The name fills its own field and the address stays zero.
             set.choose("comboMode", "Клиент");
             set.choose("comboDns", "Автоматический (DNS)");
             set.type("editAddrDst", QStringLiteral("server-1"));
         },
         {{udp + 2 * UdpDns, hex("3500")},
          {tcpAt(s0, WDevNetChTcp::OffName), name16("server-1")},
          {tcpAt(s0, WDevNetChTcp::OffPortDst), hex("3a75")},
          {tcpAt(s0, WDevNetChTcp::OffFlags), hex("0600")}}},
        {"a stored client of an address beside DNS: row 1 follows the address", s0,
         client + Patches{{udp + 2 * UdpDns, hex("3500")}}, [](ChannelSet &) {}, client},
        {"a stored client turned server drops the destination", s0, client,
         [](ChannelSet &set) { set.choose("comboMode", "Сервер"); }, {}},
        {"a radio port's host name in Latin-1", s1, {},
         [](ChannelSet &set) {
             set.choose("comboDns", "Автоматический (DNS)");
             set.type("editAddrDst", tr8("радио-1"));
         },
         {{udp + 2 * UdpDns, hex("3500")},
          {tcpAt(s1, WDevNetChTcp::OffAddr), hex("00000000")},
          {tcpAt(s1, WDevNetChTcp::OffName), name16("?????" "-1")},
          {tcpAt(s1, WDevNetChTcp::OffFlags), hex("0600")}}},
        {"a radio port's own TCP port", s1, {},
         [](ChannelSet &set) { set.port("spinPortSrc", 8100); }, {{tcpPorts + 2, hex("a41f")}}},
        {"a radio channel's RTP port at level 1: rows 3-7", s0, {},
         [](ChannelSet &set) { set.port("spinPortRtp", 30011); },
         {{udp + 2 * UdpRtp, hex("3b75" "3b75" "3b75" "3b75" "3b75")}}},
        {"a service channel's ports: TCP row 2, RTP row 8", s2, {},
         [](ChannelSet &set) {
             // Row 2 of the TCP table lies 4 bytes in. Port 30200 is 0x75F8, saved as f8 75, and
             // 30300 is 0x765C, saved as 5c 76. The radio channel's rows stay 0.
             set.port("spinPortSrc", 30200);
             set.port("spinPortRtp", 30300);
         },
         {{tcpPorts + 4, hex("f875")}, {udp + 2 * UdpRtpService, hex("5c76")}}},
        {"a channel out of the network", s0, {},
         [](ChannelSet &set) { set.choose("comboConn", "Запрешено"); },
         {{Channel::Enable.offset, hex("00")}}},
    };
}

} // namespace

// Two kinds of test share this class. Those with a ChannelSet check the five pages together on a
// whole record; those named after a page build it alone on the tab area and hand it only its own
// part. Both mostly work on buffers filled with known bytes, so an unwanted write shows.
class TstNetChPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultsPerSocket_data();
    void defaultsPerSocket();
    void mirroring_data();
    void mirroring();
    void refusalChangesNoByte_data();
    void refusalChangesNoByte();
    void noTextCut_data();
    void noTextCut();

    void addrChoicesPerSocket();
    void addrPartsFollowTheChoices();
    void addrPortsSelectTheProtocol();
    void addrEnableByte_data();
    void addrEnableByte();
    void addrRtpPortByLevel();

    void ipStore_data();
    void ipStore();
    void ipFollowsTheMethod();

    void tcpTimers_data();
    void tcpTimers();
    void tcpOutOfRangeTimers();
    void tcpFlagsReservedAndNeighbours_data();
    void tcpFlagsReservedAndNeighbours();
    void tcpLoadsAServer();
    void tcpInactiveUnderLcp();

    void socketSlotRules_data();
    void socketSlotRules();
    void socketTcpLoadAnnouncesEveryRow();

private:
    // The parent of a page tested alone, as large as a window's tab area.
    TabArea tabArea;
};

// Runs once before the first test. The pages tested alone take tabArea.get() as their parent, so
// the area has to be open by then. They live on the stack of their test and are gone before
// cleanupTestCase() closes it.
void TstNetChPages::initTestCase()
{
    tabArea.open();
}

void TstNetChPages::cleanupTestCase()
{
    tabArea.close();
}

// The enumerators are cast because the column holds an int, and QtTest stops on a value whose type
// differs from the column's.
void TstNetChPages::defaultsPerSocket_data()
{
    QTest::addColumn<int>("socket");
    QTest::newRow("IP radio channel") << int(SocketRadioChannel);
    QTest::newRow("radio port") << int(SocketRadioPort);
    QTest::newRow("IP service channel") << int(SocketServiceChannel);
}

// Built at level 0, the set stores its defaults (with what the pages passed
// on to each other) and asks to be closed; the LCP, RTP and radio
// application parts and the other TCP connection records keep their bytes.
void TstNetChPages::defaultsPerSocket()
{
    QFETCH(int, socket);
    // Filled with markers, not with a stored record: at level 0 the set takes nothing from it, and
    // bytes it does not own must still be markers afterwards.
    Guarded record(RecordSize, Marker);
    ChannelSet set(record.view(), socket, 0);
    QCOMPARE(set.wired, 27);
    QCOMPARE(record.section().toHex(), defaultRecord(socket).toHex());
    QVERIFY(record.guardsIntact());
    // value(0) gives 0 for an empty list, which is the number of LCP, so a set that reported
    // nothing fails here and does not crash. The mode is checked on the last report, because only
    // the final state has to agree with the socket: the radio port is a client, the other two are
    // servers.
    QCOMPARE(set.protocols.value(0), int(NetTcp));
    QCOMPARE(set.modes.last(), socket == SocketRadioPort ? int(NetClient) : int(NetServer));
}

// Only the index goes through the data table; the case itself holds a std::function and is fetched
// again in the test. The case name becomes the row name.
void TstNetChPages::mirroring_data()
{
    QTest::addColumn<int>("index");
    const QList<MirrorCase> cases = mirrorCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// An edit on "Сеть" reaches the pages that store it, and the save holds it;
// every other byte stays; the pages' signals stay few.
void TstNetChPages::mirroring()
{
    QFETCH(int, index);
    const MirrorCase c = mirrorCases().at(index);
    const QByteArray base = defaultRecord(c.socket);
    Guarded record(RecordSize);
    record.setSection(patched(base, c.stored));
    ChannelSet set(record.view(), c.socket, 1);
    // Made after the set has opened and before the edit, so the bound applies to the edit alone.
    // For a case with an empty edit the count is 0.
    SignalCount count(set.pages());
    c.edit(set);
    QVERIFY2(count.total() <= MirrorBound, qPrintable(QString::number(count.total())));
    QSignalSpy closed(&set, SIGNAL(sgClose(int)));
    set.slSave();
    QCOMPARE(closed.count(), 1);
    // The expected record is the default with the saved patches, not the stored one with them. The
    // client beside DNS shows why: it is stored with 53 in UDP row 1, and the save must bring that
    // row back to 0.
    QCOMPARE(record.section().toHex(), patched(base, c.saved).toHex());
    QVERIFY(record.guardsIntact());
}

// The combo choice makes the bad text count. A mask is only looked at while the addresses are
// static, since under DHCP the IP page stores zeros whatever its editors show, and a destination
// is only stored for a client.
void TstNetChPages::refusalChangesNoByte_data()
{
    QTest::addColumn<int>("socket");
    QTest::addColumn<QString>("combo"); // chosen first on "Сеть"
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::newRow("a destination part above 255")
        << int(SocketRadioChannel) << "comboMode" << tr8("Клиент") << "editAddrDst"
        << "10.0.0.256";
    QTest::newRow("a radio port's destination")
        << int(SocketRadioPort) << "comboDns" << tr8("Вручную (статический)") << "editAddrDst"
        << "300.1.1.1";
    QTest::newRow("a mask part above 255")
        << int(SocketServiceChannel) << "comboDhcp" << tr8("Вручную (Статический)")
        << "editIpMask" << "255.255.256.0";
}

// A page that refuses stops the save: the record keeps every byte, also those
// of the pages stored before it, and the set stays open.
void TstNetChPages::refusalChangesNoByte()
{
    QFETCH(int, socket);
    QFETCH(QString, combo);
    QFETCH(QString, item);
    QFETCH(QString, editor);
    QFETCH(QString, text);
    const QByteArray stored = defaultRecord(socket);
    Guarded record(RecordSize);
    record.setSection(stored);
    ChannelSet set(record.view(), socket, 1);
    // The choice comes before the text, because switching a method or mode may put other text into
    // the editor that is tested.
    set.choose(qPrintable(combo), item.toUtf8().constData());
    // Stored by the port table and the addressing page, ahead of the refusal.
    set.port("spinPortSrc", 40000);
    // This is the default already, so the edit that must be held back from the record is the port
    // 40000 above.
    set.choose("comboConn", "Разрешено");
    set.type(qPrintable(editor), text);
    QSignalSpy closed(&set, SIGNAL(sgClose(int)));
    set.slSave();
    // One warning for the whole save, and no request to close. The comparison with the stored
    // bytes then shows that a page's result reaches the record only when no page refuses.
    QCOMPARE(set.refusals, 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(record.section().toHex(), stored.toHex());
    // What the user typed stays.
    QCOMPARE(set.on<QLineEdit>(set.addr, qPrintable(editor))->text(), text);
}

// Each socket is tried at levels 1 and 12, giving row names such as "socket 0 level 12".
void TstNetChPages::noTextCut_data()
{
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("level");
    for (int socket = 0; socket < SocketCount; ++socket) {
        for (int level : {1, 12})
            QTest::addRow("socket %d level %d", socket, level) << socket << level;
    }
}

// Every page of the set, with every part on "Сеть" that its choices can show.
void TstNetChPages::noTextCut()
{
    QFETCH(int, socket);
    QFETCH(int, level);
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    Guarded record(RecordSize);
    record.setSection(defaultRecord(socket));
    // Created on the heap because the MDI area wraps it in a subwindow and deletes it with itself.
    // A set on the stack would be deleted twice.
    auto *set = new ChannelSet(record.view(), socket, level);
    area.addSubWindow(set);
    set->show();
    // The check skips widgets that are not visible and measures real sizes, so the window has to
    // be on screen and laid out before it means anything.
    QVERIFY(QTest::qWaitForWindowExposed(set));
    // Lists widgets whose text needs more room than they have, as the object name and, for a
    // label, its text, so that a failure message tells which one to widen.
    const auto cut = [](QWidget *page) {
        QStringList texts;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (widget->isVisible() && TTextFit::lack(widget) > 0)
                texts << widget->objectName() + QLatin1Char(' ')
                        + (qobject_cast<QLabel *>(widget) ? qobject_cast<QLabel *>(widget)->text()
                                                          : QString());
        }
        return texts;
    };
    // The choices bring up the parts that are hidden by default. Each is made only where the list
    // offers it: a service channel has no client, a radio port no static method, and only the
    // radio channel has LCP. Elsewhere choose() would fail for the missing item.
    if (socket != SocketServiceChannel)
        set->choose("comboMode", "Клиент");
    if (socket != SocketRadioPort)
        set->choose("comboDhcp", "Вручную (Статический)");
    if (socket == SocketRadioChannel)
        set->choose("comboProtocol", "LCP(Q455)");
    QStringList texts;
    // A tab widget shows one page at a time, so each page is brought to the front, and the events
    // are processed to let its layout settle before it is measured.
    for (QWidget *page : set->pages()) {
        set->tabs()->setCurrentWidget(page);
        QCoreApplication::processEvents();
        texts << cut(page);
    }
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
}

void TstNetChPages::addrChoicesPerSocket()
{
    const QString enable = tr8("Запрешено=0|Разрешено=1");
    const QString method = tr8("Вручную (Статический)=0|Автоматический (DHCP)=1");
    const QString dns = tr8("Вручную (статический)=0|Автоматический (DNS)=1");
    // Indexed by the socket number, in the order of the combo names in the loop below. A list with
    // a single entry is a choice the socket does not have.
    const QStringList expected[SocketCount] = {
        {enable, method, tr8("TCP/RTP=1|LCP(Q455)=0"), tr8("Сервер=1|Клиент=0"), dns},
        {tr8("Разрешено=1"), tr8("Автоматический (DHCP)=1"), tr8("TCP=1"), tr8("Клиент=0"), dns},
        {enable, method, tr8("TCP/RTP=1"), tr8("Сервер=1"), dns},
    };
    for (int socket = 0; socket < SocketCount; ++socket) {
        // No load takes place: the lists must be complete once the page is constructed.
        WDevNetChAddr page(tabArea.get(), socket, 1);
        QCOMPARE(page.objectName(), tr8("Сеть"));
        QStringList shown;
        for (const char *key : {"comboConn", "comboDhcp", "comboProtocol", "comboMode", "comboDns"})
            shown << items(page.findChild<QComboBox *>(QLatin1String(key))).join(QLatin1Char('|'));
        QCOMPARE(shown, expected[socket]);
    }
}

// The own addresses while static, the RTP port with TCP on a radio or
// service channel, the server while a client; a radio port has no choice but
// DHCP and client, a service channel none but server.
void TstNetChPages::addrPartsFollowTheChoices()
{
    WDevNetChAddr radio(tabArea.get(), SocketRadioChannel, 1);
    QCOMPARE(partsShown(&radio), QStringLiteral("spinPortRtp"));
    QSignalSpy dhcp(&radio, SIGNAL(sgDhcp(NetAddr)));
    QSignalSpy ports(&radio, SIGNAL(sgUdpPortSrc(quint8, quint16)));
    // The addressing page learns the method from UDP row 0: port 0 means static, 68 means DHCP.
    // takeLast() removes each report it checks, so the next check cannot pass on an old one.
    radio.slUdpPortSrc(UdpDhcp, 0);
    QCOMPARE(partsShown(&radio), QStringLiteral("editIpAddr spinPortRtp"));
    QCOMPARE(dhcp.takeLast().at(0).value<NetAddr>(), NetStatic);
    QCOMPARE(ports.takeLast(), QList<QVariant>({quint8(UdpDhcp), quint16(0)}));
    radio.slUdpPortSrc(UdpDhcp, 68);
    QCOMPARE(partsShown(&radio), QStringLiteral("spinPortRtp"));
    QCOMPARE(dhcp.takeLast().at(0).value<NetAddr>(), NetDhcp);
    radio.slMode(NetClient);
    QCOMPARE(partsShown(&radio), QStringLiteral("spinPortRtp editAddrDst"));

    // DNS: the port on row 1 selects the kind; the kind the destination
    // already has sends nothing.
    auto *editor = radio.findChild<TIpAddrEdit *>(QStringLiteral("editAddrDst"));
    QSignalSpy dns(&radio, SIGNAL(sgDns(IpAddrType)));
    // The first call reports the address kind, and the repeat leaves the count at 1. Without that
    // rule two pages that mirror the kind would keep answering each other. Port 53 then switches
    // to a name and gives the second report.
    radio.slUdpPortSrc(UdpDns, 0);
    QCOMPARE(editor->type(), IpAddrAddress);
    QCOMPARE(dns.count(), 1);
    radio.slUdpPortSrc(UdpDns, 0);
    QCOMPARE(dns.count(), 1);
    radio.slUdpPortSrc(UdpDns, 53);
    QCOMPARE(editor->type(), IpAddrName);
    QCOMPARE(dns.count(), 2);
    QCOMPARE(dns.at(1).at(0).value<IpAddrType>(), IpAddrName);

    // Told to be static and a server, a radio port still shows only its destination, because
    // neither choice is in its lists. The service channel below likewise stays a server when told
    // to be a client.
    WDevNetChAddr port(tabArea.get(), SocketRadioPort, 1);
    port.slUdpPortSrc(UdpDhcp, 0);
    port.slMode(NetServer);
    QCOMPARE(partsShown(&port), QStringLiteral("editAddrDst"));

    WDevNetChAddr service(tabArea.get(), SocketServiceChannel, 1);
    service.slMode(NetClient);
    QCOMPARE(partsShown(&service), QStringLiteral("spinPortRtp"));
}

// A port on UDP row 2 selects LCP, one on the own TCP row TCP; zero ports and
// the rows of other sockets never switch the protocol.
void TstNetChPages::addrPortsSelectTheProtocol()
{
    WDevNetChAddr page(tabArea.get(), SocketRadioChannel, 1);
    auto *protocol = page.findChild<QComboBox *>(QStringLiteral("comboProtocol"));
    auto *source = page.findChild<QSpinBox *>(QStringLiteral("spinPortSrc"));
    QSignalSpy reports(&page, SIGNAL(sgProtocol(NetProtocol)));
    const auto current = [&] { return WDevPage::comboValue(protocol); };

    // Neither call may switch: the first carries no port, the second belongs to the service
    // channel's row. Loading a TCP table announces each row, so a page must be able to pass over
    // such reports.
    page.slUdpPortSrc(UdpLcp, 0);
    page.slTcpPortSrc(SocketServiceChannel, 7000);
    QCOMPARE(current(), uint(NetTcp));
    QCOMPARE(reports.count(), 0);
    page.slUdpPortSrc(UdpLcp, 6000);
    QCOMPARE(current(), uint(NetLcp));
    QCOMPARE(source->value(), 6000);
    // The same spin box serves both protocols and only its label changes, so the search by label
    // has to end at the same object each time.
    QCOMPARE(controlFor<QSpinBox>(&page, tr8("Порт протокола LCP, 1025..65535")), source);
    page.slTcpPortSrc(SocketRadioChannel, 0);
    QCOMPARE(current(), uint(NetLcp));
    page.slTcpPortSrc(SocketRadioChannel, 7000);
    QCOMPARE(current(), uint(NetTcp));
    QCOMPARE(source->value(), 7000);
    QCOMPARE(controlFor<QSpinBox>(&page, tr8("Порт протокола TCP, 1025..65535")), source);
    // One report for the switch to LCP and one for the switch back; the zero port in between sent
    // none.
    QCOMPARE(reports.count(), 2);
}

// A row is greyed exactly where 0 is saved. A stored value that is in no list item falls back to
// the first item, so 7 becomes 0 on the radio channel, while on a radio port the only item turns a
// stored 0 into 1.
void TstNetChPages::addrEnableByte_data()
{
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("greyed");
    QTest::newRow("off") << int(SocketRadioChannel) << 0 << 0 << true;
    QTest::newRow("on") << int(SocketServiceChannel) << 1 << 1 << false;
    QTest::newRow("7: the first item") << int(SocketRadioChannel) << 7 << 0 << true;
    QTest::newRow("0 on a radio port: its only item") << int(SocketRadioPort) << 0 << 1 << false;
}

// "Запрешено" greys the parts below the first, keeping their values.
void TstNetChPages::addrEnableByte()
{
    QFETCH(int, socket);
    QFETCH(int, stored);
    QFETCH(int, saved);
    QFETCH(bool, greyed);
    WDevNetChAddr page(tabArea.get(), socket, 1);
    auto *source = page.findChild<QSpinBox *>(QStringLiteral("spinPortSrc"));
    // Set before the load, so the later check shows that neither loading the byte nor greying the
    // field changes its value.
    source->setValue(4321);
    uchar byte = uchar(stored);
    page.load(&byte);
    // The enable choice itself must stay usable, or a channel switched off could not be switched
    // on again.
    QVERIFY(page.findChild<QComboBox *>(QStringLiteral("comboConn"))->isEnabledTo(&page));
    for (const char *key : {"comboDhcp", "comboProtocol", "spinPortSrc", "comboMode"})
        QCOMPARE(page.findChild<QWidget *>(QLatin1String(key))->isEnabledTo(&page), !greyed);
    QCOMPARE(source->value(), 4321);
    // A value that no row expects, so a store that leaves the byte alone is noticed.
    byte = 0x5A;
    QVERIFY(page.store(&byte));
    QCOMPARE(int(byte), saved);
}

// An RTP port edited on "Сеть" is passed on at level 1 for every stream (the
// RTP tab is hidden there) and at levels 4 and 12 for the audio stream, which
// the RTP tab shows beside it; elsewhere the field cannot be edited, so no
// edit is lost.
void TstNetChPages::addrRtpPortByLevel()
{
    for (int level : {1, 2, 4, 7, 12}) {
        WDevNetChAddr page(tabArea.get(), SocketRadioChannel, level);
        auto *rtp = page.findChild<QSpinBox *>(QStringLiteral("spinPortRtp"));
        const bool edited = level == 1 || level == 4 || level == 12;
        QCOMPARE(rtp->isReadOnly(), !edited);
        QSignalSpy ports(&page, SIGNAL(sgUdpPortSrc(quint8, quint16)));
        // Read-only blocks typing but not setValue(), so the field changes at each level and the
        // page itself has to hold the report back at levels 2 and 7.
        rtp->setValue(31000);
        // Level 1 sends six reports for one edit, though a radio channel's table changes only in
        // rows 3 to 7, as the mirroring case shows. Levels 4 and 12 send one, for the audio
        // stream.
        QCOMPARE(ports.count(), level == 1 ? 6 : edited ? 1 : 0);
        if (level == 4 || level == 12) {
            QCOMPARE(ports.at(0).at(0).toInt(), int(UdpRtp));
            QCOMPARE(ports.at(0).at(1).toInt(), 31000);
        }
        page.slUdpPortSrc(UdpRtp, 31500); // shown at every level
        QCOMPARE(rtp->value(), 31500);
    }
}

// The second row uses the same bad mask as the third: under DHCP it is not looked at and the save
// goes through. MTU 1500 is 0x05DC, saved as dc 05, and TTL 64 as 40 00.
void TstNetChPages::ipStore_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QByteArray>("saved"); // empty: refused
    QTest::newRow("static") << int(NetStatic) << "255.255.255.0"
                            << hex("0afefe0a" "01fefe0a" "00ffffff" "dc05" "4000");
    QTest::newRow("DHCP: no addresses, whatever the editors show")
        << int(NetDhcp) << "255.255.256.0" << hex("000000000000000000000000" "dc05" "4000");
    QTest::newRow("a mask part above 255") << int(NetStatic) << "255.255.256.0" << QByteArray();
}

void TstNetChPages::ipStore()
{
    QFETCH(int, method);
    QFETCH(QString, mask);
    QFETCH(QByteArray, saved);
    WDevNetChIp page(tabArea.get(), 1);
    QCOMPARE(page.objectName(), QStringLiteral("IP"));
    page.slAddr(QStringLiteral("10.254.254.10"));
    page.slGate(QStringLiteral("10.254.254.1"));
    page.slMask(mask);
    page.slDhcp(NetAddr(method));
    controlFor<QSpinBox>(&page, tr8("MTU, IP пакета, 576..1500"))->setValue(1500);
    controlFor<QSpinBox>(&page, tr8("TTL, IP пакета, 1..255"))->setValue(64);
    Guarded part(WDevNetChIp::PartSize, Marker);
    const QByteArray before = part.section();
    // store() must return false exactly for the refused row, and then the part must equal its
    // earlier copy: the page checks before it writes, so no address is left half stored.
    QCOMPARE(page.store(part.data()), !saved.isEmpty());
    QCOMPARE(part.section().toHex(), (saved.isEmpty() ? before : saved).toHex());
    QVERIFY(part.guardsIntact());
}

// The addresses are sent on only while static; loaded under DHCP they are
// not touched; MTU and TTL out of range load as the nearest bound.
void TstNetChPages::ipFollowsTheMethod()
{
    WDevNetChIp page(tabArea.get(), 1);
    auto *addr = controlFor<TIpAddrEdit>(&page, tr8("Сетевой адрес"));
    QSignalSpy sent(&page, SIGNAL(sgAddr(QString)));
    page.slDhcp(NetDhcp);
    QVERIFY(!addr->isEnabledTo(&page));
    page.slAddr(QStringLiteral("10.0.0.1"));
    QCOMPARE(sent.count(), 0);
    const QByteArray stored = hex("04030201" "00000000" "00000000" "0000" "0000");
    QByteArray part = stored;
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    QCOMPARE(addr->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(sent.count(), 0);

    // Going static sends the address held so far, so the mirrored editor on "Сеть" catches up with
    // what was kept back under DHCP. Passing in the same address again sends nothing, which ends
    // the echo between the two pages.
    page.slDhcp(NetStatic);
    QVERIFY(addr->isEnabledTo(&page));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.takeFirst().at(0).toString(), QStringLiteral("10.0.0.1"));
    page.slAddr(QStringLiteral("10.0.0.1"));
    QCOMPARE(sent.count(), 0);
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    QCOMPARE(addr->text(), QStringLiteral("1.2.3.4"));
    QCOMPARE(sent.count(), 1);
    QVERIFY(page.store(reinterpret_cast<uchar *>(part.data())));
    // The address comes back unchanged, while the zeros have become the lower bounds: MTU 576 is
    // saved as 40 02 and TTL 1 as 01 00.
    QCOMPARE(part.toHex(), hex("04030201" "00000000" "00000000" "4002" "0100").toHex());
}

// 100 ms is 3.2 ticks, stored as 3 and shown as 93.75. 5156 ms is 164.99 ticks and must be stored
// as 164; rounding to the nearest would give 165, so this row tells the two apart.
void TstNetChPages::tcpTimers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("typed"); // ms
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("stored"); // ticks
    QTest::addColumn<double>("shown"); // ms, read back
    QTest::newRow("100 ms") << "timerRetrans" << 100.0 << int(WDevNetChTcp::OffRetransTimeout)
                            << 3 << 93.75;
    QTest::newRow("5156 ms") << "timerClose" << 5156.0 << int(WDevNetChTcp::OffCloseTimeout)
                             << 164 << 5125.0;
    QTest::newRow("62.5 ms") << "timerAck" << 62.5 << int(WDevNetChTcp::OffAckTimeout) << 2
                             << 62.5;
    QTest::newRow("the longest close") << "timerClose" << 10000.0
                                       << int(WDevNetChTcp::OffCloseTimeout) << 320 << 10000.0;
}

// Milliseconds are stored in ticks of 31.25 ms, cut toward zero.
void TstNetChPages::tcpTimers()
{
    QFETCH(QString, key);
    QFETCH(double, typed);
    QFETCH(int, offset);
    QFETCH(int, stored);
    QFETCH(double, shown);
    WDevNetChTcp page(tabArea.get(), SocketRadioChannel, 1);
    // The page writes nothing until it is told it serves TCP. Server mode keeps the destination
    // out of the test, since a server needs none.
    page.slProtocol(NetTcp);
    page.slMode(NetServer);
    auto *timer = page.findChild<QDoubleSpinBox *>(key);
    timer->setValue(typed);
    QByteArray part(WDevNetChTcp::PartSize, '\0');
    QVERIFY(page.store(reinterpret_cast<uchar *>(part.data())));
    QCOMPARE(int(qFromLittleEndian<quint16>(part.constData() + offset)), stored);
    // Moves the timer to its lowest value first, so the value checked afterwards can only come
    // from the load.
    timer->setValue(0);
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    QCOMPARE(timer->value(), shown);
}

// Stored values outside a control's range load as its nearest bound; the
// keep-alive timer and count take 0.
void TstNetChPages::tcpOutOfRangeTimers()
{
    WDevNetChTcp page(tabArea.get(), SocketRadioChannel, 1);
    page.slProtocol(NetTcp);
    // All zero but for the server flag and a keep-alive count of 5000. The zeros lie below most of
    // the ranges and the count above its own, whose upper bound is 100.
    QByteArray part(WDevNetChTcp::PartSize, '\0');
    qToLittleEndian<quint16>(WDevNetChTcp::FlagServer, part.data() + WDevNetChTcp::OffFlags);
    qToLittleEndian<quint16>(5000, part.data() + WDevNetChTcp::OffKeepCount);
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    QCOMPARE(page.findChild<QDoubleSpinBox *>(QStringLiteral("timerRetrans"))->value(), 31.25);
    QVERIFY(page.store(reinterpret_cast<uchar *>(part.data())));
    // Keep-alive interval 0, timer 0, count 100; retransmission 1 tick, 1
    // retransmission, request timer 1 s, acknowledgement 1 tick, close 1
    // tick; server, not adaptive.
    QCOMPARE(part.mid(24, 20).toHex(), hex("0000" "0000" "6400" "0100" "0100" "0100" "0100" "0100"
                                           "0100" "0000")
                                           .toHex());
}

// The flags in the expected records add up from server 1, name 2 and adaptive 4: 5 for the
// adaptive server, 0 for the plain client of an address, 6 for the adaptive client of a name. A
// server saves destination port 0, although the test passes in 30010.
void TstNetChPages::tcpFlagsReservedAndNeighbours_data()
{
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<QByteArray>("saved"); // the 44-byte record
    const QByteArray timers = hex("05000100190060000a0005000200a000");
    QTest::newRow("server, adaptive")
        << int(SocketRadioChannel) << int(NetServer) << int(IpAddrAddress) << "" << true
        << hex("00000000") + QByteArray(16, '\0') + hex("0000" "efbe") + timers + hex("0500" "0000");
    QTest::newRow("client of an address")
        << int(SocketRadioPort) << int(NetClient) << int(IpAddrAddress) << "192.168.10.1" << false
        << hex("010aa8c0") + QByteArray(16, '\0') + hex("3a75" "efbe") + timers + hex("0000" "0000");
    QTest::newRow("client of a 16-character name, no terminator")
        << int(SocketServiceChannel) << int(NetClient) << int(IpAddrName) << "abcdefghijklmnop"
        << true
        << hex("00000000") + QByteArray("abcdefghijklmnop") + hex("3a75" "efbe") + timers
            + hex("0600" "0000");
}

// A page writes only the connection record of its socket index: the flags
// it owns, the reserved word as loaded, zero spare bytes.
void TstNetChPages::tcpFlagsReservedAndNeighbours()
{
    QFETCH(int, socket);
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QString, destination);
    QFETCH(bool, adaptive);
    QFETCH(QByteArray, saved);
    WDevNetChTcp page(tabArea.get(), socket, 1);
    page.slProtocol(NetTcp);
    Guarded part(WDevNetChTcp::PartSize, Marker);
    // The part holds one record per socket, each 44 bytes long, so the service channel's begins at
    // byte 88.
    const int at = WDevNetChTcp::RecordSize * socket;
    // A stored client of a name with every flag bit set and a reserved word.
    part[at + WDevNetChTcp::OffReserved] = '\xEF';
    // The reserved word is 0xBEEF and the flags 0xFFFE, each bit set but the server's. The first
    // must come back as it was; of the second, only the bits the page owns may remain.
    part[at + WDevNetChTcp::OffReserved + 1] = '\xBE';
    part[at + WDevNetChTcp::OffFlags] = '\xFE';
    part[at + WDevNetChTcp::OffFlags + 1] = '\xFF';
    page.load(part.data());
    // Comes after the load, so it replaces the marker values read as timers but must leave the
    // remembered reserved word alone. The slots follow because the load and the defaults would
    // overwrite what they set.
    page.setDefaults(); // the timers as a new channel has them
    page.slMode(NetMode(mode));
    page.slDns(IpAddrType(kind));
    page.slAddrDst(destination);
    page.slPortDst(quint8(socket), 30010);
    page.findChild<QCheckBox *>(QStringLiteral("checkAdaptive"))->setChecked(adaptive);
    QByteArray expected = QByteArray(WDevNetChTcp::PartSize, Marker);
    expected.replace(at, saved.size(), saved);
    QVERIFY(page.store(part.data()));
    QCOMPARE(part.section().toHex(), expected.toHex());
    QVERIFY(part.guardsIntact());

    // Loaded again: the same record comes back.
    page.setDefaults();
    page.load(part.data());
    QVERIFY(page.store(part.data()));
    QCOMPARE(part.section().toHex(), expected.toHex());
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("editAddrDst"))->text(),
             mode == NetServer ? QStringLiteral("...") : destination);
}

// A stored server blanks the destination, shows port 30010 and reports the
// mode, but sends neither the destination nor its port on.
void TstNetChPages::tcpLoadsAServer()
{
    WDevNetChTcp page(tabArea.get(), SocketRadioChannel, 1);
    page.slProtocol(NetTcp);
    // Starts as a client with an address, so that loading a server is a real change. The spies are
    // made only afterwards and do not see this preparation.
    page.slMode(NetClient);
    page.slAddrDst(QStringLiteral("10.9.8.7"));
    QSignalSpy mode(&page, SIGNAL(sgMode(NetMode)));
    QSignalSpy address(&page, SIGNAL(sgAddrDst(QString)));
    QSignalSpy port(&page, SIGNAL(sgPortDst(quint8, quint16)));
    QByteArray part(WDevNetChTcp::PartSize, '\0');
    qToLittleEndian<quint16>(WDevNetChTcp::FlagServer, part.data() + WDevNetChTcp::OffFlags);
    page.load(reinterpret_cast<const uchar *>(part.constData()));
    auto *editor = page.findChild<QLineEdit *>(QStringLiteral("editAddrDst"));
    // The input mask pads the blank address with spaces in the display text. text() drops them, so
    // the same editor reads as "..." in the test before this one.
    QCOMPARE(editor->displayText(), QStringLiteral("   .   .   .   "));
    QCOMPARE(controlFor<QSpinBox>(&page, tr8("TCP порт получателя, 1025..65535"))->value(), 30010);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).value<NetMode>(), NetServer);
    QCOMPARE(address.count(), 0);
    QCOMPARE(port.count(), 0);
}

// Not serving TCP, the page writes nothing and loads only its defaults.
void TstNetChPages::tcpInactiveUnderLcp()
{
    WDevNetChTcp page(tabArea.get(), SocketRadioChannel, 1);
    // Goes through TCP first, so the page is really switched off and not merely never switched on.
    page.slProtocol(NetTcp);
    page.slProtocol(NetLcp);
    auto *retries = controlFor<QSpinBox>(&page, tr8("Количество повторных передач, 1..100"));
    retries->setValue(77);
    Guarded part(WDevNetChTcp::PartSize, Marker);
    // A valid count of 50 is stored, yet the field must show the default 10: it is neither the
    // stored value nor the 77 typed before.
    part[WDevNetChTcp::OffRetransCount] = 50;
    part[WDevNetChTcp::OffRetransCount + 1] = 0;
    const QByteArray stored = part.section();
    page.load(part.data());
    QCOMPARE(retries->value(), 10);
    QVERIFY(!retries->isEnabled());
    retries->setValue(77);
    // Storing succeeds without writing. It must not return false, because a page that refuses
    // stops the save of the whole set. This is what keeps the TCP part unchanged when a channel
    // runs LCP.
    QVERIFY(page.store(part.data()));
    QCOMPARE(part.section(), stored);
}

// The UDP table takes a port for any of its rows 0 to 12, also one used by another socket, while
// the TCP table takes only the row of its own socket. Row 13 does not exist, so the cases that use
// it with port 0 simply show the defaults. Port 0 appears as five dashes.
void TstNetChPages::socketSlotRules_data()
{
    QTest::addColumn<bool>("udp");
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown"); // every row's text, after the slot
    const QString udp0 = "68|-----|-----|30010|30010|30010|30010|30010|-----|-----|-----|-----|-----";
    QTest::newRow("UDP: no port") << true << 0 << 0 << 0
                                  << "-----|-----|-----|30010|30010|30010|30010|30010|-----|-----|"
                                     "-----|-----|-----";
    QTest::newRow("UDP: a row of another socket")
        << true << 0 << 12 << 4008
        << "68|-----|-----|30010|30010|30010|30010|30010|-----|-----|-----|-----|4008";
    QTest::newRow("UDP: no row 13") << true << 0 << 13 << 5000 << udp0;
    QTest::newRow("UDP: radio port defaults") << true << 1 << 13 << 0
                                              << "68|-----|-----|-----|-----|-----|-----|-----|"
                                                 "-----|4005|4007|4001|4008";
    QTest::newRow("UDP: service channel defaults")
        << true << 2 << 13 << 0
        << "68|-----|-----|-----|-----|-----|-----|-----|30100|-----|-----|-----|-----";
    QTest::newRow("TCP: another socket's row") << false << 2 << 0 << 4000 << "-----|-----|30100";
    QTest::newRow("TCP: its own row") << false << 2 << 2 << 4000 << "-----|-----|4000";
    QTest::newRow("TCP: radio port") << false << 1 << 1 << 0 << "-----|-----|-----";
}

// A table shows what it is told in the rows it takes, and stores what it
// shows; nothing is announced back.
void TstNetChPages::socketSlotRules()
{
    QFETCH(bool, udp);
    QFETCH(int, socket);
    QFETCH(int, id);
    QFETCH(int, port);
    QFETCH(QString, shown);
    std::unique_ptr<WDevNetChSocket> page;
    if (udp)
        page.reset(new WDevNetChSocketUdp(tabArea.get(), socket, 1));
    else
        page.reset(new WDevNetChSocketTcp(tabArea.get(), socket, 1));
    QCOMPARE(page->objectName(), udp ? QStringLiteral("UDP Socket") : QStringLiteral("TCP Socket"));
    // Made after the page is constructed, so it covers slPort() alone. A table that answered would
    // send the port back to the page it came from.
    QSignalSpy announced(page.get(), SIGNAL(sgPort(quint8, quint16)));
    page->slPort(quint8(id), quint16(port));
    QCOMPARE(announced.count(), 0);
    QStringList texts;
    QByteArray expected;
    for (int row = 0; row < page->rowCount(); ++row) {
        auto *field = page->findChild<QLineEdit *>(QStringLiteral("port%1").arg(row));
        QVERIFY(field->isReadOnly());
        texts << field->text();
        // The expected bytes are worked out from the texts on screen: dashes count as 0, other
        // ports go low byte first, so 4000 becomes a0 0f. Shown and stored values can then not
        // drift apart unnoticed.
        const quint16 value = field->text() == QStringLiteral("-----") ? 0 : field->text().toUShort();
        expected.append(char(value & 0xFF)).append(char(value >> 8));
    }
    QCOMPARE(texts.join(QLatin1Char('|')), shown);
    Guarded table(page->rowCount() * 2, Marker);
    QVERIFY(page->store(table.data()));
    QCOMPARE(table.section().toHex(), expected.toHex());
    QVERIFY(table.guardsIntact());
}

void TstNetChPages::socketTcpLoadAnnouncesEveryRow()
{
    WDevNetChSocketTcp page(tabArea.get(), SocketRadioChannel, 1);
    QCOMPARE(controlFor<QLineEdit>(&page, QStringLiteral("RADIO"))->text(), QStringLiteral("30010"));
    QSignalSpy announced(&page, SIGNAL(sgPort(quint8, quint16)));
    // Ports 1234, 0 and 5678: 0x04D2 is stored as d2 04 and 0x162E as 2e 16.
    QByteArray table = hex("d204" "0000" "2e16");
    page.load(reinterpret_cast<const uchar *>(table.constData()));
    QCOMPARE(controlFor<QLineEdit>(&page, QStringLiteral("RADIO"))->text(), QStringLiteral("1234"));
    QCOMPARE(controlFor<QLineEdit>(&page, QStringLiteral("MOTOROLA XNL"))->text(),
             QStringLiteral("-----"));
    QCOMPARE(controlFor<QLineEdit>(&page, QStringLiteral("SERVICE"))->text(), QStringLiteral("5678"));
    // Unlike slPort(), loading announces each row, the empty one and those of other sockets
    // included; choosing the row that matters is left to the receiver.
    QCOMPARE(announced.count(), 3);
    QCOMPARE(announced.at(1), QList<QVariant>({quint8(1), quint16(0)}));
    QCOMPARE(announced.at(2), QList<QVariant>({quint8(2), quint16(5678)}));
    // Filled with a byte that the table does not contain, so each of the six has to be written for
    // the comparison to hold.
    QByteArray saved(6, '\x5A');
    QVERIFY(page.store(reinterpret_cast<uchar *>(saved.data())));
    QCOMPARE(saved, table);
}

// Creates the application object that widgets need, then runs the slots. The moc output is
// included below because the Q_OBJECT classes stand in this source file, ChannelSet even in an
// unnamed namespace, and must be complete before it.
QTEST_MAIN(TstNetChPages)
#include "tst_netchpages.moc"
