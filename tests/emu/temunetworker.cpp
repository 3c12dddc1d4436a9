/*
 * Serves TCP sessions of length-prefixed frames and exchanges RTP and RTCP with the same peers
 * over one UDP socket, all on one thread's event loop. Bytes go from onRead() to handle(), which
 * gets a reply from the model and queues it, and pump() writes the queue as the replies become
 * ready. Three timers drive sender reports, monitor samples and the flood, using the RTP settings
 * kept in each session's state. listen() creates the sockets and timers, and close() destroys them
 * together with the sessions.
 */
#include "temunetworker.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace {

enum : int {
    FrameLimit = 520,
    ReportInterval = 200, // ms; the program marks the channel connected on the first
    MediaInterval = 10, // ms between looks at the samples due
    MediaSamples = 160, // per RTP packet: 20 ms at 8 kHz
    ProgramReportSize = 52,
    RtcpSr = 200,
    RtcpRr = 201,
    FloodBacklog = 64 * 1024, // bytes the flood keeps waiting in a socket at most
    FloodBurst = 16 * 1024, // bytes of frames per turn
    FloodDatagrams = 64, // datagrams per turn
};

const quint32 SsrcBase = 0x52740000u;

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first.
quint16 xmodem(const QByteArray &bytes)
{
    quint16 crc = 0;
    for (char c : bytes) {
        // Each byte enters at the top of the register, and the polynomial is applied whenever a 1
        // is shifted out of bit 15.
        crc ^= quint16(quint8(c) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? quint16(crc << 1 ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

void putBe16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian<quint16>(v, b);
    out.append(b, 2);
}

void putBe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian<quint32>(v, b);
    out.append(b, 4);
}

bool samePeer(const QHostAddress &a, const QHostAddress &b)
{
    // An IPv4 address can also come in its IPv6-mapped form, so both are compared as IPv4 if they
    // convert, and as they stand otherwise.
    bool okA = false;
    bool okB = false;
    const quint32 va = a.toIPv4Address(&okA);
    const quint32 vb = b.toIPv4Address(&okB);
    return okA && okB ? va == vb : a == b;
}

} // namespace

TEmuNetWorker::TEmuNetWorker(TEmuModel &model, TEmuNetStats *stats,
                             std::function<void(const QString &)> sink)
    : model(model)
    , stats(stats)
    , sink(std::move(sink))
{
    // readyAt, rtpAt and the monitor pace are all measured on this clock, so they can be compared
    // with its elapsed() but not with the time of day.
    clock.start();
}

TEmuNetWorker::~TEmuNetWorker()
{
    close();
}

bool TEmuNetWorker::listen(quint16 port)
{
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &TEmuNetWorker::onConnection);
    udp = new QUdpSocket(this);
    connect(udp, &QUdpSocket::readyRead, this, &TEmuNetWorker::onDatagrams);
    reportTimer = new QTimer(this);
    connect(reportTimer, &QTimer::timeout, this, &TEmuNetWorker::sendReports);
    mediaTimer = new QTimer(this);
    connect(mediaTimer, &QTimer::timeout, this, &TEmuNetWorker::sendSamples);
    floodTimer = new QTimer(this);
    connect(floodTimer, &QTimer::timeout, this, &TEmuNetWorker::flood);
    // When either socket fails, close() removes everything made above, and both port getters give
    // 0 again.
    if (!server->listen(QHostAddress::LocalHost, port)
        || !udp->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        close();
        return false;
    }
    reportTimer->start(ReportInterval);
    mediaTimer->start(MediaInterval);
    // A flood mode set before the timer existed takes effect here, as updateFlood() does nothing
    // without the timer.
    updateFlood();
    return true;
}

void TEmuNetWorker::close()
{
    // The sockets are children of the server, so the sessions must be deleted before it. Their
    // signals are cut first, so that abort() cannot call back into a session being deleted. A
    // second close() finds an empty list and null pointers and changes nothing.
    for (Session *s : sessions) {
        s->socket->disconnect(this);
        s->socket->abort();
        delete s->socket;
        delete s->pump;
        delete s;
    }
    stats->connections -= sessions.size();
    sessions.clear();
    delete reportTimer;
    delete mediaTimer;
    delete floodTimer;
    delete server;
    delete udp;
    reportTimer = nullptr;
    mediaTimer = nullptr;
    floodTimer = nullptr;
    server = nullptr;
    udp = nullptr;
}

quint16 TEmuNetWorker::tcpPort() const
{
    return server ? server->serverPort() : 0;
}

quint16 TEmuNetWorker::udpPort() const
{
    return udp ? udp->localPort() : 0;
}

void TEmuNetWorker::dropConnections()
{
    for (Session *s : sessions) {
        if (!s->closed) {
            // The session stays in the list, marked closed, until the queued onGone() removes it,
            // so the list does not change under this loop.
            s->closed = true;
            s->socket->abort();
        }
    }
}

void TEmuNetWorker::onConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        Session *s = new Session;
        s->socket = socket;
        s->peer = socket->peerAddress();
        s->peerTcpPort = socket->peerPort();
        s->number = ++sessionCount;
        // Numbers start at 1, so the first session gets 0x52740001. onDatagrams() expects this
        // value in the program's sender reports.
        s->state.ownSsrc = SsrcBase + s->number;
        s->state.udpPort = udp->localPort();
        s->pump = new QTimer;
        s->pump->setSingleShot(true);
        connect(s->pump, &QTimer::timeout, this, [this, s] { pump(s); });
        connect(socket, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, s] { topUp(s); });
        // Queued: a session never goes while its own handler runs.
        const quint32 number = s->number;
        // The number is captured instead of s, because close() may delete the session before the
        // queued call arrives; onGone() then finds no match and does nothing.
        connect(
            socket, &QTcpSocket::disconnected, this, [this, number] { onGone(number); },
            Qt::QueuedConnection);
        sessions.append(s);
        stats->connections += 1;
        // Data may have come in before readyRead was connected, and no further signal is certain
        // for it.
        if (socket->bytesAvailable() > 0)
            onRead(s);
    }
}

void TEmuNetWorker::onGone(quint32 number)
{
    for (Session *s : sessions) {
        if (s->number == number) {
            remove(s);
            return;
        }
    }
}

void TEmuNetWorker::remove(Session *s)
{
    sessions.removeAll(s);
    stats->connections -= 1;
    s->socket->disconnect(this);
    s->socket->deleteLater();
    // The timer goes before the session, since its handler holds the bare pointer s.
    delete s->pump;
    delete s;
}

void TEmuNetWorker::onRead(Session *s)
{
    // TCP keeps no frame borders, so rx collects bytes until a whole frame is there. With a length
    // of 8 and only five bytes behind it, the loop returns and waits for three more. One read can
    // also bring several frames, and handle() may close the session between two of them, which the
    // loop condition catches.
    s->rx += s->socket->readAll();
    while (!s->closed) {
        // An overlong frame is dropped as it arrives: with a length of 600 and 100 bytes at hand,
        // 100 go now and skip stays at 500 for later reads. Parsing goes on at the next length
        // field.
        if (s->skip > 0) {
            const int n = qMin(s->skip, s->rx.size());
            s->rx.remove(0, n);
            s->skip -= n;
            if (s->skip > 0)
                return;
            continue;
        }
        if (s->rx.size() < 2)
            return;
        const int length = qFromBigEndian<quint16>(s->rx.constData());
        if (length > FrameLimit) {
            model.noteViolation("net.longFrame", QStringLiteral("a frame of %1 bytes").arg(length));
            s->rx.remove(0, 2);
            s->skip = length;
            continue;
        }
        if (s->rx.size() < 2 + length)
            return;
        // A length of 0 also gets here and gives the model an empty frame.
        const QByteArray frame = s->rx.mid(2, length);
        s->rx.remove(0, 2 + length);
        handle(s, frame);
    }
}

void TEmuNetWorker::handle(Session *s, const QByteArray &frame)
{
    const TEmuReply reply = model.request(frame, TEmuFront::Net, &s->state);
    // Only the first request that leaves rtp set is timed, so later ones do not restart the flood
    // delay.
    if (s->state.rtp && s->rtpAt < 0)
        s->rtpAt = clock.elapsed();
    if (reply.action == TEmuReply::Unplug) {
        s->closed = true;
        s->socket->abort();
        return;
    }
    if (reply.action != TEmuReply::Send)
        return;
    // At clock 1000, a delayMs of 50 makes the reply ready at 1050, and a repeatMs of 30 queues a
    // copy for 1080. An againMs of 20 gives 1070, but that entry stands behind the copy and so
    // leaves at 1080 as well. A negative repeatMs means no copy.
    const qint64 at = clock.elapsed() + reply.delayMs;
    s->out.append({reply.bytes, at});
    if (reply.repeatMs >= 0)
        s->out.append({reply.bytes, at + reply.repeatMs});
    if (!reply.again.isEmpty())
        s->out.append({reply.again, at + reply.againMs});
    pump(s);
    // The line needs the first 8 bytes of the request, so a shorter frame is answered without one.
    if (sink && frame.size() >= 8) {
        const quint16 id = qFromBigEndian<quint16>(frame.constData());
        const quint8 op = quint8(frame.at(2));
        const quint8 ch = quint8(frame.at(3));
        const QString rds = reply.bytes.size() >= 8
            ? QString::number(qFromBigEndian<quint16>(reply.bytes.constData() + 6))
            : QStringLiteral("-");
        sink(QStringLiteral("%1 %2:%3 Id %4 Op %5 Ch %6 WdS %7 RdS %8 -> RdS %9%10 %11")
                 .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")),
                      s->peer.toString())
                 .arg(s->peerTcpPort)
                 .arg(id)
                 .arg(op)
                 .arg(ch)
                 .arg(qFromBigEndian<quint16>(frame.constData() + 4))
                 .arg(qFromBigEndian<quint16>(frame.constData() + 6))
                 .arg(rds, reply.delayMs ? QStringLiteral(" late") : QString(),
                      TEmuModel::requestName(id, op)));
    }
}

void TEmuNetWorker::pump(Session *s)
{
    while (!s->out.isEmpty() && !s->closed) {
        // Only the first entry is looked at, which keeps the replies in order. The timer calls
        // pump() again when that entry is ready, and starting it while it runs just sets the new
        // wait.
        const qint64 wait = s->out.first().readyAt - clock.elapsed();
        if (wait > 0) {
            s->pump->start(int(wait));
            return;
        }
        const QByteArray bytes = s->out.takeFirst().bytes;
        QByteArray frame;
        // The length does not count itself: 24 bytes go out as 00 18 and then the 24.
        putBe16(frame, quint16(bytes.size()));
        s->socket->write(frame + bytes);
    }
}

void TEmuNetWorker::onDatagrams()
{
    while (udp->hasPendingDatagrams()) {
        QByteArray d(int(udp->pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = udp->readDatagram(d.data(), d.size(), &from, &fromPort);
        if (n < 0)
            continue;
        d.truncate(int(n));
        Session *owner = nullptr;
        for (Session *s : sessions) {
            // Address and announced port must both match a session with RTP set up. If several
            // match, the last in the list wins, which is the newest.
            if (s->state.rtp && samePeer(s->peer, from) && s->state.peerPort == fromPort)
                owner = s;
        }
        if (!owner) {
            stats->foreignDatagrams += 1;
            model.noteViolation("net.foreignPeer",
                                QStringLiteral("a datagram from %1:%2, not the TCP peer's RTP port")
                                    .arg(from.toString())
                                    .arg(fromPort));
            continue;
        }
        // A datagram of fewer than two bytes gets type 0 and so fails the first check below.
        const quint8 type = d.size() > 1 ? quint8(d.at(1)) : 0;
        QString fault;
        // The order matters: the size is checked before the fields up to byte 31 are read. 0x81 is
        // RTCP version 2 with one report block, and the length field counts 32-bit words less one:
        // 52 / 4 - 1 = 12.
        if (type != RtcpSr && type != RtcpRr)
            fault = QStringLiteral("a datagram of type %1 on channel 5").arg(type);
        else if (d.size() != ProgramReportSize || quint8(d.at(0)) != 0x81 || type != RtcpSr
                 || qFromBigEndian<quint16>(d.constData() + 2) != 12)
            fault = QStringLiteral("an RTCP packet of %1 bytes, not a sender report with one block")
                        .arg(d.size());
        else if (qFromBigEndian<quint32>(d.constData() + 4) != owner->state.ownSsrc)
            fault = QStringLiteral("a sender report without the SSRC the controller gave");
        else if (qFromBigEndian<quint32>(d.constData() + 28) != owner->state.peerSsrc)
            fault = QStringLiteral("a sender report on another source than the one announced");
        if (fault.isEmpty()) {
            stats->senderReports += 1;
        } else {
            stats->badReports += 1;
            model.noteViolation("rtcp.report", fault);
        }
    }
}

void TEmuNetWorker::sendReports()
{
    if (!stats->rtcp)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const quint64 ms = quint64(now.toMSecsSinceEpoch());
    for (Session *s : sessions) {
        if (!s->state.rtp || s->closed)
            continue;
        // A sender report without blocks, on the program's own SSRC, which is
        // what the program matches its channels by.
        QByteArray sr;
        // Version 2 with no report blocks. The packet has 28 bytes, so its length field is 28 / 4
        // - 1 = 6.
        sr.append(char(0x80));
        sr.append(char(RtcpSr));
        putBe16(sr, 6);
        putBe32(sr, s->state.peerSsrc);
        // NTP time counts seconds from 1900, hence the offset from the 1970 epoch. The fraction is
        // in units of 1/2^32 second, so 500 ms become 2147483648.
        putBe32(sr, quint32(ms / 1000 + 2208988800ull));
        putBe32(sr, quint32((ms % 1000) * 4294967296ull / 1000));
        putBe32(sr, s->timestamp);
        putBe32(sr, quint32(s->sequence - 1));
        putBe32(sr, quint32(s->sequence - 1) * (14 + 1 + 2 * MediaSamples));
        udp->writeDatagram(sr, s->peer, s->state.peerPort);
        stats->controllerReports += 1;
    }
}

void TEmuNetWorker::sendSamples()
{
    // One packet per input for every 160 samples due, in rounds over the inputs.
    const qint64 now = clock.elapsed();
    // The pace runs on even without sessions, and due samples are taken whether or not anyone gets
    // them, so a session that joins later is not sent old ones.
    monitorPace.follow(model.monitorMask(), now);
    // If the timer comes 45 ms after an input started, 360 samples are due: two rounds send 320,
    // and 40 stay for a later call. The time is read once, so the rounds come to an end.
    for (;;) {
        bool sent = false;
        for (int input = 0; input < TEmuMonitorPace::Inputs; ++input) {
            if (monitorPace.due(input, now) < MediaSamples)
                continue;
            monitorPace.take(input, MediaSamples);
            sent = true;
            for (Session *s : sessions) {
                if (!s->state.rtp || s->closed)
                    continue;
                const QByteArray payload = char(input) + model.monitorSamples(input, MediaSamples);
                QByteArray p;
                p.append(char(0x80));
                p.append(char(s->state.peerType & 0x7F));
                putBe16(p, s->sequence++);
                putBe32(p, s->timestamp);
                putBe32(p, s->state.peerSsrc);
                // The checksum covers the input byte and the samples but not the header before it.
                putBe16(p, xmodem(payload));
                udp->writeDatagram(p + payload, s->peer, s->state.peerPort);
                stats->rtpPackets += 1;
            }
        }
        if (!sent)
            return;
        // The timestamp moves once per round, after all inputs, so packets of different inputs in
        // one round share it while each has its own sequence number.
        for (Session *s : sessions)
            s->timestamp += MediaSamples;
    }
}

void TEmuNetWorker::updateFlood()
{
    if (!floodTimer)
        return;
    // Datagrams as fast as the loop turns; frames whenever the socket has
    // room (topUp on bytesWritten), the timer only starting each session.
    const TEmuFlood mode = TEmuFlood(stats->flood.load());
    if (mode == TEmuFlood::None)
        floodTimer->stop();
    else
        floodTimer->start(mode == TEmuFlood::Udp ? 0 : 5);
}

bool TEmuNetWorker::flooded(const Session *s) const
{
    // rtpAt is -1 until RTP is set up. With rtpAt at 1000 and a delay of 500, this turns true at
    // 1500.
    return TEmuFlood(stats->flood.load()) != TEmuFlood::None && !s->closed && s->rtpAt >= 0
        && clock.elapsed() - s->rtpAt >= stats->floodDelayMs;
}

void TEmuNetWorker::topUp(Session *s)
{
    const TEmuFlood mode = TEmuFlood(stats->flood.load());
    if (mode == TEmuFlood::Udp || !flooded(s))
        return;
    // Proper replies queue behind at most the backlog.
    while (s->socket->bytesToWrite() < FloodBacklog) {
        flooder.tcpBurst(mode, FloodBurst, floodBuffer);
        // An empty burst would leave bytesToWrite() unchanged, and the loop would not end.
        if (floodBuffer.isEmpty())
            return;
        s->socket->write(floodBuffer);
        stats->floodBytes += floodBuffer.size();
    }
}

void TEmuNetWorker::flood()
{
    for (Session *s : sessions) {
        if (!flooded(s))
            continue;
        if (TEmuFlood(stats->flood.load()) != TEmuFlood::Udp) {
            topUp(s);
            continue;
        }
        // The batch is limited per session, so the event loop gets back to replies, reports and
        // samples between turns.
        for (int i = 0; i < FloodDatagrams; ++i) {
            flooder.udpDatagram(s->state, s->sequence, floodBuffer);
            udp->writeDatagram(floodBuffer.constData(), floodBuffer.size(), s->peer,
                               s->state.peerPort);
            stats->floodBytes += floodBuffer.size();
        }
    }
}
