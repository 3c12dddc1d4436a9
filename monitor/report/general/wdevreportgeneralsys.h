#ifndef WDEVREPORTGENERALSYS_H
#define WDEVREPORTGENERALSYS_H

#include "monitor/report/wdevreportgeneralpage.h"

// "Система": uptime and load of the DSP and the MCU, the MCU's temperature,
// its RAM and CCM use and their status bits.
class WDevReportGeneralSys : public WDevReportGeneralPage
{
    Q_OBJECT

public:
    // The records it reads its rows from.
    enum Source : quint8 { Dsp, Mcu };

    WDevReportGeneralSys(QWidget *parent, int level);

    void setDsp(const uchar *record); // TStatDspRec, words already reversed
    void setMcu(const uchar *record); // TStatMcuRec

    // (reference - idle) x 100 / reference, truncated; -1 without a reference.
    static qint64 loadPercent(quint32 idle, quint32 reference);
    // The DSP load its idle count gives at 96 MHz; negative above 3,840,000.
    static qint64 computedLoad(quint32 idle);
};

#endif // WDEVREPORTGENERALSYS_H
