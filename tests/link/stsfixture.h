#ifndef STSFIXTURE_H
#define STSFIXTURE_H

// The status records of long commands, and the controller's requests, as
// short texts that a test compares whole.

#include "emuusb.h"
#include "link/tfifobytearray.h"
#include "link/tstsrec.h"
#include "linkfixture.h"
#include "temumodel.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QtTest>

#include <cstring>

namespace Sts {

// "T12" total, "S501" start (hexadecimal), "P11" progress, "V" verify, "D"
// done, "E" error.
inline QString name(const TStsRec &r)
{
    switch (r.code) {
    case StsStart:
        return QStringLiteral("S") + QString::number(r.value, 16);
    case StsVerify:
        return QStringLiteral("V");
    case StsDone:
        return QStringLiteral("D");
    case StsError:
        return QStringLiteral("E");
    case StsTotal:
        return QStringLiteral("T") + QString::number(r.value);
    case StsProgress:
        return QStringLiteral("P") + QString::number(r.value);
    }
    return QStringLiteral("?") + QString::number(r.code);
}

inline QString text(const QList<TStsRec> &recs)
{
    QStringList names;
    for (const TStsRec &r : recs)
        names << name(r);
    return names.join(' ');
}

inline bool isLast(const TStsRec &r)
{
    return r.code == StsDone || r.code == StsError;
}

// Takes records out of the FIFO until a command's last one has come, at most ms.
inline QList<TStsRec> collect(TFifoByteArray *fifo, int ms = 30000)
{
    QList<TStsRec> recs;
    QElapsedTimer t;
    t.start();
    QByteArray chunk;
    while (t.elapsed() < ms) {
        while (fifo->get(chunk)) {
            TStsRec r {-1, 0};
            if (chunk.size() == int(sizeof r))
                std::memcpy(&r, chunk.constData(), sizeof r);
            recs << r;
        }
        if (!recs.isEmpty() && isLast(recs.last()))
            break;
        QTest::qWait(2);
    }
    return recs;
}

// Posts a command through the link and returns its records; the log holds
// everything the worker posted until then.
inline QList<TStsRec> run(LinkFixture &fx, quint16 code, const QByteArray *payload, int ms = 30000)
{
    TFifoByteArray *fifo = fx.link.fifo(code);
    fifo->clear();
    if (!fx.link.postCmd(code, payload ? payload->constData() : nullptr,
                         payload ? payload->size() : 0))
        return {};
    const QList<TStsRec> recs = collect(fifo, ms);
    fx.sync();
    return recs;
}

// "P0 P128 ..." from first to last in steps (the last step may be shorter).
inline QString steps(int first, int last, int step)
{
    QStringList names;
    for (int v = first; v < last; v += step)
        names << QStringLiteral("P") + QString::number(v);
    names << QStringLiteral("P") + QString::number(last);
    return names.join(' ');
}

// The SPI flash commands the controller got, one word each: "RDSR", "WREN",
// "SE 60000", "PP 60000 11", "RD 60000 11".
inline QStringList spiRequests()
{
    QStringList out;
    for (const TEmuRequest &r : EmuUsb::model().requests()) {
        if (r.id != 0 || r.op != 1 || r.data.isEmpty())
            continue;
        const quint8 cmd = quint8(r.data.at(0));
        const QString at = r.data.size() >= 4
            ? QString::number(
                quint8(r.data.at(1)) << 16 | quint8(r.data.at(2)) << 8 | quint8(r.data.at(3)), 16)
            : QString();
        switch (cmd) {
        case 0x05:
            out << QStringLiteral("RDSR");
            break;
        case 0x06:
            out << QStringLiteral("WREN");
            break;
        case 0xD8:
            out << QStringLiteral("SE ") + at;
            break;
        case 0x02:
            out << QStringLiteral("PP %1 %2").arg(at).arg(r.data.size() - 4);
            break;
        case 0x03:
            out << QStringLiteral("RD %1 %2").arg(at).arg(r.rds);
            break;
        default:
            out << QStringLiteral("?%1").arg(cmd, 0, 16);
        }
    }
    return out;
}

// The data of every request of one Id and Op, in order.
inline QList<QByteArray> sent(quint16 id, quint8 op)
{
    QList<QByteArray> out;
    for (const TEmuRequest &r : EmuUsb::model().requests())
        if (r.id == id && r.op == op)
            out << r.data;
    return out;
}

// A payload of n bytes that differs from the emulator's factory contents.
inline QByteArray pattern(int n, int seed = 1)
{
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = char((i * 29 + seed * 7 + (i >> 8)) & 0xFF);
    return out;
}

} // namespace Sts

// A worker of the test's own kind (one that reaches a protected operation
// through a command it overrides), with its FIFOs, started and stopped.
template<class Worker>
struct WorkerRig
{
    explicit WorkerRig(int level, quint16 code)
        : cmd(FifoCmdSize)
        , msg(FifoCmdSize)
        , reply(FifoReplySize)
    {
        streams.insert(code, &reply);
        worker = new Worker(level, &cmd, &msg, streams);
        worker->start();
    }
    ~WorkerRig()
    {
        worker->requestInterruption();
        worker->quit();
        worker->wait();
        delete worker;
    }
    QStringList messages()
    {
        QByteArray chunk;
        while (msg.get(chunk))
            log << QString::fromUtf8(chunk);
        return log;
    }
    QList<TStsRec> run(quint16 code, const QByteArray &payload)
    {
        reply.clear();
        if (!worker->postCmd(code, payload.constData(), payload.size()))
            return {};
        return Sts::collect(&reply);
    }

    TFifoByteArray cmd;
    TFifoByteArray msg;
    TFifoByteArray reply;
    TFifoMap streams;
    Worker *worker;
    QStringList log;
};

#endif // STSFIXTURE_H
