/*
 * Moves one fixed-size configuration image between memory and a file, leaving file access to
 * TSafeFile and the checksum to TConfigImage, and reduces their outcomes to one Result.
 */
#include "tconfigfile.h"

#include "kit/tconfigimage.h"
#include "link/tsafefile.h"

#include <cstring>

TConfigFile::Result TConfigFile::read(const QString &path, const TCrc32 &crc, TConfigImage *image,
                                      qint64 *fileSize)
{
    QByteArray bytes;
    if (!TSafeFile::readHead(path, TConfigImage::Size, &bytes, fileSize))
        return OpenFailed;
    if (bytes.size() < TConfigImage::Size)
        return Damaged;
    // crcValid works on the image's own bytes, so the copy has to come before the check.
    std::memcpy(image->data(), bytes.constData(), TConfigImage::Size);
    return image->crcValid(crc) ? Ok : Damaged;
}

TConfigFile::Result TConfigFile::write(const QString &path, const TCrc32 &crc, TConfigImage *image)
{
    // Must precede the copy below, or the file would carry the old CRC.
    image->storeCrc(crc);
    const QByteArray bytes(reinterpret_cast<const char *>(image->data()), TConfigImage::Size);
    switch (TSafeFile::write(path, bytes)) {
    case TSafeFile::Ok:
        return Ok;
    case TSafeFile::OpenFailed:
        return OpenFailed;
    case TSafeFile::ForeignOwner:
        return ForeignOwner;
    default:
        return WriteFailed;
    }
}
