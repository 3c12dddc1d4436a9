#ifndef WDEVREPORTPORTUSBXNL_H
#define WDEVREPORTPORTUSBXNL_H

#include "monitor/report/wdevreportpage.h"

// "XNL": the XNL connection to the radio on the port over USB, TStatXnlRec
// (32 bytes): its state, the protocol version, the address the radio was
// given, the TXD buffer and the receive, acknowledgement and retransmission
// counters.
class WDevReportPortUsbXnl : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int {
        RecordBytes = 32,
    };

    WDevReportPortUsbXnl(QWidget *parent, int level);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTPORTUSBXNL_H
