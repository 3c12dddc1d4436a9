#ifndef WDEVREPORTPORTRNDIS_H
#define WDEVREPORTPORTRNDIS_H

#include "monitor/report/wdevreportpage.h"

// "RNDIS": the RNDIS driver of the radio on the port, TStatRndisRec
// (28 bytes): the step its connection has reached, the sizes and link speed
// learnt from the device, the device's MAC address and the TXD buffer.
class WDevReportPortRndis : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 28,
    };

    WDevReportPortRndis(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTRNDIS_H
