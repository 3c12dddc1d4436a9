#ifndef LOOPBACK_H
#define LOOPBACK_H

#include "link/tlinkconfig.h"

// A network connection record for a controller on 127.0.0.1 at the port,
// reached by its address from the loopback interface.
inline TLinkConfig loopbackConfig(quint16 port)
{
    TLinkConfig c;
    c.setDefaults();
    c.kind = LinkNet;
    c.method = 0;
    c.localAddr = 0x7F000001u;
    c.devAddr = 0x7F000001u;
    c.tcpPort = port;
    return c;
}

#endif // LOOPBACK_H
