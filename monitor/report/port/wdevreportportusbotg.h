#ifndef WDEVREPORTPORTUSBOTG_H
#define WDEVREPORTPORTUSBOTG_H

#include "monitor/report/wdevreportpage.h"

// "OTG": the USB OTG driver of the radio on the port, TStatOtgRec (200 bytes):
// ten event counters (rows) for each of five channels (columns), the counter
// of channel c and event e at byte 40 c + 4 e.
class WDevReportPortUsbOtg : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        Channels = 5,
        Events = 10,
        RecordBytes = Channels * Events * 4,
    };

    WDevReportPortUsbOtg(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTUSBOTG_H
