// The packet trace of level 12 and the report of a failed exchange.
#include "tthreaddev.h"

#include "tfifobytearray.h"
#include "thex.h"
#include "tpkt.h"
#include "tstsrec.h"

namespace {
// Free bytes of the message FIFO that a trace line must leave to the other texts.
const int TraceKeepFree = FifoCmdSize / 2;
// The longest trace line: the rest of the FIFO.
const int TraceLineMax = FifoCmdSize - TraceKeepFree;
// How long a trace line waits for the log to take the lines before it.
const int TraceWaitMs = 500;
} // namespace

void TThreadDev::tracePacket(const char *prefix, const TPkt *pkt, int count, bool shortReply,
                             const char *note)
{
    const QByteArray gap("   ");
    const QByteArray head = QByteArray(prefix) + "Pkt.Id=0x" + hexUpper(pkt->Id).toLatin1() + gap
        + "Pkt.Op=0x" + hexUpper(pkt->Op).toLatin1() + gap;
    QByteArray line = head + "Pkt.Ch=0x" + hexUpper(pkt->Ch).toLatin1() + gap + "Pkt.WdS=0x"
        + hexUpper(pkt->WdS).toLatin1() + gap + "Pkt.RdS=0x" + hexUpper(pkt->RdS).toLatin1();
    count = qBound(0, count, int(PktMaxData));
    if (shortReply)
        line += " (принято 0x" + hexUpper(uint(count)).toLatin1() + ')';
    line += note;
    line += gap;
    if (!count || pkt->Id == PktLoginId) {
        postTrace(line);
        return;
    }
    // A long packet goes as several lines, each within the trace's share of
    // the message FIFO; the ones after the first name the packet they go on.
    const QByteArray data("Pkt.Data=");
    line += data;
    for (int i = 0; i < count; ++i) {
        const QByteArray byte = "0x" + hexUpper(pkt->Data[i]).toLatin1() + "; ";
        if (line.size() + byte.size() > TraceLineMax) {
            postTrace(line);
            line = head + "(продолжение)" + gap + data;
        }
        line += byte;
    }
    postTrace(line);
}

void TThreadDev::postTrace(const QByteArray &line)
{
    // Trace lines leave room for the other texts: where the log falls behind,
    // they are the ones lost, never a result or an error. A line waits a
    // moment for the log to take the lines before it only while the log keeps
    // up: from the time it has taken everything until a wait runs out.
    if (msgFifo->usedBytes() == 0)
        traceBehind = false;
    const int room = line.size() + TraceKeepFree;
    if (msgFifo->freeBytes() >= room || (!traceBehind && msgFifo->waitForRoom(room, TraceWaitMs)))
        msgFifo->put(line);
    else
        traceBehind = true;
}

void TThreadDev::traceSend(const TPkt *pkt)
{
    if (level == TraceLevel)
        tracePacket("Send->", pkt, pkt->WdS, false, "");
}

void TThreadDev::traceRecv(const TPkt *pkt, int received, TReplyOrder::TWhose whose)
{
    if (level != TraceLevel)
        return;
    // Only what arrived is shown; a reply shorter than its RdS says so.
    const int arrived = received - PktHeaderSize;
    const char *note = whose == TReplyOrder::TWhose::Earlier ? " (запоздалый ответ)" : "";
    tracePacket("Recv->", pkt, qMin<int>(pkt->RdS, arrived), arrived < pkt->RdS, note);
}

void TThreadDev::reportError(quint16 id, int result, bool lost)
{
    const QString head = QStringLiteral("Ошибка передачи команды");
    const QString tail = QStringLiteral("ошибка") + '=' + QString::number(result);
    if (level == TraceLevel)
        postMessage(head + QStringLiteral(": ") + QString::number(id) + ' ' + tail);
    else
        postMessage(head + QStringLiteral(", ") + tail);
    if (lost)
        onXferError();
}
