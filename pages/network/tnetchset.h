#ifndef TNETCHSET_H
#define TNETCHSET_H

class QObject;

// The network sub-pages of one channel record, as a window holds them, and
// the connections that mirror a value edited on one of them on the others.
// The IP channel window fills every page but the DHCP one, the radio port
// window its own set; a page that is not there (null) is left out, with its
// connections. The window itself gets the protocol and mode reports
// (slProtocol, slMode), when it is given.
struct TNetChSet
{
    QObject *window = nullptr;
    QObject *addr = nullptr; // WDevNetChAddr
    QObject *udp = nullptr; // WDevNetChSocketUdp
    QObject *tcpPorts = nullptr; // WDevNetChSocketTcp
    QObject *ip = nullptr; // WDevNetChIp
    QObject *lcp = nullptr;
    QObject *rtp = nullptr;
    QObject *mot = nullptr; // the radio applications
    QObject *dhcp = nullptr; // a radio port's DHCP page
    QObject *tcp = nullptr; // WDevNetChTcp

    // Makes the connections between the pages that are there, by signature
    // and in the order a signal is to reach its receivers; returns how many.
    int wire() const;
};

#endif // TNETCHSET_H
