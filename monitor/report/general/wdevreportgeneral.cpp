/*
 * Polls the DSP, MCU and Ethernet records and hands the replies to the tabs that show them. One
 * table drives the requests, the resets and the check of replies, so a record's Id, Ops and length
 * are kept in one place. An accepted reply is described in a TReportTake, whose key later tells
 * showRecord which pages to fill.
 */
#include "wdevreportgeneral.h"

#include "link/tstsrec.h"
#include "monitor/report/general/wdevreportgeneraleth.h"
#include "monitor/report/general/wdevreportgeneralext.h"
#include "monitor/report/general/wdevreportgeneralsys.h"
#include "monitor/report/tstatclass.h"

#include <QTabWidget>

namespace {

// The window's records, in the order of the poll and of the resets.
struct TGeneralRecord
{
    quint16 id;
    quint8 readOp;
    quint8 resetOp;
    int length; // RdS must announce at least this; more is cut off
    bool swap32; // the DSP sends its words big-endian
};

// The lengths cover the last words the pages read: the MCU counter at offset 56 ends at 60, the
// DSP counter at 16 ends at 20.
const TGeneralRecord GeneralRecords[] = {
    {StatDsp, 5, 4, 20, true},
    {StatMcu, 2, 1, 60, false},
    {StatEth, 1, 0, 28, false},
};

} // namespace

WDevReportGeneral::WDevReportGeneral(QWidget *parent, int id, TDevLink *link, int level)
    : WDevReportWin(parent, id, link, level, ChanGeneral)
{
}

// Null for a tab that was not made, such as TabExt below level 12.
QWidget *WDevReportGeneral::page(int tab) const
{
    return pageFor(quint32(tab));
}

void WDevReportGeneral::sendRequest(quint16 id, quint8 op)
{
    post(id, op, 0, nullptr, 0, false);
}

// Differs from sendRequest in the last argument, which marks the post as a reset.
void WDevReportGeneral::sendReset(quint16 id, quint8 op)
{
    post(id, op, 0, nullptr, 0, true);
}

void WDevReportGeneral::sendPoll()
{
    for (const TGeneralRecord &r : GeneralRecords)
        sendRequest(r.id, r.readOp);
}

void WDevReportGeneral::sendResets()
{
    for (const TGeneralRecord &r : GeneralRecords)
        sendReset(r.id, r.resetOp);
}

void WDevReportGeneral::beginReplies()
{
    // Keeps a later call from adding the tabs a second time.
    if (!hasPages())
        makePages();
}

void WDevReportGeneral::makePages()
{
    addPage(TabSys, new WDevReportGeneralSys(tabWidget(), serviceLevel()));
    addPage(TabEth, new WDevReportGeneralEth(tabWidget(), serviceLevel()));
    if (serviceLevel() == 12)
        addPage(TabExt, new WDevReportGeneralExt(tabWidget(), serviceLevel()));
}

bool WDevReportGeneral::acceptReply(const TReportReply &reply, TReportTake *take)
{
    // Op and Ch are not examined: the Id names the record.
    for (const TGeneralRecord &r : GeneralRecords) {
        if (r.id != reply.id)
            continue;
        // An MCU reply announcing 56 bytes is refused, since the pages would read past it; one
        // announcing 64 is taken as 60.
        if (reply.rds < r.length)
            return false;
        take->key = r.id;
        take->length = r.length;
        take->swap32 = r.swap32;
        return true;
    }
    return false;
}

void WDevReportGeneral::showRecord(const TReportTake &take, const uchar *record)
{
    // The casts give null for a missing page, hence the tests below. The DSP and MCU records go to
    // two pages, the Ethernet record to one.
    auto *sys = qobject_cast<WDevReportGeneralSys *>(page(TabSys));
    auto *eth = qobject_cast<WDevReportGeneralEth *>(page(TabEth));
    auto *ext = qobject_cast<WDevReportGeneralExt *>(page(TabExt));
    switch (take.key) {
    case StatDsp:
        if (sys)
            sys->setDsp(record);
        if (ext)
            ext->setDsp(record);
        break;
    case StatMcu:
        if (sys)
            sys->setMcu(record);
        if (ext)
            ext->setMcu(record);
        break;
    case StatEth:
        if (eth)
            eth->setEth(record);
        break;
    default:
        break;
    }
}
