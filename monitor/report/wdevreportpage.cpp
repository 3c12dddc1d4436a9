/*
 * Passes records to the base's table rows and offers pages text and copy helpers.
 */
#include "wdevreportpage.h"

#include "monitor/report/treporttext.h"

#include <cstring>

WDevReportPage::WDevReportPage(QWidget *parent, int level)
    : WDevReportBase(parent, level)
{
}

void WDevReportPage::setData(const uchar *record)
{
    showRows(record);
}

QString WDevReportPage::voltText(quint16 value)
{
    return TReportText::volt(value);
}

void WDevReportPage::copyData(void *destination, const void *source, quint16 length)
{
    // A null pointer or zero length copies nothing; the ranges must not overlap.
    if (destination && source && length)
        std::memcpy(destination, source, length);
}
