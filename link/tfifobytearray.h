#ifndef TFIFOBYTEARRAY_H
#define TFIFOBYTEARRAY_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

// A thread-safe FIFO of byte-array chunks with a byte budget. A put never waits
// and is refused when the chunk does not fit. Each operation does its check,
// its change of the list and of both counts in one step under the lock.
//
// Wake-ups: every non-empty put, accepted or not, is followed by a get of the
// reader, but sgData() is emitted once per burst: a put emits only when no
// wake-up is outstanding, and a wake-up stays outstanding until a get finds
// the FIFO empty (or clear, reset, follow or unfollow empties it). A reader
// therefore drains until get returns false; one that stops earlier must come
// back by itself. A flooding writer costs the reader's thread one queued
// event per drain, not one per chunk.
//
// A wake-up goes with its reader: Qt drops a queued sgData() whose receiver is
// deleted before it arrives, and the FIFO, still marked as woken, would stay
// silent for every later reader (the link keeps its FIFOs for its whole life,
// and a window opened again connects to the same one). So a reader that
// connects to sgData() re-arms the FIFO: the next put wakes it, and so does
// what already waits, through a wake-up posted into the FIFO's thread (Qt may
// call connectNotify with its own locks held, where emitting is not allowed).
// It is done on connecting, not on disconnecting: Qt reports a receiver's
// deletion while a put can still queue a wake-up to it, which would undo the
// re-arming at once; the next reader is the one sure to be woken.
// A live stream (DropBacklog) drops what waits instead, when the reader that
// connects is the only one: those chunks came for a reader that has gone (such
// a FIFO must not carry chunks that own something, as command records do). A
// reader still connected keeps its chunks when another receiver joins.
class TFifoByteArray : public QObject
{
    Q_OBJECT

public:
    // What a reader that connects gets of the chunks put before it.
    enum Backlog {
        KeepBacklog, // woken for them
        DropBacklog, // they are dropped
    };

    explicit TFifoByteArray(int capacity, Backlog backlog = KeepBacklog);

    // A chunk handed over as a temporary is moved in: the FIFO is then its
    // only holder, and a reader may change it in place without a copy.
    bool put(QByteArray chunk);
    bool putData(const void *data, int length);
    bool get(QByteArray &chunk);
    bool getData(void *buffer, quint32 &length);
    void clear();
    void reset(int capacity);

    int freeBytes() const;
    int usedBytes() const;

    // Waits at most ms milliseconds until bytes would fit into the free budget
    // or the current run has lost its reader (woken by get, clear, reset and
    // unfollow). Returns whether they fit now.
    bool waitForRoom(int bytes, int ms);

    // Runs: the status records of one command for the one reader that posted
    // it. A reply FIFO is shared, one after the other, by every task window of
    // its command, and a command goes on after its window has gone; tagging
    // the command and its records keeps a late record from reaching the next
    // window and keeps the worker from waiting for a reader that left.
    //
    // The reader starts a run: the FIFO is emptied and the tag returned (never
    // 0) travels with the command record.
    quint32 follow();
    // The reader leaves its run (a run it no longer follows changes nothing);
    // what it left queued is dropped.
    void unfollow(quint32 run);
    // Whether the reader's run is still the one followed (false for 0). A
    // reader whose run a newer reader has taken over must leave the FIFO alone.
    bool follows(quint32 run) const;
    // The worker, as it begins a command: the records put from now on belong
    // to that command's run (0: an untagged command, whose records are kept
    // as long as no tagged reader follows).
    void beginRun(quint32 run);

    enum RunPut { RunTaken, RunFull, RunUnfollowed };
    // A record of the current run: appended when the run's reader follows it
    // and it fits (RunTaken, sgData), refused when it does not fit (RunFull,
    // sgData), dropped at once when nobody follows the run (RunUnfollowed).
    RunPut putRun(const void *data, int length);

signals:
    void sgData();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    // Both with the lock held.
    // Moves the chunk in when it fits (it is left empty then).
    bool appendLocked(QByteArray &chunk);
    void dropLocked();
    // Whether this put must emit sgData(): no wake-up was outstanding.
    bool wakeLocked();
    // The FIFO's own thread: the receivers counted anew after a disconnect
    // that did not name the signal.
    void recountReaders();

    mutable QMutex lock;
    QWaitCondition room;
    QList<QByteArray> chunks;
    int freeCount;
    int usedCount = 0;
    const Backlog backlog;
    bool woken = false; // sgData() emitted, and no get has found the FIFO empty since
    int readers = 0; // receivers connected to sgData()
    quint32 lastRun = 0; // the last tag given out
    quint32 follower = 0; // the run the reader follows, 0 when none
    quint32 current = 0; // the run whose records are being put
};

#endif // TFIFOBYTEARRAY_H
