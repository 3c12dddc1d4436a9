#ifndef WDEVNETCHSOCKETTCP_H
#define WDEVNETCHSOCKETTCP_H

#include "wdevnetchsocket.h"

// "TCP Socket": the local TCP port of each socket index. A page edits only the
// row of its own socket index; the other two go back as they were loaded.
class WDevNetChSocketTcp : public WDevNetChSocket
{
    Q_OBJECT

public:
    enum : int {
        PartSize = ImageLayout::Channel::TcpPorts.size,
    };

    WDevNetChSocketTcp(QWidget *parent, int socket, int level);
};

#endif // WDEVNETCHSOCKETTCP_H
