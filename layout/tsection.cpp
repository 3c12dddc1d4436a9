/*
 * Reads and writes numbers and blocks in bytes that belong to someone else. A section is a pointer
 * and a length, so const setters still change the bytes, and sub-sections share them. The range
 * check in at is an assertion; callers must keep to the range themselves.
 */
#include "tsection.h"

#include <QtEndian>

#include <cstring>

TSection::TSection(uchar *data, int size)
    : bytes(data)
    , length(data ? size : 0)
{
    Q_ASSERT(size >= 0);
}

// data() detaches the array from its shared copies, so writes reach this array alone. The view
// lasts until the array reallocates or dies.
TSection::TSection(QByteArray &array)
    : TSection(reinterpret_cast<uchar *>(array.data()), array.size())
{
}

TSection TSection::sub(int offset, int size) const
{
    return TSection(at(offset, size), size);
}

// The span must count from this section's start. On the whole image, NetChannel with index 2 gives
// 293 bytes at 3578 + 2 * 293 = 4164.
TSection TSection::sub(const TSpan &span, int index) const
{
    Q_ASSERT(index >= 0 && index < span.count);
    const TSpan one = span.at(index);
    return sub(one.offset, one.size);
}

uchar *TSection::at(int offset, int count) const
{
    // Subtracting count avoids the overflow that offset + count could have. With length 10 and
    // count 2, offset 8 passes and 9 does not.
    Q_ASSERT_X(bytes && offset >= 0 && count >= 0 && offset <= length - count, "TSection",
               "access outside the section");
    return bytes + offset;
}

quint8 TSection::u8(int offset) const
{
    return *at(offset);
}

quint16 TSection::u16(int offset) const
{
    return qFromLittleEndian<quint16>(at(offset, 2));
}

quint32 TSection::u32(int offset) const
{
    return qFromLittleEndian<quint32>(at(offset, 4));
}

quint16 TSection::u16be(int offset) const
{
    return qFromBigEndian<quint16>(at(offset, 2));
}

quint32 TSection::u32be(int offset) const
{
    return qFromBigEndian<quint32>(at(offset, 4));
}

void TSection::setU8(int offset, quint8 value) const
{
    *at(offset) = value;
}

void TSection::setU16(int offset, quint16 value) const
{
    qToLittleEndian<quint16>(value, at(offset, 2));
}

void TSection::setU32(int offset, quint32 value) const
{
    qToLittleEndian<quint32>(value, at(offset, 4));
}

void TSection::setU16be(int offset, quint16 value) const
{
    qToBigEndian<quint16>(value, at(offset, 2));
}

void TSection::setU32be(int offset, quint32 value) const
{
    qToBigEndian<quint32>(value, at(offset, 4));
}

void TSection::fill(uchar value) const
{
    if (length > 0)
        std::memset(at(0, length), value, size_t(length));
}

void TSection::copyFrom(const TSection &source) const
{
    Q_ASSERT_X(source.size() == length, "TSection", "copy between sections of different sizes");
    // The two may overlap in one buffer, hence memmove; with the same start there is nothing to
    // move.
    if (length > 0 && source.data() != bytes)
        std::memmove(at(0, length), source.at(0, length), size_t(length));
}

QByteArray TSection::toByteArray() const
{
    return length > 0 ? QByteArray(reinterpret_cast<const char *>(bytes), length) : QByteArray();
}
