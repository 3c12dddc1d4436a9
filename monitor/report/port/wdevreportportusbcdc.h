#ifndef WDEVREPORTPORTUSBCDC_H
#define WDEVREPORTPORTUSBCDC_H

#include "monitor/report/wdevreportpage.h"

// "CDC": the USB CDC driver of the radio on the port, TStatCdcRec (48 bytes):
// three counters for each of its control, interrupt, receive and transmit
// channels.
class WDevReportPortUsbCdc : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 48,
    };

    WDevReportPortUsbCdc(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTUSBCDC_H
