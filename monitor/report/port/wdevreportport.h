#ifndef WDEVREPORTPORT_H
#define WDEVREPORTPORT_H

#include "monitor/report/wdevreportwin.h"

class WDevReportPage;

// The statistics window of one radio port (the page id's index, 0 or 1, is
// the Ch of every packet), on stream 13 | port << 8. It reads the port record
// once a second and shows it on the page of the port's type, a new page
// whenever the port word (the record's first two bytes) changes. At service
// level 12 a DM or APX port is also asked for its radio's USB driver records
// and for the radio's network records, tunnelled in StatPort Op 9; for a DM
// port they fill eleven further tabs. Replies are shown whether the window
// runs or not.
class WDevReportPort : public WDevReportWin
{
    Q_OBJECT

public:
    enum : quint32 {
        InitialWord = 0x0707, // no record yet
        NetOp = 9, // a tunnelled network request
    };

    WDevReportPort(QWidget *parent, int id, TDevLink *link, int level);

    int port() const { return portIndex; }
    quint16 portWord() const { return word; }
    // The page under a routing key (1: the port record's page); null when
    // there is none.
    WDevReportPage *page(quint32 key) const;
    // The key of a tunnelled network record: connection index, channel and
    // network Op over Op 9.
    static constexpr quint32 netKey(quint8 netOp, quint8 channel = 0, quint8 index = 0)
    {
        return quint32(index) << 24 | quint32(channel) << 16 | quint32(netOp) << 8 | NetOp;
    }

protected:
    void sendPoll() override;
    void sendResets() override;
    bool takesWhileStopped() const override { return true; }
    bool acceptReply(const TReportReply &reply, TReportTake *take) override;
    void showRecord(const TReportTake &take, const uchar *record) override;

private:
    void sendRequest(quint16 id, quint8 op);
    void sendReset(quint16 id, quint8 op);
    // A network request tunnelled in Op 9; index: the TCP connection's, -1
    // for a record without one.
    void sendNetRequest(quint8 netOp, quint8 channel, int index = -1);
    void sendNetReset(quint8 netOp, quint8 channel, int index = -1);
    void postNet(quint8 netOp, quint8 channel, int index, bool reset);
    void makePages();
    // The records beyond the port record: DM and APX ports.
    bool hasRadioRecords() const;

    int portIndex;
    quint16 word = InitialWord;
};

#endif // WDEVREPORTPORT_H
