#ifndef WDEVREPORTPORTOFF_H
#define WDEVREPORTPORTOFF_H

#include "monitor/report/wdevreportpage.h"

// Port type 7, a port that is off: its header alone; a record changes
// nothing on it.
class WDevReportPortOff : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 0,
    };

    WDevReportPortOff(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTOFF_H
