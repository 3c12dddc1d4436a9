#ifndef TTHREADDEVREMOTE_H
#define TTHREADDEVREMOTE_H

#include "tlinkconfig.h"
#include "tthreaddev.h"

#include <QMutex>

class QTimer;
class TNetRtpThread;
class TNetTcpThread;
struct TNetPkt;
class QDeadlineTimer;

enum : int {
    NetRtpChannel = 5, // the controller's monitor and message stream
    NetKeepAliveBudget = 5, // exchanges in a row unanswered that end the session
    NetKeepAliveMs = 5000, // silence before a keep-alive
    NetRetryMs = 500, // a new login or keep-alive after a failure
    NetLoginDelayMs = 10, // the login after the TCP session opened
    NetStopWaitMs = 5000, // the longest wait for a socket thread to end
    NetReconnectMs = 5000, // a new connection attempt after a loss or a failed one
};

// The spans by which the worker watches its controller. The program keeps the
// defaults; tests shorten them (setTiming, before the link makes its worker).
struct TNetTiming
{
    int keepAliveMs = NetKeepAliveMs;
    int replyMs = XferTimeout; // the reply wait of an ordinary exchange (XferTimeout)
    int retryMs = NetRetryMs;
    int budget = NetKeepAliveBudget;
    int reconnectMs = NetReconnectMs;
};

// The worker over TCP/IP. It owns the framed TCP session thread and the RTP
// thread; when the session opens it logs in (the credentials as one
// enciphered block, then the challenge enciphered), exchanges the RTP
// parameters and starts RTP channel 5. It counts as connected once the
// controller's first RTCP report arrived on that channel and the identity
// check passed. Every exchange is one frame each way.
//
// Silence: every frame from the controller refills the keep-alive budget; an
// exchange that hears nothing within its time-out spends one of it, be it a
// keep-alive (sent after 5 s without a frame, then 500 ms after each failure)
// or anything the worker was busy with. The login alone retries on its own.
// A spent budget closes the session as if the controller had dropped it; the
// link then connects and logs in again once the controller answers.
class TThreadDevRemote : public TThreadDev
{
    Q_OBJECT

public:
    // Runs in the GUI thread; builds and starts both socket threads.
    TThreadDevRemote(int level, TFifoByteArray *cmdFifo, TFifoByteArray *msgFifo,
                     const TFifoMap &streams, const TLinkConfig &config);
    ~TThreadDevRemote() override;

    // GUI thread: asks the TCP session to start (true) or stop (false) connecting.
    void reconnect(bool on);

    // The spans of the workers made from now on (TNetTiming() for the defaults).
    static void setTiming(const TNetTiming &timing);

private slots:
    void slTcpConnect();
    void slTcpMessage();
    void slTcpReceive();
    void slAuth();
    void slKeepAlive();
    void slRtpConnect(int id);
    void slRtpReceive();
    void slRtpMessage();
    void slTcpRetry();

protected:
    void devOpen() override;
    void devClose() override;
    void cmdReset() override;
    void cmdDisconnect() override;
    void cmdDspBoot(const QByteArray *data, TFifoByteArray *fifo) override;
    void cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo) override;
    void cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo) override;
    void setMonMask(quint8 op, quint8 ch, quint8 value) override;
    int sendRaw(TPkt *pkt, int length, int ms) override;
    int receiveRaw(TPkt *pkt, const QDeadlineTimer &deadline) override;
    int receiveWaiting(TPkt *pkt) override;
    int waitingCount() const override;
    bool linkGone(int code) const override;
    bool roadOpen() const override;
    // A request longer than a frame is refused with its line.
    bool carries(const TPkt *pkt) override;
    int replyWaitMs(int timeout) const override;
    // Hearing nothing spends the budget, unless the worker is stopping; the
    // login retries by itself.
    void onSilence(quint16 id) override;
    // The keep-alive first (it needs no login), then the identities.
    QVector<quint32> syncClasses() const override;

    bool openRtp();

private:
    // Waits for one frame until the deadline, a stop request or the end of the
    // session (which marks the link lost).
    bool receiveFrame(TNetPkt &frame, const QDeadlineTimer &deadline);
    // Any frame shows the controller alive: a full budget and a fresh timer.
    void frameReceived();
    // An exchange heard nothing within its time-out: one of the budget spent;
    // the last one gives the session up.
    void spendBudget();
    // The worker's side of a session that has ended: timers, channel 5, the
    // login and the connected state.
    void sessionDown();
    // Forgets channel 5's FIFOs, then stops and deletes the channel.
    void dropRtp();
    void stopSocketThreads();

    TLinkConfig config;
    const TNetTiming timing;
    mutable QMutex tcpLock; // the GUI's reconnect against the end of the threads
    TNetTcpThread *tcp = nullptr;
    TNetRtpThread *rtp = nullptr;
    TFifoByteArray *rtpRx = nullptr;
    TFifoByteArray *rtpTx = nullptr;
    TFifoByteArray *rtpMsg = nullptr;
    QTimer *authTimer = nullptr;
    QTimer *keepTimer = nullptr;
    QTimer *retryTimer = nullptr;
    quint8 rtpId = NetRtpChannel;
    int keepBudget;
    bool tcpUp = false;
    bool rtpUp = false;
    bool loggedIn = false;
    quint8 rtpParams[8] = {};
};

#endif // TTHREADDEVREMOTE_H
