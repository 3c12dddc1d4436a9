/*
 * Polls the controller's eight network records and shows each on its own tab. The read Op
 * identifies a record throughout: it is sent in the request, checked in the reply, carried as the
 * key of the TReportTake and used to find the page. Pages share the WDevReportPage interface, so
 * showRecord needs no knowledge of their types.
 */
#include "wdevreportnet.h"

#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnetarp.h"
#include "monitor/report/network/wdevreportnetdhcp.h"
#include "monitor/report/network/wdevreportnetdns.h"
#include "monitor/report/network/wdevreportnetip.h"
#include "monitor/report/network/wdevreportnetmac.h"
#include "monitor/report/network/wdevreportnetsockettcp.h"
#include "monitor/report/network/wdevreportnetsocketudp.h"
#include "monitor/report/network/wdevreportnetstat.h"
#include "monitor/report/tstatclass.h"

#include <QTabWidget>

namespace {

// The records, in the order of the tabs; each record's reset Op is its read
// Op less 1.
struct TNetRecord
{
    quint8 readOp;
    int length; // RdS must announce exactly this
    WDevReportPage *(*make)(QWidget *parent, int level);
};

// Adding a record means adding its read Op to PollOps as well, or it gets a tab but is not
// requested.
const TNetRecord NetRecords[] = {
    {1, 32, makeReportPage<WDevReportNetStat>},
    {15, 348, makeReportPage<WDevReportNetDns>},
    {13, 44, makeReportPage<WDevReportNetDhcp>},
    {11, 24, makeReportPage<WDevReportNetSocketTcp>},
    {9, 24, makeReportPage<WDevReportNetSocketUdp>},
    {7, 24, makeReportPage<WDevReportNetIp>},
    {5, 288, makeReportPage<WDevReportNetArp>},
    {3, 28, makeReportPage<WDevReportNetMac>},
};

// The order of a poll and of the resets.
const quint8 PollOps[] = {3, 5, 7, 9, 11, 13, 15, 1};

// The controller's own network records; the IP channels' come from Op 16 on.
const quint8 OwnOps = 16;

} // namespace

WDevReportNet::WDevReportNet(QWidget *parent, int id, TDevLink *link, int level)
    : WDevReportWin(parent, id, link, level, ChanNet)
{
}

// The pages are stored under their read Op, as makePages adds them.
WDevReportPage *WDevReportNet::page(int readOp) const
{
    return qobject_cast<WDevReportPage *>(pageFor(quint32(readOp)));
}

void WDevReportNet::sendRequest(quint16 id, quint8 op)
{
    post(id, op, 0, nullptr, 0, false);
}

void WDevReportNet::sendReset(quint16 id, quint8 op)
{
    post(id, op, 0, nullptr, 0, true);
}

void WDevReportNet::sendPoll()
{
    for (quint8 op : PollOps)
        sendRequest(StatNet, op);
}

void WDevReportNet::sendResets()
{
    // Read Op 3 is reset by Op 2, and read Op 1 by Op 0.
    for (quint8 op : PollOps)
        sendReset(StatNet, quint8(op - 1));
}

void WDevReportNet::beginReplies()
{
    // The pages are all made together, and a later call adds none.
    if (!hasPages())
        makePages();
}

void WDevReportNet::makePages()
{
    for (const TNetRecord &r : NetRecords)
        addPage(r.readOp, r.make(tabWidget(), serviceLevel()));
}

bool WDevReportNet::acceptReply(const TReportReply &reply, TReportTake *take)
{
    // Ch is not examined.
    if (reply.id != StatNet || reply.op >= OwnOps || reply.op % 2 == 0)
        return false;
    // The channel windows use the same Id with Ops from 16 on, and even Ops are resets, so just
    // odd Ops below 16 get this far.
    for (const TNetRecord &r : NetRecords) {
        if (r.readOp != reply.op)
            continue;
        // The length must match exactly, so a longer reply is refused too: ARP passes with 288
        // bytes, not with 300.
        if (reply.rds != r.length)
            return false;
        take->key = r.readOp;
        take->length = r.length;
        return true;
    }
    return false;
}

void WDevReportNet::showRecord(const TReportTake &take, const uchar *record)
{
    // Without a page for the key the record is dropped.
    if (WDevReportPage *p = page(int(take.key)))
        p->setData(record);
}
