#ifndef WDEVREPORTPAGE_H
#define WDEVREPORTPAGE_H

#include "monitor/report/wdevreportbase.h"

// The base of the report pages of the network, IP channel and radio port
// windows: the window hands each accepted record to setData.
class WDevReportPage : public WDevReportBase
{
    Q_OBJECT

public:
    WDevReportPage(QWidget *parent, int level);

    // Shows one record; the pointer is the window's copy of its data bytes.
    // The base shows the rows of the table: a page made of table rows alone
    // needs no code of its own.
    virtual void setData(const uchar *record);

    static QString voltText(quint16 value); // 4.12 fixed point, four decimals
    static void copyData(void *destination, const void *source, quint16 length);
};

// A page of the given kind, for the windows' tables of pages.
template<class Page>
WDevReportPage *makeReportPage(QWidget *parent, int level)
{
    return new Page(parent, level);
}

#endif // WDEVREPORTPAGE_H
