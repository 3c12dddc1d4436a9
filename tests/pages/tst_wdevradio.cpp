// The radio port window: its tabs by interface type and level, the interface
// word it reports, the interface type rule of its type pages, what a save
// writes into the port section, and the mode page's record.

#include "tabarea.h"
#include "desktopfont.h"
#include "guarded.h"
#include "temumodel.h"

#include "kit/tinvalidinput.h"
#include "kit/tipaddredit.h"
#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttextfit.h"
#include "kit/ttexts.h"
#include "pages/network/wdevnetchtcp.h"
#include "pages/radio/radiopages.h"
#include "pages/radio/wdevradio.h"
#include "pages/radio/wdevradiomode.h"
#include "pages/radio/wdevradiotypepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace ImageLayout;

namespace {

const int SectionSize = RadioPort::Section.size;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray randomBytes(quint32 seed, int size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.generate() & 0xFF);
    return bytes;
}

// The network block and its channel record in an APX or DM record.
int blockOf(const TSpan &record)
{
    return record.offset + RadioNet::Block.offset;
}
int channelOf(const TSpan &record)
{
    return blockOf(record) + RadioNet::Channel.offset;
}

// The bytes of the section a save may write, as the window's pages own them.
QList<TSpan> owned()
{
    // The type pages' fields: control words, names, model texts, GM whole.
    QList<TSpan> spans = {RadioPort::Mode,
                          {RadioPort::Apx.offset, 2},
                          {RadioPort::Dm.offset, 2},
                          {RadioPort::Aud.offset + 2, RadioPort::Aud.size - 2},
                          RadioPort::Gm,
                          {RadioPort::Rep.offset, 2},
                          {RadioPort::Rep.offset + 18, RadioPort::Rep.size - 18},
                          {RadioPort::Tm.offset, 2},
                          {RadioPort::Tm.offset + 18, RadioPort::Tm.size - 18}};
    for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm}) {
        spans << TSpan {blockOf(record), 70} // ARP hold time and DHCP client
              << TSpan {channelOf(record), 49} // enable, IP, UDP and TCP ports
              << TSpan {channelOf(record) + 145, 16} // the radio applications
              << TSpan {channelOf(record) + 161 + 44, 44}; // TCP record of socket index 1
    }
    // The pin tables, and the radio IO page's fields and channel names.
    for (const TSpan &record :
         {RadioPort::Apx, RadioPort::Dm, RadioPort::Rep, RadioPort::Io, RadioPort::Tm})
        spans << TSpan {record.offset + 2, 16};
    const int io = RadioPort::Io.offset;
    spans << TSpan {io, 2} << TSpan {io + 18, 480} << TSpan {io + 554, 21}
          << TSpan {io + 582, 7} << TSpan {io + 596, 6};
    return spans;
}

QList<int> changedOutside(const QByteArray &before, const QByteArray &after,
                          const QList<TSpan> &spans)
{
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i) {
        bool inside = false;
        for (const TSpan &span : spans)
            inside = inside || (i >= span.offset && i < span.end());
        if (!inside && before.at(i) != after.at(i))
            changed << i;
    }
    return changed;
}

QStringList tabTexts(WDevRadio *window)
{
    QStringList texts;
    for (int i = 0; i < window->tabs()->count(); ++i)
        texts << window->tabs()->tabText(i);
    return texts;
}

QComboBox *combo(QWidget *root, const char *key)
{
    return root->findChild<QComboBox *>(QLatin1String(key));
}

// Chooses the item with the stored value, as a user would.
void choose(QComboBox *box, int value)
{
    QVERIFY(box);
    const int row = box->findData(value);
    QVERIFY(row >= 0);
    box->setCurrentIndex(row);
}

// A type page that counts its defaults and keeps one edit of the user's.
class CountingPage : public WDevRadioTypePage
{
public:
    CountingPage(QWidget *parent, Variant variant)
        : WDevRadioTypePage(parent, 1, WDevRadioMode::TypeRepeater, variant)
    {
    }
    void setDefaults() override
    {
        ++defaults;
        edit = 0;
    }
    int defaults = 0;
    int edit = 0;
};

} // namespace

class TstWDevRadio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tabs_data();
    void tabs();
    void typeChangeSignalsOnce();
    void typeRule_data();
    void typeRule();
    void saveKeepsWhatNoPageOwns_data();
    void saveKeepsWhatNoPageOwns();
    void refusedSaveChangesNothing();
    void levelZeroSection();
    void hostNameOnTheNetworkPage();
    void savedValuesComeBack_data();
    void savedValuesComeBack();
    void inconsistentRecordSettles_data();
    void inconsistentRecordSettles();
    void storedDhcpClientPort_data();
    void storedDhcpClientPort();
    void emulatorNetworkComesBack_data();
    void emulatorNetworkComesBack();
    void portsAboveOneRefused();

    void typePagesCutNoText_data();
    void typePagesCutNoText();
    void pinBoxesKeepOneWidth_data();
    void pinBoxesKeepOneWidth();
    void typeChangeKeepsTheHeightItNeeds();

    void modeRecord_data();
    void modeRecord();
    void modeEnableRules();
    void portPages();

private:
    WDevRadio *open(Guarded &section, int level, int port = 0)
    {
        return new WDevRadio(nullptr, makePageId(PageRadio, port), section.view(), level);
    }

    TabArea tabArea;
};

void TstWDevRadio::initTestCase()
{
    tabArea.open();
}

void TstWDevRadio::cleanupTestCase()
{
    tabArea.close();
}

void TstWDevRadio::tabs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("texts");
    const QString mode = tr8("Режим");
    const QString params = tr8("Параметры");
    const QString pins = tr8("Контакты");
    const QStringList net = {mode, params, pins, tr8("Сеть"), tr8("Приложения")};
    const QStringList details = {mode,         params, pins,         tr8("Сеть"),
                                 "TCP",        tr8("Приложения"),    "DHCP",
                                 "TCP Socket", "UDP Socket",         "IP",
                                 "ARP"};
    for (int level : {1, 7, 12}) {
        const bool more = level != 1;
        QTest::addRow("off %d", level) << 7 << level << QStringList({mode});
        QTest::addRow("type 9 %d", level) << 9 << level << QStringList({mode});
        QTest::addRow("audio %d", level) << 0 << level << QStringList({mode, params});
        QTest::addRow("radio IO %d", level)
            << 1 << level << QStringList({mode, params, pins, tr8("Каналы")});
        QTest::addRow("GM %d", level) << 2 << level << QStringList({mode, params});
        QTest::addRow("repeater %d", level) << 3 << level << QStringList({mode, params, pins});
        QTest::addRow("DM %d", level) << 4 << level << (more ? details : net);
        QTest::addRow("APX %d", level) << 5 << level << (more ? details : net);
        QTest::addRow("terminal %d", level) << 6 << level << QStringList({mode, params, pins});
    }
}

void TstWDevRadio::tabs()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(QStringList, texts);
    Guarded section(SectionSize);
    section[0] = uchar(type);
    std::unique_ptr<WDevRadio> window(open(section, level));
    QCOMPARE(tabTexts(window.get()), texts);
    // The right set of pages: the DM tabs are the DM record's.
    if (type == 4)
        QCOMPARE(window->tabs()->widget(3), window->subPage(WDevRadio::DmNet));
}

// One signal per change of the type, with the page id; none for the model.
void TstWDevRadio::typeChangeSignalsOnce()
{
    Guarded section(SectionSize);
    section[0] = 5;
    std::unique_ptr<WDevRadio> window(open(section, 1, 1));
    QCOMPARE(int(window->radioType()), 0x0005);
    QSignalSpy dev(window.get(), SIGNAL(sgDev(int)));
    QComboBox *type = combo(window.get(), "comboType");
    QComboBox *model = combo(window.get(), "comboModel");

    choose(type, 4);
    QCOMPARE(dev.count(), 1);
    QCOMPARE(dev.at(0).at(0).toInt(), makePageId(PageRadio, 1));
    QCOMPARE(int(window->radioType()), 4 | 6 << 8);
    QCOMPARE(tabTexts(window.get()).size(), 5);

    choose(model, 5);
    QCOMPARE(dev.count(), 1);
    QCOMPARE(int(window->radioType()), 4 | 5 << 8);
    QCOMPARE(tabTexts(window.get()).size(), 5);

    choose(type, 1);
    QCOMPARE(dev.count(), 2);
    QCOMPARE(int(window->radioType()), 1);
    choose(model, 3);
    QCOMPARE(dev.count(), 2);
    QCOMPARE(int(window->radioType()), 1 | 3 << 8);

    // "Сброс": off again, "Режим" alone.
    window->slDefault();
    QCOMPARE(dev.count(), 3);
    QCOMPARE(int(window->radioType()), 7);
    QCOMPARE(tabTexts(window.get()), QStringList({tr8("Режим")}));
}

// Words in turn (type 3 is the page's own) -> active, defaults applied in
// all, and whether the user's edit made after the first word survives.
void TstWDevRadio::typeRule_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("defaults");
    QTest::addColumn<bool>("editKept");
    const int plain = WDevRadioTypePage::Plain;
    const int model = WDevRadioTypePage::ByModel;
    for (int variant : {plain, model}) {
        const char *name = variant == plain ? "plain" : "model";
        const bool byModel = variant == model;
        QTest::addRow("%s: another type", name) << variant << QList<int>({0x0005}) << false << 0
                                                << true;
        QTest::addRow("%s: own type", name) << variant << QList<int>({0x0003}) << true << 1 << true;
        QTest::addRow("%s: own type again", name)
            << variant << QList<int>({0x0003, 0x0003}) << true << 1 << true;
        QTest::addRow("%s: another model", name)
            << variant << QList<int>({0x0103, 0x0203}) << true << (byModel ? 2 : 1) << !byModel;
        QTest::addRow("%s: away and back", name)
            << variant << QList<int>({0x0003, 0x0007, 0x0003}) << true << 2 << false;
        QTest::addRow("%s: away", name)
            << variant << QList<int>({0x0003, 0x0104}) << false << 1 << true;
    }
}

void TstWDevRadio::typeRule()
{
    QFETCH(int, variant);
    QFETCH(QList<int>, words);
    QFETCH(bool, active);
    QFETCH(int, defaults);
    QFETCH(bool, editKept);
    CountingPage page(tabArea.get(), WDevRadioTypePage::Variant(variant));
    QVERIFY(!page.isActive());
    for (int i = 0; i < words.size(); ++i) {
        page.slRad(quint16(words.at(i)));
        if (i == 0)
            page.edit = 42;
    }
    QCOMPARE(page.isActive(), active);
    QCOMPARE(page.defaults, defaults);
    QCOMPARE(page.edit == 42, editKept);
    if (variant == WDevRadioTypePage::ByModel)
        QCOMPARE(page.model(), active ? words.last() >> 8 : int(WDevRadioTypePage::NoModel));

    // A disabled page loads its defaults and stores nothing.
    uchar record[4] = {1, 2, 3, 4};
    const int before = page.defaults;
    page.load(record);
    QCOMPARE(page.defaults, before + (active ? 0 : 1));
    QVERIFY(page.store(record));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(record), 4), hex("01020304"));
}

void TstWDevRadio::saveKeepsWhatNoPageOwns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    for (int type = 0; type <= 7; ++type) {
        for (int level : {1, 7, 12})
            QTest::addRow("type %d level %d", type, level) << type << level;
    }
}

// Seeded random bytes: a save changes owned bytes only, and writes the
// network parts again whatever the type.
void TstWDevRadio::saveKeepsWhatNoPageOwns()
{
    QFETCH(int, type);
    QFETCH(int, level);
    Guarded section(SectionSize);
    QByteArray bytes = randomBytes(quint32(type * 13 + level), SectionSize);
    bytes[0] = char(type);
    section.setSection(bytes);
    tabArea.refusals = 0;
    std::unique_ptr<WDevRadio> window(open(section, level));
    QSignalSpy closed(window.get(), SIGNAL(sgClose(int)));
    window->slSave();
    QCOMPARE(tabArea.refusals, 0);
    QCOMPARE(closed.count(), 1);
    QVERIFY(section.guardsIntact());
    const QList<int> stray = changedOutside(bytes, section.section(), owned());
    QVERIFY2(stray.isEmpty(), qPrintable(QString::number(stray.value(0))));
    // The DHCP client port of the APX block: the stored one where the DHCP
    // page can show it, else the addressing page's 68.
    const int udp = channelOf(RadioPort::Apx) + Channel::UdpPorts.offset;
    const quint16 stored = TSection(bytes).u16(udp);
    QCOMPARE(section.view().u16(udp), stored >= 1 && stored <= 1000 ? stored : quint16(68));
}

// A page that refuses (a destination that is no address) stops the save:
// no byte changes, also of the pages stored before it.
void TstWDevRadio::refusedSaveChangesNothing()
{
    Guarded section(SectionSize);
    QByteArray bytes = randomBytes(5, SectionSize);
    bytes[0] = 4;
    section.setSection(bytes);
    tabArea.refusals = 0;
    std::unique_ptr<WDevRadio> window(open(section, 12));
    choose(combo(window.get(), "comboType"), 5); // "Режим" stores first
    QWidget *net = window->subPage(WDevRadio::DmNet);
    choose(combo(net, "comboDns"), IpAddrAddress);
    auto *dst = net->findChild<QLineEdit *>(QStringLiteral("editAddrDst"));
    dst->setText(QStringLiteral("10.1.1.256"));
    QSignalSpy closed(window.get(), SIGNAL(sgClose(int)));
    window->slSave();
    QCOMPARE(tabArea.refusals, 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(section.section(), bytes);
    QCOMPARE(dst->text(), QStringLiteral("10.1.1.256"));
}

// A new configuration: the mode record and both network blocks get their
// defaults; the rest of the section stays as it was.
void TstWDevRadio::levelZeroSection()
{
    Guarded section(SectionSize, '\xA5');
    const QByteArray before = section.section();
    std::unique_ptr<WDevRadio> window(open(section, 0));
    const QByteArray after = section.section();
    QCOMPARE(after.mid(0, 10).toHex(), QByteArray("07008200000000000098"));
    for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm}) {
        const int block = blockOf(record);
        const int channel = channelOf(record);
        QCOMPARE(after.mid(block, 2), hex("7800"));
        QCOMPARE(after.mid(block + 2, 68),
                 QByteArray("R-740") + QByteArray(59, '\0') + hex("43000400"));
        QCOMPARE(after.mid(channel, 1), hex("01"));
        QCOMPARE(after.mid(channel + 1, 16), QByteArray(12, '\0') + hex("40027f00"));
        const QByteArray udp = after.mid(channel + Channel::UdpPorts.offset, 26);
        QCOMPARE(udp.mid(0, 2), hex("4400"));
        QCOMPARE(udp.mid(18, 8), hex("a50fa70fa10fa80f"));
        QCOMPARE(after.mid(channel + Channel::Mot.offset, 16),
                 hex("a50f0000a70f0000a10f0000a80f0000"));
        QCOMPARE(after.mid(channel + Channel::TcpPorts.offset + 2, 2), hex("421f"));
    }
    QCOMPARE(changedOutside(before, after, owned()), QList<int>());
}

// Mended: a host name chosen on "Сеть" reaches the TCP page, which saves it
// as a name with its flag, beside DNS in UDP row 1.
void TstWDevRadio::hostNameOnTheNetworkPage()
{
    Guarded section(SectionSize);
    section[0] = 5;
    std::unique_ptr<WDevRadio> window(open(section, 1));
    QWidget *net = window->subPage(WDevRadio::ApxNet);
    choose(combo(net, "comboDns"), IpAddrName);
    net->findChild<QLineEdit *>(QStringLiteral("editAddrDst"))->setText(QStringLiteral("gw.radio"));
    window->slSave();
    const QByteArray after = section.section();
    const int channel = channelOf(RadioPort::Apx);
    const int tcp = channel + Channel::TcpSocket.at(SocketRadioPort).offset;
    QCOMPARE(after.mid(tcp + WDevNetChTcp::OffName, 9), QByteArray("gw.radio\0", 9));
    QCOMPARE(after.mid(tcp + WDevNetChTcp::OffAddr, 4), hex("00000000"));
    QVERIFY(after.at(tcp + WDevNetChTcp::OffFlags) & WDevNetChTcp::FlagName);
    QCOMPARE(after.mid(channel + Channel::UdpPorts.offset + 2 * UdpDns, 2), hex("3500"));
}

void TstWDevRadio::savedValuesComeBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("server"); // a host name or an address; empty: keep
    QTest::addColumn<int>("dhcpPort"); // the DHCP client port typed; 0: keep
    for (int type : {int(WDevRadioMode::TypeApx), int(WDevRadioMode::TypeDm)}) {
        const char *name = type == WDevRadioMode::TypeApx ? "APX" : "DM";
        for (int level : {1, 7, 12}) {
            QTest::addRow("%s level %d host name", name, level)
                << type << level << QStringLiteral("dispatch") << 0;
            QTest::addRow("%s level %d address", name, level)
                << type << level << QStringLiteral("10.20.30.40") << 0;
        }
        for (int port : {68, 100, 1000})
            QTest::addRow("%s DHCP client port %d", name, port) << type << 12 << QString() << port;
    }
}

// Typed on a new configuration and saved, the values show again on every tab
// the level shows when the window is opened again, and a second save writes
// exactly what the first one did.
void TstWDevRadio::savedValuesComeBack()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(QString, server);
    QFETCH(int, dhcpPort);
    Guarded section(SectionSize, '\xA5');
    delete open(section, 0);
    const bool apx = type == WDevRadioMode::TypeApx;
    const int first = apx ? WDevRadio::ApxNet : WDevRadio::DmNet;
    const int channel = channelOf(apx ? RadioPort::Apx : RadioPort::Dm);
    const int tcp = channel + Channel::TcpSocket.at(SocketRadioPort).offset;
    const int udp = channel + Channel::UdpPorts.offset;
    quint32 address = 0;
    const bool named = !server.isEmpty() && !TIpAddrEdit::parseAddress(server, address);
    const auto field = [](QWidget *page, const char *key) {
        return page->findChild<QLineEdit *>(QLatin1String(key));
    };
    const auto spin = [](QWidget *page, const char *key) {
        return page->findChild<QSpinBox *>(QLatin1String(key));
    };

    tabArea.refusals = 0;
    std::unique_ptr<WDevRadio> window(open(section, level));
    choose(combo(window.get(), "comboType"), type);
    QWidget *net = window->subPage(first);
    if (!server.isEmpty()) {
        choose(combo(net, "comboDns"), named ? IpAddrName : IpAddrAddress);
        field(net, "editAddrDst")->setText(server);
        spin(net, "spinPortDst")->setValue(30552);
    }
    if (dhcpPort)
        spin(window->subPage(first + 3), "spinPort")->setValue(dhcpPort);
    window->slSave();
    QCOMPARE(tabArea.refusals, 0);
    const QByteArray saved = section.section();
    const TSection record(section.view().sub(tcp, Channel::TcpSocket.size));
    if (!server.isEmpty()) {
        QCOMPARE(record.u32(WDevNetChTcp::OffAddr), address);
        QCOMPARE(saved.mid(tcp + WDevNetChTcp::OffName, 16),
                 named ? server.toLatin1().leftJustified(16, '\0') : QByteArray(16, '\0'));
        QCOMPARE(record.u16(WDevNetChTcp::OffPortDst), quint16(30552));
        QCOMPARE(record.u16(WDevNetChTcp::OffFlags), quint16(named ? 0x0006 : 0x0004));
        QCOMPARE(section.view().sub(udp, 26).u16(2 * UdpDns), quint16(named ? 53 : 0));
    }
    if (dhcpPort)
        QCOMPARE(int(section.view().sub(udp, 26).u16(2 * UdpDhcp)), dhcpPort);

    window.reset(open(section, level));
    net = window->subPage(first);
    if (!server.isEmpty()) {
        QCOMPARE(field(net, "editAddrDst")->text(), server);
        QCOMPARE(WDevPage::comboValue(combo(net, "comboDns")), uint(named));
        if (WDevRadio::showsNetDetails(level))
            QCOMPARE(field(window->subPage(first + 1), "editAddrDst")->text(), server);
    }
    if (dhcpPort) {
        QCOMPARE(spin(window->subPage(first + 3), "spinPort")->value(), dhcpPort);
        QCOMPARE(field(window->subPage(first + 5), "port0")->text(), QString::number(dhcpPort));
    }
    window->slSave();
    QCOMPARE(tabArea.refusals, 0);
    QCOMPARE(section.section().toHex(), saved.toHex());
}

void TstWDevRadio::inconsistentRecordSettles_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("dns");
    for (int level : {1, 7, 12}) {
        QTest::addRow("level %d", level) << level << 53;
        QTest::addRow("level %d, no DNS", level) << level << 0;
    }
}

// A record the program does not write: a host name beside an address, a
// stray LCP port in UDP row 2 beside the TCP port. The name wins (its flag),
// the address goes, the ports are kept, and the TCP row wins over row 2; the
// next save writes the same again. The DNS choice on "Сеть" takes the name's
// kind, so UDP row 1 holds the DNS port also where it held none.
void TstWDevRadio::inconsistentRecordSettles()
{
    QFETCH(int, level);
    QFETCH(int, dns);
    Guarded section(SectionSize, '\xA5');
    delete open(section, 0);
    section[0] = WDevRadioMode::TypeDm;
    const int channel = channelOf(RadioPort::Dm);
    const TSection udp = section.view().sub(channel + Channel::UdpPorts.offset, 26);
    const TSection tcpPorts = section.view().sub(channel + Channel::TcpPorts.offset, 6);
    const TSection record
        = section.view().sub(channel + Channel::TcpSocket.at(SocketRadioPort).offset, 44);
    record.setU32(WDevNetChTcp::OffAddr, 0x0AFEFE0A);
    std::memcpy(record.sub(WDevNetChTcp::OffName, 16).data(), "dispatch", 8);
    record.setU16(WDevNetChTcp::OffPortDst, 30552);
    record.setU16(WDevNetChTcp::OffFlags, 0x0006);
    udp.setU16(2 * UdpDns, quint16(dns));
    udp.setU16(2 * UdpLcp, 4000);
    tcpPorts.setU16(2 * SocketRadioPort, 8010);

    tabArea.refusals = 0;
    std::unique_ptr<WDevRadio> window(open(section, level));
    QCOMPARE(WDevPage::comboValue(combo(window->subPage(WDevRadio::DmNet), "comboDns")),
             uint(IpAddrName));
    window->slSave();
    QCOMPARE(tabArea.refusals, 0);
    QCOMPARE(record.u32(WDevNetChTcp::OffAddr), 0u);
    QCOMPARE(record.sub(WDevNetChTcp::OffName, 16).toByteArray(),
             QByteArray("dispatch").leftJustified(16, '\0'));
    QCOMPARE(record.u16(WDevNetChTcp::OffPortDst), quint16(30552));
    QCOMPARE(record.u16(WDevNetChTcp::OffFlags), quint16(0x0006));
    QCOMPARE(udp.u16(2 * UdpDns), quint16(53));
    QCOMPARE(udp.u16(2 * UdpLcp), quint16(0));
    QCOMPARE(tcpPorts.u16(2 * SocketRadioPort), quint16(8010));
    const QByteArray settled = section.section();
    window.reset(open(section, level));
    window->slSave();
    QCOMPARE(section.section().toHex(), settled.toHex());
}

void TstWDevRadio::storedDhcpClientPort_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    QTest::newRow("not used") << 0 << 68;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("1000") << 1000 << 1000;
    QTest::newRow("1001") << 1001 << 68;
    QTest::newRow("65535") << 65535 << 68;
}

// UDP row 0 as stored: the DHCP page shows a port of its range and keeps it;
// any other leaves the addressing page's 68.
void TstWDevRadio::storedDhcpClientPort()
{
    QFETCH(int, stored);
    QFETCH(int, saved);
    Guarded section(SectionSize, '\xA5');
    delete open(section, 0);
    section[0] = WDevRadioMode::TypeApx;
    const int udp = channelOf(RadioPort::Apx) + Channel::UdpPorts.offset;
    section.view().setU16(udp + 2 * UdpDhcp, quint16(stored));
    std::unique_ptr<WDevRadio> window(open(section, 12));
    QCOMPARE(window->subPage(WDevRadio::ApxNet + 3)->findChild<QSpinBox *>("spinPort")->value(),
             saved);
    window->slSave();
    QCOMPARE(int(section.view().u16(udp + 2 * UdpDhcp)), saved);
}

void TstWDevRadio::emulatorNetworkComesBack_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("level");
    for (int port = 0; port < 2; ++port) {
        for (int level : {1, 7, 12})
            QTest::addRow("port %d level %d", port, level) << port << level;
    }
}

// The emulator's factory radios hold their network as the program writes it:
// port 0 (DM) shows the server's name, and a save of either port leaves both
// network blocks as they were.
void TstWDevRadio::emulatorNetworkComesBack()
{
    QFETCH(int, port);
    QFETCH(int, level);
    const QByteArray config = TEmuModel().configuration();
    Guarded section(SectionSize);
    section.setSection(config.mid(Radio.at(port).offset - FlashCrc.end(), SectionSize));
    const QByteArray before = section.section();
    std::unique_ptr<WDevRadio> window(open(section, level, port));
    if (port == 0) {
        QWidget *net = window->subPage(WDevRadio::DmNet);
        QCOMPARE(window->tabs()->indexOf(net), 3);
        QCOMPARE(net->findChild<QLineEdit *>(QStringLiteral("editAddrDst"))->text(),
                 QStringLiteral("dispatch"));
        QCOMPARE(WDevPage::comboValue(combo(net, "comboDns")), uint(IpAddrName));
    }
    tabArea.refusals = 0;
    window->slSave();
    QCOMPARE(tabArea.refusals, 0);
    for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm}) {
        const int block = blockOf(record);
        QCOMPARE(section.section().mid(block, RadioNet::Block.size).toHex(),
                 before.mid(block, RadioNet::Block.size).toHex());
    }
}

void TstWDevRadio::portsAboveOneRefused()
{
    TPageRegistry pages;
    registerRadioPages(pages);
    QVERIFY(pages.idValid(makePageId(PageRadio, 1), true));
    QVERIFY(!pages.idValid(makePageId(PageRadio, 2), true));
    QVERIFY(!pages.idValid(makePageId(PageRadio, 255), true));
}

void TstWDevRadio::typePagesCutNoText_data()
{
    QTest::addColumn<int>("type");
    for (int type = 0; type < 7; ++type)
        QTest::addRow("type %d", type) << type;
}

// Shown, the window fits every text of every tab of the type.
void TstWDevRadio::typePagesCutNoText()
{
    QFETCH(int, type);
    Guarded section(SectionSize);
    section[0] = uchar(type);
    std::unique_ptr<WDevRadio> window(open(section, 12));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList cut;
    for (int i = 0; i < window->tabs()->count(); ++i) {
        window->tabs()->setCurrentIndex(i);
        for (QWidget *widget : window->tabs()->widget(i)->findChildren<QWidget *>()) {
            if (widget->isVisible() && TTextFit::lack(widget) > 0)
                cut << window->tabs()->tabText(i) + QLatin1Char(' ') + widget->objectName();
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TstWDevRadio::pinBoxesKeepOneWidth_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("type");
    for (int points : DesktopPoints) {
        for (int type : {WDevRadioMode::TypeIo, WDevRadioMode::TypeRepeater, WDevRadioMode::TypeDm,
                         WDevRadioMode::TypeApx, WDevRadioMode::TypeTerminal})
            QTest::addRow("%d pt, type %d", points, type) << points << type;
    }
}

// Chosen on a port that was off, a type's pin page shows its function boxes
// in one column of one width, pin "3" (whose list is shorter) among them, and
// its level boxes likewise, at the fonts of the desktop.
void TstWDevRadio::pinBoxesKeepOneWidth()
{
    QFETCH(int, points);
    QFETCH(int, type);
    const DesktopFont font(points);
    Guarded section(SectionSize);
    section[0] = uchar(WDevRadioMode::TypeOff);
    std::unique_ptr<WDevRadio> window(open(section, 12));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    choose(combo(window.get(), "comboType"), type);
    QWidget *pins = nullptr;
    for (int i = 0; i < window->tabs()->count(); ++i) {
        if (window->tabs()->tabText(i) == tr8("Контакты"))
            pins = window->tabs()->widget(i);
    }
    QVERIFY(pins);
    window->tabs()->setCurrentWidget(pins);
    settleLayouts();
    for (const char *key : {"comboFunction%1", "comboLevel%1"}) {
        const QComboBox *first = pins->findChild<QComboBox *>(QString::fromLatin1(key).arg(0));
        QVERIFY(first);
        for (int pin = 0; pin < 8; ++pin) {
            const QComboBox *box = pins->findChild<QComboBox *>(QString::fromLatin1(key).arg(pin));
            QVERIFY(box);
            QCOMPARE(TTextFit::lack(box), 0);
            QCOMPARE(box->width(), first->width());
            QCOMPARE(box->mapTo(pins, QPoint()).x(), first->mapTo(pins, QPoint()).x());
        }
    }
}

// At 9 pt every type's rows fit the prescribed height: a type change widens
// the window where its texts need it, and leaves its height as it is.
void TstWDevRadio::typeChangeKeepsTheHeightItNeeds()
{
    const DesktopFont font(9);
    Guarded section(SectionSize);
    section[0] = uchar(WDevRadioMode::TypeOff);
    std::unique_ptr<WDevRadio> window(open(section, 12));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (int type = WDevRadioMode::TypeAudio; type <= WDevRadioMode::TypeOff; ++type) {
        choose(combo(window.get(), "comboType"), type);
        settleLayouts();
        QVERIFY2(window->height() == 385,
                 qPrintable(QStringLiteral("type %1: %2").arg(type).arg(window->height())));
    }
}

// Stored record -> the record a save writes back.
void TstWDevRadio::modeRecord_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("defaults") << hex("07008200000000000098") << hex("07008200000000000098");
    QTest::newRow("type 9, byte 3") << hex("0900825a000000000098") << hex("07008200000000000098");
    // IO with model GM350, power on at IP, sync 6250 ms (loads as 5125:
    // 164 ticks), relays 1 and 8, 0.8 V.
    QTest::newRow("radio IO") << hex("0103d000c8008100cc0c") << hex("0103d000a4008100cc0c");
    QTest::newRow("sync off stores no timer") << hex("01001000c80000000010")
                                              << hex("01001000000000000010");
    QTest::newRow("15.5 V, relay bits 8-15") << hex("050089000000ffff00f8")
                                             << hex("050089000000ff0000f8");
    QTest::newRow("DM, model not listed") << hex("04090000000000000000")
                                          << hex("04060000000000000000");
}

void TstWDevRadio::modeRecord()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, saved);
    WDevRadioMode page(tabArea.get(), 12);
    page.load(reinterpret_cast<const uchar *>(stored.constData()));
    QByteArray out(10, '\xEE');
    QVERIFY(page.store(reinterpret_cast<uchar *>(out.data())));
    QCOMPARE(out.toHex(), saved.toHex());
}

void TstWDevRadio::modeEnableRules()
{
    const auto enabled = [](QWidget *page, const char *key) {
        QWidget *control = page->findChild<QWidget *>(QLatin1String(key));
        return control && control->isEnabledTo(page);
    };
    for (int level : {1, 12}) {
        WDevRadioMode page(tabArea.get(), level);
        QSignalSpy rad(&page, SIGNAL(sgRad(quint16)));
        choose(combo(&page, "comboType"), WDevRadioMode::TypeTerminal);
        QCOMPARE(rad.last().at(0).toInt(), 6);
        const bool service = level == 12;
        for (const char *key : {"comboPower", "comboPowerFrom", "spinThreshold", "checkRelay0"})
            QVERIFY2(enabled(&page, key) == service, key);
        QCOMPARE(page.findChild<QDoubleSpinBox *>(QStringLiteral("spinThreshold"))->value(), 0.0);

        // Radio IO: a model fixes the level at 80 mV; "Не определен" frees it.
        choose(combo(&page, "comboType"), WDevRadioMode::TypeIo);
        QVERIFY(enabled(&page, "comboSync"));
        choose(combo(&page, "comboModel"), 4);
        QVERIFY(!enabled(&page, "comboLevel"));
        QCOMPARE(WDevPage::comboValue(combo(&page, "comboLevel")), 1u);
        QCOMPARE(rad.last().at(0).toInt(), 1 | 4 << 8);
        choose(combo(&page, "comboModel"), 0);
        QVERIFY(enabled(&page, "comboLevel"));
        // The timer follows the synchronisation.
        QVERIFY(!enabled(&page, "spinSyncTimer"));
        choose(combo(&page, "comboSync"), 1);
        QVERIFY(enabled(&page, "spinSyncTimer"));
    }
}

// The radio's own ARP and DHCP pages.
void TstWDevRadio::portPages()
{
    Guarded section(SectionSize);
    section[0] = 5;
    const int block = blockOf(RadioPort::Apx);
    QByteArray dhcp = QByteArray(64, 'n') + hex("0000f401");
    section.view().sub(block, 2).setU16(0, 0);
    section.view().sub(block + 2, 68).copyFrom(TSection(dhcp));
    std::unique_ptr<WDevRadio> window(open(section, 12));
    QWidget *dhcpPage = window->subPage(WDevRadio::ApxNet + 3);
    auto *name = dhcpPage->findChild<QLineEdit *>(QStringLiteral("editName"));
    QCOMPARE(name->text(), QString(63, 'n'));
    name->setText(tr8("Ра-1"));
    // A port of another row is not the controller port.
    QSpinBox *port = dhcpPage->findChild<QSpinBox *>(QStringLiteral("spinPort"));
    QCOMPARE(port->value(), 68);
    QMetaObject::invokeMethod(dhcpPage, "slPortSrc", Q_ARG(quint8, 2), Q_ARG(quint16, 53));
    QCOMPARE(port->value(), 68);
    window->slSave();
    const QByteArray after = section.section();
    QCOMPARE(after.mid(block, 2), hex("0100"));
    QCOMPARE(after.mid(block + 2, 68), QByteArray("?" "?-1") + QByteArray(60, '\0') + hex("01006400"));
}

QTEST_MAIN(TstWDevRadio)
#include "tst_wdevradio.moc"
