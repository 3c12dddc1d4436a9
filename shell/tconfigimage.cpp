/*
 * Keeps the checksum at the head of the configuration block and picks single fields out of its raw
 * bytes.
 */
#include "tconfigimage.h"

#include "link/tcrc32.h"

#include <QtEndian>

#include <cstring>

namespace {

// Starts past the CRC field, so storing the result does not alter what it covers: 7740 - 4 = 7736
// bytes.
quint32 bodyCrc(const TCrc32 &crc, const uchar *bytes)
{
    return crc.calc(bytes + TConfigImage::OffIdent, TConfigImage::Size - TConfigImage::OffIdent);
}

} // namespace

TConfigImage::TConfigImage()
{
    std::memset(bytes, 0, sizeof bytes);
}

void TConfigImage::storeCrc(const TCrc32 &crc)
{
    qToLittleEndian<quint32>(bodyCrc(crc, bytes), bytes + OffFileCrc);
}

bool TConfigImage::crcValid(const TCrc32 &crc) const
{
    return qFromLittleEndian<quint32>(bytes + OffFileCrc) == bodyCrc(crc, bytes);
}

QString TConfigImage::netName(const uchar *image)
{
    const char *field = reinterpret_cast<const char *>(image + OffNetName);
    // A name that fills all 64 bytes has no zero; the whole field is then taken.
    const void *nul = std::memchr(field, 0, NetNameSize);
    const int length = nul ? int(static_cast<const char *>(nul) - field) : int(NetNameSize);
    return QString::fromLatin1(field, length);
}

quint16 TConfigImage::radioDevType(const uchar *image, int port)
{
    // Port 256 becomes 0 here and reads the first radio record.
    port &= 0xFF;
    if (port > 1)
        return NoRadio;
    const uchar *radio = image + OffRadio + RadioSize * port;
    return quint16(radio[0] | (radio[1] << 8));
}
