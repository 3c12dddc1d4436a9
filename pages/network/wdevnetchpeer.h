#ifndef WDEVNETCHPEER_H
#define WDEVNETCHPEER_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QSpinBox;
class TIpAddrEdit;

// The base of the pages of a connection protocol (LCP, TCP): the peer that a
// client connects to (address or host name, and port), the source port, and
// the protocol's parameters below them. The page serves its channel only
// while the protocol is its own; in server mode the destination is not used.
// The port signals and slots carry the page's own port id: the row of the
// port table that stores its source port.
//
// The kind of the destination (address or host name) is one value with the
// DNS choice of "Сеть": that choice sets it here (slDns), and a loaded
// client's record reports its own kind back (sgDns) before its destination
// goes out, so the DNS choice shows the kind of what is stored.
//
// A record of either protocol starts with the destination: address, name,
// port and a word the page carries through unchanged.
class WDevNetChPeer : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        OffAddr = 0, // u32 destination address, host order
        OffName = 4, // destination host name, Latin-1
        NameSize = 16,
        OffPortDst = 20,
        OffKept = 22, // the controller's: written back as loaded
    };

signals:
    void sgMode(NetMode mode);
    void sgDns(IpAddrType type);
    void sgAddrDst(const QString &s);
    void sgPortDst(quint8 id, quint16 port);
    void sgPortSrc(quint8 id, quint16 port);

public slots:
    void slProtocol(NetProtocol protocol);
    void slMode(NetMode mode);
    void slDhcp(NetAddr addr);
    void slDns(IpAddrType type);
    void slAddrDst(const QString &s);
    void slPortDst(quint8 id, quint16 port);
    void slPortSrc(quint8 id, quint16 port);

protected slots:
    void chgAddrDst(const QString &s);
    void chgPortDst(int v);
    void chgPortSrc(int v);

protected:
    // Builds the destination and source parts; transport is "UDP " or "TCP ".
    WDevNetChPeer(QWidget *parent, int level, NetProtocol serves, quint8 portId,
                  const char *transport);
    // After the parameter part is built (behind a separator): all parts
    // disabled, the defaults, then the change handlers connected.
    void finish(QWidget *params);

    // The parts follow the protocol and the mode; the mode is reported.
    void updateParts();
    // The page serves the channel: its parameters are enabled.
    bool active() const;
    bool destinationUsed() const;

    // The destination of a stored record, the mode first so that a server's
    // blank destination is not sent on.
    void loadPeer(const TSection &record, bool server, bool named);
    // The destination into a record (address, name, port: zero where not
    // used) and the kept word; false when an address does not read.
    bool storePeer(const TSection &record, bool &server, bool &named);

    NetMode mode = NetClient;
    quint16 kept = 0;

private:
    NetProtocol serves;
    quint8 portId;
    NetProtocol protocol = NetNoProtocol;
    QWidget *partDst;
    QWidget *partSrc;
    QWidget *partParams = nullptr;
    TIpAddrEdit *editAddrDst;
    QSpinBox *spinPortDst;
    QSpinBox *spinPortSrc;
};

#endif // WDEVNETCHPEER_H
