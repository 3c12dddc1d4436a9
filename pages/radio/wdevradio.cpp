/*
 * Assembles the tabbed window of one radio port. The constructor creates every page at once and
 * keeps them in one array, whose indexes also serve the type table, the network sets and the tab
 * lists; each page is then bound to its span of the section. An interface word from the mode page
 * first reaches slRad(), which swaps the tabs, and then the type pages. Taking a page out of the
 * tabs does not destroy it, so it stays bound and connected while another type is chosen.
 */
#include "wdevradio.h"

#include "wdevradioapx.h"
#include "wdevradioaud.h"
#include "wdevradiogm.h"
#include "wdevradiomode.h"
#include "wdevradiorep.h"
#include "wdevradiotm.h"
#include "wdevradiopin.h"
#include "wdevradiosm.h"
#include "wdevradiosmch.h"
#include "wdevradiotypepage.h"

#include "kit/ttexts.h"
#include "pages/network/tnetchset.h"
#include "pages/network/wdevnetchaddr.h"
#include "pages/network/wdevnetcharp.h"
#include "pages/network/wdevnetchdhcp.h"
#include "pages/network/wdevnetchip.h"
#include "pages/network/wdevnetchmot.h"
#include "pages/network/wdevnetchsockettcp.h"
#include "pages/network/wdevnetchsocketudp.h"
#include "pages/network/wdevnetchtcp.h"

#include <QIcon>
#include <QTabWidget>

namespace {

using TypePageMaker = WDevRadioTypePage *(*)(QWidget *parent, int level);

// A constructor has no address to keep in a table, so each page class gets a plain function that
// calls it.
template<class Page>
WDevRadioTypePage *makePage(QWidget *parent, int level)
{
    return new Page(parent, level);
}

// The pages of one interface type, by index: their record and their class;
// a row without one has the interface type rule alone, which keeps the record.
struct TypePage
{
    // Slot in pages[]: 0 is the mode page, and 3-10 and 14-21 belong to the network sets, so a row
    // must use another one, and no two rows the same.
    int index;
    int type;
    WDevRadioTypePage::Variant variant;
    const char *title;
    TSpan record;
    // With a maker, the type and variant of the row are not passed on: the page class is built
    // from parent and level alone.
    TypePageMaker make = nullptr;
};

const WDevRadioTypePage::Variant Plain = WDevRadioTypePage::Plain;
const WDevRadioTypePage::Variant ByModel = WDevRadioTypePage::ByModel;

const TypePage TypePages[] = {
    {1, WDevRadioMode::TypeApx, Plain, "Параметры", ImageLayout::RadioPort::Apx,
     makePage<WDevRadioApx>},
    {2, WDevRadioMode::TypeApx, Plain, "Контакты", ImageLayout::RadioPort::Apx,
     makePage<WDevRadioApxPin>},
    {11, WDevRadioMode::TypeAudio, Plain, "Параметры", ImageLayout::RadioPort::Aud,
     makePage<WDevRadioAud>},
    {12, WDevRadioMode::TypeDm, Plain, "Параметры", ImageLayout::RadioPort::Dm,
     makePage<WDevRadioDm>},
    {13, WDevRadioMode::TypeDm, Plain, "Контакты", ImageLayout::RadioPort::Dm,
     makePage<WDevRadioDmPin>},
    {22, WDevRadioMode::TypeGm, Plain, "Параметры", ImageLayout::RadioPort::Gm,
     makePage<WDevRadioGm>},
    {23, WDevRadioMode::TypeRepeater, ByModel, "Параметры", ImageLayout::RadioPort::Rep,
     makePage<WDevRadioRep>},
    {24, WDevRadioMode::TypeRepeater, ByModel, "Контакты", ImageLayout::RadioPort::Rep,
     makePage<WDevRadioRepPin>},
    {25, WDevRadioMode::TypeIo, Plain, "Параметры", ImageLayout::RadioPort::Io,
     makePage<WDevRadioSm>},
    {26, WDevRadioMode::TypeIo, ByModel, "Каналы", ImageLayout::RadioPort::Io,
     makePage<WDevRadioSmCh>},
    {27, WDevRadioMode::TypeIo, ByModel, "Контакты", ImageLayout::RadioPort::Io,
     makePage<WDevRadioSmPin>},
    {28, WDevRadioMode::TypeTerminal, Plain, "Параметры", ImageLayout::RadioPort::Tm,
     makePage<WDevRadioTm>},
    {29, WDevRadioMode::TypeTerminal, Plain, "Контакты", ImageLayout::RadioPort::Tm,
     makePage<WDevRadioTmPin>},
};

// The tabs of an interface type, in their order; a negative index is a
// network detail page (shown at levels 7 and 12 only).
QList<int> tabsOf(int type)
{
    // For APX (n = 3, own = 1, control = 2) this gives 1, 2, 3, -4, 5, -6, -7, -8, -9, -10: the
    // WDevNetChAddr page (3) and the WDevNetChMot page (5) are shown at every level, the other six
    // network pages only with the details.
    const auto net = [](int n, int own, int control) {
        return QList<int>({own, control, n, -(n + 1), n + 2, -(n + 3), -(n + 4), -(n + 5),
                           -(n + 6), -(n + 7)});
    };
    switch (type) {
    case WDevRadioMode::TypeAudio:
        return {11};
    case WDevRadioMode::TypeIo:
        return {25, 27, 26};
    case WDevRadioMode::TypeGm:
        return {22};
    case WDevRadioMode::TypeRepeater:
        return {23, 24};
    case WDevRadioMode::TypeDm:
        return net(WDevRadio::DmNet, 12, 13);
    case WDevRadioMode::TypeApx:
        return net(WDevRadio::ApxNet, 1, 2);
    case WDevRadioMode::TypeTerminal:
        return {28, 29};
    default:
        return {};
    }
}

} // namespace

WDevRadio::WDevRadio(QWidget *parent, int id, const TSection &section, int serviceLevel)
    : WWinTabs(parent, id, section)
    , level(serviceLevel)
{
    setWindowIcon(QIcon(QStringLiteral(":/images/radio_port.png")));
    auto *mode = new WDevRadioMode(tabs(), level);
    pages[ModePage] = mode;
    for (const TypePage &row : TypePages) {
        WDevRadioTypePage *page = row.make
            ? row.make(tabs(), level)
            : new WDevRadioTypePage(tabs(), level, row.type, row.variant);
        // showPage() takes the tab's text from the object name.
        page->setObjectName(tr8(row.title));
        pages[row.index] = page;
    }
    addNetSet(ApxNet);
    addNetSet(DmNet);

    // In index order, but for the network sets: their pages load as the IP
    // channel window's do, the port tables before the pages that mirror
    // them, so that the TCP page's destination and port have the last word
    // (a host name survives the DNS choice that UDP row 1 makes on "Сеть":
    // that choice takes the kind of the loaded destination).
    addPage(mode, ImageLayout::RadioPort::Mode.offset, ImageLayout::RadioPort::Mode.size);
    for (int index = 1; index < PageCount; ++index) {
        for (const TypePage &row : TypePages) {
            if (row.index == index)
                addPage(static_cast<WDevRadioTypePage *>(pages[index]), row.record.offset,
                        row.record.size);
        }
        // A network set is bound whole at its first index; its other seven indexes match neither a
        // row nor this test.
        if (index == ApxNet || index == DmNet)
            addNetPages(index,
                        index == ApxNet ? ImageLayout::RadioPort::Apx : ImageLayout::RadioPort::Dm);
    }

    // The window first: it shows the tabs before the type pages take the word.
    connect(mode, SIGNAL(sgRad(quint16)), this, SLOT(slRad(quint16)));
    // Qt runs the slots of a signal in the order of connection, which is what puts these after the
    // window's own.
    for (const TypePage &row : TypePages)
        connect(mode, SIGNAL(sgRad(quint16)), pages[row.index], SLOT(slRad(quint16)));

    if (level != 0)
        showPage(ModePage);
    start(level);
}

void WDevRadio::addNetSet(int first)
{
    auto *addr = new WDevNetChAddr(tabs(), ImageLayout::SocketRadioPort, level);
    auto *tcp = new WDevNetChTcp(tabs(), ImageLayout::SocketRadioPort, level);
    auto *mot = new WDevNetChMot(tabs(), ImageLayout::SocketRadioPort, level);
    auto *dhcp = new WDevNetChDhcp(tabs(), level);
    auto *tcpPorts = new WDevNetChSocketTcp(tabs(), ImageLayout::SocketRadioPort, level);
    auto *udp = new WDevNetChSocketUdp(tabs(), ImageLayout::SocketRadioPort, level);
    auto *ip = new WDevNetChIp(tabs(), level);
    auto *arp = new WDevNetChArp(tabs(), level);
    // The position here is the page's offset from first. addNetPages() casts by the same offsets
    // with static_cast, which checks nothing at run time, and tabsOf() counts on them too, so the
    // three must change together; in the DM set, for example, udp is 14 + 5 = 19.
    QWidget *set[] = {addr, tcp, mot, dhcp, tcpPorts, udp, ip, arp};
    for (int i = 0; i < 8; ++i)
        pages[first + i] = set[i];

    // The IP channel window's connections of the pages a radio port has; the
    // DNS choice of "Сеть" reaches the TCP destination too.
    TNetChSet wiring;
    wiring.addr = addr;
    wiring.udp = udp;
    wiring.tcpPorts = tcpPorts;
    wiring.ip = ip;
    wiring.mot = mot;
    wiring.dhcp = dhcp;
    wiring.tcp = tcp;
    wiring.wire();
}

void WDevRadio::addNetPages(int first, const TSpan &record)
{
    const int block = record.offset + ImageLayout::RadioNet::Block.offset;
    // The channel lies inside the network block, but the DHCP and ARP parts are placed from the
    // start of the block, not from the channel.
    const int channel = block + ImageLayout::RadioNet::Channel.offset;
    using namespace ImageLayout::Channel;
    addPage(static_cast<WDevNetChAddr *>(pages[first]), channel + Enable.offset, Enable.size);
    addPage(static_cast<WDevNetChSocketUdp *>(pages[first + 5]), channel + UdpPorts.offset,
            UdpPorts.size);
    addPage(static_cast<WDevNetChSocketTcp *>(pages[first + 4]), channel + TcpPorts.offset,
            TcpPorts.size);
    addPage(static_cast<WDevNetChIp *>(pages[first + 6]), channel + Ip.offset, Ip.size);
    addPage(static_cast<WDevNetChMot *>(pages[first + 2]), channel + Mot.offset, Mot.size);
    addPage(static_cast<WDevNetChTcp *>(pages[first + 1]), channel + Tcp.offset, Tcp.size);
    addPage(static_cast<WDevNetChDhcp *>(pages[first + 3]),
            block + ImageLayout::RadioNet::Dhcp.offset, ImageLayout::RadioNet::Dhcp.size);
    addPage(static_cast<WDevNetChArp *>(pages[first + 7]),
            block + ImageLayout::RadioNet::Arp.offset, ImageLayout::RadioNet::Arp.size);
}

QWidget *WDevRadio::subPage(int index) const
{
    return index >= 0 && index < PageCount ? pages[index] : nullptr;
}

void WDevRadio::showPage(int index)
{
    QWidget *page = subPage(index);
    if (!page)
        return;
    // Taking the page out first puts it at the end even if it already was a tab, so calls for 25,
    // 27 and 26 leave the tabs in that order.
    hidePage(index);
    tabs()->addTab(page, page->objectName());
}

void WDevRadio::hidePage(int index)
{
    QWidget *page = subPage(index);
    if (!page)
        return;
    const int at = tabs()->indexOf(page);
    if (at >= 0)
        tabs()->removeTab(at);
    // Needed for a page that never was a tab too: it still lies inside the tab widget and would be
    // shown together with it unless hidden explicitly.
    page->hide();
}

void WDevRadio::slRad(quint16 newWord)
{
    const int before = word & 0xFF;
    // The word is stored before the type is compared, so radioType() follows a change of model
    // while the tabs stay: from 0x0102 to 0x0202 the low byte is 2 both times, and only the word
    // changes.
    word = newWord;
    const int type = word & 0xFF;
    if (type == before)
        return;
    // From 1, so the mode page keeps its place as the first tab.
    for (int index = 1; index < PageCount; ++index)
        hidePage(index);
    for (int index : tabsOf(type)) {
        if (index >= 0 || showsNetDetails(level))
            showPage(qAbs(index));
    }
    emit sgDev(pageId());
}
