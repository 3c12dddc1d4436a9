#ifndef WDEVREPORTNETTCP_H
#define WDEVREPORTNETTCP_H

#include "monitor/report/wdevreportpage.h"

// One TCP connection of the controller (TStatTcpRec, 64 bytes, little-endian):
// both ends, state, the receive and send buffers, traffic and errors, delay
// and retransmission timer. Shown by the IP channel window and, for the
// network statistics of a radio, by the radio port window.
class WDevReportNetTcp : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int { RecordSize = 64 };

    // An empty name keeps the object name "TCP" (the tab text).
    WDevReportNetTcp(QWidget *parent, int level, const QString &name);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTNETTCP_H
