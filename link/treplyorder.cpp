#include "treplyorder.h"

#include "tpkt.h"

void TReplyOrder::takesAnyReply(quint16 id, quint8 op)
{
    anyReply = key(id, op);
}

void TReplyOrder::sent(quint16 id, quint8 op)
{
    pending.append(key(id, op));
}

bool TReplyOrder::settleUpTo(quint32 cls)
{
    const int at = pending.indexOf(cls);
    if (at < 0)
        return false;
    pending.erase(pending.begin(), pending.begin() + at + 1);
    return true;
}

TReplyOrder::TWhose TReplyOrder::whose(const TPkt *reply, int received, quint16 id, quint8 op)
{
    const bool ownClass = pktCheckReply(id, op, reply, received) == TReplyCheck::Accepted;
    // The oldest outstanding request of the reply's class is the one it may
    // answer. For a request that had to wait for its class to be free, that is
    // itself, the last one sent: then nothing before it can still come.
    if (!settleUpTo(key(reply->Id, reply->Op)))
        return TWhose::Stray;
    return ownClass ? TWhose::Own : TWhose::Earlier;
}

bool TReplyOrder::settle(quint16 id, quint8 op)
{
    return settleUpTo(key(id, op));
}

bool TReplyOrder::blocks(quint16 id, quint8 op) const
{
    const quint32 cls = key(id, op);
    return cls != anyReply && pending.contains(cls);
}

bool TReplyOrder::syncRequest(const QVector<quint32> &candidates, quint16 *id, quint8 *op) const
{
    qint64 chosen = -1;
    for (quint32 cls : candidates) {
        if (!pending.contains(cls)) {
            chosen = cls;
            break;
        }
    }
    if (chosen < 0 && candidates.contains(quint32(anyReply)))
        chosen = anyReply;
    if (chosen < 0)
        return false;
    *id = quint16(chosen >> 8);
    *op = quint8(chosen & 0xFF);
    return true;
}
