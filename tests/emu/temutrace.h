#ifndef TEMUTRACE_H
#define TEMUTRACE_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QtGlobal>

class TEmuTally;

// The controller's traffic capture (Id 9): the source mask the program set
// last, the frames waiting in the capture buffer, and made-up traffic at a
// rate a test sets. A poll hands out one record, the source byte and the
// frame, cut to what the front carries; nothing is captured of a source whose
// bit is clear. Not locked itself: the model guards it.
class TEmuTrace
{
public:
    enum : int {
        Sources = 4, // radio receive and transmit, LAN receive and transmit
        Unlimited = -1, // rate: a record on every poll
        FullSize = -1, // length: as long as the front carries
        Varied = 0, // length: plausible frames of changing size
        Backlog = 64, // generated frames the capture buffer holds
    };

    explicit TEmuTrace(TEmuTally *tally);

    void reset(); // power-on state, no queued frames, no traffic
    void powerOn(); // the mask goes back to 0

    // Id 9 Op 0 (the whole mask) and Op 1 (bit ch on when the byte is not 0).
    // False for a request without its byte.
    bool setMask(quint8 op, quint8 ch, const QByteArray &data);
    quint8 mask() const { return sourceMask; }

    // A frame captured on a source; polls hand it out while its bit is set.
    void push(int source, const QByteArray &frame);
    // Made-up traffic on the sources that are on, in turn: perSecond frames a
    // second (0 none, Unlimited one per poll), of length bytes (Varied,
    // FullSize or a fixed length, cut to what the front carries). The rate
    // counts only while a source is on, and a capture buffer of Backlog
    // frames absorbs slow polling; frames beyond it are lost ("trace.lost").
    void setTraffic(int perSecond, int length = Varied);

    // Id 9 Op 2: the next record, at most limit bytes; empty when nothing was
    // captured. Counts "trace.poll" and "trace.record".
    QByteArray poll(int limit);

    // The made-up frame number n of a source, length as for setTraffic.
    // Sources 2 and 3 carry Ethernet II / IPv4 / UDP with an RTP payload
    // (receive: peer to controller; transmit: the reverse); sources 0 and 1 a
    // short radio data burst with its CRC-16.
    static QByteArray frame(int source, quint32 n, int length, int limit);

private:
    // Adds the frames due since the last call while a source was on.
    void accrue();

    TEmuTally *tally;
    quint8 sourceMask = 0;
    QList<QPair<int, QByteArray>> queue;
    int rate = 0;
    int frameLength = Varied;
    QElapsedTimer clock;
    qint64 credit = 0; // frames due x 1e9
    quint32 generated = 0;
    int nextSource = 0;
};

#endif // TEMUTRACE_H
