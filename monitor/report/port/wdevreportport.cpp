#include "wdevreportport.h"

#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnetarp.h"
#include "monitor/report/network/wdevreportnetdhcp.h"
#include "monitor/report/network/wdevreportnetip.h"
#include "monitor/report/network/wdevreportnetmac.h"
#include "monitor/report/network/wdevreportnetsocketudp.h"
#include "monitor/report/network/wdevreportnettcp.h"
#include "monitor/report/port/tportpages.h"
#include "monitor/report/port/wdevreportportrndis.h"
#include "monitor/report/port/wdevreportportusbcdc.h"
#include "monitor/report/port/wdevreportportusbotg.h"
#include "monitor/report/port/wdevreportportusbxcmp.h"
#include "monitor/report/port/wdevreportportusbxnl.h"
#include "monitor/report/tstatclass.h"
#include "kit/wwinsub.h"

#include <QTabWidget>

namespace {

enum : quint8 {
    PortRead = 1,
    PortReset = 0,
    TypeDm = 4,
    TypeApx = 5,
    PortKey = 1,
    TcpIndex = 1, // the radio's one TCP connection
};

// The records of a DM or APX port's radio beyond the port record, in the
// order of a poll: the USB drivers' (StatPort Ops, keyed by their read Op) ...
struct TUsbRecord
{
    quint8 readOp;
    int resetOp; // -1: none
    int length; // RdS must announce exactly this
    bool orLonger; // or more, of which the first `length` bytes are taken
};

const TUsbRecord UsbRecords[] = {
    {6, 5, WDevReportPortUsbXnl::RecordBytes, true},
    {8, 7, WDevReportPortUsbXcmp::RecordBytes, false},
    {4, -1, WDevReportPortRndis::RecordBytes, false},
    {3, -1, WDevReportPortUsbCdc::RecordBytes, false},
    {2, -1, WDevReportPortUsbOtg::RecordBytes, false},
};

// ... and the radio's network records, tunnelled in Op 9: data bytes network
// Op, channel (and the connection index), then the record. Each reset Op is
// the read Op less 1.
struct TPortNetRecord
{
    quint8 netOp;
    int length;
    bool indexed;
};

const TPortNetRecord NetRecords[] = {
    {3, 28, false}, // MAC
    {5, 288, false}, // ARP
    {7, 24, false}, // IP
    {9, 24, false}, // UDP
    {13, 44, false}, // DHCP
    {19, WDevReportNetTcp::RecordSize, true}, // TCP connection
};

WDevReportPage *makeTcp(QWidget *parent, int level)
{
    // An empty name keeps "TCP".
    return new WDevReportNetTcp(parent, level, QString());
}

// The pages of a DM port at service level 12 after its port page, in the
// order of their tabs.
struct TRadioPage
{
    quint32 key;
    WDevReportPage *(*make)(QWidget *parent, int level);
};

const TRadioPage RadioPages[] = {
    {8, makeReportPage<WDevReportPortUsbXcmp>},
    {6, makeReportPage<WDevReportPortUsbXnl>},
    {WDevReportPort::netKey(19, 0, TcpIndex), makeTcp},
    {WDevReportPort::netKey(13), makeReportPage<WDevReportNetDhcp>},
    {WDevReportPort::netKey(9), makeReportPage<WDevReportNetSocketUdp>},
    {WDevReportPort::netKey(7), makeReportPage<WDevReportNetIp>},
    {WDevReportPort::netKey(5), makeReportPage<WDevReportNetArp>},
    {WDevReportPort::netKey(3), makeReportPage<WDevReportNetMac>},
    {4, makeReportPage<WDevReportPortRndis>},
    {3, makeReportPage<WDevReportPortUsbCdc>},
    {2, makeReportPage<WDevReportPortUsbOtg>},
};

} // namespace

WDevReportPort::WDevReportPort(QWidget *parent, int id, TDevLink *link, int level)
    : WDevReportWin(parent, id, link, level, quint16(ChanPort | pageIndex(id) << 8))
    , portIndex(pageIndex(id))
{
}

WDevReportPage *WDevReportPort::page(quint32 key) const
{
    return qobject_cast<WDevReportPage *>(pageFor(key));
}

bool WDevReportPort::hasRadioRecords() const
{
    const quint8 type = quint8(word & 0xFF);
    return type == TypeDm || type == TypeApx;
}

void WDevReportPort::sendRequest(quint16 id, quint8 op)
{
    post(id, op, quint8(portIndex), nullptr, 0, false);
}

void WDevReportPort::sendReset(quint16 id, quint8 op)
{
    post(id, op, quint8(portIndex), nullptr, 0, true);
}

void WDevReportPort::sendNetRequest(quint8 netOp, quint8 channel, int index)
{
    postNet(netOp, channel, index, false);
}

void WDevReportPort::sendNetReset(quint8 netOp, quint8 channel, int index)
{
    postNet(netOp, channel, index, true);
}

void WDevReportPort::postNet(quint8 netOp, quint8 channel, int index, bool reset)
{
    // WdS 2, or 3 with the connection index.
    const quint8 data[] = {netOp, channel, quint8(index)};
    post(StatPort, NetOp, quint8(portIndex), data, index < 0 ? 2 : 3, reset);
}

void WDevReportPort::sendPoll()
{
    sendRequest(StatPort, PortRead);
    if (serviceLevel() != 12 || !hasRadioRecords())
        return;
    for (const TUsbRecord &r : UsbRecords)
        sendRequest(StatPort, r.readOp);
    for (const TPortNetRecord &r : NetRecords)
        sendNetRequest(r.netOp, 0, r.indexed ? TcpIndex : -1);
}

void WDevReportPort::sendResets()
{
    sendReset(StatPort, PortReset);
    // At every level: the counters of the radio's records go too.
    if (!hasRadioRecords())
        return;
    for (const TUsbRecord &r : UsbRecords) {
        if (r.resetOp >= 0)
            sendReset(StatPort, quint8(r.resetOp));
    }
    for (const TPortNetRecord &r : NetRecords)
        sendNetReset(quint8(r.netOp - 1), 0, r.indexed ? TcpIndex : -1);
}

bool WDevReportPort::acceptReply(const TReportReply &reply, TReportTake *take)
{
    // Ch is not examined.
    if (reply.id != StatPort)
        return false;
    if (reply.op == PortRead) {
        if (reply.rds < 1 || reply.rds > PortRecordMax)
            return false;
        take->key = PortKey;
        take->length = reply.rds;
        return true;
    }
    for (const TUsbRecord &r : UsbRecords) {
        if (r.readOp != reply.op)
            continue;
        if (r.orLonger ? reply.rds < r.length : reply.rds != r.length)
            return false;
        take->key = r.readOp;
        take->length = r.length;
        return true;
    }
    if (reply.op != NetOp || reply.rds < 2 || reply.received < 2)
        return false;
    const quint8 netOp = reply.data[0];
    const quint8 channel = reply.data[1];
    for (const TPortNetRecord &r : NetRecords) {
        if (r.netOp != netOp)
            continue;
        const int head = r.indexed ? 3 : 2;
        if (reply.rds != head + r.length || reply.received < head)
            return false;
        take->key = netKey(netOp, channel, r.indexed ? reply.data[2] : 0);
        take->from = head;
        take->length = r.length;
        return true;
    }
    return false;
}

void WDevReportPort::showRecord(const TReportTake &take, const uchar *record)
{
    if (take.key == PortKey) {
        // The record buffer is zeroed beyond the reply: a one-byte record
        // reads byte 1 as 0.
        const quint16 next = quint16(record[0] | record[1] << 8);
        if (next != word) {
            clearPages();
            word = next;
            makePages();
        }
    }
    if (WDevReportPage *p = page(take.key))
        p->setData(record);
}

void WDevReportPort::makePages()
{
    const quint8 type = quint8(word & 0xFF);
    WDevReportPage *typePage = makePortPage(type, tabWidget(), serviceLevel());
    if (!typePage)
        return;
    // Every page is made before the first joins: each is laid out for the
    // tab widget as the form made it, not as an earlier page widened it.
    QList<QPair<quint32, WDevReportPage *>> made = {{PortKey, typePage}};
    if (type == TypeDm && serviceLevel() == 12) {
        for (const TRadioPage &p : RadioPages)
            made.append({p.key, p.make(tabWidget(), serviceLevel())});
    }
    for (const auto &page : made)
        addPage(page.first, page.second);
}
