#include "networkpages.h"

#include "wdevnetarp.h"
#include "wdevnetdhcp.h"
#include "wdevnetmux.h"
#include "wdevuser.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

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

    pages.add(TPageRow(PageNetCh)
                  .instances(12)
                  .image()
                  .defaults(DefaultNetCh, 1)
                  .writes({NetChannel})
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
                  .place(GroupNetService, 10, tr8("Пользователь"),
                         QStringLiteral(":/images/user_add.png")));

    pages.add(TPageRow(PageMac)
                  .image()
                  .defaults(DefaultMac)
                  .writes({Mac})
                  .place(GroupNet, 60, QStringLiteral("MAC"), QStringLiteral(":/images/link.png"),
                         0, levels({12})));
    pages.add(TPageRow(PagePhy)
                  .image()
                  .defaults(DefaultPhy)
                  .writes({Phy})
                  .place(GroupNet, 50, tr8("Драйвер"), QStringLiteral(":/images/phy.png")));
}
