#ifndef WDEVREPORTNETIP_H
#define WDEVREPORTNETIP_H

#include "monitor/report/wdevreportpage.h"

// "IP": the IP layer's counters, TStatIpRec (24 bytes; bytes before packets).
class WDevReportNetIp : public WDevReportPage
{
    Q_OBJECT

public:
    WDevReportNetIp(QWidget *parent, int level);
};

#endif // WDEVREPORTNETIP_H
