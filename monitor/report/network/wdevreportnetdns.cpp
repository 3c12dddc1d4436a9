/*
 * Builds a small form above a table of cache entries, both described by constant arrays of
 * captions, field kinds and byte offsets. The constructor creates the form and the table, so
 * setData only fills them: the form from the start of the record, the table from the entry count
 * and entry array further in.
 */
#include "wdevreportnetdns.h"

#include "kit/ttexts.h"

#include <QLabel>

namespace {

enum NetDnsKey {
    KeyServer = 1,
};

const double NetDnsColumns[] = {0.7, 0.3};

const TRepRow NetDnsRows[] = {
    repGroup(NetDnsColumns),
    repField("Сервер DNS:", TRepKind::Ip, 0).withKey(KeyServer),
    repLeds("IP каналы:", 8, 4).cellWidth(18).numbered(),
    repLine(),
};

const double TableColumns[] = {0.05, 0.4, 0.2, 0.2, 0.15};

// Fields of a name-cache entry.
const TRepRow NetDnsCells[] = {
    repLabel("<b><bold>N</b>"),
    repField("<b><bold>Сетевое имя</b>", TRepKind::Latin1, 10, 16),
    repField("<b><bold>Адрес</b>", TRepKind::Ip, 0),
    repField("<b><bold>TTL</b>", TRepKind::Number, 4),
    repField("<b><bold>Timer</b>", TRepKind::Number, 8, 2),
};

} // namespace

WDevReportNetDns::WDevReportNetDns(QWidget *parent, int level)
    : WDevReportTablePage(parent, level)
{
    buildForm(NetDnsRows);
    label(KeyServer)->setText(QStringLiteral("000.000.000.000"));
    buildTable(TableColumns, NetDnsCells, Names);
    setObjectName(tr8("DNS"));
}

void WDevReportNetDns::setData(const uchar *record)
{
    showRows(record);
    // Entry i starts at 12 + 28 * i, so entry 2 is at byte 68 and twelve entries end at 348, the
    // record's size.
    showEntries(record + NamesAt, record[CountAt], NameSize);
}
