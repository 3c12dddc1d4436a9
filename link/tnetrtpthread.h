#ifndef TNETRTPTHREAD_H
#define TNETRTPTHREAD_H

#include <QDateTime>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QSignalMapper;
class QTimer;
class QUdpSocket;
class TFifoByteArray;

enum : int {
    RtpFifoSize = 8192,
    RtpRxBuffer = 520, // a longer datagram loses its rest
    RtpWholeMax = 522, // id 0: a whole packet, header included
    RtpCheckedMax = 534, // ids 1-4: a payload behind the 14-byte header
    RtpHeader = 12,
    RtpCheckedHeader = 14, // RTP header and CRC-16
    RtpReportSize = 52,
    RtpReportInterval = 1000,
    RtpCallTimeout = 5000, // the longest a blocking call waits for the thread
};

// One RTP channel: its send and receive state and its three FIFOs, which live
// in the RTP thread and are freed with the record.
struct TRtpChannel
{
    TRtpChannel(quint8 id, quint16 localPort);
    ~TRtpChannel();
    TRtpChannel(const TRtpChannel &) = delete;
    TRtpChannel &operator=(const TRtpChannel &) = delete;

    quint8 id;
    bool started = false;
    bool connected = false;
    QHostAddress peerAddress;
    quint16 localPort;
    quint16 peerPort = 0;
    quint8 ownPayloadType = 0;
    quint8 sendPayloadType = 0;
    quint32 ownSsrc;
    quint32 rxPackets = 0;
    quint32 highestSeq = 0;
    quint32 lostPackets = 0;
    quint32 rxBytes = 0;
    quint32 lastTransit = 0;
    quint32 jitter = 0;
    quint32 packetsAtReport = 0;
    quint32 seqAtReport = 0;
    bool srReceived = false; // LSR and DLSR stay 0 until a sender report came
    quint32 lastSrArrival = 0;
    quint32 lastSrTime[2] = {0, 0};
    quint32 nextSeq = 0;
    quint32 sendSsrc = 0;
    quint32 txPackets = 0;
    quint32 txBytes = 0;
    QTimer *reportTimer;
    TFifoByteArray *rxFifo;
    TFifoByteArray *txFifo;
    TFifoByteArray *msgFifo;
};

// RTP and RTCP of the network link over one UDP socket, in a thread with its
// own event loop. The network worker adds, starts, stops and deletes channels
// through blocking calls that hand the work to this thread by queued signals;
// every one of them waits a bounded time. Datagrams are taken only from the
// peer address a channel was started with and matched to it by its SSRC.
class TNetRtpThread : public QThread
{
    Q_OBJECT

public:
    TNetRtpThread(const QString &localAddress, quint16 localPort);
    ~TNetRtpThread() override;

    // Blocking calls of the worker's thread. The waiting ones give up after
    // RtpCallTimeout, when the thread is not running, or when the calling
    // thread is asked to stop; they return whether the change took place.
    bool addChannel(int id, quint8 payloadType);
    bool delChannel(int id);
    void startChannel(int id, const QString &peerAddress, quint32 sendSsrc, quint16 peerPort,
                      quint8 sendPayloadType);
    bool stopChannel(int id);
    void channelInfo(int id, quint32 *ownSsrc, quint16 *localPort, quint8 *payloadType) const;
    bool hasChannel(int id) const;
    bool isConnected(int id) const;
    TFifoByteArray *rxFifo(int id) const;
    TFifoByteArray *txFifo(int id) const;
    TFifoByteArray *msgFifo(int id) const;

    // The clocks, from the local date and time.
    static quint32 rtpTime(const QTime &time);
    static quint32 rtpTime();
    static quint64 ntpTime(const QDateTime &dateTime);
    static quint64 ntpTime();

signals:
    void sgMessage(int id);
    void sgConnect(int id);
    void sgReceive(int id);
    void sgAdd(int);
    void sgDel(int);
    void sgStt(int);
    void sgStp(int);

protected:
    void run() override;

private slots:
    void slSockRead();
    void slAdd(int id);
    void slDel(int id);
    void slStt(int id);
    void slStp(int id);
    void slRtpSend(int id);
    void slRtpcSend(int id);

private:
    // These run in the thread with the channel lock held.
    void stopLocked(int id);
    void deleteLocked(int id);
    void rtpReceive(TRtpChannel *ch, const quint8 *data, int n);
    void rtcpReceive(TRtpChannel *ch, const quint8 *data, int n);
    void sendWhole(TRtpChannel *ch);
    void sendChecked(TRtpChannel *ch);
    void sendReport(TRtpChannel *ch);
    void putMessage(TRtpChannel *ch, const QString &text);
    QString peerText(const TRtpChannel *ch) const;

    // Waits, with the lock held, until done() holds or the wait must end.
    template<typename Pred>
    bool waitFor(Pred done);

    QUdpSocket *socket;
    QSignalMapper *txMapper;
    QSignalMapper *reportMapper;
    QMap<int, TRtpChannel *> channels;
    mutable QMutex lock;
    QWaitCondition changed; // woken whenever a slot changed the channel map or a state
};

#endif // TNETRTPTHREAD_H
