#ifndef WDEVREPORTNETMAC_H
#define WDEVREPORTNETMAC_H

#include "monitor/report/wdevreportpage.h"

// "MAC": the MAC layer's counters, TStatMacRec (28 bytes; bytes before
// packets).
class WDevReportNetMac : public WDevReportPage
{
    Q_OBJECT

public:
    WDevReportNetMac(QWidget *parent, int level);
};

#endif // WDEVREPORTNETMAC_H
