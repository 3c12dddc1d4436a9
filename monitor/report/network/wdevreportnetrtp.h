#ifndef WDEVREPORTNETRTP_H
#define WDEVREPORTNETRTP_H

#include "monitor/report/wdevreportpage.h"

// One RTP session of an IP channel (TStatRtpRec, 104 bytes, twenty-six
// little-endian words): both ends, the SSRC and payload type of each stream,
// the counters of the received and the sent stream, and the fields of the
// last RTCP sender report and receiver report block.
class WDevReportNetRtp : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int { RecordSize = 104 };

    // An empty name keeps the object name "RTP" (the tab text).
    WDevReportNetRtp(QWidget *parent, int level, const QString &name);

    void setData(const uchar *record) override;

    static QString fixedText(quint32 value); // 16.16, four decimals
    // An NTP timestamp as year:month:day:hours:minutes:seconds,ten-thousandths,
    // counted from 1900 in years of 31556926 s and months of a twelfth of
    // that; month and day count from 0.
    static QString ntpText(quint32 fraction, quint32 seconds);
};

#endif // WDEVREPORTNETRTP_H
