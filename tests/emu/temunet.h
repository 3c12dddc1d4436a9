#ifndef TEMUNET_H
#define TEMUNET_H

#include "temunetworker.h"

#include <QString>

#include <functional>

class QThread;

// The controller's network side on 127.0.0.1, in a thread of its own: the TCP
// session (framed packets, login, RTP parameters, keep-alives, all answered by
// the model) and RTP channel 5 over UDP: RTCP sender reports to the port the
// program announced, RTP packets of monitor samples while an input is on, and
// a check of the program's own sender reports. It speaks RTP only with the
// TCP peer's address.
//
//   TEmuModel model;                 // or EmuUsb::model(), to share it with USB
//   TEmuNet net(model);
//   QVERIFY(net.start());            // port 0: a free one; net.port() tells it
//   model.setFault(TEmuFault::NoReply, 0, 17, 0); // stop answering keep-alives
//   model.setFaultFor(TEmuFault::NoReply, 40000); // silent for 40 s, reading all
//   net.setRtcp(false);              // stop sending RTCP
//   net.dropConnections();           // close the connection
//   net.stop();
class TEmuNet
{
public:
    explicit TEmuNet(TEmuModel &model);
    ~TEmuNet();
    TEmuNet(const TEmuNet &) = delete;
    TEmuNet &operator=(const TEmuNet &) = delete;

    // Called with one line per request answered, in the front's thread; set
    // it before start.
    void setLineSink(std::function<void(const QString &)> sink);

    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const { return worker != nullptr; }
    quint16 port() const { return tcpPort; }
    quint16 udpPort() const { return rtpPort; }

    // Switches
    void setRtcp(bool on); // sender reports to the program, every 200 ms (on at first)
    void dropConnections(); // every TCP connection is closed at once
    // Hostile traffic at full speed on every session that has set up RTP,
    // delayMs after it did (TEmuFlood::None ends it).
    void setFlood(TEmuFlood mode, int delayMs = 0);

    // What it saw
    int connections() const { return stats.connections; }
    int senderReports() const { return stats.senderReports; } // well-formed, from the program
    int badReports() const { return stats.badReports; } // anything else on channel 5
    int foreignDatagrams() const
    {
        return stats.foreignDatagrams;
    } // not from the TCP peer's RTP port
    int rtpPackets() const { return stats.rtpPackets; } // monitor packets sent
    int controllerReports() const { return stats.controllerReports; } // sender reports sent
    qint64 floodBytes() const { return stats.floodBytes; } // bytes of the flood sent

private:
    // Runs work in the front's thread and returns once it has run.
    void inFront(const std::function<void()> &work);

    TEmuModel &model;
    std::function<void(const QString &)> sink;
    TEmuNetStats stats;
    QThread *thread = nullptr;
    TEmuNetWorker *worker = nullptr;
    quint16 tcpPort = 0;
    quint16 rtpPort = 0;
};

#endif // TEMUNET_H
