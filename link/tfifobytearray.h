#ifndef TFIFOBYTEARRAY_H
#define TFIFOBYTEARRAY_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

// A thread-safe FIFO of byte-array chunks with a byte budget. A put never waits
// and is refused when the chunk does not fit; every non-empty put, accepted or
// not, emits sgData(). Each operation does its check, its change of the list
// and of both counts in one step under the lock.
class TFifoByteArray : public QObject
{
    Q_OBJECT

public:
    explicit TFifoByteArray(int capacity);

    bool put(const QByteArray &chunk);
    bool putData(const void *data, int length);
    bool get(QByteArray &chunk);
    bool getData(void *buffer, quint32 &length);
    void clear();
    void reset(int capacity);

    int freeBytes() const;
    int usedBytes() const;

    // Waits at most ms milliseconds until bytes would fit into the free budget
    // (woken by get, clear and reset). Returns whether they fit now.
    bool waitForRoom(int bytes, int ms);

signals:
    void sgData();

private:
    mutable QMutex lock;
    QWaitCondition room;
    QList<QByteArray> chunks;
    int freeCount;
    int usedCount = 0;
};

#endif // TFIFOBYTEARRAY_H
