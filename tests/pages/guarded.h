#ifndef GUARDED_H
#define GUARDED_H

#include "layout/tsection.h"

#include <QByteArray>
#include <QtGlobal>

// A section with guard bytes on both sides, so that a window writing outside
// its section shows in the guards.
class Guarded
{
public:
    enum : int {
        GuardSize = 16,
    };

    explicit Guarded(int size, char fill = '\0')
        : bytes(GuardSize, Guard)
    {
        bytes.append(QByteArray(size, fill));
        bytes.append(QByteArray(GuardSize, Guard));
    }

    uchar *data() { return reinterpret_cast<uchar *>(bytes.data()) + GuardSize; }
    uchar &operator[](int i) { return data()[i]; }
    TSection view() { return TSection(data(), size()); }
    int size() const { return bytes.size() - 2 * GuardSize; }

    // The section alone, as a copy of its own (the windows write through raw
    // pointers, so a shared copy would change with them).
    QByteArray section() const
    {
        return QByteArray(bytes.constData() + GuardSize, size());
    }
    void setSection(const QByteArray &content) { bytes.replace(GuardSize, size(), content); }

    bool guardsIntact() const
    {
        return bytes.left(GuardSize) == QByteArray(GuardSize, Guard)
            && bytes.right(GuardSize) == QByteArray(GuardSize, Guard);
    }

private:
    static const char Guard = '\x5A';
    QByteArray bytes;
};

#endif // GUARDED_H
