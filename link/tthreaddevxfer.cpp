// The exchange and the rule that keeps the link in step, for both roads.
#include "tthreaddev.h"

#include "tpkt.h"

#include <QDeadlineTimer>
#include <cstring>

namespace {
// A request later than this after the pipe was last heard follows an idle
// moment: what waits then is read off first.
const int IdleMs = 5;
const int ListenSliceMs = 10; // a listening pause looks for a stop request this often
} // namespace

bool TThreadDev::carries(const TPkt *)
{
    return true;
}

int TThreadDev::replyWaitMs(int timeout) const
{
    return timeout;
}

void TThreadDev::onSilence(quint16) { }

QVector<quint32> TThreadDev::syncClasses() const
{
    return {TReplyOrder::key(0, 0), TReplyOrder::key(0, 3)};
}

int TThreadDev::transact(TPkt *pkt, quint16 id, quint8 op, quint8 ch, quint16 wds, quint16 rds,
                         int timeout, int ask)
{
    pktSetHeader(pkt, id, op, ch, wds, rds);
    return exchange(pkt, timeout, ask);
}

int TThreadDev::wireRequest(TPkt *pkt)
{
    traceSend(pkt);
    const int length = PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData);
    pktSwapHeader(pkt);
    return length;
}

TReplyOrder::TWhose TThreadDev::passOver(const TPkt *reply, int received, bool tell)
{
    const TReplyOrder::TWhose whose = replies.passing(reply);
    traceRecv(reply, received, whose);
    if (whose == TReplyOrder::TWhose::Stray && tell)
        tellMismatch();
    return whose;
}

void TThreadDev::tellMismatch()
{
    if (freshPipe || mismatchTold)
        return;
    postMessage(QString::fromUtf8(PktMismatchText));
    mismatchTold = true;
}

void TThreadDev::passOverRaw(TPkt *reply, int received)
{
    if (received < PktHeaderSize) {
        replies.lostStep();
        return;
    }
    pktSwapHeader(reply);
    passOver(reply, received, false);
}

void TThreadDev::readOff()
{
    if (inTask && quietClock.isValid() && quietClock.elapsed() < IdleMs)
        return;
    // Only what waits now: a controller that never stops sending cannot hold
    // the request back.
    TPkt reply;
    for (int left = waitingCount(); left > 0; --left) {
        const int n = receiveWaiting(&reply);
        if (n < 0)
            break;
        passOverRaw(&reply, n);
    }
    quietClock.restart();
}

bool TThreadDev::listen(int ms)
{
    if (!roadOpen())
        return false;
    const QDeadlineTimer deadline(ms);
    TPkt reply;
    while (!deadline.hasExpired() && !stopRequested()) {
        const QDeadlineTimer slice(qMin<qint64>(deadline.remainingTime(), ListenSliceMs));
        const int n = receiveRaw(&reply, slice);
        if (n < 0) {
            // A road that fails at once (no device) is not a busy loop.
            if (!slice.hasExpired())
                QThread::msleep(ulong(qMax<qint64>(1, slice.remainingTime())));
            continue;
        }
        passOverRaw(&reply, n);
    }
    quietClock.restart();
    return true;
}

int TThreadDev::syncUntilSettled(int ms, bool *heard)
{
    quint16 id = 0;
    quint8 op = 0;
    if (replies.pickSync(syncClasses(), &id, &op) == TReplyOrder::TSyncPick::None)
        return -1; // nothing to ask: the wait fails now, not at its end
    TPkt sync;
    pktSetHeader(&sync, id, op, 0, 0, 0);
    const int sent = sendRaw(&sync, wireRequest(&sync), ms);
    if (sent <= 0)
        return sent < 0 ? sent : -1;
    replies.syncSent(id, op);
    const QDeadlineTimer deadline(ms);
    TPkt reply;
    bool strays = false;
    while (!replies.inStep()) {
        const int n = receiveRaw(&reply, deadline);
        if (n < 0) {
            if (replies.syncLapsed())
                break;
            // Replies of no request kept the sync's from coming: said once.
            if (strays)
                tellMismatch();
            return n;
        }
        *heard = true;
        if (n < PktHeaderSize)
            continue;
        pktSwapHeader(&reply);
        strays = passOver(&reply, n, false) == TReplyOrder::TWhose::Stray || strays;
    }
    quietClock.restart();
    return 0;
}

int TThreadDev::exchange(TPkt *pkt, int timeout, int ask, int *transport)
{
    auto fail = [&](TXferFail result, int code, bool report, bool lost) {
        if (transport)
            *transport = code;
        if (report && !(ask & AskQuiet))
            reportError(pkt->Id, code, lost);
        return int(result);
    };
    if (!roadOpen())
        return fail(XferLinkDown, XferLinkDown, false, false);
    if (!carries(pkt))
        return fail(XferTooLong, XferTooLong, false, false);

    const bool quiet = ask & AskQuiet;
    const TReplyOrder::TAsked asked {pkt->Id, pkt->Op, pkt->RdS, (ask & AskExact) != 0};
    const int wait = quiet ? timeout : replyWaitMs(timeout);
    // An exchange ends within its time-out, its sync included; the relay's
    // short waits are its messages' own, and its sync has the ordinary one.
    const QDeadlineTimer whole(qMax(0, wait));
    const int length = PktHeaderSize + qMin<int>(pkt->WdS, PktMaxData);
    mismatchTold = false;
    readOff();

    for (int attempt = 0;; ++attempt) {
        bool heard = false;
        if (!replies.inStep() && !replies.syncsItself(asked.id, asked.op)) {
            const int result = syncUntilSettled(
                quiet ? replyWaitMs(XferTimeout) : int(qMax<qint64>(1, whole.remainingTime())),
                &heard);
            if (result < 0) {
                // Nothing has been sent: it fails as a request unanswered.
                const bool gone = linkGone(result);
                if (!gone && !heard)
                    onSilence(asked.id);
                return fail(gone ? XferLinkDown : XferTimedOut, result, true, true);
            }
        }

        if (quiet)
            pktSwapHeader(pkt);
        else
            wireRequest(pkt);
        const int sent = sendRaw(pkt, length, wait);
        pktSwapHeader(pkt); // the request stays in pkt, in host order
        if (sent <= 0)
            return fail(XferNotSent, sent < 0 ? sent : -1, true, true);
        replies.sent(asked.id, asked.op);

        const QDeadlineTimer deadline = quiet ? QDeadlineTimer(qMax(0, wait)) : whole;
        TPkt reply;
        bool doubt = false; // a reply of no request came first
        for (;;) {
            const int n = receiveRaw(&reply, deadline);
            if (n < 0) {
                replies.timedOut();
                if (linkGone(n))
                    return fail(XferLinkDown, n, true, true);
                // The controller answers, but not this request: the mismatch
                // has had its line, and the link stays.
                if (doubt)
                    return fail(XferStray, -1, false, false);
                if (!heard)
                    onSilence(asked.id);
                return fail(XferTimedOut, n, true, true);
            }
            heard = true;
            quietClock.restart();
            if (n < PktHeaderSize) {
                replies.lostStep();
                return fail(XferShort, quiet ? n : -1, true, true);
            }
            pktSwapHeader(&reply);
            const TReplyOrder::TWhose whose = replies.whose(&reply, asked);
            if (!quiet)
                traceRecv(&reply, n, whose);
            // A reply of its class that is not the size asked, met once more
            // after a sync, is its answer all the same: the caller judges
            // what it lacks.
            const bool again = whose == TReplyOrder::TWhose::Misfit && attempt > 0;
            if (again)
                replies.take(&reply);
            if (whose == TReplyOrder::TWhose::Own || again) {
                std::memcpy(pkt, &reply, size_t(n));
                return n;
            }
            // Another size than asked (only a read says so): its own may
            // come, or have been lost.
            if (whose == TReplyOrder::TWhose::Misfit)
                break;
            // The own reply may still come after a late one of an earlier
            // request, or after one of no request (reported once).
            if (whose == TReplyOrder::TWhose::Stray && !freshPipe) {
                doubt = true;
                tellMismatch();
            }
        }
        // The read, harmless, is asked once more: out of step, a sync
        // goes first.
    }
}
