/*
 * Connects the sub-pages of one channel from a table of sender, signal, receiver and slot, so that
 * a value edited on one page reaches the others. The addr page is the centre for protocol, mode
 * and addresses: lcp and tcp report a mode to it, and its own sgMode goes on to the window, which
 * sends nothing itself. The udp page spreads source ports in the same way: mot and dhcp have a row
 * only to udp, whose sgPort reaches addr, lcp, rtp, dhcp and mot. The table contains loops, so
 * receivers must ignore a value they already show.
 */
#include "tnetchset.h"

#include "tnettypes.h"

#include <QObject>

namespace {

// Names a page field of TNetChSet without an object, so one constant table serves every set and is
// resolved against a particular one in wire().
typedef QObject *TNetChSet::*Page;

// One connection of the table. Both ends are plain QObject pointers, so signal and slot are found
// by their signature text at run time; a misspelt one still compiles, and the connection then
// fails and is not counted.
struct Link
{
    Page sender;
    // Text from the SIGNAL macro. Its argument types must be spelled as registerNetTypes()
    // registers them, or a queued connection cannot copy the arguments.
    const char *signal;
    Page receiver;
    // Text from the SLOT macro; its argument types must match those of the signal, though it may
    // take fewer.
    const char *slot;
};

// Receivers of one signal are listed in the order they are to be reached.
const Link Links[] = {
    {&TNetChSet::addr, SIGNAL(sgProtocol(NetProtocol)), &TNetChSet::window,
     SLOT(slProtocol(NetProtocol))},
    {&TNetChSet::addr, SIGNAL(sgProtocol(NetProtocol)), &TNetChSet::lcp,
     SLOT(slProtocol(NetProtocol))},
    {&TNetChSet::addr, SIGNAL(sgProtocol(NetProtocol)), &TNetChSet::rtp,
     SLOT(slProtocol(NetProtocol))},
    {&TNetChSet::addr, SIGNAL(sgProtocol(NetProtocol)), &TNetChSet::mot,
     SLOT(slProtocol(NetProtocol))},
    {&TNetChSet::addr, SIGNAL(sgProtocol(NetProtocol)), &TNetChSet::tcp,
     SLOT(slProtocol(NetProtocol))},
    {&TNetChSet::addr, SIGNAL(sgMode(NetMode)), &TNetChSet::window, SLOT(slMode(NetMode))},
    {&TNetChSet::addr, SIGNAL(sgMode(NetMode)), &TNetChSet::lcp, SLOT(slMode(NetMode))},
    {&TNetChSet::addr, SIGNAL(sgMode(NetMode)), &TNetChSet::rtp, SLOT(slMode(NetMode))},
    {&TNetChSet::addr, SIGNAL(sgMode(NetMode)), &TNetChSet::tcp, SLOT(slMode(NetMode))},
    {&TNetChSet::addr, SIGNAL(sgDhcp(NetAddr)), &TNetChSet::ip, SLOT(slDhcp(NetAddr))},
    {&TNetChSet::addr, SIGNAL(sgDhcp(NetAddr)), &TNetChSet::tcp, SLOT(slDhcp(NetAddr))},
    {&TNetChSet::addr, SIGNAL(sgDhcp(NetAddr)), &TNetChSet::lcp, SLOT(slDhcp(NetAddr))},
    {&TNetChSet::addr, SIGNAL(sgDns(IpAddrType)), &TNetChSet::tcp, SLOT(slDns(IpAddrType))},
    {&TNetChSet::addr, SIGNAL(sgDns(IpAddrType)), &TNetChSet::lcp, SLOT(slDns(IpAddrType))},
    {&TNetChSet::addr, SIGNAL(sgAddrDst(QString)), &TNetChSet::lcp, SLOT(slAddrDst(QString))},
    {&TNetChSet::addr, SIGNAL(sgAddrDst(QString)), &TNetChSet::tcp, SLOT(slAddrDst(QString))},
    {&TNetChSet::addr, SIGNAL(sgUdpPortSrc(quint8, quint16)), &TNetChSet::udp,
     SLOT(slPort(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgUdpPortSrc(quint8, quint16)), &TNetChSet::lcp,
     SLOT(slPortSrc(quint8, quint16))},
    // The RTP port typed on "Сеть" is the RTP page's too: a protocol change
    // sends that page's ports again.
    {&TNetChSet::addr, SIGNAL(sgUdpPortSrc(quint8, quint16)), &TNetChSet::rtp,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgUdpPortDst(quint8, quint16)), &TNetChSet::lcp,
     SLOT(slPortDst(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgTcpPortSrc(quint8, quint16)), &TNetChSet::tcpPorts,
     SLOT(slPort(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgTcpPortSrc(quint8, quint16)), &TNetChSet::tcp,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgTcpPortDst(quint8, quint16)), &TNetChSet::tcp,
     SLOT(slPortDst(quint8, quint16))},
    {&TNetChSet::addr, SIGNAL(sgIpAddr(QString)), &TNetChSet::ip, SLOT(slAddr(QString))},
    {&TNetChSet::addr, SIGNAL(sgIpMask(QString)), &TNetChSet::ip, SLOT(slMask(QString))},
    {&TNetChSet::addr, SIGNAL(sgIpGate(QString)), &TNetChSet::ip, SLOT(slGate(QString))},

    {&TNetChSet::udp, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::addr,
     SLOT(slUdpPortSrc(quint8, quint16))},
    {&TNetChSet::udp, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::lcp,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::udp, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::rtp,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::udp, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::dhcp,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::udp, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::mot,
     SLOT(slPortSrc(quint8, quint16))},
    {&TNetChSet::tcpPorts, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::addr,
     SLOT(slTcpPortSrc(quint8, quint16))},
    {&TNetChSet::tcpPorts, SIGNAL(sgPort(quint8, quint16)), &TNetChSet::tcp,
     SLOT(slPortSrc(quint8, quint16))},

    {&TNetChSet::lcp, SIGNAL(sgMode(NetMode)), &TNetChSet::addr, SLOT(slMode(NetMode))},
    // The kind of a loaded destination is the DNS choice's: one value, shown
    // on "Сеть" and on the LCP or TCP page alike.
    {&TNetChSet::lcp, SIGNAL(sgDns(IpAddrType)), &TNetChSet::addr, SLOT(slDns(IpAddrType))},
    {&TNetChSet::lcp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::addr,
     SLOT(slUdpPortSrc(quint8, quint16))},
    {&TNetChSet::lcp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::udp,
     SLOT(slPort(quint8, quint16))},
    {&TNetChSet::lcp, SIGNAL(sgAddrDst(QString)), &TNetChSet::addr, SLOT(slAddrDst(QString))},
    {&TNetChSet::lcp, SIGNAL(sgPortDst(quint8, quint16)), &TNetChSet::addr,
     SLOT(slUdpPortDst(quint8, quint16))},
    {&TNetChSet::rtp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::udp,
     SLOT(slPort(quint8, quint16))},
    // And "Сеть" shows the port typed on the RTP page at once.
    {&TNetChSet::rtp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::addr,
     SLOT(slUdpPortSrc(quint8, quint16))},
    {&TNetChSet::mot, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::udp,
     SLOT(slPort(quint8, quint16))},
    {&TNetChSet::dhcp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::udp,
     SLOT(slPort(quint8, quint16))},

    {&TNetChSet::tcp, SIGNAL(sgMode(NetMode)), &TNetChSet::addr, SLOT(slMode(NetMode))},
    {&TNetChSet::tcp, SIGNAL(sgDns(IpAddrType)), &TNetChSet::addr, SLOT(slDns(IpAddrType))},
    {&TNetChSet::tcp, SIGNAL(sgAddrDst(QString)), &TNetChSet::addr, SLOT(slAddrDst(QString))},
    {&TNetChSet::tcp, SIGNAL(sgPortDst(quint8, quint16)), &TNetChSet::addr,
     SLOT(slTcpPortDst(quint8, quint16))},
    {&TNetChSet::tcp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::addr,
     SLOT(slTcpPortSrc(quint8, quint16))},
    {&TNetChSet::tcp, SIGNAL(sgPortSrc(quint8, quint16)), &TNetChSet::tcpPorts,
     SLOT(slPort(quint8, quint16))},
    {&TNetChSet::ip, SIGNAL(sgAddr(QString)), &TNetChSet::addr, SLOT(slIpAddr(QString))},
    {&TNetChSet::ip, SIGNAL(sgMask(QString)), &TNetChSet::addr, SLOT(slIpMask(QString))},
    {&TNetChSet::ip, SIGNAL(sgGate(QString)), &TNetChSet::addr, SLOT(slIpGate(QString))},
};

} // namespace

// Meant to be called once, after the page fields are filled: a page set later gets no connections,
// and a second call would connect every pair again, so that each slot ran twice for one signal.
int TNetChSet::wire() const
{
    // Comes before the first connection so that the enum types are already known by name.
    registerNetTypes();
    int made = 0;
    // Table order becomes calling order, because direct connections run their slots in the order
    // they were made. On sgProtocol, for example, the window is reached first, then lcp, rtp, mot
    // and tcp.
    for (const Link &link : Links) {
        QObject *from = this->*link.sender;
        QObject *to = this->*link.receiver;
        // Both ends are checked first, so a row with a missing page is passed over without a call
        // to connect. With only addr and udp filled, two rows have both ends, one in each
        // direction, and the result is 2 when both connect.
        if (from && to && QObject::connect(from, link.signal, to, link.slot))
            ++made;
    }
    return made;
}
