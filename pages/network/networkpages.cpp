#include "networkpages.h"

#include "wdevmac.h"
#include "wdevnetarp.h"
#include "wdevnetch.h"
#include "wdevnetdhcp.h"
#include "wdevnetmux.h"
#include "wdevphy.h"
#include "wdevuser.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"
#include "link/tuserssection.h"

void registerNetworkPages(TPageRegistry &pages)
{
    using namespace ImageLayout;
    const QString channel = QStringLiteral(":/images/net_channel.png");

    pages.add(TPageRow(PageNetArp)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevNetArp(host.parentWidget(), id, host.section(Net),
                                            host.serviceLevel());
                  })
                  .defaults(DefaultNetArp)
                  .writes({NetArp})
                  .normalises({NetArp})
                  .place(GroupNet, 10, QStringLiteral("ARP"), QStringLiteral(":/images/arp.png"), 0,
                         NetServiceLevels));

    // The name, DHCP and DNS part behind the ARP hold time; the DNS server
    // address goes back byte for byte.
    const TSpan dhcp
        = Net.part(WDevNetDhcp::OffName, WDevNetDhcp::GlobalSize - WDevNetDhcp::OffName);
    pages.add(TPageRow(PageNetName)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      // Read now: in a new configuration the board page has
                      // just written the default serial number.
                      const quint16 serial = host.section(Serial).u16(0);
                      return new WDevNetDhcp(host.parentWidget(), id, host.section(Net), serial,
                                             host.serviceLevel());
                  })
                  .defaults(DefaultNetName)
                  .writes({dhcp})
                  .normalises({Net.part(WDevNetDhcp::OffName,
                                        WDevNetDhcp::OffDnsAddress - WDevNetDhcp::OffName),
                               Net.part(WDevNetDhcp::OffDnsPort,
                                        WDevNetDhcp::GlobalSize - WDevNetDhcp::OffDnsPort)})
                  .place(GroupNet, 20, tr8("Сетевое имя"),
                         QStringLiteral(":/images/server_connect.png")));

    // A load and save settles every part of a record but the radio
    // applications, which no page here writes. Below levels 4 and 12 channel
    // 8 stands for the four service channels: its record goes whole into
    // 9-11 as well, and 9-11 write nothing.
    const auto settled = [](int ch) {
        const TSpan record = NetChannel.at(ch);
        return QList<TSpan>({record.part(0, Channel::Mot.offset),
                             record.part(Channel::Tcp.offset, Channel::Tcp.size)});
    };
    const int service = WDevNetCh::FirstService;
    const int services = NetChannel.count - service;
    // Channels 9-11, which a save of channel 8 below levels 4 and 12 writes
    // anew as copies of 8.
    const TSpan others = NetChannel.at(service + 1).part(0, NetChannel.stride * (services - 1));
    TPageRow channels = TPageRow(PageNetCh)
                            .instances(NetChannel.count)
                            .image()
                            .opens([](TPageHost &host, int id) -> WWinSub * {
                                return new WDevNetCh(host.parentWidget(), id, host.section(Net),
                                                     host.serviceLevel());
                            })
                            .defaults(DefaultNetCh, 1)
                            .writes({NetChannel})
                            .writesAt(service, {NetChannel.at(service).part(
                                                   0, NetChannel.stride * services)})
                            .normalisesAt(service, settled(service) << others)
                            .rewritesAt(service, {others}, exceptLevels(NetServiceLevels));
    for (int ch = 0; ch < NetChannel.count; ++ch) {
        if (ch != service)
            channels.normalisesAt(ch, settled(ch));
        if (ch > service)
            channels.writesAt(ch, {});
    }
    pages.add(channels
                  .places(GroupNetRadio, 20, tr8("IP Канал "), channel, 0, 8)
                  .places(GroupNetService, 20, tr8("IP Канал "), channel, 8, 4, NetServiceLevels)
                  .place(GroupNetService, 20, tr8("IP Каналы ") + QStringLiteral("1..4"), channel,
                         8, exceptLevels(NetServiceLevels)));

    pages.add(TPageRow(PageNetMux)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevNetMux(host.parentWidget(), id, host.section(Mux),
                                            host.serviceLevel());
                  })
                  .defaults(DefaultNetMux)
                  .writes({Mux})
                  .normalises({Mux})
                  .place(GroupNetRadio, 10, tr8("Коммутатор"), QStringLiteral(":/images/mux.png")));

    // Enciphered with random filler: every save differs in its bytes.
    pages.add(TPageRow(PageUser)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevUser(host.parentWidget(), id, host.section(Users),
                                          host.serviceLevel());
                  })
                  .defaults(DefaultUser)
                  .writes({Users})
                  .normalises({Users})
                  .rewrites({Users.part(TUsersSection::NameOffset,
                                        Users.size - TUsersSection::NameOffset)})
                  .place(GroupNetService, 10, tr8("Пользователь"),
                         QStringLiteral(":/images/user_add.png")));

    pages.add(TPageRow(PageMac)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevMac(host.parentWidget(), id, host.section(Mac),
                                         host.serviceLevel());
                  })
                  .defaults(DefaultMac)
                  .writes({Mac})
                  .place(GroupNet, 60, QStringLiteral("MAC"), QStringLiteral(":/images/link.png"),
                         0, levels({12})));
    // Every save writes the fixed register numbers; a cable mode with one of
    // the two crossed-cable bits, or a transmit level without a choice, is
    // saved as the mode tab shows it.
    pages.add(TPageRow(PagePhy)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevPhy(host.parentWidget(), id, host.section(Phy),
                                         host.serviceLevel());
                  })
                  .defaults(DefaultPhy)
                  .writes({Phy})
                  .normalises({Phy.part(0, 4), Phy.part(4, 2), Phy.part(8, 2), Phy.part(12, 2),
                               Phy.part(16, 2), Phy.part(20, 4)})
                  .place(GroupNet, 50, tr8("Драйвер"), QStringLiteral(":/images/phy.png")));
}
