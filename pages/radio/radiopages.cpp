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
    // The pin tables of the types wired to the connector.
    for (const TSpan &record : {RadioPort::Apx, RadioPort::Dm, RadioPort::Rep, RadioPort::Io,
                                RadioPort::Tm})
        settled << inPort(record.offset + RadioPort::PinTable.offset, RadioPort::PinTable.size);
    // The radio IO page's fields (the address records but their first seven
    // bytes are kept) and the channel names.
    const auto inIo = [&inPort](int from, int size) {
        return inPort(RadioPort::Io.offset + from, size);
    };
    settled << inIo(RadioIo::Control.offset, RadioIo::Control.size)
            << inIo(RadioIo::Names.offset, RadioIo::Names.size)
            << inIo(RadioIo::Model.offset, RadioIo::Own.offset + 7 - RadioIo::Model.offset)
            << inIo(RadioIo::Subscriber.offset, 7)
            << inIo(RadioIo::Group.offset, RadioIo::Timer.end() - RadioIo::Group.offset);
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
