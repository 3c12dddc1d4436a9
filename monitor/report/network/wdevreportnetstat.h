#ifndef WDEVREPORTNETSTAT_H
#define WDEVREPORTNETSTAT_H

#include "monitor/report/wdevreportpage.h"

// "Приложения": packets and bytes of the control (XCMP/LCP) and the audio
// (RTP/LCP) protocols, TStatNetAppRec (32 bytes).
class WDevReportNetStat : public WDevReportPage
{
    Q_OBJECT

public:
    WDevReportNetStat(QWidget *parent, int level);
};

#endif // WDEVREPORTNETSTAT_H
