#ifndef WDEVNETCHSOCKETUDP_H
#define WDEVNETCHSOCKETUDP_H

#include "wdevnetchsocket.h"

// "UDP Socket": the channel's UDP port table, a row per UdpPortRow. Any row
// announced to it is shown, whatever the socket index.
class WDevNetChSocketUdp : public WDevNetChSocket
{
    Q_OBJECT

public:
    enum : int {
        PartSize = ImageLayout::Channel::UdpPorts.size,
    };

    WDevNetChSocketUdp(QWidget *parent, int socket, int level);
};

#endif // WDEVNETCHSOCKETUDP_H
