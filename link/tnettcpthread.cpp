#include "tnettcpthread.h"

#include <QSignalBlocker>
#include <QTcpSocket>
#include <QtEndian>
#include <cstring>

namespace {

const char *const TxtTcpConnecting = "Устанавливается соединение с контроллером";
// The c in both texts is the Latin letter; the log has always shown them so.
const char *const TxtTcpOpened = "Открыто соединение c контроллером";
const char *const TxtTcpClosed = "Закрыто соединение c контроллером";
const char *const TxtTcpError = "Ошибка";

QString ipv4Text(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return QHostAddress(ok ? v4 : 0u).toString();
}

} // namespace

TNetTcpThread::TNetTcpThread(const QString &local, const QString &hostName, quint16 tcpPort)
    : socket(new QTcpSocket(this))
    , localAddress(local)
    , host(hostName)
    , port(tcpPort)
{
    connect(this, SIGNAL(sgRun(bool)), this, SLOT(slRun(bool)));
    connect(this, SIGNAL(sgDrop()), this, SLOT(slDrop()));
    connect(socket, SIGNAL(connected()), this, SLOT(slConnect()));
    connect(socket, SIGNAL(disconnected()), this, SLOT(slDisconnect()));
    connect(socket, SIGNAL(error(QAbstractSocket::SocketError)), this,
            SLOT(slError(QAbstractSocket::SocketError)));
    connect(socket, SIGNAL(readyRead()), this, SLOT(slReceive()));
    connect(this, SIGNAL(sgTransmit()), this, SLOT(slTransmit()));
    socket->setReadBufferSize(NetReadBuffer);
    moveToThread(this);
}

TNetTcpThread::~TNetTcpThread()
{
    // run() has already deleted the socket in its own thread when the thread ran.
    delete socket;
}

void TNetTcpThread::run()
{
    slRun(true);
    exec();
    slRun(false);
    // The socket's notifiers belong to this thread: free them here.
    delete socket;
    socket = nullptr;
}

bool TNetTcpThread::isConnected() const
{
    QMutexLocker locker(&lock);
    return connectedFlag;
}

QString TNetTcpThread::peerAddress() const
{
    QMutexLocker locker(&lock);
    return peer;
}

void TNetTcpThread::slRun(bool on)
{
    if (on && !running) {
        if (!outage)
            postMessage(QString::fromUtf8(TxtTcpConnecting) + QLatin1Char(' ') + host
                        + QLatin1Char('[') + QString::number(port) + QLatin1Char(']'));
        // A closed socket forgets its binding, so bind before every attempt.
        const QHostAddress local(localAddress);
        if (socket->state() == QAbstractSocket::UnconnectedState && !local.isNull()
            && local != QHostAddress(QHostAddress::AnyIPv4))
            socket->bind(local, 0);
        running = true;
        socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    } else if (!on && running) {
        running = false;
        socket->disconnectFromHost();
        setState(false);
    }
}

void TNetTcpThread::slDrop()
{
    if (!running)
        return;
    running = false;
    // Not a graceful close: what waits to be sent would keep the socket
    // closing, and a closing socket cannot connect again.
    const QSignalBlocker blocker(socket);
    socket->abort();
    setState(false);
}

void TNetTcpThread::slConnect()
{
    {
        QMutexLocker locker(&lock);
        while (!txQueue.isEmpty() && txCount.tryAcquire()) // a frame of the old session
            txQueue.removeFirst();
        while (!rxQueue.isEmpty() && rxCount.tryAcquire())
            rxQueue.removeFirst();
    }
    havePending = false;
    skipLeft = 0;
    outage = false;
    outageError.clear();
    setState(true);
}

void TNetTcpThread::slDisconnect()
{
    // A stop (slRun false) reports the close itself.
    if (running)
        setState(false);
}

void TNetTcpThread::setState(bool c)
{
    const QHostAddress peerHost = socket->peerAddress();
    {
        QMutexLocker locker(&lock);
        connectedFlag = c;
        // The worker reads the peer from its own thread: never from the socket.
        peer = ipv4Text(peerHost);
    }
    if (c) {
        sessionOpen = true;
        sessionEnds = ipv4Text(socket->localAddress()) + QLatin1Char('[')
            + QString::number(socket->localPort()) + QLatin1String("] <=> ") + ipv4Text(peerHost)
            + QLatin1Char('[') + QString::number(socket->peerPort()) + QLatin1Char(']');
        postMessage(QString::fromUtf8(TxtTcpOpened) + QLatin1Char(' ') + sessionEnds);
    } else if (sessionOpen) {
        sessionOpen = false;
        postMessage(QString::fromUtf8(TxtTcpClosed) + QLatin1Char(' ') + sessionEnds);
    }
    emit sgConnect();
}

void TNetTcpThread::slError(QAbstractSocket::SocketError error)
{
    if (!running || error == QAbstractSocket::AddressInUseError)
        return;
    const QString text
        = QString::fromUtf8(TxtTcpError) + QLatin1String(": ") + socket->errorString();
    // Each error is logged once. The loss of a session always is; of the
    // failed attempts of an outage only the first, or one failing otherwise.
    const bool attempt = !sessionOpen;
    const bool quiet = attempt && outage && text == outageError;
    if (error != QAbstractSocket::NetworkError) {
        if (!quiet)
            postMessage(text);
        // The stop below reports the close: once, not again from disconnected().
        const QSignalBlocker blocker(socket);
        socket->abort();
    }
    emit sgRun(false); // direct in this thread: the connection stops here
    if (error == QAbstractSocket::NetworkError && !running && !quiet)
        postMessage(text);
    if (attempt) {
        outage = true;
        outageError = text;
    }
}

void TNetTcpThread::slReceive()
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The frames that arrived together are handed over together: a reply
    // that came right behind another waits as soon as the first is taken.
    QVector<TNetPkt> batch;
    takeFrames(batch);
    int handed = 0;
    {
        QMutexLocker locker(&lock);
        for (const TNetPkt &frame : batch) {
            if (rxQueue.size() >= NetQueueLimit)
                break;
            rxQueue.append(frame);
            ++handed;
        }
        rxCount.release(handed);
    }
    for (int i = 0; i < batch.size(); ++i)
        emit sgReceive();
}

void TNetTcpThread::takeFrames(QVector<TNetPkt> &batch)
{
    for (;;) {
        if (skipLeft > 0) {
            // An oversized frame: its body is thrown away as it arrives.
            const qint64 n = qMin<qint64>(skipLeft, socket->bytesAvailable());
            if (n <= 0)
                return;
            socket->skip(n);
            skipLeft -= int(n);
            continue;
        }
        if (!havePending) {
            if (socket->bytesAvailable() < 2)
                return;
            quint8 field[2];
            socket->read(reinterpret_cast<char *>(field), 2);
            const quint16 length = qFromBigEndian<quint16>(field);
            if (length > NetPktMax) {
                skipLeft = length;
                continue;
            }
            pendingLength = length;
            havePending = true;
        }
        if (socket->bytesAvailable() < pendingLength)
            return;
        TNetPkt frame;
        frame.length = pendingLength;
        socket->read(reinterpret_cast<char *>(frame.packet), pendingLength);
        havePending = false;
        batch.append(frame);
    }
}

void TNetTcpThread::slTransmit()
{
    while (txCount.tryAcquire()) {
        TNetPkt frame;
        {
            QMutexLocker locker(&lock);
            frame = txQueue.takeFirst();
        }
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        QByteArray wire(2 + frame.length, Qt::Uninitialized);
        qToBigEndian<quint16>(frame.length, wire.data());
        std::memcpy(wire.data() + 2, frame.packet, frame.length);
        socket->write(wire);
    }
}

bool TNetTcpThread::transmit(const TNetPkt &frame)
{
    bool queued = false;
    {
        QMutexLocker locker(&lock);
        if (!connectedFlag)
            return false;
        if (txQueue.size() < NetQueueLimit) {
            TNetPkt copy;
            copy.length = qMin<quint16>(frame.length, NetPktMax);
            std::memcpy(copy.packet, frame.packet, copy.length);
            txQueue.append(copy);
            txCount.release();
            queued = true;
        }
    }
    emit sgTransmit();
    return queued;
}

bool TNetTcpThread::receive(TNetPkt &frame, int timeout)
{
    if (!rxCount.tryAcquire(1, qMax(0, timeout)))
        return false;
    QMutexLocker locker(&lock);
    frame = rxQueue.takeFirst();
    return true;
}

void TNetTcpThread::postMessage(const QString &text)
{
    {
        QMutexLocker locker(&lock);
        if (messages.size() < NetQueueLimit) {
            messages.append(text);
            msgCount.release();
        }
    }
    emit sgMessage();
}

bool TNetTcpThread::getMessage(QString &text)
{
    if (!msgCount.tryAcquire())
        return false;
    QMutexLocker locker(&lock);
    text = QLatin1String("TCP->") + messages.takeFirst();
    return true;
}
