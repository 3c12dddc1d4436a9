/*
 * Polls the connection and jitter buffer records of one IP channel and gives each its own tab.
 * Several records share an Id and Op and differ only in an index byte, so the three are packed
 * into one key. acceptReply builds the key from the reply and looks it up in the table; showRecord
 * passes it to page, which returns the tab or makes it on first use.
 */
#include "wdevreportnetch.h"

#include "kit/wwinsub.h"
#include "link/tstsrec.h"
#include "monitor/report/network/wdevreportnetjbuf.h"
#include "monitor/report/network/wdevreportnetlcp.h"
#include "monitor/report/network/wdevreportnetrtp.h"
#include "monitor/report/network/wdevreportnettcp.h"
#include "monitor/report/tstatclass.h"

#include <QTabWidget>

namespace {

// Selects the page class. Records of one class still get separate tabs, as their keys differ.
enum Page { PageLcp, PageTcp, PageRtp, PageJBuf };

// The channel's records, in the order of the poll and of the resets. A
// connection record (StatNet) follows the index byte of its reply, so RdS is
// the record length + 1; the jitter buffer record is the whole reply.
struct TChannelRecord
{
    quint16 id;
    quint8 readOp;
    quint8 resetOp;
    int index; // the request's data byte; -1: none
    int length;
    Page page;
    const char *tab; // the tab text of the connection pages
    int position; // where the tab goes in (appended when past the last)
};

const TChannelRecord NetChRecords[] = {
    {StatNet, 17, 16, 0, WDevReportNetLcp::RecordSize, PageLcp, "LCP RAD", 10},
    {StatNet, 19, 18, 0, WDevReportNetTcp::RecordSize, PageTcp, "TCP RAD", 7},
    {StatNet, 19, 18, 1, WDevReportNetTcp::RecordSize, PageTcp, "TCP XNL", 8},
    {StatNet, 19, 18, 2, WDevReportNetTcp::RecordSize, PageTcp, "TCP SERV", 9},
    {StatNet, 21, 20, 0, WDevReportNetRtp::RecordSize, PageRtp, "AUD", 1},
    {StatNet, 21, 20, 1, WDevReportNetRtp::RecordSize, PageRtp, "ARS", 2},
    {StatNet, 21, 20, 2, WDevReportNetRtp::RecordSize, PageRtp, "TMS", 3},
    {StatNet, 21, 20, 3, WDevReportNetRtp::RecordSize, PageRtp, "LOC", 4},
    {StatNet, 21, 20, 4, WDevReportNetRtp::RecordSize, PageRtp, "TEL", 5},
    {StatNet, 21, 20, 5, WDevReportNetRtp::RecordSize, PageRtp, "MON", 6},
    {StatJBuf, 2, 1, -1, WDevReportNetJBuf::RecordSize, PageJBuf, nullptr, 0},
};

quint32 pageKey(quint16 id, quint8 op, quint8 index)
{
    // Op 19 with index 2 gives 0x02130000 plus the Id in the low 16 bits. The casts come before
    // the shifts so that no bits are lost.
    return quint32(index) << 24 | quint32(op) << 16 | id;
}

quint32 pageKey(const TChannelRecord &r)
{
    // A record without an index counts as index 0, as acceptReply assumes for the jitter buffer.
    return pageKey(r.id, r.readOp, quint8(qMax(r.index, 0)));
}

const TChannelRecord *recordOf(quint32 key)
{
    for (const TChannelRecord &r : NetChRecords) {
        if (pageKey(r) == key)
            return &r;
    }
    return nullptr;
}

} // namespace

// The channel number goes into the high byte of the stream, so channel 3 adds 0x0300. It is taken
// from the id here because chan is set only after the base class is constructed.
WDevReportNetCh::WDevReportNetCh(QWidget *parent, int id, TDevLink *link, int level)
    : WDevReportWin(parent, id, link, level, quint16(ChanNetCh | pageIndex(id) << 8))
    , chan(quint8(pageIndex(id)))
{
}

void WDevReportNetCh::sendRequest(quint16 id, quint8 op, const uchar *data, int n)
{
    post(id, op, chan, data, n, false);
}

void WDevReportNetCh::sendReset(quint16 id, quint8 op, const uchar *data, int n)
{
    post(id, op, chan, data, n, true);
}

void WDevReportNetCh::sendPoll()
{
    for (const TChannelRecord &r : NetChRecords) {
        const uchar index = uchar(qMax(r.index, 0));
        // The jitter buffer request has a data count of 0, so the 0 put in index for it is not
        // part of the request.
        sendRequest(r.id, r.readOp, &index, r.index < 0 ? 0 : 1);
    }
}

void WDevReportNetCh::sendResets()
{
    for (const TChannelRecord &r : NetChRecords) {
        const uchar index = uchar(qMax(r.index, 0));
        sendReset(r.id, r.resetOp, &index, r.index < 0 ? 0 : 1);
    }
}

bool WDevReportNetCh::acceptReply(const TReportReply &reply, TReportTake *take)
{
    // Ch is not examined; RdS must be exactly what the record needs.
    quint32 key = 0;
    if (reply.id == StatNet) {
        // The index byte must have arrived before it is read below.
        if (reply.received < 1)
            return false;
        key = pageKey(reply.id, reply.op, reply.data[0]);
        // Skips the index byte, so the record handed to the page starts at its own first byte.
        take->from = 1;
    } else if (reply.id == StatJBuf) {
        key = pageKey(reply.id, reply.op, 0);
        take->from = 0;
    } else {
        return false;
    }
    const TChannelRecord *r = recordOf(key);
    // A connection reply must announce the record length plus 1, the jitter buffer reply the bare
    // length. Replies for the controller's own records, with Ops below 16, find no entry and end
    // here too. On refusal take->from may already be changed.
    if (!r || reply.rds != take->from + r->length)
        return false;
    take->key = key;
    take->length = r->length;
    return true;
}

void WDevReportNetCh::showRecord(const TReportTake &take, const uchar *record)
{
    if (WDevReportPage *p = page(take.key))
        p->setData(record);
}

// Calling this with a valid key adds a tab if there is none yet, so it is more than a lookup.
WDevReportPage *WDevReportNetCh::page(quint32 key)
{
    if (auto *p = qobject_cast<WDevReportPage *>(pageFor(key)))
        return p;
    const TChannelRecord *r = recordOf(key);
    if (!r)
        return nullptr;
    QWidget *tabs = tabWidget();
    const QString tab = r->tab ? QString::fromLatin1(r->tab) : QString();
    // Stays null if no case matches, so a new Page value needs a case of its own before addPage.
    WDevReportPage *p = nullptr;
    switch (r->page) {
    case PageLcp:
        p = new WDevReportNetLcp(tabs, serviceLevel(), tab);
        break;
    case PageTcp:
        p = new WDevReportNetTcp(tabs, serviceLevel(), tab);
        break;
    case PageRtp:
        p = new WDevReportNetRtp(tabs, serviceLevel(), tab);
        break;
    case PageJBuf:
        p = new WDevReportNetJBuf(tabs, serviceLevel());
        break;
    }
    // Stored under the full key, so the next record for the same connection finds this page.
    addPage(key, p, r->position);
    return p;
}
