#ifndef WDEVNETCHTCP_H
#define WDEVNETCHTCP_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QSpinBox;
class TForm;
class TIpAddrEdit;

// "TCP": the TCP connection of the page's socket index, one of the three
// 44-byte connection records of a channel's TCP part: the peer a client
// connects to and the connection's timers. Active only while the protocol is
// TCP; in server mode the destination is not used. The source port is shown
// here and stored in the TCP port table.
class WDevNetChTcp : public WDevPage
{
    Q_OBJECT

public:
    // The connection record; millisecond timers in ticks of 31.25 ms.
    enum : int {
        OffAddr = 0, // u32 destination address, host order
        OffName = 4, // destination host name, Latin-1
        NameSize = 16,
        OffPortDst = 20,
        OffReserved = 22, // the controller's: written back as loaded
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
    void sgMode(NetMode mode);
    void sgAddrDst(const QString &s);
    void sgPortDst(quint8 id, quint16 port);
    void sgPortSrc(quint8 id, quint16 port);
    void sgSock(quint16 v); // declared for the windows; never emitted

public slots:
    void slProtocol(NetProtocol protocol);
    void slMode(NetMode mode);
    void slDhcp(NetAddr addr);
    void slDns(IpAddrType type);
    void slAddrDst(const QString &s);
    void slPortDst(quint8 id, quint16 port);
    void slPortSrc(quint8 id, quint16 port);

private slots:
    void chgAddrDst(const QString &s);
    void chgPortDst(int v);
    void chgPortSrc(int v);

private:
    void updateParts();
    // The page serves the channel: its timers are enabled (protocol TCP).
    bool active() const;
    bool destinationUsed() const;
    bool sourceUsed() const;

    int socket;
    NetProtocol protocol = NetNoProtocol;
    NetMode mode = NetClient;
    quint16 reserved = 0;
    QWidget *partDst;
    QWidget *partSrc;
    QWidget *partTimers;
    TForm *timers;
    TIpAddrEdit *editAddrDst;
    QSpinBox *spinPortDst;
    QSpinBox *spinPortSrc;
};

#endif // WDEVNETCHTCP_H
