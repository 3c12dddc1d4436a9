#ifndef TEMUNETWORKER_H
#define TEMUNETWORKER_H

#include "temuflood.h"
#include "temumodel.h"
#include "temumonitorpace.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// Figures of the network front, read from any thread.
struct TEmuNetStats
{
    std::atomic<bool> rtcp {true};
    std::atomic<int> connections {0};
    std::atomic<int> senderReports {0};
    std::atomic<int> badReports {0};
    std::atomic<int> foreignDatagrams {0};
    std::atomic<int> rtpPackets {0};
    std::atomic<int> controllerReports {0};
    std::atomic<int> flood {int(TEmuFlood::None)}; // a TEmuFlood
    std::atomic<int> floodDelayMs {0}; // after a session set up RTP
    std::atomic<qint64> floodBytes {0}; // bytes of the flood sent
};

// The network front's work, in its own thread: the TCP server with one
// session per connection (frames of a big-endian length and at most 520
// packet bytes), and the UDP socket of RTP channel 5 towards the program,
// which talks only with the TCP peer's address and the port it announced.
class TEmuNetWorker : public QObject
{
    Q_OBJECT

public:
    TEmuNetWorker(TEmuModel &model, TEmuNetStats *stats, std::function<void(const QString &)> sink);
    ~TEmuNetWorker() override;

    // Run in the worker's thread.
    bool listen(quint16 port);
    void close();
    void dropConnections();
    quint16 tcpPort() const;
    quint16 udpPort() const;
    // Starts or stops the flood timer after the mode changed.
    void updateFlood();

private:
    struct Pending
    {
        QByteArray bytes;
        qint64 readyAt;
    };
    struct Session
    {
        quint32 number = 0;
        QTcpSocket *socket = nullptr;
        QHostAddress peer;
        quint16 peerTcpPort = 0;
        QByteArray rx;
        int skip = 0; // bytes still to drop of a frame that is too long
        TEmuSession state;
        QList<Pending> out; // replies in order, a late one holding back the rest
        QTimer *pump = nullptr;
        quint16 sequence = 1;
        quint32 timestamp = 0;
        bool closed = false;
        qint64 rtpAt = -1; // when the RTP parameters were set up
    };

    void onConnection();
    void onRead(Session *s);
    void onGone(quint32 number);
    void handle(Session *s, const QByteArray &frame);
    void pump(Session *s);
    void onDatagrams();
    void sendReports();
    void sendSamples();
    void flood();
    bool flooded(const Session *s) const;
    void topUp(Session *s);
    void remove(Session *s);

    TEmuModel &model;
    TEmuNetStats *stats;
    std::function<void(const QString &)> sink;
    QTcpServer *server = nullptr;
    QUdpSocket *udp = nullptr;
    QTimer *reportTimer = nullptr;
    QTimer *mediaTimer = nullptr;
    QTimer *floodTimer = nullptr;
    TEmuFlooder flooder;
    QByteArray floodBuffer;
    QList<Session *> sessions;
    quint32 sessionCount = 0;
    QElapsedTimer clock;
    TEmuMonitorPace monitorPace;
};

#endif // TEMUNETWORKER_H
