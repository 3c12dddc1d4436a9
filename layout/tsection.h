#ifndef TSECTION_H
#define TSECTION_H

#include "timagelayout.h"

#include <QByteArray>
#include <QtGlobal>

// A view of bytes that carries its size: a section of the configuration
// image, a sub-record of it, or a working copy. Every access is checked
// against the size in debug builds (Q_ASSERT), so a page that reaches past
// its section stops there instead of writing into its neighbour's.
// A view does not own its bytes; copying it copies the view.
class TSection
{
public:
    TSection() = default;
    TSection(uchar *data, int size);
    // The whole array (which must not reallocate while the view is used).
    explicit TSection(QByteArray &bytes);

    uchar *data() const { return bytes; }
    int size() const { return length; }
    bool isNull() const { return bytes == nullptr; }

    // The bytes offset .. offset + size - 1 of this view.
    TSection sub(int offset, int size) const;
    // An instance of a span given from the start of this view.
    TSection sub(const TSpan &span, int index = 0) const;
    // A pointer to count bytes at offset.
    uchar *at(int offset, int count = 1) const;

    // Little-endian fields unless named otherwise; any alignment.
    quint8 u8(int offset) const;
    quint16 u16(int offset) const;
    quint32 u32(int offset) const;
    quint16 u16be(int offset) const;
    quint32 u32be(int offset) const;
    void setU8(int offset, quint8 value) const;
    void setU16(int offset, quint16 value) const;
    void setU32(int offset, quint32 value) const;
    void setU16be(int offset, quint16 value) const;
    void setU32be(int offset, quint32 value) const;

    void fill(uchar value) const;
    // Copies a view of the same size into this one.
    void copyFrom(const TSection &source) const;
    QByteArray toByteArray() const;

private:
    uchar *bytes = nullptr;
    int length = 0;
};

#endif // TSECTION_H
