#ifndef WDEVREPORTPORTAPX_H
#define WDEVREPORTPORTAPX_H

#include "monitor/report/port/wdevreportportradio.h"

// Port type 5, MOTOROLA APX: the radio IO page with the IP channel buffer and the
// signal row SPKR, CALL, CSQ, VOX and DET.
class WDevReportPortApx : public WDevReportPortRadio
{
    Q_OBJECT

public:
    WDevReportPortApx(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTAPX_H
