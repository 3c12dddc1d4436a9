#ifndef WDEVREPORTPORTGM_H
#define WDEVREPORTPORTGM_H

#include "monitor/report/port/wdevreportportform.h"

// Port type 2, MOTOROLA GM: the connections and the terminals' PTT, the IP
// channels' synchronisation, and in a group of three columns the link to the
// radio with its switching steps, the radio's PTT, VOX and DET, the TXD and
// RXD buffers of the link, its errors and retransmissions, and the BAT and
// VDD lines with their voltages.
class WDevReportPortGm : public WDevReportPortForm
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 58,
    };

    WDevReportPortGm(QWidget *parent, int level);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTPORTGM_H
