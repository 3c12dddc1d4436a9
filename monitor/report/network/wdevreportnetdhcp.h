#ifndef WDEVREPORTNETDHCP_H
#define WDEVREPORTNETDHCP_H

#include "monitor/report/wdevreportpage.h"

// "DHCP": the DHCP client's state, the addresses it holds, its lease timers
// and the IP channels that take their address from it, TStatDhcpRec
// (44 bytes).
class WDevReportNetDhcp : public WDevReportPage
{
    Q_OBJECT

public:
    WDevReportNetDhcp(QWidget *parent, int level);
};

#endif // WDEVREPORTNETDHCP_H
