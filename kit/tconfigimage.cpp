/*
 * Holds one configuration image as a block of bytes that starts zeroed, seals it with a checksum
 * kept in its own head, and reads single values from raw images by their layout offsets.
 */
#include "tconfigimage.h"

#include "link/tcrc32.h"

#include <QtEndian>

#include <cstring>

namespace {

quint32 bodyCrc(const TCrc32 &crc, const uchar *bytes)
{
    // Starts behind the stored checksum, so that storing it does not change the sum.
    const int from = ImageLayout::FileCrc.end();
    return crc.calc(bytes + from, TConfigImage::Size - from);
}

} // namespace

TConfigImage::TConfigImage()
{
    std::memset(bytes, 0, sizeof bytes);
}

void TConfigImage::storeCrc(const TCrc32 &crc)
{
    view().setU32(ImageLayout::FileCrc.offset, bodyCrc(crc, bytes));
}

bool TConfigImage::crcValid(const TCrc32 &crc) const
{
    return qFromLittleEndian<quint32>(bytes + ImageLayout::FileCrc.offset) == bodyCrc(crc, bytes);
}

QString TConfigImage::netName(const uchar *image)
{
    const int size = ImageLayout::NetName.size;
    const char *field = reinterpret_cast<const char *>(image + ImageLayout::NetName.offset);
    const void *nul = std::memchr(field, 0, size_t(size));
    // A name that fills the field has no zero, and the field's size then bounds it.
    const int length = nul ? int(static_cast<const char *>(nul) - field) : size;
    return QString::fromLatin1(field, length);
}

quint16 TConfigImage::radioDevType(const uchar *image, int port)
{
    // Only the low byte counts: 0x101 is taken as port 1.
    port &= 0xFF;
    if (port >= ImageLayout::Radio.count)
        return NoRadio;
    const uchar *radio = image + ImageLayout::Radio.at(port).offset;
    return quint16(radio[0] | (radio[1] << 8));
}
