#ifndef WDEVREPORTNET_H
#define WDEVREPORTNET_H

#include "monitor/report/wdevreportwin.h"

class WDevReportPage;

// The statistics window of the controller's network stack: the eight StatNet
// records of Ch 0, polled once a second while Start is down, each on a page
// of its own. Replies are shown whether the window runs or not.
class WDevReportNet : public WDevReportWin
{
    Q_OBJECT

public:
    WDevReportNet(QWidget *parent, int id, TDevLink *link, int level);

    // The page of a record, by its read Op; null before the first reply.
    WDevReportPage *page(int readOp) const;

protected:
    void sendPoll() override;
    void sendResets() override;
    bool takesWhileStopped() const override { return true; }
    void beginReplies() override;
    bool acceptReply(const TReportReply &reply, TReportTake *take) override;
    void showRecord(const TReportTake &take, const uchar *record) override;

private:
    void sendRequest(quint16 id, quint8 op);
    void sendReset(quint16 id, quint8 op);
    void makePages();
};

#endif // WDEVREPORTNET_H
