#include "treplyorder.h"

#include "tpkt.h"

#include <cstring>

void TReplyOrder::takesAnyReply(quint16 id, quint8 op)
{
    anyReply = key(id, op);
}

void TReplyOrder::sent(quint16 id, quint8 op)
{
    const quint32 cls = key(id, op);
    // The reply of either settles as much: the older one is kept.
    if (cls == anyReply && pending.contains(cls))
        return;
    if (pending.size() >= PendingMax)
        pending.removeFirst();
    pending.append(cls);
}

bool TReplyOrder::settleUpTo(quint32 cls)
{
    const int at = pending.indexOf(cls);
    if (at < 0)
        return false;
    pending.erase(pending.begin(), pending.begin() + at + 1);
    return true;
}

bool TReplyOrder::isCopy(const TPkt *reply, int received, bool lastOnly) const
{
    for (int i = 0; i < Kept && last >= 0; ++i) {
        const TTaken &t = taken[size_t((last - i + Kept) % Kept)];
        if (t.size == received && std::memcmp(t.bytes.data(), reply, size_t(received)) == 0)
            return true;
        if (lastOnly)
            break;
    }
    return false;
}

void TReplyOrder::remember(const TPkt *reply, int received)
{
    received = qBound(0, received, int(PktMaxSize));
    last = (last + 1) % Kept;
    TTaken &t = taken[size_t(last)];
    t.size = received;
    std::memcpy(t.bytes.data(), reply, size_t(received));
}

TReplyOrder::TWhose TReplyOrder::whose(const TPkt *reply, int received, quint16 id, quint8 op,
                                       quint16 rds)
{
    const quint32 cls = key(reply->Id, reply->Op);
    const bool ownClass = pktCheckReply(id, op, reply, received) == TReplyCheck::Accepted;
    if (ownClass && cls == anyReply) {
        // Whatever of its class comes answers it.
        settleUpTo(cls);
        remember(reply, received);
        return TWhose::Own;
    }
    if (!ownClass)
        return passing(reply, received);
    // A copy of the reply taken last, where the request or the reply carries
    // data: the request's own answer, or a repeat that its answer follows.
    if (isCopy(reply, received, true) && (rds > 0 || received > PktHeaderSize))
        return TWhose::Unsure;
    // The oldest outstanding request of the reply's class is the one it may
    // answer. For a request that had to wait for its class to be free, that is
    // itself, the last one sent: then nothing before it can still come.
    if (!settleUpTo(cls))
        return TWhose::Stray;
    remember(reply, received);
    return TWhose::Own;
}

TReplyOrder::TWhose TReplyOrder::passing(const TPkt *reply, int received)
{
    const bool copy = isCopy(reply, received, false);
    if (settleUpTo(key(reply->Id, reply->Op))) {
        if (!copy)
            remember(reply, received);
        return TWhose::Earlier;
    }
    return copy ? TWhose::Repeat : TWhose::Stray;
}

void TReplyOrder::take(const TPkt *reply, int received)
{
    settleUpTo(key(reply->Id, reply->Op));
    remember(reply, received);
}

bool TReplyOrder::blocks(quint16 id, quint8 op) const
{
    const quint32 cls = key(id, op);
    return cls != anyReply && pending.contains(cls);
}

bool TReplyOrder::syncRequest(const QVector<quint32> &candidates, quint32 notCls, bool anyway,
                              quint16 *id, quint8 *op) const
{
    const int lastOfCls = pending.lastIndexOf(notCls);
    auto before = [&](quint32 cls) {
        const int at = pending.indexOf(cls);
        return at >= 0 && at <= lastOfCls;
    };
    qint64 chosen = -1;
    for (quint32 cls : candidates) {
        if (cls != notCls && !pending.contains(cls)) {
            chosen = cls;
            break;
        }
    }
    for (int i = 0; chosen < 0 && i < candidates.size(); ++i) {
        if (candidates.at(i) != notCls && !before(candidates.at(i)))
            chosen = candidates.at(i);
    }
    for (int i = 0; chosen < 0 && anyway && i < candidates.size(); ++i) {
        if (candidates.at(i) != notCls)
            chosen = candidates.at(i);
    }
    if (chosen < 0)
        return false;
    *id = quint16(chosen >> 8);
    *op = quint8(chosen & 0xFF);
    return true;
}

void TReplyOrder::clear()
{
    pending.clear();
    last = -1;
}
