/*
 * Builds the sub-pages of one channel, gives each the byte span it loads and stores, and has
 * TNetChSet connect them before start runs. slProtocol and slMode keep the last value received and
 * rebuild the tab row when it changes. When the record is saved, writeBack decides which channel
 * records receive it.
 */
#include "wdevnetch.h"

#include "tnetchset.h"
#include "wdevnetchaddr.h"
#include "wdevnetchip.h"
#include "wdevnetchlcp.h"
#include "wdevnetchmot.h"
#include "wdevnetchrtp.h"
#include "wdevnetchsockettcp.h"
#include "wdevnetchsocketudp.h"
#include "wdevnetchtcp.h"

#include "kit/tlevels.h"

#include <QIcon>
#include <QTabWidget>

namespace {

const TSpan Records = ImageLayout::NetChannel.within(ImageLayout::Net);

} // namespace

WDevNetCh::WDevNetCh(QWidget *parent, int id, const TSection &section, int serviceLevel)
    : WWinTabs(parent, id, section.sub(Records, pageIndex(id)))
    , net(section)
    , channel(pageIndex(id))
    , level(serviceLevel)
{
    Q_ASSERT(channel < Records.count);
    setWindowIcon(QIcon(QStringLiteral(":/images/net_channel.png")));
    tabs()->setTabShape(QTabWidget::Triangular);
    // Channel 7 is the last to get SocketRadioChannel and channel 8 the first to get
    // SocketServiceChannel; the pages are built for that index.
    const int socket = channel < FirstService ? ImageLayout::SocketRadioChannel
                                              : ImageLayout::SocketServiceChannel;
    addr = new WDevNetChAddr(tabs(), socket, level);
    ip = new WDevNetChIp(tabs(), level);
    udp = new WDevNetChSocketUdp(tabs(), socket, level);
    tcpPorts = new WDevNetChSocketTcp(tabs(), socket, level);
    lcp = new WDevNetChLcp(tabs(), level);
    mot = new WDevNetChMot(tabs(), socket, level);
    rtp = new WDevNetChRtp(tabs(), socket, level);
    tcp = new WDevNetChTcp(tabs(), socket, level);

    // In this order the pages take their defaults, load and store: the
    // addressing and the ports are known before the IP, LCP and RTP pages load.
    using namespace ImageLayout::Channel;
    addPage(addr, Enable.offset, Enable.size);
    addPage(udp, UdpPorts.offset, UdpPorts.size);
    addPage(tcpPorts, TcpPorts.offset, TcpPorts.size);
    addPage(ip, Ip.offset, Ip.size);
    addPage(lcp, Lcp.offset, Lcp.size);
    addPage(rtp, Rtp.offset, Rtp.size);
    // Never enabled on a channel: its load only sends its rows' zero ports
    // again, and its store writes nothing.
    addPage(mot, Mot.offset, Mot.size);
    addPage(tcp, Tcp.offset, Tcp.size);

    TNetChSet set;
    set.window = this;
    set.addr = addr;
    set.udp = udp;
    set.tcpPorts = tcpPorts;
    set.ip = ip;
    set.lcp = lcp;
    set.rtp = rtp;
    set.mot = mot;
    set.tcp = tcp;
    // Wiring comes before start, so that what one page reports while loading reaches the others.
    set.wire();

    start(level);
    if (level == 0)
        return;
    // "Сеть" comes first: the reports of the load may have shown other tabs.
    appendTab(addr);
    updateTabs();
}

bool WDevNetCh::showsDetails() const
{
    return netServiceLevel(level);
}

void WDevNetCh::hideTab(QWidget *page)
{
    const int at = tabs()->indexOf(page);
    if (at >= 0)
        tabs()->removeTab(at);
    // A page not yet in a tab is still a child of the tab widget and would appear with it, so it
    // is hidden even when there was no tab to remove.
    page->hide();
}

// The object name serves as the caption, so a page has to set it before it is appended.
void WDevNetCh::appendTab(QWidget *page)
{
    if (tabs()->indexOf(page) < 0)
        tabs()->addTab(page, page->objectName());
}

void WDevNetCh::updateTabs()
{
    // Taking these out and putting them back fixes the order behind addr: with NetTcp the row
    // becomes addr, tcp, rtp, udp, tcpPorts, ip. removeTab does not delete a page, so it can
    // return later.
    for (QWidget *page : QList<QWidget *>({udp, tcpPorts, ip, lcp, rtp, mot, tcp}))
        hideTab(page);
    if (!showsDetails())
        return;
    if (protocol == NetLcp) {
        appendTab(lcp);
    } else if (protocol == NetTcp) {
        appendTab(tcp);
        appendTab(rtp);
    }
    for (QWidget *page : QList<QWidget *>({udp, tcpPorts, ip}))
        appendTab(page);
}

void WDevNetCh::slProtocol(NetProtocol p)
{
    // A rebuild can change the tab in front, so a repeated report leaves the row alone.
    if (p == protocol)
        return;
    protocol = p;
    updateTabs();
}

void WDevNetCh::slMode(NetMode m)
{
    if (m == mode)
        return;
    mode = m;
    updateTabs();
}

void WDevNetCh::writeBack(const TSection &record)
{
    if (channel < FirstService || showsDetails()) {
        net.sub(Records, channel).copyFrom(record);
    } else if (channel == FirstService) {
        // The first service channel stands for all four.
        for (int other = channel; other < Records.count; ++other)
            net.sub(Records, other).copyFrom(record);
    }
}
