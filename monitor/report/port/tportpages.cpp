/*
 * Maps a port type number to the page that displays it. Each table entry pairs the type with the
 * page's record length and a pointer to a function that creates the page; makePortPage searches
 * the table and calls that function.
 */
#include "tportpages.h"

#include "monitor/report/port/wdevreportportapx.h"
#include "monitor/report/port/wdevreportportaud.h"
#include "monitor/report/port/wdevreportportdm.h"
#include "monitor/report/port/wdevreportportgm.h"
#include "monitor/report/port/wdevreportportoff.h"
#include "monitor/report/port/wdevreportportrep.h"
#include "monitor/report/port/wdevreportportsm.h"
#include "monitor/report/port/wdevreportporttm.h"

namespace {

template<class Page>
WDevReportPage *make(QWidget *parent, int level)
{
    // Taking the address of make in kind() instantiates this check for each page in the table, so
    // a page that is too long fails to compile.
    static_assert(int(Page::RecordBytes) <= int(PortRecordMax),
                  "a page reads beyond the port record");
    return new Page(parent, level);
}

template<class Page>
constexpr TPortPageKind kind(quint8 type)
{
    return {type, Page::RecordBytes, &make<Page>};
}

} // namespace

const TPortPageKind PortPageKinds[] = {
    kind<WDevReportPortAud>(0), // audio transit
    kind<WDevReportPortSm>(1), // radio IO
    kind<WDevReportPortGm>(2), // MOTOROLA GM
    kind<WDevReportPortRep>(3), // repeater
    kind<WDevReportPortDm>(4), // MOTOROLA DM
    kind<WDevReportPortApx>(5), // MOTOROLA APX
    kind<WDevReportPortTm>(6), // terminal
    kind<WDevReportPortOff>(7), // port off
};

// Taken from the array itself, so a new entry needs no second edit.
const int PortPageKindCount = int(sizeof PortPageKinds / sizeof PortPageKinds[0]);

WDevReportPage *makePortPage(quint8 type, QWidget *parent, int level)
{
    for (const TPortPageKind &k : PortPageKinds) {
        if (k.type == type)
            return k.make(parent, level);
    }
    // A type such as 8 matches no entry and ends here, so callers must test for null.
    return nullptr;
}
