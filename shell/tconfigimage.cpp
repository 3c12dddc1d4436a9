#include "tconfigimage.h"

#include <cstring>

TConfigImage::TConfigImage()
{
    std::memset(bytes, 0, sizeof bytes);
}

QString TConfigImage::netName(const uchar *image)
{
    const char *field = reinterpret_cast<const char *>(image + OffNetName);
    const void *nul = std::memchr(field, 0, NetNameSize);
    const int length = nul ? int(static_cast<const char *>(nul) - field) : int(NetNameSize);
    return QString::fromLatin1(field, length);
}

quint16 TConfigImage::radioDevType(const uchar *image, int port)
{
    port &= 0xFF;
    if (port > 1)
        return NoRadio;
    const uchar *radio = image + OffRadio + RadioSize * port;
    return quint16(radio[0] | (radio[1] << 8));
}
