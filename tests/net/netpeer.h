#ifndef NETPEER_H
#define NETPEER_H

#include "link/tpkt.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <functional>

// A scripted controller made of plain sockets, for the few cases that need a
// peer which misbehaves on cue. It speaks the framed session, accepts any
// login, answers the identity, the RTP parameters (then RTCP) and anything
// else; a test's hook can take over any request.
class NetPeer
{
public:
    struct Request
    {
        quint16 id;
        quint8 ch;
        quint8 op;
        quint16 wds;
        quint16 rds;
        QByteArray data;
        qint64 atMs; // since the peer was made
    };

    NetPeer()
    {
        clock.start();
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")));
        udp.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { accept(); });
    }

    quint16 port() const { return server.serverPort(); }

    // Requests seen with this Id and Op.
    QList<Request> seen(quint16 id, quint8 op) const
    {
        QList<Request> out;
        for (const Request &r : log)
            if (r.id == id && r.op == op)
                out << r;
        return out;
    }

    // A reply to r: header (RdS = the data's size unless given) and data.
    void reply(const Request &r, const QByteArray &data = QByteArray(), int rds = -1)
    {
        replyAs(r.id, r.op, r.ch, data, rds);
    }

    void replyAs(quint16 id, quint8 op, quint8 ch, const QByteArray &data = QByteArray(),
                 int rds = -1)
    {
        TPkt h {};
        pktSetHeader(&h, id, op, ch, 0, quint16(rds < 0 ? data.size() : rds));
        pktSwapHeader(&h);
        sendFrame(QByteArray(reinterpret_cast<const char *>(&h), PktHeaderSize) + data);
    }

    void sendFrame(const QByteArray &body)
    {
        QByteArray wire(2, 0);
        qToBigEndian<quint16>(quint16(body.size()), wire.data());
        if (conn) {
            conn->write(wire + body);
            conn->flush();
        }
    }

    // RTCP receiver report for the program's channel, from the controller's port.
    void sendRtcp()
    {
        QByteArray rr = QByteArray::fromHex("81c90001");
        rr.resize(8);
        qToBigEndian<quint32>(programSsrc, rr.data() + 4);
        udp.writeDatagram(rr, QHostAddress(QStringLiteral("127.0.0.1")), programPort);
    }

    // Takes a request over before the default answers; true: handled.
    std::function<bool(const Request &)> hook;

    const QByteArray challenge = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray dspIdent = QByteArray::fromHex("0342") + QByteArray(10, 0);
    const QByteArray mcuIdent = QByteArray(12, 0) + QByteArray::fromHex("42030000");
    const quint32 controllerSsrc = 0x5A5A0001u;

    quint32 programSsrc = 0;
    quint16 programPort = 0;
    int connections = 0;
    QList<Request> log;
    QTcpSocket *conn = nullptr;

private:
    void accept()
    {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            conn = s;
            ++connections;
            inbuf.clear();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] { read(s); });
        }
    }

    void read(QTcpSocket *s)
    {
        if (s != conn)
            return;
        inbuf += s->readAll();
        while (inbuf.size() >= 2) {
            const int length = qFromBigEndian<quint16>(inbuf.constData());
            if (inbuf.size() < 2 + length)
                return;
            QByteArray body = inbuf.mid(2, length);
            inbuf.remove(0, 2 + length);
            if (body.size() < PktHeaderSize)
                continue;
            pktSwapHeader(body.data());
            const TPkt *p = reinterpret_cast<const TPkt *>(body.constData());
            Request r {p->Id,          p->Ch, p->Op, p->WdS, p->RdS, body.mid(PktHeaderSize),
                       clock.elapsed()};
            log << r;
            if (!(hook && hook(r)))
                answer(r);
        }
    }

    void answer(const Request &r)
    {
        if (r.id == 16 && r.op == 0) {
            reply(r, challenge);
        } else if (r.id == 15 && r.op == 1) {
            programSsrc = qFromLittleEndian<quint32>(r.data.constData());
            programPort = qFromLittleEndian<quint16>(r.data.constData() + 4);
            QByteArray rec(8, 0);
            qToLittleEndian<quint32>(controllerSsrc, rec.data());
            qToLittleEndian<quint16>(udp.localPort(), rec.data() + 4);
            rec[6] = char(101);
            reply(r, rec);
            QTimer::singleShot(20, [this] { sendRtcp(); });
        } else if (r.id == 0 && r.op == 0) {
            reply(r, QByteArray::fromHex("0501"));
        } else if (r.id == 0 && r.op == 3) {
            reply(r, dspIdent);
        } else if (r.id == 5 && r.op == 0) {
            reply(r, mcuIdent);
        } else if (r.id == 16 || r.id == 17 || r.id == 10) {
            reply(r);
        } else {
            reply(r, QByteArray(1, char(r.ch))); // anything else: its channel back
        }
    }

    QElapsedTimer clock;
    QTcpServer server;
    QUdpSocket udp;
    QByteArray inbuf;
};

#endif // NETPEER_H
