#ifndef WDEVNETCH_H
#define WDEVNETCH_H

#include "tnettypes.h"

#include "kit/wwintabs.h"

class WDevNetChAddr;
class WDevNetChIp;
class WDevNetChLcp;
class WDevNetChMot;
class WDevNetChRtp;
class WDevNetChSocketTcp;
class WDevNetChSocketUdp;
class WDevNetChTcp;

// The IP channel window: one channel record of the network section (0-7 the
// IP radio channels, 8-11 the IP service channels) on its mirrored sub-pages.
// Only "Сеть" is a tab, except at levels 4 and 12, which show the pages of
// the protocol and the port tables as well; hidden pages still load, store
// and may refuse the save.
//
// Below levels 4 and 12 the four service channels are one: a save of channel
// 8 writes its record into channels 8 to 11, and a save of channels 9 to 11
// writes nothing.
class WDevNetCh : public WWinTabs
{
    Q_OBJECT

public:
    enum : int {
        FirstService = 8, // channels 0-7 are radio channels, 8-11 service channels
    };

    // net: the whole network section; the channel is the page id's index.
    WDevNetCh(QWidget *parent, int id, const TSection &net, int level);

public slots:
    void slProtocol(NetProtocol protocol);
    void slMode(NetMode mode);

protected:
    void writeBack(const TSection &record) override;

private:
    // The detail tabs are shown at levels 4 and 12.
    bool showsDetails() const;
    void updateTabs();
    void hideTab(QWidget *page);
    void appendTab(QWidget *page);

    TSection net;
    int channel;
    int level;
    int protocol = -1; // as last reported; none yet
    int mode = -1;
    WDevNetChAddr *addr;
    WDevNetChSocketUdp *udp;
    WDevNetChSocketTcp *tcpPorts;
    WDevNetChIp *ip;
    WDevNetChLcp *lcp;
    WDevNetChRtp *rtp;
    WDevNetChMot *mot;
    WDevNetChTcp *tcp;
};

#endif // WDEVNETCH_H
