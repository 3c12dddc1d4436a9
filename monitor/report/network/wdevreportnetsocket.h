#ifndef WDEVREPORTNETSOCKET_H
#define WDEVREPORTNETSOCKET_H

#include "monitor/report/wdevreportpage.h"

// The socket counters that the UDP and the TCP record share (24 bytes;
// packets before bytes, unlike the MAC and IP records).
class WDevReportNetSocket : public WDevReportPage
{
    Q_OBJECT

protected:
    // name: the page's object name, its tab text.
    WDevReportNetSocket(QWidget *parent, int level, const char *name);
};

#endif // WDEVREPORTNETSOCKET_H
