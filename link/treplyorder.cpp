#include "treplyorder.h"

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

TReplyOrder::TWhose TReplyOrder::whose(const TPkt *reply, const TAsked &asked)
{
    const quint32 cls = key(reply->Id, reply->Op);
    const quint32 own = key(asked.id, asked.op);
    if (cls != own)
        return passing(reply);
    // The first outstanding request of the class is the one the reply
    // answers: the waiting one, unless an earlier one is still owed.
    const int at = pending.indexOf(cls);
    if (at < 0) {
        leaveStep();
        return TWhose::Stray;
    }
    const bool waiting = cls == anyReply || at == pending.size() - 1;
    if (waiting && asked.exactSize && reply->RdS != asked.rds) {
        leaveStep();
        return TWhose::Misfit;
    }
    settleUpTo(cls);
    if (cls == anyReply && pending.isEmpty())
        step = true;
    if (waiting)
        return TWhose::Own;
    leaveStep();
    return TWhose::Earlier;
}

TReplyOrder::TWhose TReplyOrder::passing(const TPkt *reply)
{
    const quint32 cls = key(reply->Id, reply->Op);
    const bool settled = settleUpTo(cls);
    leaveStep();
    if (settled && syncCls == qint64(cls)) {
        if (!pending.contains(cls)) {
            // The sync's own: nothing sent before it can still come.
            syncCls = -1;
            step = pending.isEmpty();
        } else {
            syncHeard = true; // a reused sync's class answers, the oldest first
        }
    }
    return settled ? TWhose::Earlier : TWhose::Stray;
}

bool TReplyOrder::syncLapsed()
{
    if (syncCls < 0 || !syncHeard)
        return false;
    // Its class answered, and nothing more came within the whole wait: the
    // ones before it were lost, and the reply was the sync's.
    pending.erase(pending.begin(), pending.begin() + pending.lastIndexOf(quint32(syncCls)) + 1);
    syncCls = -1;
    syncHeard = false;
    step = pending.isEmpty();
    return step;
}

TReplyOrder::TSyncPick TReplyOrder::pickSync(const QVector<quint32> &candidates, quint16 *id,
                                             quint8 *op) const
{
    if (candidates.isEmpty())
        return TSyncPick::None;
    for (quint32 cls : candidates) {
        if (!pending.contains(cls)) {
            *id = quint16(cls >> 8);
            *op = quint8(cls & 0xFF);
            return TSyncPick::Free;
        }
    }
    // Not the class that takes any reply: another of it would not be told
    // from the one outstanding.
    quint32 chosen = candidates.first();
    for (quint32 cls : candidates) {
        if (qint64(cls) != anyReply) {
            chosen = cls;
            break;
        }
    }
    const TSyncPick pick = TSyncPick::Reused;
    *id = quint16(chosen >> 8);
    *op = quint8(chosen & 0xFF);
    return pick;
}

void TReplyOrder::syncSent(quint16 id, quint8 op)
{
    sent(id, op);
    syncCls = key(id, op);
    syncHeard = false;
    leaveStep();
}

void TReplyOrder::clear()
{
    pending.clear();
    syncCls = -1;
    syncHeard = false;
    step = true;
}
