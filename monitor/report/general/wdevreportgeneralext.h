#ifndef WDEVREPORTGENERALEXT_H
#define WDEVREPORTGENERALEXT_H

#include "monitor/report/wdevreportgeneralpage.h"

// "Ошибки", level 12 only: the overflow and error counters of the Ethernet
// FIFOs and of the DSP-MCU interface, from the last words of the DSP and MCU
// records.
class WDevReportGeneralExt : public WDevReportGeneralPage
{
    Q_OBJECT

public:
    enum Source : quint8 { Dsp, Mcu };

    WDevReportGeneralExt(QWidget *parent, int level);

    void setDsp(const uchar *record); // TStatDspRec, words already reversed
    void setMcu(const uchar *record); // TStatMcuRec
};

#endif // WDEVREPORTGENERALEXT_H
