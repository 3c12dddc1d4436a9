#ifndef WDEVREPORTNETLCP_H
#define WDEVREPORTNETLCP_H

#include "monitor/report/wdevreportpage.h"

// The LCP connection of an IP channel (TStatLcpRec, 72 bytes, little-endian):
// its two ends, state, transmit buffer, delay, retransmissions and traffic.
class WDevReportNetLcp : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int { RecordSize = 72 };

    // An empty name keeps the object name "LCP" (the tab text).
    WDevReportNetLcp(QWidget *parent, int level, const QString &name);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTNETLCP_H
