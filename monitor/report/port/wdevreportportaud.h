#ifndef WDEVREPORTPORTAUD_H
#define WDEVREPORTPORTAUD_H

#include "monitor/report/port/wdevreportportform.h"

// Port type 0, audio transit: the IP channel and terminal connections, the
// synchronisation resets, the audio port and its VOX, and at level 12 the
// terminals' buffer.
class WDevReportPortAud : public WDevReportPortForm
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 37,
    };

    WDevReportPortAud(QWidget *parent, int level);
};

#endif // WDEVREPORTPORTAUD_H
