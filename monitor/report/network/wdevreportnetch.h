#ifndef WDEVREPORTNETCH_H
#define WDEVREPORTNETCH_H

#include "monitor/report/wdevreportwin.h"

class WDevReportPage;

// The statistics of one IP channel (bits 16-23 of the page id, 0-11): its LCP
// connection, three TCP connections, six RTP sessions and the audio jitter
// buffer, polled once a second on the stream ChanNetCh | channel << 8. A page
// is made when the first record for it arrives, so only the connections the
// controller reports get a tab. Replies that come while it is stopped are
// dropped.
class WDevReportNetCh : public WDevReportWin
{
    Q_OBJECT

public:
    WDevReportNetCh(QWidget *parent, int id, TDevLink *link, int level);

    quint8 channel() const { return chan; }

    // The page of a key (bits 0-15 the Id, 16-23 the read Op, 24-31 the
    // index), made on first use; null for a key that names no record.
    WDevReportPage *page(quint32 key);

protected:
    void sendPoll() override;
    void sendResets() override;
    bool acceptReply(const TReportReply &reply, TReportTake *take) override;
    void showRecord(const TReportTake &take, const uchar *record) override;

private:
    void sendRequest(quint16 id, quint8 op, const uchar *data, int n);
    void sendReset(quint16 id, quint8 op, const uchar *data, int n);

    quint8 chan;
};

#endif // WDEVREPORTNETCH_H
