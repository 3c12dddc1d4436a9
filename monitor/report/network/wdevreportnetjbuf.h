#ifndef WDEVREPORTNETJBUF_H
#define WDEVREPORTNETJBUF_H

#include "monitor/report/wdevreportpage.h"

// "Аудио": the audio receive path of an IP channel (TStatJBufRec, four
// big-endian words): the jitter of the received packets, the mean load of
// the jitter buffer, and the decoder's decoded and lost frames.
class WDevReportNetJBuf : public WDevReportPage
{
    Q_OBJECT

public:
    enum : int { RecordSize = 16 };

    WDevReportNetJBuf(QWidget *parent, int level);

    // The record as the controller sent it; the page reads its words
    // big-endian.
    void setData(const uchar *record) override;
};

#endif // WDEVREPORTNETJBUF_H
