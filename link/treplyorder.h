#ifndef TREPLYORDER_H
#define TREPLYORDER_H

#include "tpkt.h"

#include <QList>
#include <QVector>
#include <QtGlobal>

// The controller answers its requests in the order they came; a request it
// lost is never answered, a reply may come twice, and it may send one nobody
// asked for. Nothing in a reply's bytes tells these apart (good data repeats
// itself: erased flash, an idle trace, a second fresh record), so a reply is
// judged by order alone. This keeps the requests of one link (one USB handle,
// one network session) that may still be answered, oldest first:
// - in step, one request is out at a time: the first reply of its Id and Op
//   is its own, if it carries the size asked (where the request says so);
// - a reply of an outstanding earlier request settles that one and every one
//   sent before it: theirs can no longer come;
// - any other reply answers nothing, and the link is out of step.
// Out of step (also after a time-out), the next request waits for a sync
// request: one of a class nothing outstanding uses, whose first reply is its
// own; every reply before it is passed over, and once it has come nothing
// sent before can still answer. A pure rule: no clock, no transport.
class TReplyOrder
{
public:
    enum class TWhose {
        Own, // the answer of the request that waits
        Earlier, // an outstanding earlier request's, late; passed over
        Misfit, // of the waiting request's class, not the size it asked
        Stray, // of no request on the link
    };

    // How a sync request was chosen.
    enum class TSyncPick {
        None, // no candidate at all
        Free, // a class nothing outstanding uses: its first reply is its own
        // Every candidate is outstanding (their requests lost or late): the
        // first of them all the same. Its class answers the oldest first;
        // when nothing more comes within the wait, the ones before it were
        // lost and the reply was its own (syncLapsed).
        Reused,
    };

    // The request that waits for its reply.
    struct TAsked
    {
        quint16 id = 0;
        quint8 op = 0;
        quint16 rds = 0;
        bool exactSize = false; // its reply carries RdS == rds
    };

    // Requests of this Id and Op take any reply of their Id and Op (the
    // network's keep-alive): one of them outstanding at a time is enough.
    void takesAnyReply(quint16 id, quint8 op);

    // A request of this Id and Op has gone out; it is outstanding until its
    // reply, or a later request's, has come.
    void sent(quint16 id, quint8 op);
    // Whose a reply is (its header in host order) while the request asked
    // waits. Settles what it shows answered; anything but Own puts the link
    // out of step.
    TWhose whose(const TPkt *reply, const TAsked &asked);
    // A reply that came with no request waiting (read off before a request,
    // heard during a pause, or during a sync): Earlier when it settled an
    // outstanding request, else Stray. Every one puts the link out of step
    // but the sync's own reply, which settles everything sent before it.
    TWhose passing(const TPkt *reply);
    // A misfit taken as the waiting request's answer all the same.
    void take(const TPkt *reply) { settleUpTo(key(reply->Id, reply->Op)); }
    // A request of the class that takes any reply puts the link in step by
    // itself: the road's own keep-alive needs no sync before it.
    bool syncsItself(quint16 id, quint8 op) const { return key(id, op) == anyReply; }
    // The request that waited got no reply in time.
    void timedOut() { leaveStep(); }
    // A reply shorter than a header, or one nobody could place.
    void lostStep() { leaveStep(); }
    bool inStep() const { return step; }
    // How often the link has gone out of step: a result gathered meanwhile
    // may hold a reply taken for another's.
    quint32 stepsLost() const { return lost; }

    // The sync request for an out-of-step link, among candidates (harmless
    // requests the controller always answers, Id << 8 | Op, in the order they
    // are tried). The pick is not yet sent: syncSent says so.
    TSyncPick pickSync(const QVector<quint32> &candidates, quint16 *id, quint8 *op) const;
    void syncSent(quint16 id, quint8 op);
    // The wait for a reused sync ended: true when its class answered
    // meanwhile, which then was the sync's answer (in step again).
    bool syncLapsed();
    // A sync request is out, its reply not yet come.
    bool syncing() const { return syncCls >= 0; }

    // A fresh pipe or session: nothing sent before can be answered on it.
    void clear();
    bool isEmpty() const { return pending.isEmpty(); }
    int size() const { return pending.size(); }
    bool outstanding(quint16 id, quint8 op) const { return pending.contains(key(id, op)); }

    static quint32 key(quint16 id, quint8 op) { return quint32(id) << 8 | op; }

    // The most requests kept outstanding: a link that lost more is put in
    // step by a sync all the same.
    static constexpr int PendingMax = 64;

private:
    // Drops the oldest outstanding request of the class and all before it;
    // false when none is outstanding.
    bool settleUpTo(quint32 cls);
    void leaveStep()
    {
        lost += step ? 1 : 0;
        step = false;
    }

    QList<quint32> pending; // outstanding requests' Id << 8 | Op, oldest first
    qint64 anyReply = -1; // the class that takes any reply, -1 for none
    qint64 syncCls = -1; // the sync request out, -1 for none
    bool syncHeard = false; // a reply of its class has come, not yet its own
    bool step = true;
    quint32 lost = 0;
};

#endif // TREPLYORDER_H
