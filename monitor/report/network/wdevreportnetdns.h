#ifndef WDEVREPORTNETDNS_H
#define WDEVREPORTNETDNS_H

#include "monitor/report/wdevreporttablepage.h"

// "DNS": the DNS client's server, the IP channels that use it and its name
// cache of up to twelve entries, TStatDnsRec (348 bytes).
class WDevReportNetDns : public WDevReportTablePage
{
    Q_OBJECT

public:
    enum : int {
        Names = 12,
        CountAt = 8, // entries in use
        NamesAt = 12,
        NameSize = 28,
    };

    WDevReportNetDns(QWidget *parent, int level);

    void setData(const uchar *record) override;
};

#endif // WDEVREPORTNETDNS_H
