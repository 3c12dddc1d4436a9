#ifndef WDEVREPORTPORTREP_H
#define WDEVREPORTPORTREP_H

#include "monitor/report/port/wdevreportportform.h"

// Port type 3, repeater: what the radio IO page shows, with 16-bit PTT and
// contact words and the PTT reset timer.
class WDevReportPortRep : public WDevReportPortForm
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 44,
    };

    WDevReportPortRep(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTREP_H
