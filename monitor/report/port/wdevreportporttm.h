#ifndef WDEVREPORTPORTTM_H
#define WDEVREPORTPORTTM_H

#include "monitor/report/port/wdevreportportform.h"

// Port type 6, terminal (an operator position): the IP channels and radios
// it is connected to, the radios' CSQ, the command buffer, the IP channels'
// synchronisation, the port status, PTT, VOX, DET and HOOK, and the contacts
// at their active level.
class WDevReportPortTm : public WDevReportPortForm
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 44,
    };

    WDevReportPortTm(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTTM_H
