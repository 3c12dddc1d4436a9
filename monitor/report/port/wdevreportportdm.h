#ifndef WDEVREPORTPORTDM_H
#define WDEVREPORTPORTDM_H

#include "monitor/report/port/wdevreportportradio.h"

// Port type 4, MOTOROLA DM: the radio IO page with the IP channel buffer and the
// signal row SPKR, CALL, CSQ, VOX and DET.
class WDevReportPortDm : public WDevReportPortRadio
{
    Q_OBJECT

public:
    WDevReportPortDm(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTDM_H
