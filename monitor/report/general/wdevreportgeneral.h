#ifndef WDEVREPORTGENERAL_H
#define WDEVREPORTGENERAL_H

#include "monitor/report/wdevreportwin.h"

// The general statistics window: the DSP, MCU and Ethernet records, polled
// once a second while Start is down, on the tabs "Система", "Ethernet" and,
// at level 12, "Ошибки". Replies that come while it is stopped are dropped.
class WDevReportGeneral : public WDevReportWin
{
    Q_OBJECT

public:
    // Tab numbers, the keys of its pages.
    enum Tab : int { TabSys = 0, TabEth = 1, TabExt = 2 };

    WDevReportGeneral(QWidget *parent, int id, TDevLink *link, int level);

    QWidget *page(int tab) const;

protected:
    void sendPoll() override;
    void sendResets() override;
    void beginReplies() override;
    bool acceptReply(const TReportReply &reply, TReportTake *take) override;
    void showRecord(const TReportTake &take, const uchar *record) override;

private:
    void sendRequest(quint16 id, quint8 op);
    void sendReset(quint16 id, quint8 op);
    void makePages();
};

#endif // WDEVREPORTGENERAL_H
