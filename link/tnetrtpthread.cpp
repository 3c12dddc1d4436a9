/*
 * Runs RTP and RTCP channels over one UDP socket, with the slots in this object's own event loop
 * and the public calls made from another thread. Those calls emit a queued signal and, except for
 * startChannel, sleep on changed until the matching slot has altered the channel map; lock guards
 * the map and its records. A channel is added, then started, when its reports begin to go out, and
 * becomes connected when the first report comes in. Data flows only after that: txFifo is drained
 * to the socket, and accepted packets go to rxFifo.
 */
#include "tnetrtpthread.h"

#include "tbytes.h"
#include "tcrc16.h"
#include "tfifobytearray.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSignalMapper>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace {

const char *const TxtConnecting
    = QT_TRANSLATE_NOOP("TNetRtpThread", "Устанавливается соединение с контроллером");
const char *const TxtClosed
    = QT_TRANSLATE_NOOP("TNetRtpThread", "Закрыто соединение с контроллером");
// The c of this text is the Latin letter, as the TCP session writes it.
const char *const TxtOpened
    = QT_TRANSLATE_NOOP("TNetRtpThread", "Открыто соединение c контроллером");

// Waits are cut into slices this long, because neither an interruption request nor the end of the
// caller's patience wakes the condition by itself.
const int PollMs = 20;

} // namespace

TRtpChannel::TRtpChannel(quint8 channelId, quint16 port)
    : id(channelId)
    , localPort(port)
    // Announced to the controller and used to match what it sends: never the
    // same sequence from one run to the next.
    , ownSsrc(QRandomGenerator::global()->generate())
    , reportTimer(new QTimer)
    , rxFifo(new TFifoByteArray(RtpFifoSize))
    , txFifo(new TFifoByteArray(RtpFifoSize))
    , msgFifo(new TFifoByteArray(RtpFifoSize))
{
}

TRtpChannel::~TRtpChannel()
{
    delete reportTimer;
    delete rxFifo;
    delete txFifo;
    delete msgFifo;
}

TNetRtpThread::TNetRtpThread(const QString &localAddress, quint16 localPort)
    : socket(new QUdpSocket(this))
    , txMapper(new QSignalMapper(this))
    , reportMapper(new QSignalMapper(this))
{
    connect(socket, SIGNAL(readyRead()), this, SLOT(slSockRead()));
    QHostAddress local(localAddress);
    // An empty or unreadable address means all IPv4 interfaces. With localPort 0 the system picks
    // the port, which is why slAdd asks the socket for the number instead of using the argument.
    if (local.isNull())
        local = QHostAddress(QHostAddress::AnyIPv4);
    socket->bind(local, localPort);
    connect(this, SIGNAL(sgAdd(int)), this, SLOT(slAdd(int)));
    connect(this, SIGNAL(sgDel(int)), this, SLOT(slDel(int)));
    connect(this, SIGNAL(sgStt(int)), this, SLOT(slStt(int)));
    connect(this, SIGNAL(sgStp(int)), this, SLOT(slStp(int)));
    connect(txMapper, SIGNAL(mapped(int)), this, SLOT(slRtpSend(int)));
    connect(reportMapper, SIGNAL(mapped(int)), this, SLOT(slRtpcSend(int)));
    // Moves the socket and both mappers too, as they are children of this object. From here on a
    // signal emitted by another thread is queued to the slots, which run once run() has entered
    // exec().
    moveToThread(this);
}

TNetRtpThread::~TNetRtpThread()
{
    // A thread that never ran still holds its channels and socket here.
    qDeleteAll(channels);
    channels.clear();
    delete socket;
}

void TNetRtpThread::run()
{
    exec();
    QMutexLocker locker(&lock);
    // keys() returns a copy, so deleteLocked may remove entries from the map during the loop.
    // Stopping comes first so that a started channel still posts its closing message and emits
    // sgConnect.
    for (int id : channels.keys()) {
        stopLocked(id);
        deleteLocked(id);
    }
    // The socket's notifier belongs to this thread: free it here.
    delete socket;
    socket = nullptr;
    changed.wakeAll();
}

// --- blocking calls -----------------------------------------------------------

template<typename Pred>
bool TNetRtpThread::waitFor(Pred done)
{
    // The caller must hold the lock; the wait gives it up while sleeping, or no slot could make
    // the change awaited. The condition is tested before the deadline, so a change that arrives at
    // the last moment still counts as success.
    QDeadlineTimer deadline(RtpCallTimeout);
    while (!done()) {
        if (!isRunning() || deadline.hasExpired()
            || QThread::currentThread()->isInterruptionRequested())
            return false;
        changed.wait(&lock, QDeadlineTimer(qMin<qint64>(PollMs, deadline.remainingTime())));
    }
    return true;
}

// An id that already exists keeps its record and FIFOs and just takes the new payload type.
bool TNetRtpThread::addChannel(int id, quint8 payloadType)
{
    QMutexLocker locker(&lock);
    if (!channels.contains(id)) {
        if (!isRunning())
            return false;
        // The lock is released for the emit because slAdd takes it as well. If the slot finishes
        // before the relock, nothing is missed: waitFor tests the map before it sleeps.
        locker.unlock();
        emit sgAdd(id);
        locker.relock();
        if (!waitFor([&] { return channels.contains(id); }))
            return false;
    }
    channels.value(id)->ownPayloadType = payloadType;
    return true;
}

// Deleting a missing channel succeeds. A started channel deleted this way posts no closing message
// and emits no sgConnect; stopChannel has to come first for those.
bool TNetRtpThread::delChannel(int id)
{
    QMutexLocker locker(&lock);
    if (!channels.contains(id))
        return true;
    locker.unlock();
    emit sgDel(id);
    locker.relock();
    return waitFor([&] { return !channels.contains(id); });
}

void TNetRtpThread::startChannel(int id, const QString &peerAddress, quint32 sendSsrc,
                                 quint16 peerPort, quint8 sendPayloadType)
{
    {
        QMutexLocker locker(&lock);
        TRtpChannel *ch = channels.value(id);
        if (!ch)
            return;
        // The peer is stored before sgStt is emitted, so slStt finds it complete. On a channel
        // already started slStt does nothing, but these values take effect at once for matching
        // and sending.
        ch->peerAddress = QHostAddress(peerAddress);
        ch->sendSsrc = sendSsrc;
        ch->peerPort = peerPort;
        ch->sendPayloadType = sendPayloadType;
    }
    emit sgStt(id);
}

// The record and its FIFOs stay in the map, so the channel can be started again without a new
// addChannel. A missing or idle channel counts as stopped.
bool TNetRtpThread::stopChannel(int id)
{
    QMutexLocker locker(&lock);
    TRtpChannel *ch = channels.value(id);
    if (!ch || !ch->started)
        return true;
    locker.unlock();
    emit sgStp(id);
    locker.relock();
    return waitFor([&] {
        const TRtpChannel *c = channels.value(id);
        return !c || !c->started;
    });
}

// Any of the pointers may be null to skip that value; an unknown id yields zeros.
void TNetRtpThread::channelInfo(int id, quint32 *ownSsrc, quint16 *localPort,
                                quint8 *payloadType) const
{
    QMutexLocker locker(&lock);
    const TRtpChannel *ch = channels.value(id);
    if (ownSsrc)
        *ownSsrc = ch ? ch->ownSsrc : 0;
    if (localPort)
        *localPort = ch ? ch->localPort : 0;
    if (payloadType)
        *payloadType = ch ? ch->ownPayloadType : 0;
}

bool TNetRtpThread::hasChannel(int id) const
{
    QMutexLocker locker(&lock);
    return channels.contains(id);
}

bool TNetRtpThread::isConnected(int id) const
{
    QMutexLocker locker(&lock);
    const TRtpChannel *ch = channels.value(id);
    return ch && ch->connected;
}

// The channel owns the FIFO: the pointer is valid only until the channel is deleted or the thread
// ends, since the lock does not protect it after the return. The same holds for txFifo() and
// msgFifo().
TFifoByteArray *TNetRtpThread::rxFifo(int id) const
{
    QMutexLocker locker(&lock);
    const TRtpChannel *ch = channels.value(id);
    return ch ? ch->rxFifo : nullptr;
}

TFifoByteArray *TNetRtpThread::txFifo(int id) const
{
    QMutexLocker locker(&lock);
    const TRtpChannel *ch = channels.value(id);
    return ch ? ch->txFifo : nullptr;
}

TFifoByteArray *TNetRtpThread::msgFifo(int id) const
{
    QMutexLocker locker(&lock);
    const TRtpChannel *ch = channels.value(id);
    return ch ? ch->msgFifo : nullptr;
}

// --- clocks -------------------------------------------------------------------

quint32 TNetRtpThread::rtpTime(const QTime &time)
{
    // Counts in units of 1/65536 second since midnight: 00:00:01.500 gives 65536 + 32768 = 98304.
    // The 32-bit result wraps at 18:12:16, so times must be compared by unsigned subtraction.
    const quint64 seconds = quint64(time.msecsSinceStartOfDay() / 1000);
    const quint64 ms = quint64(time.msec());
    return quint32(seconds * 65536 + ms * 65536 / 1000);
}

quint32 TNetRtpThread::rtpTime()
{
    return rtpTime(QTime::currentTime());
}

quint64 TNetRtpThread::ntpTime(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    const quint32 seconds
        = quint32(quint64(d.year() - 1900) * 31556926u + quint64(d.month()) * 2629743u
                  + quint64(d.day()) * 86400u + quint64(t.hour()) * 3600u
                  + quint64(t.minute()) * 60u + quint64(t.second()));
    // The fraction is in units of 2^-32 second: 500 ms gives 0x80000000.
    const quint32 fraction = quint32((quint64(t.msec()) << 32) / 1000);
    return (quint64(seconds) << 32) | fraction;
}

quint64 TNetRtpThread::ntpTime()
{
    return ntpTime(QDateTime::currentDateTime());
}

// --- slots of the thread --------------------------------------------------------

void TNetRtpThread::slAdd(int id)
{
    QMutexLocker locker(&lock);
    // An id is added once: a second request must not replace the record whose
    // FIFOs a reader holds.
    if (channels.contains(id) || !socket)
        return;
    // The record is built here, not in addChannel, so that its timer belongs to this thread; a
    // QTimer can be started and stopped only from its own thread.
    TRtpChannel *ch = new TRtpChannel(quint8(id), socket->localPort());
    ch->reportTimer->setSingleShot(true);
    ch->reportTimer->setInterval(RtpReportInterval);
    // The mapper turns the timer's timeout(), which has no argument, into slRtpcSend(id). The same
    // is done below for txFifo and slRtpSend.
    reportMapper->setMapping(ch->reportTimer, id);
    connect(ch->reportTimer, SIGNAL(timeout()), reportMapper, SLOT(map()));
    ch->txFifo->clear();
    txMapper->setMapping(ch->txFifo, id);
    connect(ch->txFifo, SIGNAL(sgData()), txMapper, SLOT(map()));
    ch->rxFifo->clear();
    ch->msgFifo->clear();
    channels.insert(id, ch);
    changed.wakeAll();
}

void TNetRtpThread::slDel(int id)
{
    QMutexLocker locker(&lock);
    deleteLocked(id);
    changed.wakeAll();
}

void TNetRtpThread::deleteLocked(int id)
{
    TRtpChannel *ch = channels.value(id);
    if (!ch)
        return;
    // The mappers outlive the channel, so its connections and mappings go before the objects they
    // refer to are freed.
    disconnect(ch->reportTimer, nullptr, reportMapper, nullptr);
    reportMapper->removeMappings(ch->reportTimer);
    disconnect(ch->txFifo, nullptr, txMapper, nullptr);
    txMapper->removeMappings(ch->txFifo);
    ch->rxFifo->clear();
    ch->txFifo->clear();
    ch->msgFifo->clear();
    channels.remove(id);
    delete ch;
}

void TNetRtpThread::slStt(int id)
{
    QMutexLocker locker(&lock);
    TRtpChannel *ch = channels.value(id);
    if (!ch || ch->started)
        return;
    // Starting does not connect: data is neither sent nor accepted until a report from the peer
    // arrives. The first report of our own leaves one RtpReportInterval from here.
    ch->started = true;
    ch->txFifo->clear();
    ch->rxFifo->clear();
    ch->reportTimer->start();
    putMessage(ch, tr(TxtConnecting) + QLatin1Char(' ') + peerText(ch));
    changed.wakeAll();
}

void TNetRtpThread::slStp(int id)
{
    QMutexLocker locker(&lock);
    stopLocked(id);
    changed.wakeAll();
}

void TNetRtpThread::stopLocked(int id)
{
    TRtpChannel *ch = channels.value(id);
    if (!ch || !ch->started)
        return;
    ch->reportTimer->stop();
    ch->txFifo->clear();
    ch->rxFifo->clear();
    // The message has to come before the reset below, since peerText reads peerPort.
    putMessage(ch, tr(TxtClosed) + QLatin1Char(' ') + peerText(ch));
    ch->started = false;
    ch->connected = false;
    // The packet counters and highestSeq are not reset, so they run on if the channel is started
    // again.
    ch->sendSsrc = 0;
    ch->peerPort = 0;
    ch->sendPayloadType = 0;
    // Emitted with the lock held, as are sgMessage and sgReceive. A receiver connected directly
    // would deadlock if it called a method that takes the lock, because the mutex is not
    // recursive.
    emit sgConnect(id);
}

QString TNetRtpThread::peerText(const TRtpChannel *ch) const
{
    return ch->peerAddress.toString() + QLatin1Char('[') + QString::number(ch->peerPort)
        + QLatin1Char(']');
}

void TNetRtpThread::putMessage(TRtpChannel *ch, const QString &text)
{
    ch->msgFifo->put(text.toUtf8());
    emit sgMessage(ch->id);
}

// --- receiving ------------------------------------------------------------------

void TNetRtpThread::slSockRead()
{
    QMutexLocker locker(&lock);
    if (!socket)
        return;
    const QList<int> ids = channels.keys();
    quint8 buf[RtpRxBuffer];
    while (socket->hasPendingDatagrams()) {
        QHostAddress sender;
        const qint64 n = socket->readDatagram(reinterpret_cast<char *>(buf), sizeof buf, &sender);
        if (n <= 0)
            continue;
        // The top two bits hold the RTP version, which must be 2.
        if ((buf[0] & 0xC0) != 0x80)
            continue;
        // 200 is a sender report and 201 a receiver report. An RTP packet has its marker bit and
        // payload type in this byte, so types 72 and 73 with the marker set would be taken for
        // reports.
        const bool rtcp = buf[1] == 200 || buf[1] == 201;
        if (n < (rtcp ? 8 : RtpHeader))
            continue;
        // Each side puts the SSRC its peer announced into what it sends, so an incoming packet
        // carries our ownSsrc. It lies at byte 4 of a report and at byte 8 of an RTP header, which
        // the length check above has made sure is present.
        const quint32 ssrc = qFromBigEndian<quint32>(buf + (rtcp ? 4 : 8));
        TRtpChannel *match = nullptr;
        for (int id : ids) {
            TRtpChannel *ch = channels.value(id);
            // Only the controller may feed a channel: the peer it was started
            // with (its port may differ), never any host that guessed an SSRC.
            if (ch && (rtcp ? ch->started : ch->connected) && ch->ownSsrc == ssrc
                && ch->peerAddress.isEqual(sender, QHostAddress::TolerantConversion)) {
                match = ch;
                break;
            }
        }
        if (!match)
            continue;
        if (rtcp)
            rtcpReceive(match, buf, int(n));
        else if ((buf[0] & 0x1F) == 0) // no extension, no CSRC list
            rtpReceive(match, buf, int(n));
    }
}

void TNetRtpThread::rtpReceive(TRtpChannel *ch, const quint8 *data, int n)
{
    // Counted before the checks below, so repeated, wrongly typed and damaged packets are
    // included.
    ch->rxPackets += 1;
    ch->rxBytes += quint32(n);
    const quint16 seq = qFromBigEndian<quint16>(data + 2);
    const quint16 last = quint16(ch->highestSeq);
    if (seq == last)
        return;
    // The 16-bit arithmetic carries the count over a wrap. With highestSeq 65535 and seq 2, the
    // lost count grows by 2 (numbers 0 and 1) and highestSeq by 3 to 65538, whose low half is 2
    // again.
    ch->lostPackets += quint16(seq - last - 1);
    ch->highestSeq += quint16(seq - last);

    // Channel 0 also takes payload types 0 and 8, with or without the marker bit, as the mask 0x77
    // ignores bits 0x80 and 0x08.
    const quint8 pt = data[1] & 0x7F;
    if (pt != ch->ownPayloadType && !(ch->id == 0 && (data[1] & 0x77) == 0))
        return;

    const quint32 transit = rtpTime() - qFromBigEndian<quint32>(data + 4);
    const quint32 d = transit - ch->lastTransit;
    ch->lastTransit = transit;
    // The difference is read as signed, so a small step back or a clock wrap gives a small
    // distance and not a huge one.
    const quint32 absD = qint32(d) < 0 ? quint32(0) - d : d;
    // The running mean is kept times 16. From 0, a distance of 160 gives 160, reported as 10; a
    // following distance of 0 gives 160 - 10 = 150.
    ch->jitter = ch->jitter + absD - ((ch->jitter + 8) >> 4);

    // Channel 0 hands on the packet with its header, in the same word order that sendWhole
    // expects, and without a CRC check.
    if (ch->id == 0) {
        QByteArray whole(reinterpret_cast<const char *>(data), n);
        CopySwap16(whole.constData(), whole.data(), RtpHeader);
        ch->rxFifo->put(std::move(whole));
        emit sgReceive(ch->id);
        return;
    }
    if (n <= RtpCheckedHeader)
        return;
    // The CRC covers the payload alone, not the header; a mismatch drops the packet without a
    // message.
    const quint16 crc = qFromBigEndian<quint16>(data + RtpHeader);
    if (crc != TCrc16::xmodem(data + RtpCheckedHeader, n - RtpCheckedHeader))
        return;
    ch->rxFifo->putData(data + RtpCheckedHeader, n - RtpCheckedHeader);
    emit sgReceive(ch->id);
}

void TNetRtpThread::rtcpReceive(TRtpChannel *ch, const quint8 *data, int n)
{
    // The length field counts 32-bit words less one, so 12 means 52 bytes. A report that claims
    // more than was received is dropped before it can connect the channel.
    const int length = (qFromBigEndian<quint16>(data + 2) + 1) * 4;
    if (length > n)
        return;
    const bool wasConnected = ch->connected;
    ch->connected = true;
    if (data[1] == 200) {
        // Arrival time and the sender's NTP time are kept for the next report, where they become
        // DLSR and LSR.
        ch->srReceived = true;
        ch->lastSrArrival = rtpTime();
        if (length >= 12)
            ch->lastSrTime[0] = qFromBigEndian<quint32>(data + 8);
        if (length >= 16)
            ch->lastSrTime[1] = qFromBigEndian<quint32>(data + 12);
    }
    if (wasConnected)
        return;
    // Only the first report after a start gets here. What was queued before the connection is
    // discarded, and numbering starts at 1.
    ch->rxFifo->clear();
    ch->txFifo->clear();
    ch->nextSeq = 1;
    putMessage(ch,
               tr(TxtOpened) + QLatin1Char(' ') + socket->localAddress().toString()
                   + QLatin1Char('[') + QString::number(socket->localPort())
                   + QLatin1String("] <=> ") + peerText(ch));
    emit sgConnect(ch->id);
}

// --- sending --------------------------------------------------------------------

void TNetRtpThread::slRtpSend(int id)
{
    QMutexLocker locker(&lock);
    TRtpChannel *ch = channels.value(id);
    if (!ch || !ch->connected)
        return; // what was put meanwhile stays queued
    // Each call drains the whole queue, so several puts may be served by one signal. Ids above 4
    // send nothing.
    if (id == 0)
        sendWhole(ch);
    else if (id <= 4)
        sendChecked(ch);
}

void TNetRtpThread::sendWhole(TRtpChannel *ch)
{
    QByteArray chunk;
    while (ch->txFifo->get(chunk)) {
        // A packet must hold at least its header, because the code below writes into the first 12
        // bytes; one of a wrong size is dropped and the loop goes on.
        if (chunk.size() > RtpWholeMax || chunk.size() < RtpHeader)
            continue;
        quint8 *p = reinterpret_cast<quint8 *>(chunk.data());
        // The header comes as six little-endian words: byte 1 is word 0's high byte.
        p[1] = quint8((p[1] & 0x3F) | 0x80);
        qToLittleEndian<quint16>(quint16(ch->nextSeq++), p + 2);
        // The high half goes first, each half little-endian, because the swap below puts the bytes
        // in network order: 0x11223344 is written as 22 11 44 33 and leaves as 11 22 33 44. The
        // timestamp remains the caller's.
        qToLittleEndian<quint16>(quint16(ch->sendSsrc >> 16), p + 8);
        qToLittleEndian<quint16>(quint16(ch->sendSsrc), p + 10);
        CopySwap16(p, p, RtpHeader);
        ch->txPackets += 1;
        ch->txBytes += quint32(chunk.size());
        socket->writeDatagram(chunk, ch->peerAddress, ch->peerPort);
    }
}

void TNetRtpThread::sendChecked(TRtpChannel *ch)
{
    QByteArray chunk;
    while (ch->txFifo->get(chunk)) {
        if (chunk.size() > RtpCheckedMax)
            continue;
        // The buffer is not initialised, so the writes below must fill all 14 header bytes.
        QByteArray datagram(RtpCheckedHeader + chunk.size(), Qt::Uninitialized);
        quint8 *p = reinterpret_cast<quint8 *>(datagram.data());
        p[0] = 0x80;
        p[1] = ch->sendPayloadType & 0x7F;
        qToBigEndian<quint16>(quint16(ch->nextSeq++), p + 2);
        qToBigEndian<quint32>(rtpTime(), p + 4);
        qToBigEndian<quint32>(ch->sendSsrc, p + 8);
        qToBigEndian<quint16>(TCrc16::xmodem(chunk.constData(), chunk.size()), p + 12);
        std::memcpy(p + RtpCheckedHeader, chunk.constData(), size_t(chunk.size()));
        ch->txPackets += 1;
        ch->txBytes += quint32(datagram.size());
        socket->writeDatagram(datagram, ch->peerAddress, ch->peerPort);
    }
}

void TNetRtpThread::slRtpcSend(int id)
{
    QMutexLocker locker(&lock);
    TRtpChannel *ch = channels.value(id);
    if (!ch || !ch->started)
        return;
    ch->reportTimer->stop();
    sendReport(ch);
    // The timer is single-shot and is armed again after each report. This goes on from start to
    // stop whether or not the peer has answered.
    ch->reportTimer->start(RtpReportInterval);
}

void TNetRtpThread::sendReport(TRtpChannel *ch)
{
    // Both counts cover the time since the last report: 100 expected and 75 received give 25 * 256
    // / 100 = 64, a quarter. Since highestSeq moves only with a received packet, expected above 0
    // means at least one received, and the fraction fits its byte.
    const quint32 expected = ch->highestSeq - ch->seqAtReport;
    const quint32 received = ch->rxPackets - ch->packetsAtReport;
    ch->seqAtReport = ch->highestSeq;
    ch->packetsAtReport = ch->rxPackets;
    const quint8 fraction = (received >= expected || expected == 0)
        ? 0
        : quint8((quint64(expected - received) * 256) / expected);
    const quint32 now = rtpTime();
    const quint64 ntp = ntpTime();

    quint8 r[RtpReportSize];
    // Version 2 with one report block; the length below is 52 / 4 - 1 = 12.
    r[0] = 0x81;
    r[1] = 200;
    qToBigEndian<quint16>(12, r + 2);
    qToBigEndian<quint32>(ch->sendSsrc, r + 4);
    qToBigEndian<quint32>(quint32(ntp >> 32), r + 8);
    qToBigEndian<quint32>(quint32(ntp), r + 12);
    qToBigEndian<quint32>(now, r + 16);
    qToBigEndian<quint32>(ch->txPackets, r + 20);
    qToBigEndian<quint32>(ch->txBytes, r + 24);
    qToBigEndian<quint32>(ch->ownSsrc, r + 28);
    // The lost count is a signed 24-bit field under the fraction, and the mask keeps its sign bit
    // clear.
    qToBigEndian<quint32>((quint32(fraction) << 24) | (ch->lostPackets & 0x7FFFFF), r + 32);
    qToBigEndian<quint32>(ch->highestSeq, r + 36);
    qToBigEndian<quint32>(ch->jitter / 16, r + 40);
    // LSR is the middle 32 bits of the sender's NTP time: 0x11223344 and 0x55667788 give
    // 0x33445566. DLSR needs no conversion, as rtpTime already counts in 1/65536 second.
    const quint32 lsr = ch->srReceived ? (ch->lastSrTime[0] << 16) | (ch->lastSrTime[1] >> 16) : 0;
    const quint32 dlsr = ch->srReceived ? now - ch->lastSrArrival : 0;
    qToBigEndian<quint32>(lsr, r + 44);
    qToBigEndian<quint32>(dlsr, r + 48);
    socket->writeDatagram(reinterpret_cast<const char *>(r), RtpReportSize, ch->peerAddress,
                          ch->peerPort);
}
