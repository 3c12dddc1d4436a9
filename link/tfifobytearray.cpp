#include "tfifobytearray.h"

#include <QDeadlineTimer>
#include <QMetaMethod>
#include <cstring>

TFifoByteArray::TFifoByteArray(int capacity, Backlog keep)
    : freeCount(qMax(0, capacity))
    , backlog(keep)
{
}

void TFifoByteArray::connectNotify(const QMetaMethod &signal)
{
    // Whatever became of earlier readers and their wake-ups, the one that
    // connects now is not left deaf (see the class comment).
    const QMetaMethod data = QMetaMethod::fromSignal(&TFifoByteArray::sgData);
    if (signal != data)
        return;
    bool wake = false;
    bool dropped = false;
    {
        QMutexLocker locker(&lock);
        // What waits for a reader still connected is that reader's.
        dropped = backlog == DropBacklog && readers == 0;
        if (dropped)
            dropLocked();
        else
            wake = woken = usedCount > 0;
        ++readers;
    }
    if (dropped)
        room.wakeAll();
    // Posted, not emitted: only a post is safe under Qt's connection lock.
    if (wake)
        data.invoke(this, Qt::QueuedConnection);
}

void TFifoByteArray::disconnectNotify(const QMetaMethod &signal)
{
    const QMetaMethod data = QMetaMethod::fromSignal(&TFifoByteArray::sgData);
    if (signal == data) {
        QMutexLocker locker(&lock);
        readers = qMax(0, readers - 1);
    } else if (!signal.isValid()) {
        // A disconnect of every signal to a receiver: how many of sgData()'s
        // went is known only by asking Qt, which is not allowed here. Until
        // then the count may be high, which only keeps what waits.
        QMetaObject::invokeMethod(this, &TFifoByteArray::recountReaders, Qt::QueuedConnection);
    }
}

void TFifoByteArray::recountReaders()
{
    const int count = receivers(SIGNAL(sgData()));
    QMutexLocker locker(&lock);
    readers = count;
}

bool TFifoByteArray::appendLocked(QByteArray &chunk)
{
    const int size = chunk.size();
    if (size > freeCount)
        return false;
    chunks.append(QByteArray());
    chunks.last().swap(chunk);
    freeCount -= size;
    usedCount += size;
    return true;
}

void TFifoByteArray::dropLocked()
{
    freeCount += usedCount;
    usedCount = 0;
    chunks.clear();
    // Nothing is left for an outstanding wake-up; the next put wakes anew.
    woken = false;
}

bool TFifoByteArray::wakeLocked()
{
    if (woken)
        return false;
    woken = true;
    return true;
}

bool TFifoByteArray::put(QByteArray chunk)
{
    const bool empty = chunk.isEmpty();
    bool appended;
    bool wake = false;
    {
        QMutexLocker locker(&lock);
        appended = appendLocked(chunk);
        if (!empty)
            wake = wakeLocked();
    }
    if (wake)
        emit sgData();
    return appended;
}

bool TFifoByteArray::putData(const void *data, int length)
{
    return put(QByteArray(static_cast<const char *>(data), qMax(0, length)));
}

bool TFifoByteArray::get(QByteArray &chunk)
{
    {
        QMutexLocker locker(&lock);
        if (usedCount == 0) {
            // Only empty chunks can be left; they carry nothing. The reader
            // has seen everything: the next put must wake it again. Decided
            // under the lock, so a put either lands before this (and is
            // taken by this drain) or after it (and emits).
            chunks.clear();
            woken = false;
            return false;
        }
        // Empty chunks cost nothing and are not handed out.
        while (chunks.first().isEmpty())
            chunks.removeFirst();
        chunk = chunks.takeFirst();
        usedCount -= chunk.size();
        freeCount += chunk.size();
    }
    room.wakeAll();
    return true;
}

bool TFifoByteArray::getData(void *buffer, quint32 &length)
{
    QByteArray chunk;
    if (!get(chunk))
        return false;
    if (quint32(chunk.size()) < length)
        length = quint32(chunk.size());
    if (length)
        std::memcpy(buffer, chunk.constData(), length);
    return true;
}

void TFifoByteArray::clear()
{
    {
        QMutexLocker locker(&lock);
        dropLocked();
    }
    room.wakeAll();
}

void TFifoByteArray::reset(int capacity)
{
    {
        QMutexLocker locker(&lock);
        chunks.clear();
        usedCount = 0;
        freeCount = qMax(0, capacity);
        woken = false;
    }
    room.wakeAll();
}

int TFifoByteArray::freeBytes() const
{
    QMutexLocker locker(&lock);
    return freeCount;
}

int TFifoByteArray::usedBytes() const
{
    QMutexLocker locker(&lock);
    return usedCount;
}

bool TFifoByteArray::waitForRoom(int bytes, int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker locker(&lock);
    while (bytes > freeCount && current == follower) {
        if (!room.wait(&lock, deadline))
            break;
    }
    return bytes <= freeCount;
}

quint32 TFifoByteArray::follow()
{
    {
        QMutexLocker locker(&lock);
        if (++lastRun == 0)
            ++lastRun;
        follower = lastRun;
        dropLocked();
    }
    room.wakeAll();
    return follower;
}

void TFifoByteArray::unfollow(quint32 run)
{
    {
        QMutexLocker locker(&lock);
        if (run == 0 || run != follower)
            return;
        follower = 0;
        dropLocked();
    }
    room.wakeAll();
}

bool TFifoByteArray::follows(quint32 run) const
{
    QMutexLocker locker(&lock);
    return run != 0 && run == follower;
}

void TFifoByteArray::beginRun(quint32 run)
{
    QMutexLocker locker(&lock);
    current = run;
}

TFifoByteArray::RunPut TFifoByteArray::putRun(const void *data, int length)
{
    QByteArray chunk(static_cast<const char *>(data), qMax(0, length));
    const bool empty = chunk.isEmpty();
    bool appended;
    bool wake = false;
    {
        // The check and the append in one step: a reader that follows a new
        // run (and empties the FIFO) comes either before or after, never between.
        QMutexLocker locker(&lock);
        if (current != follower)
            return RunUnfollowed;
        appended = appendLocked(chunk);
        if (!empty)
            wake = wakeLocked();
    }
    if (wake)
        emit sgData();
    return appended ? RunTaken : RunFull;
}
