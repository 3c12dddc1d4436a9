/*
 * Shows the ARP table as rows of number, IP, MAC and time. The constructor builds all 24 rows with
 * placeholder texts; setData counts the entries in use and has showEntries display that many.
 */
#include "wdevreportnetarp.h"

#include "monitor/report/treporttext.h"
#include "kit/ttexts.h"

#include <QLabel>

namespace {

const double NetArpColumns[] = {0.05, 0.4, 0.4, 0.15};

// Fields of an entry.
const TRepRow NetArpCells[] = {
    repLabel("<b><bold>N</b>"),
    repField("<b><bold>IP</b>", TRepKind::Ip, 0),
    repField("<b><bold>MAC</b>", TRepKind::Mac, 6),
    repField("<b><bold>Time</b>", TRepKind::Number, 4, 2),
};

// What a row reads before its first entry.
const char *const Blank[] = {nullptr, "000.000.000.000", "00:00:00:00:00:00", "0000"};

} // namespace

WDevReportNetArp::WDevReportNetArp(QWidget *parent, int level)
    : WDevReportTablePage(parent, level)
{
    buildTable(NetArpColumns, NetArpCells, Entries);
    for (int n = 0; n < Entries; ++n) {
        const TRowLabels labels = rowLabels(n);
        // Starts at 1 because column 0 holds the row number and its Blank entry is null.
        for (int c = 1; c < labels.size(); ++c)
            labels.at(c)->setText(tr8(Blank[c]));
    }
    setObjectName(tr8("ARP"));
}

void WDevReportNetArp::setData(const uchar *record)
{
    int used = 0;
    // The bound is tested first, so a full table is not read past its 288 bytes. With addresses in
    // entries 0 to 2 and 0 in entry 3, used is 3 and later entries are ignored.
    while (used < Entries && TReportText::word(record, used * EntrySize, 4) != 0)
        ++used;
    showEntries(record, used, EntrySize);
}
