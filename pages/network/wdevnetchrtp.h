#ifndef WDEVNETCHRTP_H
#define WDEVNETCHRTP_H

#include "tnettypes.h"

#include "kit/wdevpage.h"

#include "layout/tsection.h"

class QSpinBox;

// "RTP": the RTP streams of a channel that speaks TCP/RTP: the payload type
// and RTCP timer of each (the RTP part of its record) and its UDP port, which
// UDP rows 3-8 of the port table store. A radio channel (socket index 0) has
// streams 0-4, a service channel (2) stream 5; a radio port none.
class WDevNetChRtp : public WDevPage
{
    Q_OBJECT

public:
    enum : int {
        StreamCount = 6,
        RadioStreams = 5, // 0-4 on a radio channel; 5 is the service monitor
        EntrySize = 8,
        OffServer = 0, // u8: 1 in server mode
        OffPayload = 2, // u16, 96..127
        OffRtcp = 4, // u16 s, 1..100
        OffKept = 6, // no control shows it: written back as loaded
        PartSize = ImageLayout::Channel::Rtp.size,
    };

    WDevNetChRtp(QWidget *parent, int socket, int level);

    void load(const uchar *part) override;
    bool store(uchar *part) override;
    void setDefaults() override;

signals:
    void sgPortSrc(quint8 id, quint16 v);

public slots:
    void slMode(NetMode mode);
    void slProtocol(NetProtocol protocol);
    void slPortSrc(quint8 id, quint16 v);

private slots:
    void chgPort(int id);

private:
    void updateParts();
    // The part that holds a stream: radio streams 0-4, the monitor 5.
    QWidget *partOf(int stream) const;
    // Port, payload type, timer and kept word of a stream a window opens with.
    void resetStream(int stream, quint16 port);

    int socket;
    NetProtocol protocol = NetNoProtocol;
    NetMode mode = NetServer;
    QWidget *partRadio;
    QWidget *partMonitor;
    QSpinBox *spinPort[StreamCount];
    QSpinBox *spinPayload[StreamCount];
    QSpinBox *spinRtcp[StreamCount];
    quint16 kept[StreamCount] = {};
};

#endif // WDEVNETCHRTP_H
