#ifndef TREPLYORDER_H
#define TREPLYORDER_H

#include <QList>
#include <QVector>
#include <QtGlobal>

struct TPkt;

// The controller answers its requests in the order they came, each at most
// once; a request it lost is never answered. This keeps the requests of one
// link (one USB handle, one network session) whose replies have not been
// taken, oldest first, and tells whose a reply is:
// - the first reply of a request's Id and Op is its own, unless an earlier
//   request of that Id and Op is still outstanding; so a request goes out only
//   once none is (a sync request goes first, of a class none of them uses);
// - a reply of an outstanding request settles that one and every one sent
//   before it: theirs can no longer come;
// - any other reply answers no request on the link.
// Nothing is forgotten by time.
class TReplyOrder
{
public:
    enum class TWhose {
        Own, // the reply of the request that waits
        Earlier, // an outstanding request's, late; passed over
        Stray, // of no request on the link
    };

    // Requests of this Id and Op take any reply of their Id and Op (the
    // network's keep-alive): they never wait for the link to be in step.
    void takesAnyReply(quint16 id, quint8 op);

    // A request of this Id and Op has gone out; it is outstanding until its
    // reply, or a later request's, has come.
    void sent(quint16 id, quint8 op);
    // Whose a reply is (its header in host order, received bytes, at least 8)
    // while the request (id, op) sent last waits. Settles what it shows answered.
    TWhose whose(const TPkt *reply, int received, quint16 id, quint8 op);
    // A reply that arrived with no request waiting: true when it settled an
    // outstanding one.
    bool settle(quint16 id, quint8 op);
    // Whether a request of this Id and Op must wait: an earlier one may still
    // be answered, and its reply would pass for this one's.
    bool blocks(quint16 id, quint8 op) const;
    // The request that puts the link back in step: the first of candidates
    // (Id << 8 | Op, harmless requests the controller always answers) that no
    // outstanding request uses; else one that takes any reply, whose reply at
    // least settles what came before the oldest of its kind. False: none.
    bool syncRequest(const QVector<quint32> &candidates, quint16 *id, quint8 *op) const;
    // A fresh pipe or session: nothing sent before can be answered on it.
    void clear() { pending.clear(); }
    bool isEmpty() const { return pending.isEmpty(); }

    static quint32 key(quint16 id, quint8 op) { return quint32(id) << 8 | op; }

private:
    // Drops the oldest outstanding request of the class and all before it;
    // false when none is outstanding.
    bool settleUpTo(quint32 cls);

    QList<quint32> pending; // outstanding requests' Id << 8 | Op, oldest first
    qint64 anyReply = -1; // the class that takes any reply, -1 for none
};

#endif // TREPLYORDER_H
