#ifndef TNETTCPTHREAD_H
#define TNETTCPTHREAD_H

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QVector>

class QTcpSocket;

enum : int {
    NetPktMax = 520, // packet bytes one frame can carry
    NetQueueLimit = 100, // entries of each queue of the session thread
    // Bytes the socket takes from the system ahead of the framing; the rest
    // waits there, and a controller that sends faster is slowed down by TCP.
    NetReadBuffer = 64 * 1024
};

// One frame of the TCP session: a length and that many packet bytes. On the
// wire the length travels as a big-endian 16-bit number.
struct TNetPkt
{
    quint16 length = 0;
    quint8 packet[NetPktMax];
};

// The framed TCP session of a network link. The thread owns its socket and
// runs it in its own event loop; the network worker is its only user and meets
// it through three bounded queues (messages, received and transmitted frames),
// each counted by a semaphore, and through queued signals.
class TNetTcpThread : public QThread
{
    Q_OBJECT

public:
    TNetTcpThread(const QString &localAddress, const QString &host, quint16 port);
    ~TNetTcpThread() override;

    // Called from the worker's thread.
    bool isConnected() const;
    bool transmit(const TNetPkt &frame);
    bool receive(TNetPkt &frame, int timeout);
    // Frames received and not yet taken.
    int waiting() const { return rxCount.available(); }
    bool getMessage(QString &text);
    // The controller's address as seen when the connection opened, dotted IPv4.
    QString peerAddress() const;

signals:
    void sgConnect();
    void sgMessage();
    void sgReceive();
    void sgTransmit();
    void sgRun(bool on);
    // The worker gave the session up: it is closed at once, and the thread
    // waits to be asked to connect again.
    void sgDrop();

private slots:
    void slRun(bool on);
    void slDrop();
    void slConnect();
    void slDisconnect();
    void slError(QAbstractSocket::SocketError error);
    void slReceive();
    void slTransmit();

protected:
    void run() override;

private:
    // The whole frames the socket holds; an oversized one is skipped.
    void takeFrames(QVector<TNetPkt> &batch);
    void postMessage(const QString &text);
    void setState(bool c);

    QTcpSocket *socket;
    QString localAddress;
    QString host;
    quint16 port;
    bool connectedFlag = false;
    bool running = false;
    QString peer; // guarded by the lock, captured with the connected state

    // What the log learns of the session (belongs to the thread). A closed
    // session is reported with the addresses it opened with: the socket has
    // forgotten them by then, and an attempt that never opened is no session.
    bool sessionOpen = false;
    QString sessionEnds; // "local[port] <=> peer[port]"
    // While the controller stays away only the first failed attempt of the
    // outage is logged; it ends when a session opens.
    bool outage = false;
    QString outageError; // the error text that attempt logged

    QList<QString> messages;
    QList<TNetPkt> rxQueue;
    QList<TNetPkt> txQueue;
    mutable QMutex lock;
    QSemaphore msgCount;
    QSemaphore rxCount;
    QSemaphore txCount;

    // The frame being read; belongs to the thread.
    bool havePending = false; // the length of the next frame has been read
    quint16 pendingLength = 0;
    int skipLeft = 0; // body bytes of an oversized frame still to throw away
};

#endif // TNETTCPTHREAD_H
