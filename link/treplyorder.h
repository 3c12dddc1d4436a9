#ifndef TREPLYORDER_H
#define TREPLYORDER_H

#include <QList>
#include <QVector>
#include <QtGlobal>

#include <array>

struct TPkt;

// The controller answers its requests in the order they came; a request it
// lost is never answered, and a reply may come twice (a retransmission). This
// keeps the requests of one link (one USB handle, one network session) whose
// replies have not been taken, oldest first, and the last replies taken, and
// tells whose a reply is:
// - the first reply of a request's Id and Op is its own, unless an earlier
//   request of that Id and Op is still outstanding; so a request goes out only
//   once none is (a sync request goes first, of another class);
// - a reply of an outstanding request settles that one and every one sent
//   before it: theirs can no longer come;
// - a copy of a reply just taken is a repeat: of another class it is passed
//   over; of the waiting request's class it may be the repeat or the answer,
//   and a sync request settles which (unless neither carries data);
// - any other reply answers no request on the link.
// Nothing is forgotten by time.
class TReplyOrder
{
public:
    enum class TWhose {
        Own, // the reply of the request that waits
        Earlier, // an outstanding request's, late; passed over
        Repeat, // a copy of a reply taken before; passed over
        Unsure, // a copy of the reply taken last, of the waiting request's class
        Stray, // of no request on the link
    };

    // Requests of this Id and Op take any reply of their Id and Op (the
    // network's keep-alive): they never wait for the link to be in step, and
    // one of them outstanding at a time is enough.
    void takesAnyReply(quint16 id, quint8 op);

    // A request of this Id and Op has gone out; it is outstanding until its
    // reply, or a later request's, has come.
    void sent(quint16 id, quint8 op);
    // Whose a reply is (its header in host order, received bytes, at least 8)
    // while the request (id, op) sent last, asking rds data bytes, waits.
    // Settles what it shows answered; Unsure settles nothing.
    TWhose whose(const TPkt *reply, int received, quint16 id, quint8 op, quint16 rds);
    // A reply that arrived with no request waiting (Earlier when it settled
    // an outstanding one, Repeat, or Stray).
    TWhose passing(const TPkt *reply, int received);
    // The waiting request's own reply, told by order alone (an Unsure one
    // settled by a sync request): settles it and what came before, and
    // remembers it.
    void take(const TPkt *reply, int received);
    // Whether a request of this Id and Op must wait: an earlier one may still
    // be answered, and its reply would pass for this one's.
    bool blocks(quint16 id, quint8 op) const;
    bool outstanding(quint16 id, quint8 op) const { return pending.contains(key(id, op)); }
    // The request that settles every request outstanding before it, for a
    // request of class notCls (Id << 8 | Op): the first of candidates
    // (harmless requests the controller always answers) that no outstanding
    // request uses; else the first of them that none of those up to the last
    // of class notCls uses (its first reply still answers a request after
    // them); else the first candidate of another class: its reply settles
    // the oldest of its class, and a next one goes on from there (only when
    // anyway). False: none of these.
    bool syncRequest(const QVector<quint32> &candidates, quint32 notCls, bool anyway, quint16 *id,
                     quint8 *op) const;
    // A fresh pipe or session: nothing sent before can be answered on it.
    void clear();
    bool isEmpty() const { return pending.isEmpty(); }
    int size() const { return pending.size(); }

    static quint32 key(quint16 id, quint8 op) { return quint32(id) << 8 | op; }

    // The most requests kept outstanding: a link that lost more is answered
    // by the next reply of a later request all the same.
    static constexpr int PendingMax = 64;

private:
    // Drops the oldest outstanding request of the class and all before it;
    // false when none is outstanding.
    bool settleUpTo(quint32 cls);
    // A copy of one of the last replies taken (last: of the one taken last).
    bool isCopy(const TPkt *reply, int received, bool last) const;
    void remember(const TPkt *reply, int received);

    static constexpr int Kept = 4; // replies remembered, for their repeats
    struct TTaken
    {
        int size = 0;
        std::array<quint8, 1536> bytes;
    };

    QList<quint32> pending; // outstanding requests' Id << 8 | Op, oldest first
    qint64 anyReply = -1; // the class that takes any reply, -1 for none
    std::array<TTaken, Kept> taken; // a ring; newest at last
    int last = -1; // index of the newest in taken, -1 for none
};

#endif // TREPLYORDER_H
