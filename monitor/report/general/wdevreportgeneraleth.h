#ifndef WDEVREPORTGENERALETH_H
#define WDEVREPORTGENERALETH_H

#include "monitor/report/wdevreportgeneralpage.h"

// "Ethernet": link, speed and duplex of the Ethernet interface and its frame
// counters.
class WDevReportGeneralEth : public WDevReportGeneralPage
{
    Q_OBJECT

public:
    WDevReportGeneralEth(QWidget *parent, int level);

    void setEth(const uchar *record); // TStatEthRec
};

#endif // WDEVREPORTGENERALETH_H
