#ifndef WDEVNETCHTCP_H
#define WDEVNETCHTCP_H

#include "wdevnetchpeer.h"

class TForm;

// "TCP": the TCP connection of the page's socket index, one of the three
// 44-byte connection records of a channel's TCP part: the peer a client
// connects to and the connection's timers. Active only while the protocol is
// TCP; in server mode the destination is not used. The source port is shown
// here and stored in the TCP port table.
class WDevNetChTcp : public WDevNetChPeer
{
    Q_OBJECT

public:
    // The connection record behind the destination; millisecond timers in
    // ticks of 31.25 ms.
    enum : int {
        OffReserved = OffKept, // the controller's: written back as loaded
        OffKeepInterval = 24, // s
        OffKeepTimer = 26, // s
        OffKeepCount = 28,
        OffRetransTimeout = 30, // ticks
        OffRetransCount = 32,
        OffConnTimer = 34, // s
        OffAckTimeout = 36, // ticks
        OffCloseTimeout = 38, // ticks
        OffFlags = 40,
        OffSpare = 42, // two bytes, written as 0
        RecordSize = ImageLayout::Channel::TcpSocket.size,
        PartSize = ImageLayout::Channel::Tcp.size,
    };
    enum Flag : quint16 {
        FlagServer = 1, // no destination
        FlagName = 2, // the destination is a host name
        FlagAdaptive = 4, // adaptive retransmission timer
    };

    WDevNetChTcp(QWidget *parent, int socket, int level);

    int socketIndex() const { return socket; }

    // The whole 132-byte TCP part; only the record of the socket index is
    // read and written.
    void load(const uchar *part) override;
    // False when a destination address does not read; nothing is written then.
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgSock(quint16 v); // declared for the windows; never emitted

private:
    int socket;
    TForm *timers;
};

#endif // WDEVNETCHTCP_H
