#include "tfifobytearray.h"

#include <QDeadlineTimer>
#include <cstring>

TFifoByteArray::TFifoByteArray(int capacity)
    : freeCount(qMax(0, capacity))
{
}

bool TFifoByteArray::put(const QByteArray &chunk)
{
    const int size = chunk.size();
    bool appended = false;
    {
        QMutexLocker locker(&lock);
        if (size <= freeCount) {
            chunks.append(chunk);
            freeCount -= size;
            usedCount += size;
            appended = true;
        }
    }
    if (size != 0)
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
            // Only empty chunks can be left; they carry nothing.
            chunks.clear();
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
        freeCount += usedCount;
        usedCount = 0;
        chunks.clear();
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
    while (bytes > freeCount) {
        if (!room.wait(&lock, deadline))
            return bytes <= freeCount;
    }
    return true;
}
