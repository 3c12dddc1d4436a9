#include "tthreaddevremote.h"

#include "tfifobytearray.h"
#include "tnetrtpthread.h"
#include "tnettcpthread.h"
#include "tpkt.h"
#include "tsecurity.h"
#include "txtea.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Packets of the network session (Ch 0).
const quint8 LoginCredentialsOp = 0;
const quint8 LoginAnswerOp = 1;
const quint16 RtpParamsId = 15;
const quint8 RtpParamsOp = 1;
const quint16 ResetId = 15;
const quint8 ResetOp = 0;
const quint16 KeepAliveId = 17;

const int CredentialsSize = 2 * LinkTextField;
const int NameMax = 16; // bytes of the network name used as the host
const int RtpParamsSize = 8;
const quint8 RtpPayloadType = NetRtpChannel + 96;
const int ReceiveSliceMs = 50; // how often a waiting exchange looks for a stop request

const char *const TxtTimeout = "Превышено время ожидания ответа контроллера. Повтор запроса.";
const char *const TxtRefused = "Доступ пользователя к контроллеру запрещен";
const char *const TxtCommandError = "Ошибка команды. Повтор запроса.";
const char *const TxtTooLong
    = "Ошибка передачи команды: пакет длиннее %1 байт по сети не передается";

QString dotted(quint32 address)
{
    return QHostAddress(address).toString();
}

// Set in the GUI thread only, as the workers that copy it are made.
TNetTiming &nextNetTiming()
{
    static TNetTiming timing;
    return timing;
}

} // namespace

TThreadDevRemote::TThreadDevRemote(int lvl, TFifoByteArray *cmd, TFifoByteArray *msg,
                                   const TFifoMap &map, const TLinkConfig &cfg)
    : TThreadDev(lvl, cmd, msg, map)
    , timing(nextNetTiming())
    , keepBudget(timing.budget)
{
    // A keep-alive needs any answer, not its own: it never waits for the
    // link to be in step.
    replies.takesAnyReply(KeepAliveId, 0);
    std::memcpy(&config, &cfg, sizeof config);
    const QString local = dotted(config.localAddr);
    QString host;
    if (config.method == 1) {
        const int length = int(qstrnlen(config.devName, NameMax));
        host = QString::fromLatin1(config.devName, length);
    } else {
        host = dotted(config.devAddr);
    }

    tcp = new TNetTcpThread(local, host, config.tcpPort);
    connect(tcp, SIGNAL(sgMessage()), this, SLOT(slTcpMessage()));
    connect(tcp, SIGNAL(sgConnect()), this, SLOT(slTcpConnect()));
    // sgReceive() is not connected to slTcpReceive(), which has nothing to do:
    // replies are awaited in exchange, where this thread runs no event loop,
    // so every frame of a flooding controller would leave one more queued
    // call behind until the running command ends.
    tcp->start(QThread::NormalPriority);

    rtp = new TNetRtpThread(local, 0);
    connect(rtp, SIGNAL(sgConnect(int)), this, SLOT(slRtpConnect(int)));
    rtp->start(QThread::NormalPriority);
}

TThreadDevRemote::~TThreadDevRemote()
{
    // A worker that never ran still owns running socket threads.
    stopSocketThreads();
}

void TThreadDevRemote::reconnect(bool on)
{
    QMutexLocker locker(&tcpLock);
    if (tcp)
        emit tcp->sgRun(on);
}

void TThreadDevRemote::setTiming(const TNetTiming &t)
{
    nextNetTiming() = t;
}

// --- worker life --------------------------------------------------------------

void TThreadDevRemote::devOpen()
{
    authTimer = new QTimer(this);
    authTimer->setSingleShot(true);
    connect(authTimer, SIGNAL(timeout()), this, SLOT(slAuth()));
    keepTimer = new QTimer(this);
    keepTimer->setSingleShot(true);
    connect(keepTimer, SIGNAL(timeout()), this, SLOT(slKeepAlive()));
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    connect(retryTimer, SIGNAL(timeout()), this, SLOT(slTcpRetry()));
}

void TThreadDevRemote::devClose()
{
    for (QTimer *t : {authTimer, keepTimer, retryTimer}) {
        if (!t)
            continue;
        t->stop();
        disconnect(t, nullptr, this, nullptr);
        delete t;
    }
    authTimer = nullptr;
    keepTimer = nullptr;
    retryTimer = nullptr;
}

void TThreadDevRemote::cmdDisconnect()
{
    dropRtp();
    stopSocketThreads();
    tcpUp = false;
    loggedIn = false;
    rtpUp = false;
    setConnected(false);
}

void TThreadDevRemote::stopSocketThreads()
{
    TNetTcpThread *t = nullptr;
    {
        QMutexLocker locker(&tcpLock);
        t = tcp;
        tcp = nullptr;
    }
    TNetRtpThread *r = rtp;
    rtp = nullptr;
    for (QThread *thread : {static_cast<QThread *>(t), static_cast<QThread *>(r)}) {
        if (!thread)
            continue;
        thread->quit();
        // Both loops end at once; should one not, it is left behind rather
        // than deleted while it runs or waited for without end.
        if (thread->wait(NetStopWaitMs))
            delete thread;
    }
}

void TThreadDevRemote::dropRtp()
{
    if (rtpRx)
        disconnect(rtpRx, nullptr, this, nullptr);
    if (rtpMsg)
        disconnect(rtpMsg, nullptr, this, nullptr);
    rtpRx = nullptr;
    rtpTx = nullptr;
    rtpMsg = nullptr;
    if (rtp) {
        rtp->stopChannel(rtpId);
        rtp->delChannel(rtpId);
    }
}

// --- TCP session ----------------------------------------------------------------

void TThreadDevRemote::slTcpConnect()
{
    const bool up = tcp && tcp->isConnected();
    // The TCP thread does not try again by itself, and a failed attempt
    // (down while down) reaches nobody else: ask again after a while, for as
    // long as the link is configured.
    if (retryTimer) {
        if (up)
            retryTimer->stop();
        else
            retryTimer->start(timing.reconnectMs);
    }
    if (up == tcpUp)
        return;
    if (!up) {
        sessionDown();
        return;
    }
    tcpUp = true;
    replies.clear(); // no reply of another session can come on this one
    keepBudget = timing.budget;
    if (authTimer)
        authTimer->start(NetLoginDelayMs);
}

void TThreadDevRemote::sessionDown()
{
    tcpUp = false;
    replies.clear();
    // Keep-alives would only fail now and report the loss a second time.
    for (QTimer *t : {authTimer, keepTimer})
        if (t)
            t->stop();
    dropRtp();
    rtpUp = false;
    loggedIn = false;
    setConnected(false);
}

void TThreadDevRemote::slTcpRetry()
{
    if (!tcpUp && !stopRequested())
        reconnect(true);
}

void TThreadDevRemote::slTcpMessage()
{
    QString text;
    while (tcp && tcp->getMessage(text))
        postMessage(text);
}

void TThreadDevRemote::slTcpReceive()
{
    // Replies are awaited in exchange.
}

void TThreadDevRemote::slAuth()
{
    const QByteArray key = TSecurity::loginKey();
    TXtea cipher
        = TXtea::forUse(reinterpret_cast<const quint8 *>(key.constData()), TSecurity::loginDelta());
    if (!tcpUp)
        return;

    TPkt pkt;
    std::memcpy(pkt.Data, config.user, LinkTextField);
    std::memcpy(pkt.Data + LinkTextField, config.password, LinkTextField);
    cipher.encrypt(pkt.Data, pkt.Data, CredentialsSize);
    int received
        = transact(&pkt, PktLoginId, LoginCredentialsOp, 0, CredentialsSize, 0, XferTimeout);
    if (received < 0) {
        postMessage(QString::fromUtf8(TxtTimeout));
        authTimer->start(timing.retryMs);
        return;
    }
    if (received == PktHeaderSize) {
        postMessage(QString::fromUtf8(TxtRefused));
        return; // not tried again on this connection
    }

    const quint32 n = quint32(qMin<int>(received - PktHeaderSize, pkt.RdS));
    const quint32 m = cipher.encrypt(pkt.Data, pkt.Data, n);
    received = transact(&pkt, PktLoginId, LoginAnswerOp, 0, quint16(m), 0, XferTimeout);
    if (received < 0) {
        postMessage(QString::fromUtf8(TxtTimeout));
        authTimer->start(timing.retryMs);
    } else if (received == PktHeaderSize) {
        if (openRtp())
            loggedIn = true;
        else
            authTimer->start(timing.retryMs);
    } else {
        postMessage(QString::fromUtf8(TxtCommandError));
        authTimer->start(timing.retryMs);
    }
}

bool TThreadDevRemote::openRtp()
{
    if (!tcp || !rtp)
        return false;
    const QString peer = tcp->peerAddress();
    if (!tcpUp)
        return false;
    // A retried login finds channel 5 already there and keeps it: its FIFOs
    // are the ones this worker holds and has connected.
    if (!rtp->addChannel(rtpId, RtpPayloadType))
        return false;
    quint32 ssrc = 0;
    quint16 port = 0;
    quint8 pt = 0;
    rtp->channelInfo(rtpId, &ssrc, &port, &pt);
    qToLittleEndian<quint32>(ssrc, rtpParams);
    qToLittleEndian<quint16>(port, rtpParams + 4);
    rtpParams[6] = pt;
    rtpParams[7] = 0;

    rtpTx = rtp->txFifo(rtpId);
    if (!rtpRx) {
        rtpRx = rtp->rxFifo(rtpId);
        if (rtpRx)
            connect(rtpRx, SIGNAL(sgData()), this, SLOT(slRtpReceive()));
    }
    if (!rtpMsg) {
        rtpMsg = rtp->msgFifo(rtpId);
        if (rtpMsg)
            connect(rtpMsg, SIGNAL(sgData()), this, SLOT(slRtpMessage()));
    }

    TPkt pkt;
    std::memcpy(pkt.Data, rtpParams, RtpParamsSize);
    const int received
        = transact(&pkt, RtpParamsId, RtpParamsOp, 0, RtpParamsSize, RtpParamsSize, XferTimeout);
    // The controller's whole record, not the header alone.
    if (pktReplyData(&pkt, received) < RtpParamsSize)
        return false;
    std::memcpy(rtpParams, pkt.Data, RtpParamsSize);
    rtp->startChannel(rtpId, peer, qFromLittleEndian<quint32>(rtpParams),
                      qFromLittleEndian<quint16>(rtpParams + 4), rtpParams[6]);
    return true;
}

// --- RTP channel 5 ----------------------------------------------------------------

void TThreadDevRemote::slRtpConnect(int id)
{
    if (id != rtpId || !rtp)
        return;
    const bool up = rtp->isConnected(rtpId);
    if (up == rtpUp)
        return;
    rtpUp = up;
    if (tcpUp && loggedIn && up)
        setConnected(true);
}

void TThreadDevRemote::slRtpReceive()
{
    QByteArray chunk;
    while (rtpRx && rtpRx->get(chunk)) {
        if (chunk.size() >= 2)
            routeMonitor(quint8(chunk.at(0)), chunk.constData() + 1, quint16(chunk.size() - 1));
    }
}

void TThreadDevRemote::slRtpMessage()
{
    QByteArray chunk;
    while (rtpMsg && rtpMsg->get(chunk))
        postMessage(QStringLiteral("RTP->") + QString::fromUtf8(chunk));
}

// --- keep-alive ---------------------------------------------------------------------

void TThreadDevRemote::slKeepAlive()
{
    TPkt pkt;
    if (transact(&pkt, KeepAliveId, 0, 0, 0, 0, XferTimeout) >= 0)
        return; // the exchange restarted the timer and refilled the budget
    // An unanswered one has spent its part of the budget in the exchange; the
    // last part has ended the session, and the keep-alives with it.
    if (tcpUp && keepTimer)
        keepTimer->start(timing.retryMs);
}

void TThreadDevRemote::frameReceived()
{
    keepBudget = timing.budget;
    if (keepTimer)
        keepTimer->start(timing.keepAliveMs);
}

void TThreadDevRemote::spendBudget()
{
    if (keepBudget <= 0 || --keepBudget > 0)
        return;
    // The controller has been silent all this time, whatever was sent: the
    // session goes as if the controller had closed it, and the link asks for
    // a new one, which logs in again once the controller answers.
    if (tcp)
        emit tcp->sgDrop();
    sessionDown();
}

// --- commands -------------------------------------------------------------------------

void TThreadDevRemote::cmdReset()
{
    if (!isConnected())
        return;
    TPkt pkt;
    transact(&pkt, ResetId, ResetOp, 0, 0, 0, XferTimeout);
}

void TThreadDevRemote::cmdDspBoot(const QByteArray *, TFifoByteArray *fifo)
{
    // There is no DSP boot mode over the network.
    refuseCmd(fifo);
}

// Over the network the MCU is always written through the DSP.
void TThreadDevRemote::cmdMcuSoft(const QByteArray *data, TFifoByteArray *fifo)
{
    cmdMcuWrite(data, fifo, McuSoftStart);
}

void TThreadDevRemote::cmdMcuBoot(const QByteArray *data, TFifoByteArray *fifo)
{
    cmdMcuWrite(data, fifo, McuBootStart);
}

void TThreadDevRemote::setMonMask(quint8 op, quint8 ch, quint8 value)
{
    if (!isConnected()) {
        monMask = 0;
        return;
    }
    // Nothing is polled: the samples come on RTP channel 5.
    if (op == 0)
        setMaskBit(monMask, ch, value != 0);
}

// --- the exchange -----------------------------------------------------------------------

bool TThreadDevRemote::receiveFrame(TNetPkt &frame, const QDeadlineTimer &deadline)
{
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (tcp->receive(frame, int(qMin<qint64>(left, ReceiveSliceMs))))
            return true;
        if (deadline.hasExpired() || stopRequested())
            return false;
        // A closed session brings no reply: the wait ends now, not at its
        // time-out. What came before the close is still taken.
        if (!tcp->isConnected()) {
            if (tcp->receive(frame, 0))
                return true;
            markLinkLost();
            return false;
        }
    }
}

QVector<quint32> TThreadDevRemote::syncClasses() const
{
    const quint32 keepAlive = TReplyOrder::key(KeepAliveId, 0);
    if (!loggedIn)
        return {keepAlive}; // nothing else is answered before the login
    return QVector<quint32> {keepAlive} + TThreadDev::syncClasses()
        + QVector<quint32> {TReplyOrder::key(5, 0)}; // and the MCU identity
}

int TThreadDevRemote::sendRaw(TPkt *pkt, int length, int ms)
{
    Q_UNUSED(ms); // the TCP thread queues the frame at once
    TNetPkt frame;
    frame.length = quint16(length);
    std::memcpy(frame.packet, pkt, size_t(length));
    if (tcp->transmit(frame))
        return length;
    // The session may have closed since the last exchange.
    if (!tcp->isConnected())
        markLinkLost();
    return -1;
}

int TThreadDevRemote::receiveRaw(TPkt *pkt, const QDeadlineTimer &deadline)
{
    TNetPkt frame;
    // A controller that never stops sending keeps frames waiting: the
    // deadline holds all the same.
    if (deadline.hasExpired() || !receiveFrame(frame, deadline))
        return tcp->isConnected() ? -1 : -2;
    frameReceived();
    std::memcpy(pkt, frame.packet, frame.length);
    return frame.length;
}

int TThreadDevRemote::receiveWaiting(TPkt *pkt)
{
    TNetPkt frame;
    if (!tcp || !tcp->receive(frame, 0))
        return -1;
    frameReceived();
    std::memcpy(pkt, frame.packet, frame.length);
    return frame.length;
}

int TThreadDevRemote::waitingCount() const
{
    return tcp ? tcp->waiting() : 0;
}

bool TThreadDevRemote::linkGone(int code) const
{
    return code == -2 || !tcp || !tcp->isConnected();
}

bool TThreadDevRemote::roadOpen() const
{
    return tcpUp && tcp;
}

bool TThreadDevRemote::carries(const TPkt *pkt)
{
    if (PktHeaderSize + int(pkt->WdS) <= NetPktMax)
        return true;
    // Cut or sent whole, it would not be what the caller asked for.
    postMessage(QString::fromUtf8(TxtTooLong).arg(NetPktMax));
    return false;
}

int TThreadDevRemote::replyWaitMs(int timeout) const
{
    // The ordinary time-out is a setting (tests shorten it); a longer one that
    // a command asks for (an MCU sector erase) stays as it is.
    return timeout == XferTimeout ? timing.replyMs : qMax(0, timeout);
}

void TThreadDevRemote::onSilence(quint16 id)
{
    if (id != PktLoginId && !stopRequested())
        spendBudget();
}
