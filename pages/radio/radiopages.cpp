#include "radiopages.h"

#include "wdevradio.h"

#include "kit/tpagekind.h"
#include "kit/tpagerow.h"
#include "kit/ttexts.h"

void registerRadioPages(TPageRegistry &pages)
{
    using namespace ImageLayout;
    // A span of each port's section.
    const auto inPort = [](int from, int size) {
        return TSpan {Radio.offset + from, size, Radio.count, Radio.stride};
    };
    // A save settles the mode record, what the network pages of the APX and
    // DM records store and the fields of the current type's record (control
    // words, names, model texts, the GM record whole); bytes 70-81 of each
    // network block, the LCP and RTP parts, the TCP records of the other
    // socket indexes and the bytes no page owns go back as they were.
    QList<TSpan> settled = {inPort(RadioPort::Mode.offset, RadioPort::Mode.size),
                            inPort(RadioPort::Apx.offset, 2),
                            inPort(RadioPort::Dm.offset, 2),
                            inPort(RadioPort::Aud.offset + 2, RadioPort::Aud.size - 2),
                            inPort(RadioPort::Gm.offset, RadioPort::Gm.size),
                            inPort(RadioPort::Rep.offset, 2),
                            inPort(RadioPort::Rep.offset + 18, RadioPort::Rep.size - 18),
                            inPort(RadioPort::Tm.offset, 2),
                            inPort(RadioPort::Tm.offset + 18, RadioPort::Tm.size - 18)};
    for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm}) {
        const int block = record.offset + RadioNet::Block.offset;
        const int channel = block + RadioNet::Channel.offset;
        const TSpan tcp = Channel::TcpSocket.at(SocketRadioPort);
        settled << inPort(block + RadioNet::Arp.offset, RadioNet::Arp.size)
                << inPort(block + RadioNet::Dhcp.offset, RadioNet::Dhcp.size)
                << inPort(channel, Channel::Lcp.offset)
                << inPort(channel + Channel::Mot.offset, Channel::Mot.size)
                << inPort(channel + tcp.offset, tcp.size);
    }
    pages.add(TPageRow(PageRadio)
                  .instances(Radio.count)
                  .image()
                  .opens([](TPageHost &host, int id) -> WWinSub * {
                      return new WDevRadio(host.parentWidget(), id,
                                           host.section(Radio, pageIndex(id)),
                                           host.serviceLevel());
                  })
                  .defaults(DefaultRadio, DefaultPortStride)
                  .writes({Radio})
                  .normalises(settled)
                  .perPort(10, tr8("Параметры"), QStringLiteral(":/images/radio_port.png")));
}
