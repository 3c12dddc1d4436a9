#ifndef WDEVREPORTPORTSM_H
#define WDEVREPORTPORTSM_H

#include "monitor/report/port/wdevreportportradio.h"

// Port type 1, radio IO: the connections, the command buffer, the IP
// channels' synchronisation, the radio's CSQ, VOX and DET, the BAT and RSSI
// voltages and the contacts at their active level.
class WDevReportPortSm : public WDevReportPortRadio
{
    Q_OBJECT

public:
    WDevReportPortSm(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTSM_H
